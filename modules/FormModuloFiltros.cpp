/*
 * Implements the shared record module window: a vertical splitter with the grid view above the
 * information panel, a filter tool bar, and the query's life cycle. Filter controls lead to
 * Aplicar_Filtros, which compares Filtro_Modulo with the data module's filter slot for this query;
 * on a change, Construir_Query rebuilds the query from Sql_Query. Tras_Cambio_Datos then reselects
 * the current row, starts a background count and updates the actions. Abrir_Query must run with
 * the bars already created; it builds the view on the closed query and opens it once. Parameters
 * are restored on showing and saved in Al_Cerrar.
 */
#include "modules/FormModuloFiltros.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/ConsultaBdPpal.h"
#include "data/ModuloDatos.h"
#include "data/ReglasEditarRegistro.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "grids/ConfigTablas.h"
#include "grids/LayoutsVista.h"
#include "grids/ModeloVista.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TVistaTabla.h"
#include "grids/UtilGrid.h"
#include "grids/tInfocxGrid.h"
#include "modules/BarrasModulo.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace BarrasModulo;

namespace {

TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

}  // namespace

TFormModuloFiltros::TFormModuloFiltros(QWidget *owner, TFormModuloDatos *datos, TFuncion funcion, Dataset *qry,
                                       const TDescripcionPanelInfo &descripcion)
    : tFormMdi(owner, funcion, 0, false), datos_(datos), qry_(qry), splitter_(new QSplitter(Qt::Vertical, this))
{
    splitter_->setObjectName(QStringLiteral("Splitter"));
    // With no data module, the panel gets no session.
    panel_ = new TPanelInfoBdPpal(splitter_, qry_, datos ? &datos->SesionBds() : nullptr, descripcion);
    splitter_->addWidget(panel_);
    panel_->Poner_Splitter(splitter_);
    setCentralWidget(splitter_);
    timerFiltro_ = new QTimer(this);
    timerFiltro_->setObjectName(QStringLiteral("TimerFiltro"));
    // Each keystroke restarts this single-shot timer, so the text filter is applied 500 ms after
    // typing stops. Focus goes back to the text box so that typing can go on after the rebuild.
    timerFiltro_->setSingleShot(true);
    timerFiltro_->setInterval(500);
    connect(timerFiltro_, &QTimer::timeout, this, [this] {
        Aplicar_Filtros();
        edFiltroCampo_->setFocus();
    });
}

TFormModuloFiltros::~TFormModuloFiltros() = default;

// The data module's slot is chosen by the identity of the query: QryMiembros uses filtroMiembros,
// QryFotos uses filtroFotos, and any other query uses filtroPpal. A reference is returned so that
// callers can assign through it; datos_ must not be null.
QString &TFormModuloFiltros::Filtro_Datos() const
{
    if (qry_ == datos_->QryMiembros)
        return datos_->filtroMiembros;
    return qry_ == datos_->QryFotos ? datos_->filtroFotos : datos_->filtroPpal;
}

// Chooses the data module's constructor slot by the same query identity as Filtro_Datos.
std::function<void(Dataset &)> &TFormModuloFiltros::Constructor_Datos() const
{
    if (qry_ == datos_->QryMiembros)
        return datos_->constructorMiembros;
    return qry_ == datos_->QryFotos ? datos_->constructorFotos : datos_->constructorPpal;
}

// ---- Bars and filter controls ----

QToolBar *TFormModuloFiltros::Crear_Barra_Filtros()
{
    // The break puts the filter bar on its own row below the bars already added.
    addToolBarBreak();
    auto *barra = addToolBar(QStringLiteral("Filtros"));
    barra->setObjectName(QStringLiteral("dxBarFiltros"));
    return barra;
}

void TFormModuloFiltros::Crear_Accion_Sup_Filtros(QToolBar *barra)
{
    accSupFiltros_ = BarrasModulo::Crear_Accion_Sup_Filtros(this, barra);
    connect(accSupFiltros_, &QAction::triggered, this, &TFormModuloFiltros::Cancelar_Todos_Filtros);
}

