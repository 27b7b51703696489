#pragma once

#include "grids/EstadoVista.h"

#include <QString>
#include <QVariant>

class Campo;

// What the user types into a column's filter cell or into a condition of the
// filter builder, read as values and conditions of the column's field.
namespace TextoFiltro {

// A typed value as a value of the field's kind; false when it is not one.
bool Valor(const QString &texto, const Campo *campo, QVariant *valor);

// The conditions of a filter cell's text: empty text gives none; a leading
// operator ("=", "<>", "<", "<=", ">", ">=") applies to the rest; without
// one, text columns hold the text anywhere and other columns equal it (a
// whole day for a date-and-time column). False when the value is not one
// of the field's kind.
bool Condiciones(const QString &campo, const QString &texto, const Campo *c, QList<TCondicionFiltro> *condiciones);

} // namespace TextoFiltro
