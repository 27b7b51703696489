/*
 * Builds and runs a small modal dialog that asks how an insert or delete moves cells. It shows
 * four radio buttons in one button group, and each button's id is the TDesplazamiento value it
 * stands for. Elegir builds the dialog on the stack, sizes it and can centre it on a point. It
 * then runs the dialog modally and reads the checked id only when the dialog is accepted;
 * otherwise it returns Cancelado.
 */
#include "documents/FormEditarHojaCalcModif.h"

#include "documents/BotonesOkCancelar.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TFormEditarHojaCalcModif::TFormEditarHojaCalcModif(bool insertar, QWidget *owner)
    : tFormBase(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("FormEditarHojaCalcModif"));
    Dialogo_Centrado(true);
    setWindowTitle(insertar ? QStringLiteral("Insert") : QStringLiteral("Delete"));
    auto *centro = new QWidget(this);
    auto *disposicion = new QVBoxLayout(centro);
    auto *caja = new QGroupBox(centro);
    auto *radios = new QVBoxLayout(caja);
    grupo_ = new QButtonGroup(this);
    const struct {
        int id;
        QString texto;
        const char *nombre;
    } opciones[] = {
        {Horizontal, insertar ? QStringLiteral("Shift cells right") : QStringLiteral("Shift cells left"), "rbHorizontal"},
        {Vertical, insertar ? QStringLiteral("Shift cells bottom") : QStringLiteral("Shift cells top"), "rbVertical"},
        {FilaEntera, QStringLiteral("Entire row"), "rbFila"},
        {ColumnaEntera, QStringLiteral("Entire column"), "rbColumna"},
    };
    for (const auto &o : opciones) {
        auto *radio = new QRadioButton(o.texto, caja);
        radio->setObjectName(QLatin1String(o.nombre));
        grupo_->addButton(radio, o.id);
        radios->addWidget(radio);
    }
    // Entire row starts checked, so the group always has one checked button and checkedId never
    // returns -1, which would read as Cancelado.
    grupo_->button(FilaEntera)->setChecked(true);
    disposicion->addWidget(caja);
    Agregar_Botones_Ok_Cancelar(this, disposicion);
    setCentralWidget(centro);
}

int TFormEditarHojaCalcModif::Eleccion() const
{
    return grupo_->checkedId();
}

int TFormEditarHojaCalcModif::Elegir(bool insertar, QWidget *owner, const QPoint *centro)
{
    TFormEditarHojaCalcModif dialogo(insertar, owner);
    dialogo.adjustSize();
    // adjustSize runs first so rect() has the real size. Subtracting its centre puts the dialog's
    // middle on the point: a 200x120 dialog has rect centre (99,59), so for centro (500,400) it
    // moves to (401,341).
    if (centro)
        dialogo.move(*centro - dialogo.rect().center());
    return dialogo.Ejecutar_Modal() == mrAceptar ? dialogo.Eleccion() : Cancelado;
}