void TFormModuloFiltros::Crear_Barras_Registros()
{
    Crear_Barra_Titulo(this);
    QToolBar *edicion = Crear_Barra_Edicion(this);
    Crear_Accion_Sup_Filtros(edicion);
    auto *ver = new QAction(IconosPrograma::Icono(QStringLiteral("AccVer")), QStringLiteral("&Ver registros"), this);
    ver->setObjectName(QStringLiteral("AccVer"));
    ver->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    ver->setShortcutContext(Qt::WindowShortcut);
    // The view action starts disabled.
    ver->setEnabled(false);
    connect(ver, &QAction::triggered, this, [this] { Abrir_Editor(TReglasEditarRegistro::mVer, false); });
    edicion->addAction(ver);
    // The callback returns focus to the view.
    Crear_Menu_Info(this, edicion, panel_, [this] { Enfocar_Vista(); });
    btnMenuGrid_ = new QToolButton(edicion);
    btnMenuGrid_->setObjectName(QStringLiteral("BtnMenucxGrid"));
    edicion->addWidget(btnMenuGrid_);
    Agregar_Acciones_Compartidas(edicion, {{"AccEditar", "AccCrear", "AccCopiar", "AccEliminar"},
                                           {"AccInformes", "AccBuscar", "AccRepBuscar", "AccLocalizar"},
                                           {"AccPrimerReg", "AccPagAnt", "AccPagSig", "AccUltimoReg"}});
}

QComboBox *TFormModuloFiltros::Crear_Filtro_Lista(QToolBar *barra, const char *nombre, const char *etiqueta,
                                                  const QString &texto, const char *boton, int ancho)
{
    auto *l = new QLabel(texto, barra);
    l->setObjectName(QLatin1String(etiqueta));
    barra->addWidget(l);
    // The name "cbFiltroAnio" selects the year list, which ignores `ancho`; any other name gets a
    // plain list of width `ancho`.
    QComboBox *combo = qstrcmp(nombre, "cbFiltroAnio") == 0 ? Combo_Anios(barra) : Combo(nombre, barra, ancho);
    barra->addWidget(combo);
    auto *cancelar = Boton_Cancelar(boton, barra);
    barra->addWidget(cancelar);
    // listas_ keeps creation order. Habilitar_Cancelar and Cancelar_Todos_Filtros walk it, and
    // Lista searches it by object name.
    listas_ << qMakePair(combo, cancelar);
    combo->installEventFilter(this);
    // activated fires only on a user choice, so setting the list from code does not apply a
    // filter. A chosen entry applies at once, with no delay.
    connect(combo, &QComboBox::activated, this, [this] {
        Habilitar_Cancelar();
        Aplicar_Filtros();
    });
    connect(cancelar, &QToolButton::clicked, this, [this, combo] { Cancelar_Filtro(combo); });
    return combo;
}

QComboBox *TFormModuloFiltros::Crear_Filtro_Anio(QToolBar *barra)
{
    return Crear_Filtro_Lista(barra, "cbFiltroAnio", "LblAnio", QStringLiteral(" Año "), "BtnSupFiltroAnio");
}

QLineEdit *TFormModuloFiltros::Crear_Filtro_Texto(QToolBar *barra, const QString &etiqueta)
{
    auto *l = new QLabel(etiqueta, barra);
    l->setObjectName(QStringLiteral("LblFiltroCampo"));
    barra->addWidget(l);
    edFiltroCampo_ = new QLineEdit(barra);
    edFiltroCampo_->setObjectName(QStringLiteral("edFiltroCampo"));
    // 50 characters, the same length that Guardar_Parametros stores.
    edFiltroCampo_->setMaxLength(50);
    edFiltroCampo_->setMaximumWidth(180);
    barra->addWidget(edFiltroCampo_);
    supCampo_ = Boton_Cancelar("BtnSupFiltroCampo", barra);
    barra->addWidget(supCampo_);
    // textChanged also fires on setText and clear, which start the timer; Restaurar_Guardados and
    // Cancelar_Filtro stop it again.
    connect(edFiltroCampo_, &QLineEdit::textChanged, this, [this] {
        Habilitar_Cancelar();
        timerFiltro_->start();
    });
    connect(supCampo_, &QToolButton::clicked, this, [this] { Cancelar_Filtro(edFiltroCampo_); });
    return edFiltroCampo_;
}

// Returns the first list with that name, or null when the window has none. The save and restore
// code skips a null list.
QComboBox *TFormModuloFiltros::Lista(const char *nombre) const
{
    for (const auto &lista : listas_)
        if (lista.first->objectName() == QLatin1String(nombre))
            return lista.first;
    return nullptr;
}

