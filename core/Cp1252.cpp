/*
 * Converts between Windows-1252 bytes and QString at one UTF-16 unit per byte. Bytes 0x80 to 0x9F
 * go through a 32-entry table, and every other byte keeps its own value. Encoding searches that
 * table linearly for any character outside the identity ranges.
 */
#include "core/Cp1252.h"

#include <algorithm>
#include <array>

namespace {
// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> Tabla80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr int kSinByte = -1;

// Characters from 0x80 to 0x9F and above 0xFF can only be found through the table, so a miss in
// the search gives kSinByte.
int Byte_O_Nada(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (size_t i = 0; i < Tabla80.size(); ++i) {
        if (Tabla80[i] == c)
            return int(0x80 + i);
    }
    return kSinByte;
}

char Byte_De(char16_t c)
{
    const int b = Byte_O_Nada(c);
    return b == kSinByte ? '?' : char(b);
}
}

QString Cp1252_A_Texto(QByteArrayView bytes)
{
    // Every byte fills exactly one slot, so the text has the input's length and no slot is left
    // uninitialised.
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        texto[i] = QChar(b >= 0x80 && b < 0xA0 ? Tabla80[b - 0x80] : char16_t(b));
    }
    return texto;
}

QByteArray Texto_A_Cp1252(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // A surrogate pair is one character outside the code page.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
        // Skipping the low half means a pair yields one "?" rather than two. A lone surrogate also
        // becomes "?".
        bytes.append(c.isSurrogate() ? '?' : Byte_De(c.unicode()));
    }
    return bytes;
}

bool Cabe_En_Cp1252(const QString &texto)
{
    // Surrogates are neither in the identity ranges nor in the table, so any character beyond the
    // BMP makes the result false.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return Byte_O_Nada(c.unicode()) != kSinByte; });
}
