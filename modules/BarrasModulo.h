#pragma once

// Parts shared by the record module windows (diary, members, photos): the
// title bar, the record commands on the edition bar, the information-page
// menu and the filter controls.

#include <QtGlobal>

#include <functional>
#include <initializer_list>

class QAction;
class QComboBox;
class QMainWindow;
class QString;
class QToolBar;
class QToolButton;
class QWidget;
class Sesion;
class TPanelInfoBdPpal;

namespace BarrasModulo {

constexpr int kPrimerAnio = 1900;
constexpr int kAnios = 200;

// The title bar with its title and date labels, followed by a bar break.
void Crear_Barra_Titulo(QMainWindow *ventana);
// The edition bar with the record-count panel.
QToolBar *Crear_Barra_Edicion(QMainWindow *ventana);
// The shared actions by name, one separator after each group, then "close".
void Agregar_Acciones_Compartidas(QToolBar *barra, std::initializer_list<std::initializer_list<const char *>> grupos);
// The "cancel all filters" action with its button on the bar.
QAction *Crear_Accion_Sup_Filtros(QMainWindow *ventana, QToolBar *barra);
// The information-page menu of `panel`, one entry a page; the chosen page
// gives the focus back through `enfocar`.
void Crear_Menu_Info(QMainWindow *ventana, QToolBar *barra, TPanelInfoBdPpal *panel, const std::function<void()> &enfocar);

QToolButton *Boton_Cancelar(const char *nombre, QWidget *padre);
QComboBox *Combo(const char *nombre, QWidget *padre, int ancho);
// "1900 " … "2099 ", none chosen.
QComboBox *Combo_Anios(QWidget *padre);
int Anio_Combo(const QComboBox *c);
qint64 Clave_Combo(const QComboBox *c);
void Poner_Clave_Combo(QComboBox *c, qint64 clave);
// Fills a look-up list from "select Id, name …", keeping its chosen key.
void Llenar_Combo(QComboBox *c, Sesion &sesion, const QString &sql);

}  // namespace BarrasModulo
