#pragma once
// Printing a vertical grid: the current record, as the grid shows it, as a
// report of the page model.

#include "grids/ImprimirGrid.h"

class TVerticalGrid;

// Each visible category as a summary row followed by its visible rows,
// caption and value; pictures are printed under their row. The page header's
// left part is the title.
TInforme Informe_Vertical_Grid(const TVerticalGrid &grid, const TImpresoraGrid &impresora, const QString &titulo);

// Without a printer or a record nothing happens (false). Previews the report
// (imprimir false) or prints it through the print dialog.
bool ImprimirVerticalGrid(TVerticalGrid *grid, const TImpresoraGrid *impresora, const QString &titulo,
                          bool imprimir = false);
