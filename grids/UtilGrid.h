#pragma once

#include <QString>

#include <functional>

class Dataset;
class QMenu;
class QToolButton;
class QWidget;
class TVerticalGrid;
class TVistaArbol;
class TVistaTabla;
class tInfocxGrid;
struct TImpresoraGrid;

// What the grid menu of a view is attached with.
struct TArgumentosMenu {
    QToolButton *boton = nullptr;
    QString campoNotas;
    int contexto = 0;
    QMenu *menuRegistro = nullptr;
    int indiceImagen = -1;
};

// What a vertical grid is prepared with.
struct TArgumentosVerticalGrid {
    int menuArgumento = 0;
    // Read-only: only rows with buttons take clicks, and they always show them.
    bool soloLectura = true;
    // The title of the current record's report; the companion's title without one.
    std::function<QString()> tituloInforme;
    // Rows to mark with tag 1: field names separated by ";".
    QString camposMarcar;
    // The right part of the printed page header and the left part of its footer.
    std::function<QString()> cabecera, pie;
    // The page and font of the report; without one the menu offers no report.
    const TImpresoraGrid *impresora = nullptr;
    QString titulo;
    // Fields of this ";"-separated list are copied only when the filter
    // agrees; it is asked with the field's position in the upper-cased list.
    QString camposCopia;
    std::function<bool(int posicion)> filtroCopia;
    // Opened by the right button instead of the grid's own menu.
    QMenu *menuPropio = nullptr;
};

// Creates a table view named `nombre` over the dataset with its companion
// ("InfocxGrid" + name, owned by the window), prepares columns, default sort,
// footer and events, decides grid mode and attaches the grid menu.
// Field lists are names separated by ";".
TVistaTabla *PrepararGrid(QWidget *ventana, Dataset *dataset, const QString &nombre,
                          std::function<void(int)> contador, const QString &titulo,
                          const QString &camposBusqueda, const QString &ordenDefecto,
                          std::function<void()> dobleClick, bool sinModoGrid,
                          const TArgumentosMenu &menu);

// The companion of a tree list ("InfocxGrid" + the tree list's name, owned
// by the window) with the title; the tree list reads its rows again whenever
// the companion rebuilds its dataset.
tInfocxGrid *PrepararTreeList(TVistaArbol *arbol, QWidget *ventana, const QString &titulo);

// The companion of a vertical grid ("InfoVerticalGrid" + the grid's name,
// owned by the window) with the title: the grid's look (row headers 150,
// values 250, rows up to 5 lines ending in "…", silver grid lines), its
// read-only rules, the marked rows, and its menu, which the right button
// opens unless the caller gives a menu of its own.
tInfocxGrid *PrepararVerticalGrid(TVerticalGrid *grid, QWidget *ventana, const TArgumentosVerticalGrid &argumentos);
