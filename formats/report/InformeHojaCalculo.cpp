/*
 * Builds the report of one workbook sheet on a TMaquetaInforme. The visible columns of the range
 * become report columns titled by their letters and sized from the sheet's widths. Each visible
 * row becomes one detail row whose cells hold each value shown with its cell's number format.
 * Paging, page headers and footers and the column header row are left to the layout builder.
 */
#include "formats/report/InformeHojaCalculo.h"

#include "formats/workbook/FormatoNumero.h"
#include "formats/workbook/LibroCalculo.h"

namespace {

// Millimetres of one character of the default font.
constexpr double kMmPorCaracter = 1.9;

} // namespace

TInforme Informe_Hoja_Calculo(const TLibroCalculo &libro, int hoja, const TOpcionesInformeHoja &opciones)
{
    const THojaCalculo &h = libro.Hoja(hoja);
    const TRango r = h.areaImpresion.value_or(h.Dimensiones());
    TMaquetaInforme maqueta(opciones.Titulo, opciones.Formato);
    maqueta.Poner_Cabecera_Pagina(opciones.Cabecera);
    maqueta.Poner_Pie_Pagina(opciones.Pie);
    QList<int> columnas;
    QList<TColumnaInforme> definicion;
    for (int c = r.col1; c <= r.col2; ++c) {
        if (h.columnasOcultas.contains(c))
            continue;
        columnas << c;
        // The stored width counts 256ths of a character: a width of 2560 is 10 characters, which
        // gives 19 mm.
        definicion << TColumnaInforme{Letras_Columna(c), h.Ancho_Columna(c) / 256.0 * kMmPorCaracter};
    }
    maqueta.Poner_Columnas(definicion);
    for (int f = r.fila1; f <= r.fila2; ++f) {
        if (h.filasOcultas.contains(f))
            continue;
        QStringList textos;
        // Cells are read for the kept columns only, in the same order as the definitions, so each
        // text lands under its own column.
        for (int c : columnas)
            textos << Mostrar_Con_Formato(libro.Valor(hoja, f, c), libro.Estilo_Celda(hoja, f, c).formato);
        maqueta.Agregar_Fila(textos);
    }
    return maqueta.Terminar();
}
