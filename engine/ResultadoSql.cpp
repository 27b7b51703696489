/*
 * Finds values by column name. Columna returns the first match ignoring case; Valor returns an
 * empty QVariant for an unknown column or a row out of range.
 */
#include "engine/ResultadoSql.h"

int ResultadoSql::Columna(const QString &nombre) const
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultadoSql::Valor(int fila, const QString &columna) const
{
    const int c = Columna(columna);
    if (c < 0 || fila < 0 || fila >= filas.size())
        return {};
    return filas[fila].value(c);
}
