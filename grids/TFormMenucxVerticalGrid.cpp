/*
 * Builds and drives the right-click menu of a vertical grid. The constructor creates the items
 * under object names. Attach stores the caller's arguments and hooks the grid's right click. Each
 * click first runs Preparar_Menu, which records the value under the mouse and enables the items,
 * and only then pops the menu up. Copiar and Informe later act on what that click recorded and on
 * the arguments: the copy filter, the printer, and the title, header and footer suppliers.
 */
#include "grids/TFormMenucxVerticalGrid.h"

#include "core/Textos.h"
#include "engine/Dataset.h"
#include "grids/ImprimirVerticalGrid.h"
#include "grids/VerticalGrid.h"
#include "widgets/Idioma.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

TFormMenucxVerticalGrid::TFormMenucxVerticalGrid(QWidget *ventana, TVerticalGrid *grid)
    : QObject(ventana), grid_(grid), menu_(new QMenu(ventana))
{
    // Adding the grid's name as a suffix keeps the forms of several grids in one window apart by
    // name.
    setObjectName(QStringLiteral("FormMenucxVerticalGrid") + grid->objectName());
    menu_->setObjectName(QStringLiteral("MenucxVerticalGrid"));
    QAction *informe = Item("OpcInforme", QStringLiteral("Report of current record"), &TFormMenucxVerticalGrid::Informe);
    informe->setToolTip(QStringLiteral("Show a report with the information of current record"));
    menu_->addSeparator();
    // Expand and collapse get no member action here; below, they are wired straight to the grid's
    // own tree slots, found again by these names.
    Item("OpcExpandir", QStringLiteral("Expand all groups"), nullptr);
    Item("OpcContraer", QStringLiteral("Collapse all groups"), nullptr);
    menu_->addSeparator();
    Item("OpcCopiar", QStringLiteral("Copy"), &TFormMenucxVerticalGrid::Copiar);
    connect(menu_->findChild<QAction *>(QStringLiteral("OpcExpandir")), &QAction::triggered, grid,
            &QTreeView::expandAll);
    connect(menu_->findChild<QAction *>(QStringLiteral("OpcContraer")), &QAction::triggered, grid,
            &QTreeView::collapseAll);
    Leer_Idioma_Compartido(menu_, QStringLiteral("TFormMenucxVerticalGrid"));
}

TFormMenucxVerticalGrid *TFormMenucxVerticalGrid::Attach(QWidget *ventana, TVerticalGrid *grid,
                                                         const TArgumentosVerticalGrid &argumentos)
{
    auto *f = new TFormMenucxVerticalGrid(ventana, grid);
    f->argumentos_ = argumentos;
    // Preparar_Menu always prepares this form's own items, even when the caller's menu is the one
    // that pops up.
    QMenu *menu = argumentos.menuPropio ? argumentos.menuPropio : f->menu_;
    // Without this policy the grid would not emit customContextMenuRequested.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, f, [f, grid, menu](const QPoint &punto) {
        f->Preparar_Menu(punto);
        // The point arrives in viewport coordinates, so it is mapped from the viewport, not from
        // the grid.
        menu->popup(grid->viewport()->mapToGlobal(punto));
    });
    return f;
}

QAction *TFormMenucxVerticalGrid::Item(const char *nombre, const QString &texto,
                                       void (TFormMenucxVerticalGrid::*accion)())
{
    QAction *a = menu_->addAction(texto);
    // The object name is how the constructor and Preparar_Menu find the action again with
    // findChild.
    a->setObjectName(QLatin1String(nombre));
    if (accion)
        connect(a, &QAction::triggered, this, accion);
    return a;
}

void TFormMenucxVerticalGrid::Preparar_Menu(const QPoint &punto)
{
    textoCopia_.clear();
    campoCopia_.clear();
    // Only rows with a parent give a value; top-level rows are the category rows and leave the
    // copy text empty, which disables Copy. Column 1 holds the value as shown, and column 0's
    // RolCampo data holds the field name.
    const QTreeWidgetItem *fila = grid_ ? grid_->itemAt(punto) : nullptr;
    if (fila && fila->parent()) {
        textoCopia_ = fila->text(1);
        campoCopia_ = fila->data(0, TVerticalGrid::RolCampo).toString();
    }
    const Dataset *ds = grid_ ? grid_->Dataset_Grid() : nullptr;
    QAction *informe = menu_->findChild<QAction *>(QStringLiteral("OpcInforme"));
    informe->setVisible(argumentos_.impresora != nullptr);
    // The report needs an open dataset with at least one record; without a printer the item stays
    // hidden whatever this says.
    informe->setEnabled(ds && ds->Activo() && !ds->Vacio());
    menu_->findChild<QAction *>(QStringLiteral("OpcCopiar"))->setEnabled(!textoCopia_.isEmpty());
}

// A field of the caller's list is copied only when the filter agrees; the
// names are matched whole, between ";".
bool TFormMenucxVerticalGrid::Copia_Permitida() const
{
    if (!argumentos_.filtroCopia)
        return true;
    const QString lista = QLatin1Char(';') + Mayusculas(argumentos_.camposCopia) + QLatin1Char(';');
    // The filter gets the character offset of the match. Example: camposCopia "A;B" and field "b"
    // give ";A;B;" and ";B;", found at offset 2, so filtroCopia(2) decides; a field not in the
    // list gives -1 and is copied.
    const int posicion = int(lista.indexOf(QLatin1Char(';') + Mayusculas(campoCopia_) + QLatin1Char(';')));
    return posicion < 0 || argumentos_.filtroCopia(posicion);
}

void TFormMenucxVerticalGrid::Copiar()
{
    // The empty check repeats Preparar_Menu's because Copiar is public and may run without a prior
    // click.
    if (!textoCopia_.isEmpty() && Copia_Permitida())
        QGuiApplication::clipboard()->setText(textoCopia_);
}

TImpresoraGrid TFormMenucxVerticalGrid::Impresora_Informe() const
{
    TImpresoraGrid impresora = argumentos_.impresora ? *argumentos_.impresora : TImpresoraGrid();
    // The shared style runs before the suppliers, so header and footer texts from the suppliers
    // replace whatever the style set.
    if (Estilo_Impresion_Compartido())
        Estilo_Impresion_Compartido()(impresora);
    if (argumentos_.cabecera)
        impresora.cabecera = argumentos_.cabecera();
    if (argumentos_.pie)
        impresora.pie = argumentos_.pie();
    return impresora;
}

void TFormMenucxVerticalGrid::Informe()
{
    if (!argumentos_.impresora)
        return;
    const TImpresoraGrid impresora = Impresora_Informe();
    // The report title comes from the tituloInforme supplier when there is one, else from the
    // fixed titulo.
    ImprimirVerticalGrid(grid_, &impresora, argumentos_.tituloInforme ? argumentos_.tituloInforme() : argumentos_.titulo);
}