void TFormModuloFiltros::Habilitar_Cancelar()
{
    // Index -1 means nothing is chosen, so the cancel button is enabled only when there is a
    // choice.
    for (const auto &[combo, cancelar] : std::as_const(listas_))
        cancelar->setEnabled(combo->currentIndex() >= 0);
    // supCampo_ is null in a window without a text filter.
    if (supCampo_)
        supCampo_->setEnabled(!edFiltroCampo_->text().isEmpty());
}

// Backspace or Delete in a filter list cancels that filter.
bool TFormModuloFiltros::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *combo = qobject_cast<QComboBox *>(objeto);
    if (combo && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // The key is consumed only when a choice exists to cancel; otherwise it goes to the base
        // filter.
        if ((tecla == Qt::Key_Backspace || tecla == Qt::Key_Delete) && combo->currentIndex() >= 0) {
            Cancelar_Filtro(combo);
            return true;
        }
    }
    return tFormMdi::eventFilter(objeto, evento);
}

// ---- The grid view ----

void TFormModuloFiltros::Crear_Vista_Tabla(const QString &titulo, const QString &ordenDefecto,
                                           std::span<const TColumnaModulo> columnas,
                                           const std::function<void(TEstadoVista &)> &preparar)
{
    // The grid's fields: those of the column list, with their titles.
    for (Campo *c : qry_->Campos())
        c->Visible = false;
    // A listed field that the query does not have is skipped.
    for (const auto &col : columnas)
        if (Campo *c = qry_->Buscar_Campo(QLatin1String(col.campo))) {
            c->Visible = true;
            c->Poner_Etiqueta(QString::fromUtf8(col.titulo));
        }
    // Prepared over the closed query, which opens once with the view's statement.
    qry_->Poner_Sql(Sql_Modulo());
    TArgumentosMenu menu;
    menu.boton = btnMenuGrid_;
    menu.campoNotas = QStringLiteral("mNotas");
    menu.indiceImagen = 65;
    if (TFormComun *comun = TFormComun::Instancia())
        menu.menuRegistro = comun->MenuEdicion();
    tabla_ = PrepararGrid(this, qry_, QStringLiteral("cxGrid"), {}, titulo, QStringLiteral("sNombre"), ordenDefecto,
                          [this] { Editar_Con_Accion(); }, false, menu);
    // The grid asks for rebuilds through Construir_Query, so the module filters stay in every
    // statement it produces.
    tabla_->Info()->constructor = [this](Dataset &) { Construir_Query(); };
    TEstadoVista &e = tabla_->Info()->estado;
    // The view state keeps only the listed columns, in list order, with the list's width and
    // starting visibility. For members, "Imagen" comes first at 50 px and "mNotas" starts hidden;
    // a listed field with no view column is dropped.
    QList<TColumnaVista> ordenadas;
    for (const auto &col : columnas)
        if (const TColumnaVista *c = e.Columna(QLatin1String(col.campo))) {
            ordenadas << *c;
            ordenadas.last().ancho = col.ancho;
            ordenadas.last().visible = col.visible;
        }
    e.columnas = ordenadas;
    // The hook runs after the reorder and before the model reset, so its changes are applied with
    // the rest.
    if (preparar)
        preparar(e);
    tabla_->Modelo()->Reiniciar();
    tabla_->Aplicar_Estado();
    // Index 0 places the grid above the panel, and stretch factor 1 gives the grid any extra
    // height.
    splitter_->insertWidget(0, tabla_);
    splitter_->setStretchFactor(0, 1);
    vista_ = tabla_->Arbol();
    modelo_ = tabla_->Modelo();
    // A new sort or grouping resets the rows: the current record is shown again.
    connect(tabla_, &TVistaTabla::Estado_Cambiado, this, &TFormModuloFiltros::Mostrar_Fila_Actual);
    config_ = std::make_unique<TConfigTablas>(datos_->SesionBds(), datos_->Carpeta_Datos(),
                                              datos_->Id_Usuario(datos_->usuarioRed));
    // Saved layouts are restored only after the grid and its columns are built.
    layouts_ = new TLayoutsVista(tabla_, config_.get(), objectName(), findChild<TFormMenucxGrid *>());
    layouts_->Al_Mostrar();
}

// Each call also sets the view's base statement as a side effect.
QString TFormModuloFiltros::Sql_Query() const
{
    // The module filters make the view's base; the view adds its own filter,
    // sort and look-up joins, so its groups, totals and value lists count the
    // same rows the grid shows.
    if (!tabla_)
        return Sql_Modulo();
    tInfocxGrid *info = tabla_->Info();
    info->Poner_Sql_Base(Sql_Modulo());
    return info->Sql_Vista();
}

