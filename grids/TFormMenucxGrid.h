#pragma once

#include "grids/EstadoVista.h"
#include "grids/ExportarVista.h"
#include "grids/TVistaTabla.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

// The configuration menu of a grid view: columns, elements, look, column
// chooser, groups, layouts and exports. The right button opens the window's
// record menu over records and cells, this menu everywhere else.
class TFormMenucxGrid : public QObject {
    Q_OBJECT
public:
    // Creates the menu owned by `ventana` and binds it to the view.
    static TFormMenucxGrid *Attach(QWidget *ventana, TVistaTabla *vista, QToolButton *boton,
                                   const QString &campoNotas, int contexto, QMenu *menuRegistro,
                                   int indiceImagen);

    QMenu *MenucxGrid() const { return menu_; }
    QMenu *MenuRegistro() const { return menuRegistro_; }
    // Enables and checks the items for a click on `parte` (column `campo`).
    void Preparar_Menu(const QString &campo);
    void Exportar(ExportarVista::Formato formato);

    // Layout operations, set by the layout store.
    std::function<void()> Guardar_Configuracion, Restaurar_Configuracion, Restaurar_Defecto;
    // Asks the export file's name; empty when cancelled.
    std::function<QString(ExportarVista::Formato)> Pedir_Fichero;
    // Opens a file with the program of its type.
    std::function<void(const QString &)> Abrir_Fichero;
    int Contexto() const { return contexto_; }

private:
    TFormMenucxGrid(QWidget *ventana, TVistaTabla *vista);
    void Crear_Menu();
    void Al_Pedir_Menu(ParteVista parte, const QString &campo, const QPoint &global);
    QAction *Item(QMenu *menu, const char *nombre, const QString &texto, std::function<void()> accion,
                  bool marcable = false);
    QAction *Opcion(QMenu *menu, const char *nombre, const QString &texto, bool TOpcionesVista::*miembro);
    // Radio items over a setting read by `leer` and written by `poner`;
    // item i stands for valores[i] (for i itself when empty).
    using Leer = std::function<int()>;
    using Poner = std::function<void(int)>;
    void Lista_Radio(QMenu *menu, const char *nombre, const QStringList &textos, Leer leer, Poner poner,
                     const QList<int> &valores = {});
    void Lista_Lineas(QMenu *menu, const char *nombre, const QString &apagado, const QString &completo, Leer leer,
                      Poner poner);
    void Lista_Radio(QMenu *menu, const char *nombre, const QStringList &textos, int *valor);
    QAction *Buscar(const char *nombre) const;

    TVistaTabla *vista_;
    QMenu *menu_;
    QPointer<QMenu> menuRegistro_;
    QMenu *menuColumna_ = nullptr;
    QString tituloColumna_; // "%1" is the column's title
    QString campoNotas_;
    int contexto_ = 0;
    QString columna_; // the column the menu was opened on
};
