/*
 * Builds the toolbars, menu and filter combos that the record module windows share, and moves keys
 * between combos and their lists. The title bar ends with a bar break so that later bars start a
 * new row. The edition bar returned by Crear_Barra_Edicion is then passed to the shared-action,
 * filter-button and info-menu builders. Shared actions come from the TFormComun instance, so none
 * are added when it is missing. Combos keep each row's Id as item data: Clave_Combo reports -1 and
 * Anio_Combo reports 0 when nothing is chosen.
 */
#include "modules/BarrasModulo.h"

#include "engine/Sesion.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace BarrasModulo {

void Crear_Barra_Titulo(QMainWindow *ventana)
{
    auto *titulo = ventana->addToolBar(QStringLiteral("Titulo"));
    titulo->setObjectName(QStringLiteral("dxBarTitulo"));
    auto *lblTitulo = new QLabel(titulo);
    lblTitulo->setObjectName(QStringLiteral("dxBarStaticTitulo"));
    titulo->addWidget(lblTitulo);
    // The expanding spacer pushes the date label to the right edge of the title bar.
    auto *relleno = new QWidget(titulo);
    relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titulo->addWidget(relleno);
    auto *lblFecha = new QLabel(titulo);
    lblFecha->setObjectName(QStringLiteral("dxBarStaticFecha"));
    titulo->addWidget(lblFecha);
    // Every toolbar added after this one starts on a new row below the title.
    ventana->addToolBarBreak();
}

QToolBar *Crear_Barra_Edicion(QMainWindow *ventana)
{
    auto *edicion = ventana->addToolBar(QStringLiteral("Edicion"));
    edicion->setObjectName(QStringLiteral("dxBarEdicion"));
    edicion->setIconSize(QSize(20, 20));
    auto *panel = new QLabel(QStringLiteral("0"), edicion);
    panel->setObjectName(QStringLiteral("PanelNumReg"));
    edicion->addWidget(panel);
    edicion->addSeparator();
    return edicion;
}

void Agregar_Acciones_Compartidas(QToolBar *barra, std::initializer_list<std::initializer_list<const char *>> grupos)
{
    TFormComun *comun = TFormComun::Instancia();
    if (!comun)
        return;
    // The program icon is set only when the action has none, so an icon already given elsewhere is
    // kept.
    const auto agregar = [barra, comun](const QString &nombre) {
        QAction *a = comun->Accion(nombre);
        if (a->icon().isNull())
            a->setIcon(IconosPrograma::Icono(nombre));
        barra->addAction(a);
    };
    // Example: grupos {{"A","B"},{"C"}} gives A, B, separator, C, separator, and then
    // AccCerrarFuncion last with no separator after it.
    for (const auto &grupo : grupos) {
        for (const char *nombre : grupo)
            agregar(QLatin1String(nombre));
        barra->addSeparator();
    }
    agregar(QStringLiteral("AccCerrarFuncion"));
}

QAction *Crear_Accion_Sup_Filtros(QMainWindow *ventana, QToolBar *barra)
{
    auto *accion = new QAction(QIcon::fromTheme(QStringLiteral("edit-clear-all")), QStringLiteral("Suprimir filtros globales"), ventana);
    accion->setObjectName(QStringLiteral("AccSupFiltrosCategorias"));
    // Starts disabled. The action is returned so that the caller can enable it.
    accion->setEnabled(false);
    auto *boton = new QToolButton(barra);
    boton->setObjectName(QStringLiteral("BtnSupFiltros"));
    boton->setDefaultAction(accion);
    barra->addWidget(boton);
    return accion;
}

