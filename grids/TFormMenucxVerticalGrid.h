#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QWidget;
class TVerticalGrid;
struct TImpresoraGrid;

// The right-click menu of a vertical grid: the report of the current record,
// expanding and collapsing the categories, and copying the value under the
// mouse to the clipboard.
class TFormMenucxVerticalGrid : public QObject {
    Q_OBJECT
public:
    // Asked before copying a field of the caller's list, with the field's
    // position in the upper-cased list; false keeps it off the clipboard.
    using FiltroCopia = std::function<bool(int posicion)>;

    // Creates the menu owned by `ventana`. The grid's right click opens it,
    // or `menuPropio` instead when the caller gives one. Without a printer
    // the report item is hidden.
    static TFormMenucxVerticalGrid *Attach(QWidget *ventana, TVerticalGrid *grid, const TImpresoraGrid *impresora,
                                           std::function<QString()> tituloInforme, const QString &camposCopia = {},
                                           FiltroCopia filtroCopia = {}, QMenu *menuPropio = nullptr);

    QMenu *Menu() const { return menu_; }
    // Enables the items for a click at `punto` of the grid's viewport.
    void Preparar_Menu(const QPoint &punto);
    // The value the menu was opened on, as the grid shows it.
    QString Texto_Copia() const { return textoCopia_; }
    // Copies that value unless the copy filter refuses it.
    void Copiar();
    void Informe();

private:
    TFormMenucxVerticalGrid(QWidget *ventana, TVerticalGrid *grid);
    QAction *Item(const char *nombre, const QString &texto, void (TFormMenucxVerticalGrid::*accion)());
    bool Copia_Permitida() const;

    QPointer<TVerticalGrid> grid_;
    QMenu *menu_;
    const TImpresoraGrid *impresora_ = nullptr;
    std::function<QString()> tituloInforme_;
    QString camposCopia_;
    FiltroCopia filtroCopia_;
    QString textoCopia_, campoCopia_;
};
