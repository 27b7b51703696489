/*
 * Builds the country editor on the auxiliary editor: its function label is hidden and it has a
 * single name row bound to sNombre.
 */
#include "modules/FormEditarPais.h"

#include <QLabel>
#include <QLineEdit>

TFormEditarPais::TFormEditarPais(QWidget *owner, Dataset *dataset)
    : TFormEditarAuxiliar(owner, dataset, TFuncion::Paises)
{
    setObjectName(QStringLiteral("FormEditarPais"));
    findChild<QLabel *>(QStringLiteral("LblFuncion"))->hide();
    Agregar_Fila(QStringLiteral("&País"), EdNombre(), QStringLiteral("sNombre"));
    resize(320, 110);
}
