#pragma once

#include "core/Color.h"
#include "core/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

// Fields of stored fixed-layout records. Each keeps its value as the stored
// little-endian bytes and has alignment 1, so a struct of them has exactly
// the stored layout; values are decoded byte by byte, never through casts.

template <int N>
class TBytes {
public:
    static constexpr int Ancho = N;
    const quint8 *Datos() const { return b_; }
    quint8 *Datos() { return b_; }
    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char *>(b_), N); }
    bool Es_Cero() const { return std::all_of(b_, b_ + N, [](quint8 x) { return x == 0; }); }
    void Poner_Cero() { std::memset(b_, 0, N); }

private:
    quint8 b_[N] = {};
};

class TByteLe : public TBytes<1> {
public:
    operator quint8() const { return Datos()[0]; }
    TByteLe &operator=(quint8 v) { Datos()[0] = v; return *this; }
};

// One byte, 0 or 1; any other stored value reads as true.
class TBoolLe : public TBytes<1> {
public:
    operator bool() const { return Datos()[0] != 0; }
    TBoolLe &operator=(bool v) { Datos()[0] = v ? 1 : 0; return *this; }
};

class TEntero16Le : public TBytes<2> {
public:
    operator qint16() const { return qFromLittleEndian<qint16>(Datos()); }
    TEntero16Le &operator=(qint16 v) { qToLittleEndian(v, Datos()); return *this; }
};

class TEnteroLe : public TBytes<4> {
public:
    operator qint32() const { return qFromLittleEndian<qint32>(Datos()); }
    TEnteroLe &operator=(qint32 v) { qToLittleEndian(v, Datos()); return *this; }
};

class TColorLe : public TBytes<4> {
public:
    operator TColor() const { return qFromLittleEndian<quint32>(Datos()); }
    TColorLe &operator=(TColor v) { qToLittleEndian(v, Datos()); return *this; }
};

// A date as a day count (see core/ConvencionesFecha.h).
class TFechaLe : public TBytes<8> {
public:
    operator double() const { return std::bit_cast<double>(qFromLittleEndian<quint64>(Datos())); }
    TFechaLe &operator=(double v) { qToLittleEndian(std::bit_cast<quint64>(v), Datos()); return *this; }
};

// A short string of at most N characters: a length byte and N bytes of text
// in the Windows-1252 code page. A stored length above N reads as N.
template <int N>
class TCadenaCorta : public TBytes<N + 1> {
    static_assert(N >= 1 && N <= 255);

public:
    int Longitud() const { return std::min<int>(this->Datos()[0], N); }
    QByteArray Bytes_Texto() const
    {
        return QByteArray(reinterpret_cast<const char *>(this->Datos() + 1), Longitud());
    }
    QString Texto() const { return Cp1252_A_Texto(Bytes_Texto()); }
    // Longer values are cut to N bytes; the unused bytes are zeroed.
    void Asignar_Bytes(const QByteArray &bytes)
    {
        this->Poner_Cero();
        const int n = int(std::min<qsizetype>(bytes.size(), N));
        this->Datos()[0] = quint8(n);
        std::memcpy(this->Datos() + 1, bytes.constData(), size_t(n));
    }
    void Asignar(const QString &texto) { Asignar_Bytes(Texto_A_Cp1252(texto)); }
    TCadenaCorta &operator=(const QString &texto) { Asignar(texto); return *this; }
};
