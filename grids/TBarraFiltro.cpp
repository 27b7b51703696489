/*
 * Builds the filter bar's widgets in one row and wires them to the owning table view. The clear
 * button empties the view state's filter conditions, and the check box switches the state's
 * filtroActivo flag; each of these changes is then applied through Aplicar_Filtro. The Customize
 * button opens the view's filter dialog. Refrescar brings the label, the check box and the bar's
 * visibility back in line with the state, so it is meant to be called after the state changes.
 */
#include "grids/TBarraFiltro.h"

#include "grids/ImprimirGrid.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TBarraFiltro::TBarraFiltro(TVistaTabla *vista) : QWidget(vista), vista_(vista)
{
    setObjectName(QStringLiteral("BarraFiltro"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(2, 1, 2, 1);
    auto *quitar = new QToolButton(this);
    quitar->setObjectName(QStringLiteral("BtnQuitarFiltro"));
    quitar->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    quitar->setToolTip(QStringLiteral("Clear the filter"));
    quitar->setAutoRaise(true);
    activo_ = new QCheckBox(this);
    activo_->setObjectName(QStringLiteral("ChkFiltroActivo"));
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("LblFiltro"));
    auto *constructor = new QToolButton(this);
    constructor->setObjectName(QStringLiteral("BtnConstructorFiltro"));
    constructor->setText(QStringLiteral("Customize..."));
    constructor->setAutoRaise(true);
    fila->addWidget(quitar);
    fila->addWidget(activo_);
    fila->addWidget(texto_, 1);
    fila->addWidget(constructor);
    connect(quitar, &QToolButton::clicked, this, [this] {
        vista_->Info()->estado.filtro.clear();
        vista_->Aplicar_Filtro();
    });
    connect(activo_, &QCheckBox::toggled, this, [this](bool activo) {
        if (vista_->Info()->estado.filtroActivo == activo)
            return;
        vista_->Info()->estado.filtroActivo = activo;
        vista_->Aplicar_Filtro();
    });
    connect(constructor, &QToolButton::clicked, vista, &TVistaTabla::Dialogo_Filtro);
}

void TBarraFiltro::Refrescar()
{
    const TEstadoVista &e = vista_->Info()->estado;
    const QString texto = Texto_Filtro_Estado(e);
    texto_->setText(texto);
    // Signals are blocked so that setting the box from the state does not run the toggled handler
    // and apply the filter again.
    const QSignalBlocker b(activo_);
    activo_->setChecked(e.filtroActivo);
    // With no filter text there is nothing to switch on or off, so the box is disabled.
    activo_->setEnabled(!texto.isEmpty());
    // barraFiltro 1 always shows the bar, 2 shows it only while there is filter text, and any
    // other value hides it.
    setVisible(e.opciones.barraFiltro == 1 || (e.opciones.barraFiltro == 2 && !texto.isEmpty()));
}
