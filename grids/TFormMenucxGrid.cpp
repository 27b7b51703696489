/*
 * Builds and runs the configuration context menu of a TVistaTabla. It is a QObject parented to the
 * window, so it lives as long as the window. The constructor builds every action once in
 * Crear_Menu and gives each an objectName, and Preparar_Menu later finds them by name to enable or
 * hide them for the clicked column and the view's state. Check items re-read estado.opciones on
 * each aboutToShow with their signals blocked; user toggles write back and call
 * Opciones_Cambiadas. Attach connects the menu to an optional tool button and to the view's
 * Menu_Pedido signal, and the "preparado" property keeps a header preparation from being redone by
 * the button's handler. File prompting, file opening and the save and restore actions are
 * std::function hooks that callers can replace.
 */
#include "grids/TFormMenucxGrid.h"

#include "core/ReporteErrores.h"
#include "engine/Dataset.h"
#include "grids/TFormFiltro.h"
#include "grids/tInfocxGrid.h"
#include "widgets/Idioma.h"

#include <QActionGroup>
#include <QDialog>
#include <QTreeView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

TFormMenucxGrid::TFormMenucxGrid(QWidget *ventana, TVistaTabla *vista)
    : QObject(ventana), vista_(vista), menu_(new QMenu(ventana))
{
    setObjectName(QStringLiteral("FormMenucxGrid") + vista->objectName());
    menu_->setObjectName(QStringLiteral("MenucxGrid"));
    // The default prompt is a save dialog that uses the format's filter and default suffix. It
    // returns an empty string on cancel, and Exportar then stops.
    Pedir_Fichero = [ventana](ExportarVista::Formato formato) {
        QFileDialog dialogo(ventana, QStringLiteral("Select the export file"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setNameFilter(ExportarVista::Filtro(formato));
        dialogo.setDefaultSuffix(ExportarVista::Extension(formato));
        return dialogo.exec() == QDialog::Accepted ? dialogo.selectedFiles().value(0) : QString();
    };
    // The default opens the exported file with the desktop's associated application.
    Abrir_Fichero = [](const QString &ruta) { QDesktopServices::openUrl(QUrl::fromLocalFile(ruta)); };
    Crear_Menu();
    // One set of language rows for every window's grid menu.
    Leer_Idioma_Compartido(menu_, QStringLiteral("TFormMenucxGrid"));
    // Read after the language rows are loaded, so the translated title with its %1 is kept for
    // Preparar_Menu to fill in.
    tituloColumna_ = menuColumna_->title();
    Marcar_Dato(menuColumna_->menuAction());  // its title names the column
}

TFormMenucxGrid *TFormMenucxGrid::Attach(QWidget *ventana, TVistaTabla *vista, QToolButton *boton,
                                         const QString &campoNotas, int contexto, QMenu *menuRegistro,
                                         int indiceImagen)
{
    // Parented to ventana through the QObject constructor, so the caller does not delete it.
    auto *f = new TFormMenucxGrid(ventana, vista);
    f->campoNotas_ = campoNotas;
    f->contexto_ = contexto;
    f->menuRegistro_ = menuRegistro;
    if (boton) {
        boton->setMenu(f->menu_);
        boton->setPopupMode(QToolButton::InstantPopup);
        boton->setToolTip(QStringLiteral("Table configuration menu"));
        if (indiceImagen >= 0)
            boton->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
        // A button click shows the menu with no column, which hides the column submenu. The flag
        // is cleared afterwards, so the next button click prepares the menu again.
        connect(f->menu_, &QMenu::aboutToShow, f, [f] {
            if (!f->menu_->property("preparado").toBool())
                f->Preparar_Menu({});
            f->menu_->setProperty("preparado", false);
        });
    }
    connect(vista, &TVistaTabla::Menu_Pedido, f, &TFormMenucxGrid::Al_Pedir_Menu);
    return f;
}

void TFormMenucxGrid::Al_Pedir_Menu(ParteVista parte, const QString &campo, const QPoint &global)
{
    // Record, cell and empty-area clicks go to the record menu, if there is one. Any other part
    // gets the grid menu, but only a header click passes its column.
    switch (parte) {
    case ParteVista::Nada:
    case ParteVista::Registro:
    case ParteVista::Celda:
        if (menuRegistro_)
            menuRegistro_->popup(global);
        return;
    default:
        Preparar_Menu(parte == ParteVista::Cabecera ? campo : QString());
        // Set before popup so that the button's aboutToShow handler, if connected, keeps this
        // column preparation.
        menu_->setProperty("preparado", true);
        menu_->popup(global);
    }
}

QAction *TFormMenucxGrid::Item(QMenu *menu, const char *nombre, const QString &texto, std::function<void()> accion,
                               bool marcable)
{
    QAction *a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    a->setCheckable(marcable);
    // Check items act through their toggled signal and have no action here.
    if (accion)
        connect(a, &QAction::triggered, this, [this, accion] {
            // A click does nothing unless the view exists and has a dataset.
            if (vista_ && vista_->Info()->Dataset_Vista())
                accion();
        });
    return a;
}

QAction *TFormMenucxGrid::Opcion(QMenu *menu, const char *nombre, const QString &texto, bool TOpcionesVista::*miembro)
{
    // A check item with no click action; it works through the toggled connection below.
    QAction *a = Item(menu, nombre, texto, {}, true);
    a->setProperty("opcion", true);
    // Writes through the member pointer. An unchanged value returns early and skips the refresh.
    // sumariosNoVacios also recomputes the totals before the view refreshes.
    connect(a, &QAction::toggled, this, [this, miembro](bool marcado) {
        bool &valor = vista_->Info()->estado.opciones.*miembro;
        if (valor == marcado)
            return;
        valor = marcado;
        if (miembro == &TOpcionesVista::sumariosNoVacios)
            vista_->Info()->Calcular_Totales();
        vista_->Opciones_Cambiadas();
    });
    // Re-reads the option on every show. The blocker stops setChecked from firing toggled and
    // causing a needless refresh. The action is the connection's context, so the connection ends
    // with the action.
    connect(menu_, &QMenu::aboutToShow, a, [this, a, miembro] {
        const QSignalBlocker b(a);
        a->setChecked(vista_->Info()->estado.opciones.*miembro);
    });
    return a;
}

void TFormMenucxGrid::Lista_Radio(QMenu *menu, const char *nombre, const QStringList &textos, Leer leer, Poner poner,
                                  const QList<int> &valores)
{
    // A QActionGroup is exclusive by default, so only one entry of the list can be checked.
    auto *grupo = new QActionGroup(menu);
    for (int i = 0; i < textos.size(); ++i) {
        // Without valores each entry's value is its index. When valores is given, it needs at
        // least as many values as there are texts.
        const int v = valores.isEmpty() ? i : valores[i];
        QAction *a = Item(menu, "", textos[i], [this, poner, v] {
            poner(v);
            vista_->Opciones_Cambiadas();
        }, true);
        // Item received an empty name, so each entry is named by prefix and index, for example
        // "OpcLineas0" to "OpcLineas3".
        a->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(nombre)).arg(i));
        grupo->addAction(a);
        // On each show, only the entry whose value equals leer() is checked.
        connect(menu_, &QMenu::aboutToShow, a, [a, leer, v] { a->setChecked(leer() == v); });
    }
}

