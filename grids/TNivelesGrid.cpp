/*
 * Holds a grid's levels as tabs, with a parallel list of level kinds by tab index. Adding a level
 * shows the tab bar only from two tabs on, and restoring state picks the stored tab. Changing tab
 * writes the index back into the state and reruns grid mode and the counter under a wait cursor.
 */
#include "grids/TNivelesGrid.h"

#include "core/ReporteErrores.h"
#include "grids/tInfocxGrid.h"

#include <QApplication>
#include <QTabBar>

namespace {

QString Nombre_Tipo(TipoNivel tipo)
{
    switch (tipo) {
    case TipoNivel::Tabla: return QStringLiteral("Table");
    case TipoNivel::Bandas: return QStringLiteral("Bands");
    case TipoNivel::Tarjetas: return QStringLiteral("Cards");
    case TipoNivel::Grafico: return QStringLiteral("Chart");
    }
    return {};
}

} // namespace

TNivelesGrid::TNivelesGrid(tInfocxGrid *info, QWidget *parent) : QTabWidget(parent), info_(info)
{
    setObjectName(QStringLiteral("cxGridNiveles"));
    setTabPosition(QTabWidget::North);
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, &TNivelesGrid::Nivel_Cambiado);
    connect(info_, &tInfocxGrid::Estado_Restaurado, this, &TNivelesGrid::Aplicar_Estado);
    Ajustar_Pestanas();
}

int TNivelesGrid::Agregar_Nivel(QWidget *vista, TipoNivel tipo, const QString &titulo)
{
    // Appended before addTab, so tipos_ indices stay aligned with tab indices.
    tipos_ << tipo;
    const QSignalBlocker bloqueo(this); // adding a level is no change of level
    // Example: title "Orders" and kind Bandas give "Orders (Bands)".
    const int i = addTab(vista, titulo.isEmpty() ? QStringLiteral("%1 (%2)").arg(info_->titulo, Nombre_Tipo(tipo)) : titulo);
    Ajustar_Pestanas();
    return i;
}

TipoNivel TNivelesGrid::Tipo_Nivel(int indice) const
{
    // An index with no tab reads as Tabla.
    return tipos_.value(indice, TipoNivel::Tabla);
}

void TNivelesGrid::Ajustar_Pestanas()
{
    tabBar()->setVisible(count() >= 2);
}

void TNivelesGrid::Aplicar_Estado()
{
    const int nivel = info_->estado.nivelActivo;
    setCurrentIndex(nivel >= 0 && nivel < count() ? nivel : 0);
}

void TNivelesGrid::Nivel_Cambiado()
{
    info_->estado.nivelActivo = currentIndex();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        info_->ModoGrid();
        info_->ActualizarContador();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    // Restored after the catch, so a failing refresh does not leave the wait cursor set.
    QApplication::restoreOverrideCursor();
}
