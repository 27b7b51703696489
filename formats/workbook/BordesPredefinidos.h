#pragma once

#include "formats/workbook/LibroCalculo.h"

// The twelve border presets of the spreadsheet editor, applied to a range as
// one undoable action named "Borders change". Each preset sets the outer
// edges of the range (left, top, right, bottom) and its inner lines: kept,
// cleared to no line, or drawn thin, thick or double.
constexpr int kNumBordesPredefinidos = 12;

void Aplicar_Bordes_Predefinidos(TLibroCalculo &libro, int hoja, const TRango &r, int preset);
