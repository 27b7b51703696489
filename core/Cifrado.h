#pragma once

#include <QByteArray>

// The string cipher: Twofish in 8-bit cipher feedback under a key of 2 to 16
// bytes, zero-padded to 128 bits. The initial vector is the encryption of a
// block of sixteen 0xFF bytes and every call starts afresh from it, so equal
// inputs under equal keys always give equal outputs, of the same length.
//
// A key of the wrong length shows an error box and gives an empty result; the
// buffer forms then clear the buffer, so that no clear text is left in it.

QByteArray Encriptar(const QByteArray &texto, const QByteArray &clave);
QByteArray Desencriptar(const QByteArray &cifrado, const QByteArray &clave);
bool Encriptar_Buffer(char *buffer, qsizetype longitud, const QByteArray &clave);
bool Desencriptar_Buffer(char *buffer, qsizetype longitud, const QByteArray &clave);

// Makes libgcrypt ready for use; once per process, before its first use.
void Iniciar_Gcrypt();
