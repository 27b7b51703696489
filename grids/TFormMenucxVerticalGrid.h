#pragma once

#include "grids/ImprimirGrid.h"
#include "grids/UtilGrid.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;
class TVerticalGrid;

// The right-click menu of a vertical grid: the report of the current record,
// expanding and collapsing the categories, and copying the value under the
// mouse to the clipboard.
class TFormMenucxVerticalGrid : public QObject {
    Q_OBJECT
public:
    // Creates the menu owned by `ventana`. The grid's right click opens it,
    // or the caller's own menu instead when it gives one. Without a printer
    // the report item is hidden.
    static TFormMenucxVerticalGrid *Attach(QWidget *ventana, TVerticalGrid *grid,
                                           const TArgumentosVerticalGrid &argumentos);

    QMenu *Menu() const { return menu_; }
    // Enables the items for a click at `punto` of the grid's viewport.
    void Preparar_Menu(const QPoint &punto);
    // The value the menu was opened on, as the grid shows it.
    QString Texto_Copia() const { return textoCopia_; }
    // Copies that value unless the copy filter refuses it.
    void Copiar();
    void Informe();
    // What the report is built with: the printer, the shared print style,
    // and the header and footer texts of the suppliers.
    TImpresoraGrid Impresora_Informe() const;

private:
    TFormMenucxVerticalGrid(QWidget *ventana, TVerticalGrid *grid);
    QAction *Item(const char *nombre, const QString &texto, void (TFormMenucxVerticalGrid::*accion)());
    bool Copia_Permitida() const;

    QPointer<TVerticalGrid> grid_;
    QMenu *menu_;
    TArgumentosVerticalGrid argumentos_;
    QString textoCopia_, campoCopia_;
};