QString TFormModuloFiltros::Orden() const
{
    // Without a grid, the sort is whatever was last set with Poner_Orden.
    return tabla_ ? tabla_->Info()->TextoOrdenVista() : orden_;
}

void TFormModuloFiltros::Poner_Orden(const QString &orden)
{
    orden_ = orden;
    Construir_Query();
}

// ---- The query ----

bool TFormModuloFiltros::Abrir_Query()
{
    try {
        // The slot is set before opening so that the data module sees the condition.
        // accSupFiltros_ must already exist, which means Crear_Accion_Sup_Filtros has run.
        Filtro_Datos() = Filtro_Modulo();
        accSupFiltros_->setEnabled(!Filtro_Datos().isEmpty());
        Constructor_Datos() = [this](Dataset &) { Construir_Query(); };
        // Order matters here: the query is closed, the view is built over the closed query, and
        // only then is the full statement taken. Sql_Query goes through the view once tabla_
        // exists, so the query opens once with the final statement.
        qry_->Cerrar();
        Crear_Vista();
        qry_->Poner_Sql(Sql_Query());
        qry_->Abrir();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return false;
    }
    // A filtered count may take a while: it arrives when ready.
    connect(qry_, &Dataset::Num_Registros_Listo, this, &TFormModuloFiltros::Mostrar_Num_Registros, Qt::UniqueConnection);
    return true;
}

void TFormModuloFiltros::Conectar_Vista(QAbstractItemView *vista, QAbstractItemModel *modelo)
{
    vista_ = vista;
    modelo_ = modelo;
    vista->setModel(modelo);
    // The query moves only when the row differs; Mostrar_Fila_Actual sets the current index from
    // the query, so this check keeps the two from chasing each other.
    connect(vista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &actual) {
        if (actual.isValid() && qry_->Activo() && actual.row() != qry_->Fila_Vista())
            qry_->Mover_A(actual.row());
    });
}

void TFormModuloFiltros::Aplicar_Filtros()
{
    if (!datos_)
        return;
    const QString filtro = Filtro_Modulo();
    accSupFiltros_->setEnabled(!filtro.isEmpty());
    // The query is rebuilt only when the condition changes; choosing the same group again only
    // moves focus.
    if (filtro != Filtro_Datos()) {
        Filtro_Datos() = filtro;
        Construir_Query();
    }
    // Focus goes to the view unless the user is typing in the text filter.
    if (!edFiltroCampo_->hasFocus())
        Enfocar_Vista();
}

void TFormModuloFiltros::Construir_Query()
{
    try {
        TConsultaBdPpal::Construir_Query(*qry_, Sql_Query());
    } catch (const std::exception &e) {
        // The error is reported, and Tras_Cambio_Datos still runs so that the view and actions
        // follow the query's state.
        Reportar_Excepcion(e);
    }
    Tras_Cambio_Datos();
}

void TFormModuloFiltros::Cancelar_Filtro(QWidget *control)
{
    if (!datos_)
        return;
    const QString tabla = NombreTablaFuncion(int(Funcion()));
    // The question is asked with the row count of the function's table; Cancel_Todos_Filtros asks
    // it once and sets aplicando_ to skip it here. A refusal leaves the filter in place.
    if (!aplicando_ && !Permitir_Cancelar_Filtros(false, int(datos_->SesionBds().Num_Filas_Tabla(tabla))))
        return;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(-1);
    else
        edFiltroCampo_->clear();
    // clear() fired textChanged and started the timer; stopping it avoids a second, late
    // application.
    timerFiltro_->stop();
    Habilitar_Cancelar();
    if (!aplicando_)
        Aplicar_Filtros();
}

// One question, one rebuild.
void TFormModuloFiltros::Cancelar_Todos_Filtros()
{
    if (!datos_)
        return;
    const QString tabla = NombreTablaFuncion(int(Funcion()));
    if (!Permitir_Cancelar_Filtros(true, int(datos_->SesionBds().Num_Filas_Tabla(tabla))))
        return;
    // aplicando_ suppresses the per-control question and application. With a group, a year and a
    // text set, there are three cancels, one question and one rebuild.
    aplicando_ = true;
    for (const auto &lista : std::as_const(listas_))
        Cancelar_Filtro(lista.first);
    if (edFiltroCampo_)
        Cancelar_Filtro(edFiltroCampo_);
    aplicando_ = false;
    Aplicar_Filtros();
}