void TFormMenucxGrid::Lista_Radio(QMenu *menu, const char *nombre, const QStringList &textos, int *valor)
{
    // The pointer is read and written on every show and every click, so it must outlive the menu;
    // here it points into estado.opciones.
    Lista_Radio(menu, nombre, textos, [valor] { return *valor; }, [valor](int v) { *valor = v; });
}

// Off (-1), the whole text (0), or at most 5, 10, 15 or 20 lines.
void TFormMenucxGrid::Lista_Lineas(QMenu *menu, const char *nombre, const QString &apagado, const QString &completo,
                                   Leer leer, Poner poner)
{
    QStringList textos{apagado, completo};
    for (int n : {5, 10, 15, 20})
        textos << completo.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" hasta %1 líneas").arg(n);
    Lista_Radio(menu, nombre, textos, std::move(leer), std::move(poner), {-1, 0, 5, 10, 15, 20});
}

QAction *TFormMenucxGrid::Buscar(const char *nombre) const
{
    // findChild searches submenus too, so every name Preparar_Menu looks up must be unique and
    // must exist here. The result is used without a null check.
    return menu_->findChild<QAction *>(QLatin1String(nombre));
}

void TFormMenucxGrid::Crear_Menu()
{
    TVistaTabla *v = vista_;
    // The %1 is filled with the clicked column's title in Preparar_Menu.
    menuColumna_ = menu_->addMenu(QStringLiteral("Columna: %1"));
    menuColumna_->setObjectName(QStringLiteral("OpcColumnaSeleccionada"));
    // columna_ is read when the item is clicked, so it is the column last set by Preparar_Menu.
    Item(menuColumna_, "OpcAgrupar", QStringLiteral("Agrupar por esta columna"), [this, v] {
        v->Agrupar(columna_);
    });
    Item(menuColumna_, "OpcDesagrupar", QStringLiteral("Eliminar agrupación por esta columna"),
         [this, v] { v->Desagrupar(columna_); });
    menuColumna_->addSeparator();
    // The ascending item passes 1 and the descending item passes 2.
    Item(menuColumna_, "OpcOrdenAscendente", QStringLiteral("Orden ascendente"), [this, v] { v->Ordenar(columna_, 1); });
    Item(menuColumna_, "OpcOrdenDescendente", QStringLiteral("Orden descendente"), [this, v] { v->Ordenar(columna_, 2); });
    Item(menuColumna_, "OpcQuitarOrden", QStringLiteral("Eliminar orden en todas las columnas"), [v] { v->Quitar_Orden(); });
    menuColumna_->addSeparator();
    QMenu *alinear = menuColumna_->addMenu(QStringLiteral("Alinear columna"));
    alinear->setObjectName(QStringLiteral("OpcAlinearColumna"));
    Item(alinear, "OpcAlinearIzquierda", QStringLiteral("Alinear a la izquierda"), [this, v] { v->Alinear_Columna(columna_, Qt::AlignLeft); });
    Item(alinear, "OpcAlinearDerecha", QStringLiteral("Alinear a la derecha"), [this, v] { v->Alinear_Columna(columna_, Qt::AlignRight); });
    Item(alinear, "OpcAlinearCentro", QStringLiteral("Alinear al centro"), [this, v] { v->Alinear_Columna(columna_, Qt::AlignHCenter); });
    Item(menuColumna_, "OpcAjustarColumna", QStringLiteral("Ajustar anchura de esta columna"), [this, v] { v->Ajustar_Columna(columna_); });
    Item(menuColumna_, "OpcOcultarColumna", QStringLiteral("Ocultar columna"), [this, v] { v->Mostrar_Columna(columna_, false); });

    // The lambdas below keep this pointer, so they rely on the view's state staying at the same
    // address.
    TOpcionesVista *o = &vista_->Info()->estado.opciones;
    QMenu *elementos = menu_->addMenu(QStringLiteral("Elementos de la tabla"));
    elementos->setObjectName(QStringLiteral("OpcElementos"));
    Opcion(elementos, "OpcCajaGrupos", QStringLiteral("Barra de agrupación por columnas"), &TOpcionesVista::cajaGrupos);
    QMenu *barra = elementos->addMenu(QStringLiteral("Barra de filtros"));
    barra->setObjectName(QStringLiteral("OpcBarraFiltros"));
    // Nunca, Siempre and Cuando haya filtro store 0, 1 and 2 in barraFiltro.
    Lista_Radio(barra, "OpcBarraFiltros", {QStringLiteral("Nunca"), QStringLiteral("Siempre"), QStringLiteral("Cuando haya filtro")},
                &o->barraFiltro);
    Opcion(elementos, "OpcNavegador", QStringLiteral("Navegador"), &TOpcionesVista::navegador);
    Opcion(elementos, "OpcCabecera", QStringLiteral("Cabecera"), &TOpcionesVista::cabecera);
    Opcion(elementos, "OpcPie", QStringLiteral("Pie"), &TOpcionesVista::pie);
    QMenu *pieGrupos = elementos->addMenu(QStringLiteral("Pie de grupos"));
    pieGrupos->setObjectName(QStringLiteral("OpcPieGrupos"));
    Lista_Radio(pieGrupos, "OpcPieGrupos", {QStringLiteral("Nunca"), QStringLiteral("Siempre"), QStringLiteral("Al expandir grupos")},
                &o->pieGrupos);
    QMenu *notas = elementos->addMenu(QStringLiteral("Campo Notas en horizontal"));
    notas->setObjectName(QStringLiteral("OpcNotasHorizontal"));
    Lista_Lineas(notas, "OpcNotasHorizontal", QStringLiteral("No visible"), QStringLiteral("Visible de altura completa"),
                 [o] { return o->lineasNotas; },
                 [this, o](int n) {
                     // -1 clears the view's notes field. Any other value sets the field given to
                     // Attach.
                     vista_->Info()->estado.campoNotas = n < 0 ? QString() : campoNotas_;
                     o->lineasNotas = n;
                 });
    Opcion(elementos, "OpcTitulosBandas", QStringLiteral("Título de las bandas"), &TOpcionesVista::titulosBandas);

    QMenu *aspecto = menu_->addMenu(QStringLiteral("Aspecto visual de la tabla"));
    aspecto->setObjectName(QStringLiteral("OpcAspecto"));
    QMenu *altura = aspecto->addMenu(QStringLiteral("Altura de filas automática"));
    altura->setObjectName(QStringLiteral("OpcAlturaFilas"));
    // Reads -1 while automatic height is off, so "Desactivada" is the checked entry.
    Lista_Lineas(altura, "OpcAlturaFilas", QStringLiteral("Desactivada"), QStringLiteral("Activada con altura completa"),
                 [o] { return o->alturaAutomatica ? o->lineasCelda : -1; },
                 [o](int n) {
                     // Off keeps the line count for when it comes back on.
                     o->alturaAutomatica = n >= 0;
                     // Only values 0 and above are stored as the line count.
                     if (n >= 0)
                         o->lineasCelda = n;
                 });
    Opcion(aspecto, "OpcAnchoAutomatico", QStringLiteral("Anchura de columnas automática"), &TOpcionesVista::anchoAutomatico);
    Item(aspecto, "OpcAjustarTodas", QStringLiteral("Ajustar anchura de todas las columnas"), [v] { v->Ajustar_Todas(); });
    Opcion(aspecto, "OpcCabeceraAutomatica", QStringLiteral("Altura de cabecera automática"), &TOpcionesVista::cabeceraAutomatica);
    Opcion(aspecto, "OpcFiltroColumnas", QStringLiteral("Filtro por columna"), &TOpcionesVista::filtroColumnas);
    Opcion(aspecto, "OpcOcultarAgrupadas", QStringLiteral("Ocultar campos agrupados"), &TOpcionesVista::ocultarAgrupadas);
    Opcion(aspecto, "OpcGruposExpandidos", QStringLiteral("Grupos siempre expandidos"), &TOpcionesVista::gruposExpandidos);
    Opcion(aspecto, "OpcSumariosNoVacios", QStringLiteral("Ignorar campos vacíos en los sumarios "), &TOpcionesVista::sumariosNoVacios);
    QMenu *lineas = aspecto->addMenu(QStringLiteral("Líneas de separación"));
    lineas->setObjectName(QStringLiteral("OpcLineas"));
    Lista_Radio(lineas, "OpcLineas", {QStringLiteral("Ninguna"), QStringLiteral("Horizontales"),
                                      QStringLiteral("Verticales"), QStringLiteral("Ambas")},
                &o->lineas);
    Opcion(aspecto, "OpcIndicador", QStringLiteral("Indicador de fila activa"), &TOpcionesVista::indicador);
    QAction *filaCompleta = Item(aspecto, "OpcFilaCompleta", QStringLiteral("Seleccionar fila completa"), {}, true);
    // This item is the inverse of seleccionCeldas, so it cannot use Opcion, which maps the check
    // state straight onto the field.
    connect(filaCompleta, &QAction::toggled, this, [v](bool marcado) {
        v->Info()->estado.opciones.seleccionCeldas = !marcado;
        v->Opciones_Cambiadas();
    });
    connect(menu_, &QMenu::aboutToShow, filaCompleta, [filaCompleta, v] {
        const QSignalBlocker b(filaCompleta);
        // Re-read on each show with signals blocked, as Opcion does.
        filaCompleta->setChecked(!v->Info()->estado.opciones.seleccionCeldas);
    });
    Opcion(aspecto, "OpcOcultarVacios", QStringLiteral("Ocultar campos vacíos"), &TOpcionesVista::ocultarVacios);
    Opcion(aspecto, "OpcInvertirSeleccion", QStringLiteral("Invertir selección"), &TOpcionesVista::invertirSeleccion);
    Opcion(aspecto, "OpcPistas", QStringLiteral("Información del ratón en columnas incompletas"), &TOpcionesVista::pistas);
    Opcion(aspecto, "OpcPuntosSuspensivos", QStringLiteral("Puntos suspensivos en columnas incompletas"), &TOpcionesVista::puntosSuspensivos);
    Opcion(aspecto, "OpcFilasAlternas", QStringLiteral("Filas de color alterno"), &TOpcionesVista::filasAlternas);

    menu_->addSeparator();
    Item(menu_, "OpcDialogoColumnas", QStringLiteral("Diálogo de selección de columnas"), [v] { v->Dialogo_Columnas(); });
    Item(menu_, "OpcConstructorFiltros", QStringLiteral("Diálogo constructor de filtros"), [v] {
        // The window refreshes its panels after the new filter.
        connect(v->Dialogo_Filtro(), &QDialog::accepted, v, [v] {
            Dataset *ds = v->Info()->Dataset_Vista();
            try {
                // Exceptions from the refresh are caught and dropped inside the slot.
                if (ds && ds->AfterScroll)
                    ds->AfterScroll(*ds);
            } catch (const std::exception &) {
            }
        });
    });
    Item(menu_, "OpcExpandirGrupos", QStringLiteral("Expandir todos los grupos"), [v] { v->Expandir_Todo(); });
    Item(menu_, "OpcContraerGrupos", QStringLiteral("Contraer todos los grupos"), [v] { v->Contraer_Todo(); });
    menu_->addSeparator();
    Item(menu_, "OpcGuardarConfig", QStringLiteral("Guardar la configuración actual de la tabla"), [this] {
        // When a hook is unset, the item does nothing.
        if (Guardar_Configuracion)
            Guardar_Configuracion();
    });
    Item(menu_, "OpcRestaurarConfig", QStringLiteral("Restaurar una configuración de tabla grabada"), [this] {
        if (Restaurar_Configuracion)
            Restaurar_Configuracion();
    });
    Item(menu_, "OpcRestaurarDefecto", QStringLiteral("Restaurar la configuración por defecto de la tabla"), [this] {
        if (Restaurar_Defecto)
            Restaurar_Defecto();
    });
    menu_->addSeparator();
    QMenu *exportar = menu_->addMenu(QStringLiteral("Export table data"));
    exportar->setObjectName(QStringLiteral("OpcExportar"));
    using F = ExportarVista::Formato;
    Item(exportar, "OpcExportarTexto", QStringLiteral("Export data in Text format"), [this] { Exportar(F::Texto); });
    Item(exportar, "OpcExportarHtml", QStringLiteral("Export data in Html format"), [this] { Exportar(F::Html); });
    Item(exportar, "OpcExportarXml", QStringLiteral("Export data in XML format"), [this] { Exportar(F::Xml); });
    Item(exportar, "OpcExportarExcel", QStringLiteral("Export data in Excel format"), [this] { Exportar(F::Excel); });
}

