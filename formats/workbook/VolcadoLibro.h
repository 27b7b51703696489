#pragma once

#include "formats/workbook/LibroCalculo.h"

#include <QString>

// A workbook as text, one line per fact: sheets, sizes, hidden lines,
// merges, the print area, then "  A1<TAB>kind<TAB>value<TAB>=formula<TAB>style"
// per cell. For support and for comparing workbooks in tests.
QString Volcar_Libro(const TLibroCalculo &libro);