void TFormModuloFiltros::Tras_Cambio_Datos()
{
    if (!qry_)
        return;
    Mostrar_Fila_Actual();
    // The count arrives through Num_Registros_Listo, which Abrir_Query connected.
    if (qry_->Activo())
        qry_->Contar_En_Segundo_Plano();
    Actualizar_Acciones(-1);
}

void TFormModuloFiltros::Mostrar_Fila_Actual()
{
    if (!modelo_ || !qry_->Activo() || qry_->Vacio())
        return;
    // The rows of a grouped view are not the query's.
    if (const auto *m = qobject_cast<const ModeloVista *>(modelo_); m && !m->Modelo_Plano())
        return;
    // A lazily filled model is fetched until it holds the query's row. For example, with row 250
    // current, fetching goes on until rowCount passes 250 or nothing more can be fetched.
    const int fila = qry_->Fila_Vista();
    while (fila >= modelo_->rowCount() && modelo_->canFetchMore({}))
        modelo_->fetchMore({});
    // A negative row means there is no current record.
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    // A card wall shows one column; column 0 of a grid view is the row
    // indicator, which cannot hold the current cell.
    const auto *lista = qobject_cast<const QListView *>(vista_);
    // With no current index, column() is -1 and qMax gives column 1.
    const int columna = lista ? lista->modelColumn() : qMax(1, vista_->currentIndex().column());
    const QModelIndex i = modelo_->index(fila, columna);
    vista_->setCurrentIndex(i);
    vista_->scrollTo(i);
}

void TFormModuloFiltros::Enfocar_Vista()
{
    if (vista_)
        vista_->setFocus();
}

// Enter and Delete act on the view, not on a filter being typed.
bool TFormModuloFiltros::Vista_Con_Foco() const
{
    const QWidget *foco = QApplication::focusWidget();
    const QWidget *vista = tabla_ ? static_cast<QWidget *>(tabla_) : vista_;
    // True when nothing has focus, when focus is in the view, or when focus is outside this
    // window. False only when another widget of this window, such as the text filter, has focus.
    // The grid widget is preferred because it contains the tree.
    return !foco || (vista && (foco == vista || vista->isAncestorOf(foco))) || !isAncestorOf(foco);
}

bool TFormModuloFiltros::Dataset_Abierto() const
{
    return qry_ && qry_->Activo();
}

int TFormModuloFiltros::Registros_Dataset() const
{
    return Dataset_Abierto() ? qry_->Num_Registros() : 0;
}

QString TFormModuloFiltros::Etiqueta_Campo_Nombre() const
{
    const Campo *campo = qry_ ? qry_->Buscar_Campo(QStringLiteral("sNombre")) : nullptr;
    return campo ? campo->Etiqueta() : QStringLiteral("Name");
}

