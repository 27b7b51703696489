/*
 * Writes and reads the little-endian values and strings that make up the bodies of binary workbook
 * records. TBytesBiff appends to one growing byte array, and each call returns the writer so calls
 * can be chained. TCursorBiff reads the same encodings back through a position that moves forward,
 * and checks before each read that enough bytes remain, throwing TErrorBiff when they do not.
 * Strings on both sides carry an option byte whose bit 0 picks one byte or two bytes per
 * character.
 */
#include "formats/workbook/BytesBiff.h"

#include <QtEndian>

#include <cstring>

TBytesBiff &TBytesBiff::u8(int v)
{
    // Only the low 8 bits are kept, so 0x1FF is written as 0xFF.
    b_.append(char(v));
    return *this;
}

TBytesBiff &TBytesBiff::u16(int v)
{
    char x[2];
    // The quint16 cast keeps the low 16 bits: 70000 is written as 4464.
    qToLittleEndian(quint16(v), x);
    b_.append(x, 2);
    return *this;
}

TBytesBiff &TBytesBiff::u32(quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b_.append(x, 4);
    return *this;
}

TBytesBiff &TBytesBiff::f64(double v)
{
    quint64 bits;
    // memcpy moves the IEEE bit pattern into an integer so it can be byte-swapped without
    // reinterpreting the double's storage.
    std::memcpy(&bits, &v, 8);
    char x[8];
    qToLittleEndian(bits, x);
    b_.append(x, 8);
    return *this;
}

TBytesBiff &TBytesBiff::bytes(const QByteArray &b)
{
    b_.append(b);
    return *this;
}

namespace {
// True when every UTF-16 unit fits in one byte; an empty string counts as Latin-1.
bool Latin1(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void Caracteres(TBytesBiff &b, const QString &s)
{
    // Option byte 0 and one byte per character; otherwise option 1 and two bytes per UTF-16 unit,
    // with surrogate pairs written as two units.
    if (Latin1(s)) {
        b.u8(0).bytes(s.toLatin1());
        return;
    }
    b.u8(1);
    for (QChar c : s)
        b.u16(c.unicode());
}
}

TBytesBiff &TBytesBiff::cadena8(const QString &s)
{
    // The count is in UTF-16 units and must fit in one byte, so anything past 255 units is dropped
    // before the count is written.
    const QString t = s.left(255);
    u8(int(t.size()));
    Caracteres(*this, t);
    return *this;
}

TBytesBiff &TBytesBiff::cadena16(const QString &s)
{
    const QString t = s.left(32767);
    u16(int(t.size()));
    Caracteres(*this, t);
    return *this;
}

void TCursorBiff::necesito(qsizetype n) const
{
    // Comparing n with what is left, instead of adding n to p_, cannot overflow; a negative n is
    // rejected as well.
    if (n < 0 || n > d_.size() - p_)
        throw TErrorBiff{QStringLiteral("a record is shorter than its contents")};
}

int TCursorBiff::u8()
{
    necesito(1);
    // The quint8 cast stops sign extension: byte 0xFF gives 255, not -1.
    return quint8(d_[p_++]);
}

int TCursorBiff::u16()
{
    necesito(2);
    const int v = qFromLittleEndian<quint16>(d_.constData() + p_);
    p_ += 2;
    return v;
}

quint32 TCursorBiff::u32()
{
    necesito(4);
    const quint32 v = qFromLittleEndian<quint32>(d_.constData() + p_);
    p_ += 4;
    return v;
}

double TCursorBiff::f64()
{
    necesito(8);
    const quint64 bits = qFromLittleEndian<quint64>(d_.constData() + p_);
    p_ += 8;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void TCursorBiff::saltar(qsizetype n)
{
    necesito(n);
    p_ += n;
}

QByteArray TCursorBiff::bytes(qsizetype n)
{
    necesito(n);
    const QByteArray b = d_.mid(p_, n);
    p_ += n;
    return b;
}

QString TCursorBiff::cadena(int cch)
{
    // Option bit 3 adds a run count and bit 2 an extension size; both blocks follow the characters
    // and are skipped once the characters have been read.
    const int opciones = u8();
    bool ancho = opciones & 0x01;
    const int runs = (opciones & 0x08) ? u16() : 0;
    const quint32 ext = (opciones & 0x04) ? u32() : 0;
    qsizetype k = 0;
    // Boundaries at or before the current position belong to earlier fields, so only the ones
    // ahead can split this string.
    while (k < cortes_.size() && cortes_[k] <= p_)
        ++k;
    QString s;
    // The reservation is capped by the bytes left so that a damaged count cannot reserve a huge
    // buffer.
    s.reserve(std::min<qsizetype>(cch, quedan()));
    while (s.size() < cch) {
        const qsizetype fin = k < cortes_.size() ? cortes_[k] : d_.size();
        if (p_ == fin && k < cortes_.size()) {
            // The characters go on in a CONTINUE record, with their own width.
            ++k;
            ancho = u8() & 0x01;
            continue;
        }
        // For example, 7 bytes before the next boundary with narrow characters and cch 10 read 7
        // characters, then a new option byte, then the other 3.
        const qsizetype caben = (fin - p_) / (ancho ? 2 : 1);
        // Zero room with no boundary ahead means the count asks for more characters than the data
        // holds.
        if (caben <= 0)
            throw TErrorBiff{QStringLiteral("a string runs past the end of its record")};
        const qsizetype n = std::min<qsizetype>(caben, cch - s.size());
        for (qsizetype i = 0; i < n; ++i)
            s += ancho ? QChar(char16_t(u16())) : QChar(char16_t(u8()));
    }
    saltar(qsizetype(runs) * 4);
    saltar(qsizetype(ext));
    return s;
}
