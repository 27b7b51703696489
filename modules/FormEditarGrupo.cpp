/*
 * Builds the group editor on the auxiliary editor: a name row bound to the field sNombre and a
 * notes memo, parented to the central widget, bound to the field mNotas.
 */
#include "modules/FormEditarGrupo.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TFormEditarGrupo::TFormEditarGrupo(QWidget *owner, Dataset *dataset, TFuncion funcion)
    : TFormEditarAuxiliar(owner, dataset, funcion)
{
    setObjectName(QStringLiteral("FormEditarGrupo"));
    Agregar_Fila(QStringLiteral("&Nombre"), EdNombre(), QStringLiteral("sNombre"));
    auto *notas = new QPlainTextEdit(centralWidget());
    notas->setObjectName(QStringLiteral("mNotas"));
    Agregar_Fila(QStringLiteral("N&otas"), notas, QStringLiteral("mNotas"));
    resize(420, 260);
}
