#pragma once

#include <QByteArray>

// Decompression of one block of the older archive generation (LZRW1/KH).
// A block is at most kMaxBloqueLzrw bytes long and decompresses to at most as
// many; anything that would read or write past those bounds is a damaged block.

constexpr int kMaxBloqueLzrw = 32783;

// Decompresses `bloque` into `salida`; false when the block is damaged.
bool Descomprimir_Lzrw1kh(const QByteArray &bloque, QByteArray &salida);
