/*
 * Creates the accept and cancel buttons as children of padre, pushed to the right by a stretch,
 * with accept as the default button. The object names let other code find them by name.
 */
#include "grids/BotonesDialogo.h"

#include <QBoxLayout>
#include <QPushButton>

TBotonesDialogo Crear_Botones_Dialogo(QWidget *padre, QBoxLayout *fila)
{
    TBotonesDialogo b{new QPushButton(QStringLiteral("&Aceptar"), padre),
                      new QPushButton(QStringLiteral("&Cancelar"), padre)};
    b.aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    b.aceptar->setDefault(true);
    b.cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    fila->addStretch();
    fila->addWidget(b.aceptar);
    fila->addWidget(b.cancelar);
    return b;
}
