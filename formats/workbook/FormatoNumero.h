#pragma once

#include "formats/workbook/ValorCelda.h"

// A cell value as a cell shows it under its number format. Covered: General,
// fixed decimals ("0", "0.00"), thousands separators ("#,##0.00"), percent
// ("0%", "0.0%"), scientific ("0.00E+00"), dates and times made of d, m, y, h,
// s ("dd/mm/yyyy", "h:mm"), literal text in quotes, and the first section of a
// format with sections. Anything else shows the number in general format.
QString Mostrar_Con_Formato(const TValorCelda &valor, const QString &formato);
