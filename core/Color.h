#pragma once

#include <QtGlobal>

// Stored colours: 32-bit values laid out as 0x00BBGGRR (red in the low byte).
using TColor = quint32;

constexpr TColor Color_Rgb(int rojo, int verde, int azul)
{
    return TColor(rojo & 0xFF) | TColor(verde & 0xFF) << 8 | TColor(azul & 0xFF) << 16;
}

constexpr int Rojo_Color(TColor color) { return int(color & 0xFF); }
constexpr int Verde_Color(TColor color) { return int(color >> 8 & 0xFF); }
constexpr int Azul_Color(TColor color) { return int(color >> 16 & 0xFF); }

constexpr TColor ColorNegro = Color_Rgb(0, 0, 0);
constexpr TColor ColorBlanco = Color_Rgb(255, 255, 255);
constexpr TColor ColorMarino = Color_Rgb(0, 0, 128);