void TFormMenucxGrid::Preparar_Menu(const QString &campo)
{
    const tInfocxGrid *info = vista_->Info();
    const TEstadoVista &e = info->estado;
    columna_ = campo;
    // Null when campo is empty or names no column, and then the column submenu is hidden.
    const TColumnaVista *c = e.Columna(campo);
    // Whether there are records, without counting them.
    const Dataset *ds = info->Dataset_Vista();
    const bool hayRegistros = ds && ds->Activo() && !ds->Vacio();
    menuColumna_->menuAction()->setVisible(c != nullptr);
    // An indiceGrupo of 0 or more marks a grouped column, which can only be ungrouped and cannot
    // be hidden.
    const bool agrupado = c && c->indiceGrupo >= 0;
    const bool hayGrupos = !e.Agrupadas().isEmpty();
    if (c) {
        menuColumna_->setTitle(tituloColumna_.arg(c->titulo));
        Buscar("OpcAgrupar")->setEnabled(!agrupado);
        Buscar("OpcDesagrupar")->setEnabled(agrupado);
        Buscar("OpcOrdenAscendente")->setEnabled(c->ordenable);
        Buscar("OpcOrdenDescendente")->setEnabled(c->ordenable);
        Buscar("OpcOcultarColumna")->setEnabled(!agrupado);
    }
    // Expanding and collapsing are offered only when groups exist and they are not forced to stay
    // expanded.
    Buscar("OpcExpandirGrupos")->setEnabled(hayGrupos && !e.opciones.gruposExpandidos);
    Buscar("OpcContraerGrupos")->setEnabled(hayGrupos && !e.opciones.gruposExpandidos);
    // The group-box option is disabled while any column is grouped.
    Buscar("OpcCajaGrupos")->setEnabled(!hayGrupos);
    // Inside a window whose objectName is FormConfig, the save and restore items are hidden.
    const bool listaConfig = vista_->window() && vista_->window()->objectName() == QLatin1String("FormConfig");
    Buscar("OpcGuardarConfig")->setVisible(!listaConfig);
    Buscar("OpcRestaurarConfig")->setVisible(!listaConfig);
    menu_->findChild<QMenu *>(QStringLiteral("OpcExportar"))->setEnabled(hayRegistros);
    // Plain table views: no bands, no cards, single selection.
    Buscar("OpcTitulosBandas")->setEnabled(false);
    Buscar("OpcOcultarVacios")->setEnabled(false);
    const auto seleccion = vista_->Arbol()->selectionMode();
    // Inverting the selection is offered only when the tree allows more than one selected row.
    Buscar("OpcInvertirSeleccion")->setEnabled(seleccion == QAbstractItemView::MultiSelection
                                              || seleccion == QAbstractItemView::ExtendedSelection);
    // The notes submenu is enabled only when Attach received a notes field and the dataset has
    // that field.
    menu_->findChild<QMenu *>(QStringLiteral("OpcNotasHorizontal"))
        ->setEnabled(!campoNotas_.isEmpty() && ds && ds->Buscar_Campo(campoNotas_));
}

void TFormMenucxGrid::Exportar(ExportarVista::Formato formato)
{
    QString ruta = Pedir_Fichero ? Pedir_Fichero(formato) : QString();
    if (ruta.isEmpty())
        return;
    // A path with no suffix gets the format's extension, so "informe" becomes "informe." followed
    // by Extension(formato).
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QLatin1Char('.') + ExportarVista::Extension(formato);
    QString error;
    // The wait cursor covers only the export and is restored before any error is reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ExportarVista::Exportar(*vista_->Info(), formato, ruta, error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // The failure is reported through Reportar_Excepcion with the path and the error text, and
        // the file is not opened.
        Reportar_Excepcion(std::runtime_error(QStringLiteral("The table data could not be exported to \"%1\":\r%2")
                                                  .arg(ruta, error).toStdString()));
        return;
    }
    if (Abrir_Fichero)
        Abrir_Fichero(ruta);
}
