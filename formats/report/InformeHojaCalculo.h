#pragma once
// The print-out of one sheet of a workbook: its print area, or every used
// cell when it has none, as rows of the shown texts under the column letters,
// with the sheet's column widths (hidden rows and columns left out).

#include "formats/report/MaquetaInforme.h"

class TLibroCalculo;

struct TOpcionesInformeHoja {
    QString Titulo;
    TTextosBanda Cabecera;
    TTextosBanda Pie;
    QPageLayout Formato = TInforme().Formato;
};

TInforme Informe_Hoja_Calculo(const TLibroCalculo &libro, int hoja, const TOpcionesInformeHoja &opciones);
