/*
 * Looks up cells and the used rectangle in the cell map, whose keys sort by row and then column,
 * and gives each cell its entry text and equality.
 */
#include "formats/workbook/HojaCalculo.h"

QString TCelda::Texto_Entrada() const
{
    if (formula)
        return u'=' + Texto_Formula(*formula);
    return valor.Mostrar();
}

bool TCelda::operator==(const TCelda &o) const
{
    if (estilo != o.estilo || !(valor == o.valor) || Tiene_Formula() != o.Tiene_Formula())
        return false;
    return !formula || *formula == *o.formula;
}

const TCelda *THojaCalculo::Celda(int fila, int col) const
{
    const auto it = celdas.constFind(Clave_Celda(fila, col));
    return it == celdas.cend() ? nullptr : &it.value();
}

TRango THojaCalculo::Dimensiones() const
{
    if (celdas.isEmpty())
        return {};
    // The first and last keys give the top and bottom rows because keys sort by row; the columns
    // need a full scan, which starts from an inverted span.
    TRango r{Fila_Clave(celdas.firstKey()), kMaxColumnas, Fila_Clave(celdas.lastKey()), 0};
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        r.col1 = std::min(r.col1, Columna_Clave(it.key()));
        r.col2 = std::max(r.col2, Columna_Clave(it.key()));
    }
    return r;
}
