#pragma once

#include <QtGlobal>

#include <memory>

class QIODevice;

// Collects small writes into one fixed block and hands the device whole
// blocks, so an archive or a restored file costs few system calls. The block
// is allocated once and kept for the writer's life.
class TEscritorBloques {
public:
    static constexpr qint64 kTamBloque = 256 * 1024;

    TEscritorBloques();
    void Poner_Dispositivo(QIODevice *dispositivo);

    // False when the device refused a block.
    bool Escribir(const char *datos, qint64 n);
    bool Escribir_Entero(qint32 valor);
    bool Vaciar();
    // Pending bytes are dropped (the device is being thrown away).
    void Descartar() { lleno_ = 0; }
    // Position in the device once the pending bytes are written.
    qint64 Posicion() const;

private:
    std::unique_ptr<char[]> bloque_;
    qint64 lleno_ = 0;
    QIODevice *dispositivo_ = nullptr;
};