// Look-up rows added, renamed or deleted elsewhere reach the filter lists too;
// a chosen row that is gone takes its filter with it.
void TFormModuloFiltros::Refrescar_Manteniendo_Posicion()
{
    if (!Dataset_Abierto())
        return;
    try {
        // A refresh can drop a chosen look-up row and so change the condition; errors are reported
        // and the refresh goes on.
        Refrescar_Listas();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    Habilitar_Cancelar();
    const QString filtro = datos_ ? Filtro_Modulo() : QString();
    if (datos_ && filtro != Filtro_Datos()) {
        Filtro_Datos() = filtro;
        if (accSupFiltros_)
            accSupFiltros_->setEnabled(!filtro.isEmpty());
        // A changed condition needs a full rebuild, not a plain refresh.
        Construir_Query();
        return;
    }
    qry_->Refrescar();
    Tras_Cambio_Datos();
}

// ---- Remembered parameters ----

bool TFormModuloFiltros::Restaurar_Guardados(const TParamVentanaModulo &p)
{
    // False when the option is off or the region carries no saved mark.
    if (!Opc().ParamVentanas || !p.Guardado())
        return false;
    panel_->Elegir_Pagina(p.pagina);
    // A stored height of 0 or less keeps the panel's current height.
    if (qint16(p.altoPanel) > 0)
        panel_->Poner_Alto(qint16(p.altoPanel));
    if (QComboBox *miembro = Lista("luMiembro"))
        Poner_Clave_Combo(miembro, qint32(p.miembro));
    if (QComboBox *grupo = Lista("luGrupo"))
        Poner_Clave_Combo(grupo, qint32(p.grupo));
    // Indexes outside the list are clamped: past the end gives the last year, and below -1 gives
    // -1, meaning none.
    if (QComboBox *anio = Lista("cbFiltroAnio"))
        anio->setCurrentIndex(qBound(-1, int(qint32(p.anio)), kAnios - 1));
    edFiltroCampo_->setText(p.texto.Texto());
    // setText started the timer; stopping it means the filters are used when the caller next opens
    // or rebuilds the query.
    timerFiltro_->stop();
    Habilitar_Cancelar();
    return true;
}

void TFormModuloFiltros::Restaurar_Parametros()
{
    // When nothing was saved, the first information page is shown.
    if (!Restaurar_Guardados(TParamVentanaModulo::De(Region_Parametros())))
        panel_->Elegir_Pagina(0);
}

void TFormModuloFiltros::Guardar_Parametros(TParamVentanaModulo &p) const
{
    // The mark lets Restaurar_Guardados recognise a saved region.
    p.guardado = TParamVentanaModulo::MarcaGuardado;
    if (QComboBox *miembro = Lista("luMiembro"))
        p.miembro = qint32(Clave_Combo(miembro));
    if (QComboBox *grupo = Lista("luGrupo"))
        p.grupo = qint32(Clave_Combo(grupo));
    if (QComboBox *anio = Lista("cbFiltroAnio"))
        p.anio = anio->currentIndex();
    p.texto = edFiltroCampo_->text().left(50);
    p.pagina = quint8(panel_->Pagina());
    p.altoPanel = qint16(panel_->Alto());
}

void TFormModuloFiltros::Al_Cerrar()
{
    if (!datos_)
        return;
    // The region is read, these fields are overwritten and it is written back, so its other bytes
    // are kept.
    auto p = TParamVentanaModulo::De(Region_Parametros());
    Guardar_Parametros(p);
    p.Copiar_A(Region_Parametros());
    if (layouts_)
        layouts_->Al_Cerrar();
    // Once cleared, scrolling no longer refreshes a closed window's panel, and the data module no
    // longer calls this window's rebuild.
    if (qry_)
        qry_->AfterScroll = nullptr;
    Constructor_Datos() = nullptr;
}

// ---- Record commands ----

void TFormModuloFiltros::Abrir_Editor(int modo, bool copia)
{
    if (!Hay_Editor())
        return;
    // With no records, only adding opens the editor.
    if (modo != TReglasEditarRegistro::mAnadir && Registros_Dataset() == 0) {
        Avisar(QString(), QStringLiteral("The database has not available records"), 2);
        return;
    }
    Abrir_Editor_Registro(modo, copia);
    // After the editor, the current row is shown again and the count restarts.
    Tras_Cambio_Datos();
}

void TFormModuloFiltros::Editar_Con_Accion()
{
    TFormComun *comun = TFormComun::Instancia();
    if (!comun) {
        Abrir_Editor(TReglasEditarRegistro::mEditar, false);
        return;
    }
    // Going through the shared edit action means a double click obeys that action's enabled state,
    // the same as Enter does.
    if (QAction *editar = comun->Accion(QStringLiteral("AccEditar")); editar->isEnabled())
        editar->trigger();
}

bool TFormModuloFiltros::Atiende(int comando, qint64 p1) const
{
    // Record commands 0 to 3 are taken only when an editor exists.
    return (comando == cmdRegistro && p1 >= 0 && p1 <= 3 && Hay_Editor()) || tFormMdi::Atiende(comando, p1);
}

void TFormModuloFiltros::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    using R = TReglasEditarRegistro;
    if (comando != cmdRegistro || !Hay_Editor()) {
        tFormMdi::Atender_Comando(comando, p1, p2);
        return;
    }
    // 0 adds, 1 edits, 2 adds a copy and 3 deletes. Editing and deleting run only when the view
    // has focus, so Enter or Delete typed in a filter does not act on records.
    switch (p1) {
    case 0: Abrir_Editor(R::mAnadir, false); break;
    case 1: if (Vista_Con_Foco()) Abrir_Editor(R::mEditar, false); break;
    case 2: Abrir_Editor(R::mAnadir, true); break;
    case 3: if (Vista_Con_Foco()) Abrir_Editor(R::mBorrar, false); break;
    default: break;
    }
}
