/*
 * Builds the Ok/Cancel button box for a tFormBase dialog and appends it to the given layout, with
 * accept and reject wired to the dialog's slots that end its modal run.
 */
#include "documents/BotonesOkCancelar.h"

#include "widgets/tFormBase.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

void Agregar_Botones_Ok_Cancelar(tFormBase *dialogo, QBoxLayout *disposicion)
{
    // The box is created without a parent; adding it to a layout that is installed on a widget
    // reparents it to that widget, which then owns it.
    auto *botones = new QDialogButtonBox;
    QPushButton *ok = botones->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    botones->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BtnCancel"));
    QObject::connect(botones, &QDialogButtonBox::accepted, dialogo, &tFormBase::Aceptar_Modal);
    QObject::connect(botones, &QDialogButtonBox::rejected, dialogo, &tFormBase::Cancelar_Modal);
    disposicion->addWidget(botones);
}
