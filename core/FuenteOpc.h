#pragma once

#include "core/CamposLe.h"

#include <cstddef>

// A stored font: face, size in points, style bits, colour and character set,
// 116 bytes. The bytes after the character set are unused and kept zero.
struct TFuenteOpc {
    enum : quint8 { Negrita = 1, Cursiva = 2, Subrayado = 4, Tachado = 8 };
    static constexpr quint8 CharsetDefecto = 1;

    TCadenaCorta<50> Nombre;
    TBytes<1> Relleno51;
    TEnteroLe Tamano;
    TByteLe Estilo;
    TBytes<3> Relleno57;
    TColorLe Color;
    TByteLe Charset;
    TBytes<51> Relleno65;

    void Asignar(const QString &nombre, int tamano, quint8 estilo = 0, TColor color = ColorNegro,
                 quint8 charset = CharsetDefecto)
    {
        *this = TFuenteOpc{};
        Nombre = nombre;
        Tamano = tamano;
        Estilo = estilo;
        Color = color;
        Charset = charset;
    }
};

static_assert(sizeof(TFuenteOpc) == 116 && alignof(TFuenteOpc) == 1);
static_assert(offsetof(TFuenteOpc, Tamano) == 52);
static_assert(offsetof(TFuenteOpc, Estilo) == 56);
static_assert(offsetof(TFuenteOpc, Color) == 60);
static_assert(offsetof(TFuenteOpc, Charset) == 64);
