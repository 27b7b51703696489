#pragma once

#include "formats/workbook/EstiloCelda.h"

#include <QString>

// Record numbers and fixed tables of binary (BIFF8) workbooks, shared by
// the reader and the writer.
namespace Biff {
enum Registro : quint16 {
    Formula = 0x0006, Eof = 0x000A, ExternSheet = 0x0017, Nombre = 0x0018, DateMode = 0x0022,
    Font = 0x0031, Continue = 0x003C, Pane = 0x0041, Window1 = 0x003D, CodePage = 0x0042, DefColWidth = 0x0055,
    ColInfo = 0x007D, BoundSheet = 0x0085, Palette = 0x0092, MulRk = 0x00BD, MulBlank = 0x00BE,
    MergedCells = 0x00E5, Xf = 0x00E0, Sst = 0x00FC, LabelSst = 0x00FD, Dimensions = 0x0200,
    Blank = 0x0201, Number = 0x0203, Label = 0x0204, BoolErr = 0x0205, String = 0x0207, Row = 0x0208,
    Array = 0x0221, DefaultRowHeight = 0x0225, Window2 = 0x023E, Rk = 0x027E, Style = 0x0293,
    Format = 0x041E, SupBook = 0x01AE, ShrFmla = 0x04BC, Bof = 0x0809,
};

constexpr int kMaxDatosRegistro = 8224;
constexpr int kXfPorDefecto = 15;  // the default cell format
constexpr int kPrimerFormatoPropio = 164;
constexpr int kColorAutomatico = 0x7FFF;
// WINDOW2 options: panes frozen, and frozen without a split line.
constexpr int kVentanaInmovilizada = 0x0008;
constexpr int kInmovilizadaSinDivision = 0x0100;

// The 56 colours of the default palette (indices 8 to 63).
extern const TColor kPaleta[56];
// Colour of a palette index (0-7 fixed, 8-63 from `paleta`); kColorAuto
// for system colours.
TColor Color_Indice(int icv, const TColor *paleta);
// The text of a built-in number format, or empty when `id` names none.
QString Formato_Interno(int id);
// The built-in number format with that text, or -1.
int Id_Formato_Interno(const QString &formato);
}
