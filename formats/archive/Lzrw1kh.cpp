/*
 * Decodes one LZRW1/KH block after its leading flag byte. A 16-bit big-endian control word says,
 * top bit first, whether each of the next 16 items is a literal byte or a compressed item. Items
 * write into salida, which is sized to the block maximum and trimmed to the bytes made. A first
 * byte of kBloqueGuardado means the rest is returned unchanged.
 */
#include "formats/archive/Lzrw1kh.h"

#include <algorithm>

namespace {
constexpr unsigned char kBloqueGuardado = 0x80;

// Bounded reader and writer over one block; every step checks its limits.
struct TLzrw {
    const unsigned char *ent;
    int tamEnt;
    int pos = 0;
    QByteArray &sal;
    int tamSal = 0;

    bool leer(unsigned &b)
    {
        if (pos >= tamEnt)
            return false;
        b = ent[pos++];
        return true;
    }
    bool escribir(char c)
    {
        if (tamSal >= kMaxBloqueLzrw)
            return false;
        sal[tamSal++] = c;
        return true;
    }
    bool copiar(int desplazamiento, int cuantos)
    {
        // An offset larger than the output written so far would reach before its start.
        if (desplazamiento > tamSal || tamSal + cuantos > kMaxBloqueLzrw)
            return false;
        for (int i = 0; i < cuantos; ++i, ++tamSal)
            sal[tamSal] = sal[tamSal - desplazamiento]; // byte by byte: overlaps repeat
        return true;
    }
    bool repetir(char c, int cuantos)
    {
        if (tamSal + cuantos > kMaxBloqueLzrw)
            return false;
        std::fill(sal.data() + tamSal, sal.data() + tamSal + cuantos, c);
        tamSal += cuantos;
        return true;
    }
    bool palabra_control(unsigned &control)
    {
        unsigned alto, bajo;
        if (!leer(alto) || !leer(bajo))
            return false;
        control = alto << 8 | bajo;
        return true;
    }
    bool elemento_comprimido()
    {
        unsigned b0, b1;
        if (!leer(b0) || !leer(b1))
            return false;
        // The offset is 12 bits from the first byte and the second's high nibble, and the length
        // is the low nibble plus 3. For example, 0x01 0x25 copies 8 bytes from 18 back.
        const int desplazamiento = int(b0 * 16 + (b1 >> 4));
        if (desplazamiento != 0)
            return copiar(desplazamiento, int(b1 & 15) + 3);
        unsigned b2, b3;
        if (!leer(b2) || !leer(b3))
            return false;
        // Offset 0 marks a run of the byte b3, with a 12-bit count plus 16, so 16 to 4111 bytes.
        return repetir(char(b3), int(b1 << 8 | b2) + 16);
    }
};
}

bool Descomprimir_Lzrw1kh(const QByteArray &bloque, QByteArray &salida)
{
    if (bloque.isEmpty() || bloque.size() > kMaxBloqueLzrw)
        return false;
    const auto *ent = reinterpret_cast<const unsigned char *>(bloque.constData());
    if (ent[0] == kBloqueGuardado) {
        salida = bloque.mid(1);
        return true;
    }
    salida.resize(kMaxBloqueLzrw);
    // Reading starts at 1, past the flag byte.
    TLzrw z{ent, int(bloque.size()), 1, salida};
    unsigned control;
    if (!z.palabra_control(control))
        return false;
    int bits = 16;
    // The loop ends when input runs out, so control bits left unused at the end are ignored. An
    // item cut short fails the block.
    while (z.pos < z.tamEnt) {
        if (bits == 0) {
            if (!z.palabra_control(control))
                return false;
            bits = 16;
        }
        const bool comprimido = control & 0x8000;
        control = (control << 1) & 0xFFFF;
        --bits;
        unsigned literal;
        const bool bien = comprimido ? z.elemento_comprimido() : (z.leer(literal) && z.escribir(char(literal)));
        if (!bien)
            return false;
    }
    salida.resize(z.tamSal);
    return true;
}
