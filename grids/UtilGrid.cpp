/*
 * Builds and connects the tInfocxGrid companions behind a window's table views, tree lists and
 * vertical grids. Each companion is parented to the window, so it lives as long as the window
 * does. PrepararGrid does the most work: it prepares columns and sort on the companion, creates
 * the table view, starts a record count and attaches the grid menu. The other two functions only
 * set up the companion and its links to the widget.
 */
#include "grids/UtilGrid.h"

#include "engine/Dataset.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TFormMenucxVerticalGrid.h"
#include "grids/TVistaArbol.h"
#include "grids/TVistaTabla.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"

#include <QMenu>
#include <QToolButton>

TVistaTabla *PrepararGrid(QWidget *ventana, Dataset *dataset, const QString &nombre,
                          std::function<void(int)> contador, const QString &titulo,
                          const QString &camposBusqueda, const QString &ordenDefecto,
                          std::function<void()> dobleClick, bool sinModoGrid,
                          const TArgumentosMenu &menu)
{
    auto *info = new tInfocxGrid(dataset, ventana);
    info->setObjectName(QStringLiteral("InfocxGrid") + nombre);
    info->titulo = titulo;
    info->sinModoGrid = sinModoGrid;
    info->contador = std::move(contador);
    info->menuArgumento = menu.contexto;
    // Preparar must run before ModoGrid, because grid mode is decided from the prepared columns
    // and sort. In grid mode the dataset's SQL is rebuilt at once with the default sort.
    info->Preparar(camposBusqueda, ordenDefecto);
    if (info->ModoGrid())
        info->Orden_Cambiado();
    auto *vista = new TVistaTabla(info, ventana);
    vista->setObjectName(nombre);
    vista->Poner_DobleClick(std::move(dobleClick));
    // Only an already open dataset is counted here. A dataset opened later is counted through the
    // AfterOpen event that the companion chained.
    if (dataset && dataset->Activo())
        info->ActualizarContador();
    TFormMenucxGrid::Attach(ventana, vista, menu.boton, menu.campoNotas, menu.contexto, menu.menuRegistro,
                            menu.indiceImagen);
    return vista;
}

tInfocxGrid *PrepararTreeList(TVistaArbol *arbol, QWidget *ventana, const QString &titulo)
{
    auto *info = new tInfocxGrid(arbol->Dataset_Arbol(), ventana);
    info->setObjectName(QStringLiteral("InfocxGrid") + arbol->objectName());
    info->titulo = titulo;
    info->sinModoGrid = true;
    // This connection makes every rebuild of the companion's dataset reload the tree's rows.
    QObject::connect(info, &tInfocxGrid::Datos_Reconstruidos, arbol, &TVistaArbol::Recargar);
    return info;
}

tInfocxGrid *PrepararVerticalGrid(TVerticalGrid *grid, QWidget *ventana, const TArgumentosVerticalGrid &argumentos)
{
    // The grid reads only the current record of the dataset it is given: the
    // companion counts nothing and chains no dataset events.
    auto *info = new tInfocxGrid(nullptr, ventana);
    info->setObjectName(QStringLiteral("InfoVerticalGrid") + grid->objectName());
    info->titulo = argumentos.titulo;
    info->menuArgumento = argumentos.menuArgumento;
    // Only the read-only flag is taken from the arguments; every other option keeps its default
    // value.
    TOpcionesVerticalGrid opciones;
    opciones.soloLectura = argumentos.soloLectura;
    grid->Poner_Opciones(opciones);
    grid->Marcar_Filas(argumentos.camposMarcar);
    TFormMenucxVerticalGrid::Attach(ventana, grid, argumentos);
    return info;
}