void Crear_Menu_Info(QMainWindow *ventana, QToolBar *barra, TPanelInfoBdPpal *panel, const std::function<void()> &enfocar)
{
    // In the order of the panel's pages.
    const char *const paginas[][2] = {{"OpcInfoTodos", "Información completa"}, {"OpcInfoCampos", "Información"},
                                      {"OpcInfoNotas", "N&otas"},              {"OpcInfoDocumento", "Documento de texto"},
                                      {"OpcInfoHoja", "Hoja de cálculo"},      {"OpcInfoImagen", "Imagen"},
                                      {"OpcInfoNinguna", "&Ninguna"}};
    auto *menu = new QMenu(QStringLiteral("Ventana de In&formación"), ventana);
    menu->setObjectName(QStringLiteral("MenuInfo"));
    auto *grupo = new QActionGroup(menu);
    // `i` is captured by each entry's lambda as the page index, so the order of `paginas` must
    // match the panel's page order.
    int i = 0;
    for (const auto &[nombre, titulo] : paginas) {
        QAction *a = menu->addAction(QString::fromUtf8(titulo));
        a->setObjectName(QLatin1String(nombre));
        a->setCheckable(true);
        grupo->addAction(a);
        QObject::connect(a, &QAction::triggered, ventana, [panel, enfocar, i] {
            panel->Elegir_Pagina(i);
            enfocar();
        });
        ++i;
    }
    // Keeps the menu's check in step when the panel changes page itself. An index with no entry
    // gives a null action from value() and is ignored.
    QObject::connect(panel, &TPanelInfoBdPpal::Pagina_Elegida, menu, [menu](int p) {
        if (QAction *a = menu->actions().value(p))
            a->setChecked(true);
    });
    auto *acc = new QAction(QIcon::fromTheme(QStringLiteral("view-split-top-bottom")), QStringLiteral("Ventana de In&formación"), ventana);
    acc->setObjectName(QStringLiteral("AccVentanaInfo"));
    acc->setMenu(menu);
    // Clicking the button itself, rather than choosing from its menu, asks the panel for page -1
    // instead of a listed index.
    QObject::connect(acc, &QAction::triggered, panel, [panel] { panel->Elegir_Pagina(-1); });
    barra->addAction(acc);
}

QToolButton *Boton_Cancelar(const char *nombre, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    b->setEnabled(false);
    return b;
}

QComboBox *Combo(const char *nombre, QWidget *padre, int ancho)
{
    auto *c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setMinimumWidth(ancho);
    return c;
}

QComboBox *Combo_Anios(QWidget *padre)
{
    QComboBox *c = Combo("cbFiltroAnio", padre, 70);
    for (int i = 0; i < kAnios; ++i)
        c->addItem(QString::number(kPrimerAnio + i) + u' ');
    // No year is chosen at first, so Anio_Combo returns 0 until the user picks one.
    c->setCurrentIndex(-1);
    return c;
}

int Anio_Combo(const QComboBox *c)
{
    // trimmed() removes the trailing space that Combo_Anios adds, so "2001 " becomes 2001. No
    // choice gives 0.
    return c->currentIndex() < 0 ? 0 : c->currentText().trimmed().toInt();
}

qint64 Clave_Combo(const QComboBox *c)
{
    // -1 means no row is chosen. Otherwise the key is the Id stored as item data.
    return c->currentIndex() < 0 ? -1 : c->currentData().toLongLong();
}

void Poner_Clave_Combo(QComboBox *c, qint64 clave)
{
    // A key that is not in the list also gives -1 from findData, so the combo ends with nothing
    // chosen.
    c->setCurrentIndex(clave < 0 ? -1 : c->findData(clave));
}

void Llenar_Combo(QComboBox *c, Sesion &sesion, const QString &sql)
{
    // The key is read before clear(), which drops the selection. It is restored after the refill,
    // or nothing is chosen if that row is gone.
    const qint64 clave = Clave_Combo(c);
    c->clear();
    for (const auto &fila : sesion.Ejecutar(sql).filas)
        c->addItem(fila.value(1).toString(), fila.value(0));
    Poner_Clave_Combo(c, clave);
}

}  // namespace BarrasModulo
