#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

class TTrozosZlib;

// Reading of one data section of an archive: "EC2" (zlib chunks) or the older
// "ECS" (LZRW1/KH blocks). Lengths are checked against their buffers and
// against what the file still holds, so damaged input ends the section with
// an error instead of running past a buffer.

// 32-bit little-endian integers of the archive layout.
bool Leer_Entero(QIODevice &f, qint32 &valor);
bool Escribir_Entero(QIODevice &f, qint32 valor);
// Exactly n bytes, or false.
bool Leer_Exacto(QIODevice &f, char *datos, qint64 n);

enum class TResultadoSeccion {
    Bien,
    Danada,      // bad signature, impossible length, truncated file
    Compresion,  // a chunk that does not inflate
    Detenida,    // the receiver asked to stop
};

// Receives the decoded bytes of a section; false stops the reading.
using TReceptorSeccion = std::function<bool(const char *datos, int n)>;

// Reads the section at the device's position; without a receiver the data is
// skipped (EC2 chunks are not decompressed then).
TResultadoSeccion Leer_Seccion(QIODevice &f, TTrozosZlib &zlib, const TReceptorSeccion *receptor);
