#pragma once

#include <QString>

#include <functional>

class Dataset;
class QMenu;
class QToolButton;
class QWidget;
class TVistaArbol;
class TVistaTabla;
class tInfocxGrid;

// What the grid menu of a view is attached with.
struct TArgumentosMenu {
    QToolButton *boton = nullptr;
    QString campoNotas;
    int contexto = 0;
    QMenu *menuRegistro = nullptr;
    int indiceImagen = -1;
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
