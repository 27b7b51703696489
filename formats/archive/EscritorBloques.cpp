/*
 * Gathers small writes into the one block and hands the device the pending bytes before anything
 * that would not fit. A write of a whole block or more goes straight to the device after that
 * flush, so byte order is kept. Poner_Dispositivo must come before any write.
 */
#include "formats/archive/EscritorBloques.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

TEscritorBloques::TEscritorBloques() : bloque_(new char[kTamBloque]) {}

void TEscritorBloques::Poner_Dispositivo(QIODevice *dispositivo)
{
    dispositivo_ = dispositivo;
    // Bytes pending for an earlier device are forgotten, never written to the new one.
    lleno_ = 0;
}

bool TEscritorBloques::Escribir(const char *datos, qint64 n)
{
    if (lleno_ + n > kTamBloque && !Vaciar())
        return false;
    if (n >= kTamBloque)
        return dispositivo_->write(datos, n) == n;
    std::memcpy(bloque_.get() + lleno_, datos, size_t(n));
    lleno_ += n;
    return true;
}

bool TEscritorBloques::Escribir_Entero(qint32 valor)
{
    char b[4];
    qToLittleEndian<qint32>(valor, b);
    return Escribir(b, 4);
}

bool TEscritorBloques::Vaciar()
{
    const qint64 n = lleno_;
    lleno_ = 0;
    return n == 0 || dispositivo_->write(bloque_.get(), n) == n;
}

qint64 TEscritorBloques::Posicion() const
{
    return dispositivo_->pos() + lleno_;
}
