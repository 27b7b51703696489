#pragma once

#include "formats/workbook/LibroCalculo.h"

// Sorts the rows of a range by the values of its first column, as one
// undoable action "Sort". Numbers come before texts (compared without regard
// to case), then Booleans and errors; empty keys stay last in both orders.
// Rows keep their cells together; formulas are moved as a copy would move
// them, and the sort is stable.
void Ordenar_Rango(TLibroCalculo &libro, int hoja, const TRango &r, bool ascendente);
