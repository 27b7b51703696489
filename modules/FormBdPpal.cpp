#include "modules/FormBdPpal.h"

#include "core/FicheroOpciones.h"
#include "core/ParamVentanaModulo.h"
#include "core/ReporteErrores.h"
#include "data/ModuloDatos.h"
#include "data/ReglasEditarBdPpal.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/DialectoSql.h"
#include "engine/ModeloDataset.h"
#include "engine/Sesion.h"
#include "formats/image/ImagenRegistro.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/ServicioImagen.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Columns of the grid in order, with their widths and titles.
const struct {
    const char *campo;
    int ancho;
    const char *titulo;
} kColumnas[] = {
    {"Fecha", 100, "Date"},    {"sTranscurrido", 100, "Elapsed"}, {"sMiembro", 120, "Member"},
    {"sNombre", 250, "Description"}, {"sGrupo", 150, "Event"},   {"sContacto", 120, "Contact"},
    {"Moneda", 90, "Amount"},
};

const int kAnchoMaximo = 360;
const int kPrimerAnio = 1900;
const int kAnios = 200;
const QString kSinRegistros = QStringLiteral("The database has not available records");

TOpciones &Opc()
{
    return Opciones_Programa().Registro();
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

qint64 Clave_Combo(const QComboBox *c)
{
    return c->currentIndex() < 0 ? -1 : c->currentData().toLongLong();
}

}  // namespace

TFormBdPpal::TFormBdPpal(QWidget *owner, TFormModuloDatos *datos)
    : tFormMdi(owner, TFuncion::Diario, 0, false), datos_(datos), qry_(datos ? datos->QryPpal : nullptr), grid_(new QTableView(this))
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    panel_ = new TPanelInfoBdPpal(splitter, qry_, datos ? &datos->SesionBds() : nullptr);
    setObjectName(QStringLiteral("FormBdPpal"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("AccBdPpal")));
    Poner_Contexto_Ayuda(33010);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setAlternatingRowColors(true);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideRight);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setHighlightSections(false);
    splitter->addWidget(grid_);
    splitter->addWidget(panel_);
    splitter->setStretchFactor(0, 1);
    panel_->Poner_Splitter(splitter);
    setCentralWidget(splitter);
    timerFiltro_ = new QTimer(this);
    timerFiltro_->setObjectName(QStringLiteral("TimerFiltro"));
    timerFiltro_->setSingleShot(true);
    timerFiltro_->setInterval(500);
    connect(timerFiltro_, &QTimer::timeout, this, [this] {
        Aplicar_Filtros();
        edFiltroCampo_->setFocus();
    });
    Crear_Barras();
    Crear_Barra_Filtros();
    Crear_Pie();
    Crear_Menu_Imagen();
    if (TFormComun *comun = TFormComun::Instancia()) {
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this,
                [this, comun](const QPoint &p) { comun->MenuEdicion()->popup(grid_->viewport()->mapToGlobal(p)); });
    }
}

TFormBdPpal::~TFormBdPpal() = default;

void TFormBdPpal::Crear_Barras()
{
    auto *titulo = addToolBar(QStringLiteral("Titulo"));
    titulo->setObjectName(QStringLiteral("dxBarTitulo"));
    auto *lblTitulo = new QLabel(titulo);
    lblTitulo->setObjectName(QStringLiteral("dxBarStaticTitulo"));
    titulo->addWidget(lblTitulo);
    auto *relleno = new QWidget(titulo);
    relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titulo->addWidget(relleno);
    auto *lblFecha = new QLabel(titulo);
    lblFecha->setObjectName(QStringLiteral("dxBarStaticFecha"));
    titulo->addWidget(lblFecha);
    addToolBarBreak();

    auto *edicion = addToolBar(QStringLiteral("Edicion"));
    edicion->setObjectName(QStringLiteral("dxBarEdicion"));
    edicion->setIconSize(QSize(20, 20));
    auto *panel = new QLabel(QStringLiteral("0"), edicion);
    panel->setObjectName(QStringLiteral("PanelNumReg"));
    edicion->addWidget(panel);
    edicion->addSeparator();
    accSupFiltros_ = new QAction(QIcon::fromTheme(QStringLiteral("edit-clear-all")), QStringLiteral("Suprimir filtros globales"), this);
    accSupFiltros_->setObjectName(QStringLiteral("AccSupFiltrosCategorias"));
    accSupFiltros_->setEnabled(false);
    connect(accSupFiltros_, &QAction::triggered, this, &TFormBdPpal::Cancelar_Todos_Filtros);
    auto *btnSupFiltros = new QToolButton(edicion);
    btnSupFiltros->setObjectName(QStringLiteral("BtnSupFiltros"));
    btnSupFiltros->setDefaultAction(accSupFiltros_);
    edicion->addWidget(btnSupFiltros);
    auto *ver = new QAction(IconosPrograma::Icono(QStringLiteral("AccVer")), QStringLiteral("&Ver registros"), this);
    ver->setObjectName(QStringLiteral("AccVer"));
    ver->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    ver->setShortcutContext(Qt::WindowShortcut);
    ver->setEnabled(false);
    connect(ver, &QAction::triggered, this, [this] { Abrir_Editor(TReglasEditarBdPpal::mVer, false); });
    edicion->addAction(ver);
    Crear_Menu_Info(edicion);
    TFormComun *comun = TFormComun::Instancia();
    if (!comun)
        return;
    const char *const grupos[][4] = {
        {"AccEditar", "AccCrear", "AccCopiar", "AccEliminar"},
        {"AccInformes", "AccBuscar", "AccRepBuscar", "AccLocalizar"},
        {"AccPrimerReg", "AccPagAnt", "AccPagSig", "AccUltimoReg"},
    };
    for (const auto &grupo : grupos) {
        for (const char *nombre : grupo) {
            QAction *a = comun->Accion(QLatin1String(nombre));
            if (a->icon().isNull())
                a->setIcon(IconosPrograma::Icono(QLatin1String(nombre)));
            edicion->addAction(a);
        }
        edicion->addSeparator();
    }
    QAction *cerrar = comun->Accion(QStringLiteral("AccCerrarFuncion"));
    if (cerrar->icon().isNull())
        cerrar->setIcon(IconosPrograma::Icono(cerrar->objectName()));
    edicion->addAction(cerrar);
}

void TFormBdPpal::Crear_Barra_Filtros()
{
    addToolBarBreak();
    auto *barra = addToolBar(QStringLiteral("Filtros"));
    barra->setObjectName(QStringLiteral("dxBarFiltros"));
    const auto etiqueta = [barra](const char *nombre, const QString &texto) {
        auto *l = new QLabel(texto, barra);
        l->setObjectName(QLatin1String(nombre));
        barra->addWidget(l);
    };
    etiqueta("LblMiembro", QStringLiteral("Miembro "));
    luMiembro_ = Combo("luMiembro", barra, 160);
    barra->addWidget(luMiembro_);
    auto *supMiembro = Boton_Cancelar("BtnSupFiltroMiembro", barra);
    barra->addWidget(supMiembro);
    etiqueta("LblGrupo", QStringLiteral(" Evento "));
    luGrupo_ = Combo("luGrupo", barra, 140);
    barra->addWidget(luGrupo_);
    auto *supGrupo = Boton_Cancelar("BtnSupFiltroGrupo", barra);
    barra->addWidget(supGrupo);
    etiqueta("LblAnio", QStringLiteral(" Año "));
    cbFiltroAnio_ = Combo("cbFiltroAnio", barra, 70);
    for (int i = 0; i < kAnios; ++i)
        cbFiltroAnio_->addItem(QString::number(kPrimerAnio + i) + u' ');
    cbFiltroAnio_->setCurrentIndex(-1);
    barra->addWidget(cbFiltroAnio_);
    auto *supAnio = Boton_Cancelar("BtnSupFiltroAnio", barra);
    barra->addWidget(supAnio);
    etiqueta("LblFiltroCampo", QString());
    edFiltroCampo_ = new QLineEdit(barra);
    edFiltroCampo_->setObjectName(QStringLiteral("edFiltroCampo"));
    edFiltroCampo_->setMaxLength(50);
    edFiltroCampo_->setMaximumWidth(180);
    barra->addWidget(edFiltroCampo_);
    auto *supCampo = Boton_Cancelar("BtnSupFiltroCampo", barra);
    barra->addWidget(supCampo);

    const std::pair<QComboBox *, QToolButton *> combos[] = {{luMiembro_, supMiembro}, {luGrupo_, supGrupo}, {cbFiltroAnio_, supAnio}};
    for (const auto &[combo, cancelar] : combos) {
        combo->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this, combo = combo, cancelar = cancelar] {
            cancelar->setEnabled(combo->currentIndex() >= 0);
            Aplicar_Filtros();
        });
        connect(cancelar, &QToolButton::clicked, this, [this, combo = combo] { Cancelar_Filtro(combo); });
    }
    connect(edFiltroCampo_, &QLineEdit::textChanged, this, [this, supCampo](const QString &texto) {
        supCampo->setEnabled(!texto.isEmpty());
        timerFiltro_->start();
    });
    connect(supCampo, &QToolButton::clicked, this, [this] { Cancelar_Filtro(edFiltroCampo_); });
}

void TFormBdPpal::Crear_Menu_Info(QToolBar *barra)
{
    auto *menu = new QMenu(QStringLiteral("Ventana de In&formación"), this);
    menu->setObjectName(QStringLiteral("MenuInfo"));
    auto *grupo = new QActionGroup(menu);
    const char *const paginas[] = {"Información completa", "Información", "N&otas", "Documento de texto",
                                   "Hoja de cálculo", "Imagen", "&Ninguna"};
    for (int i = 0; i < 7; ++i) {
        QAction *a = menu->addAction(QString::fromUtf8(paginas[i]));
        a->setCheckable(true);
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            panel_->Elegir_Pagina(i);
            grid_->setFocus();
        });
    }
    connect(panel_, &TPanelInfoBdPpal::Pagina_Elegida, menu, [menu](int p) { menu->actions().value(p)->setChecked(true); });
    auto *acc = new QAction(QIcon::fromTheme(QStringLiteral("view-split-top-bottom")), QStringLiteral("Ventana de In&formación"), this);
    acc->setObjectName(QStringLiteral("AccVentanaInfo"));
    acc->setMenu(menu);
    connect(acc, &QAction::triggered, this, [this] { panel_->Elegir_Pagina(-1); });
    barra->addAction(acc);
}

void TFormBdPpal::Crear_Pie()
{
    lblSuma_ = new QLabel(this);
    lblSuma_->setObjectName(QStringLiteral("LblSumaMoneda"));
    lblSuma_->setToolTip(QStringLiteral("Sum of Moneda"));
    statusBar()->addPermanentWidget(lblSuma_);
    statusBar()->setSizeGripEnabled(false);
}

// The picture page and the picture of the full page offer the shared picture menu.
void TFormBdPpal::Crear_Menu_Imagen()
{
    TFormComun *comun = TFormComun::Instancia();
    if (!comun)
        return;
    for (auto *imagen : panel_->findChildren<QLabel *>()) {
        if (imagen->objectName() != QLatin1String("Imagen") && imagen->objectName() != QLatin1String("ImgMiniatura"))
            continue;
        imagen->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(imagen, &QWidget::customContextMenuRequested, this,
                [comun, imagen](const QPoint &p) { comun->MenuImagen()->popup(imagen->mapToGlobal(p)); });
    }
}

TImagenModulo TFormBdPpal::Imagen_Modulo() const
{
    if (!datos_ || !qry_)
        return {};
    TImagenModulo m;
    m.datos = qry_;
    m.campoTitulo = QStringLiteral("sNombre");
    m.plural = NombreFuncionPlural(int(Funcion()));
    m.limite = TImagenRegistro::Limite(Opc(), TImagenRegistro::TModulo::Diario);
    m.grabar = [datos = datos_, qry = qry_](const QByteArray &jpeg) {
        const qint64 id = qry->Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
        TReglasEditarBdPpal(*datos).Preparar_Gemelo(TReglasEditarBdPpal::mEditar);
        if (!TServicioImagen::Grabar_Campo(*datos->QryPpalVivo, id, QStringLiteral("Imagen"),
                                           jpeg.isEmpty() ? QVariant() : QVariant(jpeg)))
            return false;
        datos->Marcar_Cambio_Red(int(TFuncion::Diario));
        return true;
    };
    return m;
}

bool TFormBdPpal::eventFilter(QObject *objeto, QEvent *evento)
{
    // Backspace or Delete in a filter list cancels that filter.
    auto *combo = qobject_cast<QComboBox *>(objeto);
    if (combo && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if ((tecla == Qt::Key_Backspace || tecla == Qt::Key_Delete) && combo->currentIndex() >= 0) {
            Cancelar_Filtro(combo);
            return true;
        }
    }
    return tFormMdi::eventFilter(objeto, evento);
}

void TFormBdPpal::Llenar_Filtro_Miembros()
{
    const std::pair<QComboBox *, QString> listas[] = {
        {luMiembro_, QStringLiteral("select Id, sNombre from BdMiembros order by sNombre")},
        {luGrupo_, QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = 14 order by sNombre")}};
    for (const auto &[combo, sql] : listas) {
        const qint64 clave = Clave_Combo(combo);
        combo->clear();
        for (const auto &fila : datos_->SesionBds().Ejecutar(sql).filas)
            combo->addItem(fila.value(1).toString(), fila.value(0));
        combo->setCurrentIndex(clave < 0 ? -1 : combo->findData(clave));
    }
}

TFiltrosModulo TFormBdPpal::Filtros() const
{
    TFiltrosModulo f;
    f.miembro = Clave_Combo(luMiembro_);
    f.grupo = Clave_Combo(luGrupo_);
    f.anio = cbFiltroAnio_->currentIndex() < 0 ? 0 : cbFiltroAnio_->currentText().trimmed().toInt();
    f.texto = edFiltroCampo_->text();
    return f;
}

void TFormBdPpal::Aplicar_Filtros()
{
    if (!datos_)
        return;
    const QString filtro = TConsultaBdPpal::Filtro_Modulo(Filtros());
    accSupFiltros_->setEnabled(!filtro.isEmpty());
    if (filtro != datos_->filtroPpal) {
        datos_->filtroPpal = filtro;
        Construir_Query();
    }
    if (!edFiltroCampo_->hasFocus())
        grid_->setFocus();
}

void TFormBdPpal::Construir_Query()
{
    try {
        TConsultaBdPpal::Construir_Query(*qry_, TConsultaBdPpal::Sql(NombreTablaFuncion(TFuncion::Diario), orden_, Filtros()));
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    Tras_Cambio_Datos();
}

void TFormBdPpal::Poner_Orden(const QString &orden)
{
    orden_ = orden;
    Construir_Query();
}

void TFormBdPpal::Cancelar_Filtro(QWidget *control)
{
    if (!datos_)
        return;
    if (!aplicando_ && !Permitir_Cancelar_Filtros(false, int(datos_->SesionBds().Num_Filas_Tabla(QStringLiteral("BdPpal")))))
        return;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(-1);
    else
        edFiltroCampo_->clear();
    timerFiltro_->stop();
    static const std::pair<const char *, const char *> botones[] = {{"luMiembro", "BtnSupFiltroMiembro"},
                                                                    {"luGrupo", "BtnSupFiltroGrupo"},
                                                                    {"cbFiltroAnio", "BtnSupFiltroAnio"},
                                                                    {"edFiltroCampo", "BtnSupFiltroCampo"}};
    for (const auto &[nombre, boton] : botones)
        if (control->objectName() == QLatin1String(nombre))
            findChild<QToolButton *>(QLatin1String(boton))->setEnabled(false);
    if (!aplicando_)
        Aplicar_Filtros();
}

// One question, one rebuild.
void TFormBdPpal::Cancelar_Todos_Filtros()
{
    if (!datos_)
        return;
    if (!Permitir_Cancelar_Filtros(true, int(datos_->SesionBds().Num_Filas_Tabla(QStringLiteral("BdPpal")))))
        return;
    aplicando_ = true;
    for (QWidget *c : std::initializer_list<QWidget *>{luMiembro_, luGrupo_, cbFiltroAnio_, edFiltroCampo_})
        Cancelar_Filtro(c);
    aplicando_ = false;
    Aplicar_Filtros();
}

void TFormBdPpal::Preparar_Columnas()
{
    QHeaderView *cabecera = grid_->horizontalHeader();
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grid_->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &col : kColumnas) {
        const int c = modelo_->Columna_Campo(QLatin1String(col.campo));
        if (c < 0)
            continue;
        if (Campo *campo = qry_->Buscar_Campo(QLatin1String(col.campo)))
            campo->Poner_Etiqueta(QLatin1String(col.titulo));
        grid_->setColumnHidden(c, false);
        cabecera->moveSection(cabecera->visualIndex(c), visual++);
        // Wide enough for its title and the rows read so far; long texts stay cut.
        grid_->resizeColumnToContents(c);
        grid_->setColumnWidth(c, qBound(col.ancho, grid_->columnWidth(c), kAnchoMaximo));
    }
    cabecera->setStretchLastSection(true);
}

void TFormBdPpal::Al_Mostrar()
{
    if (modelo_ || !qry_)
        return;
    try {
        Llenar_Filtro_Miembros();
        Restaurar_Parametros();
        datos_->filtroPpal = TConsultaBdPpal::Filtro_Modulo(Filtros());
        accSupFiltros_->setEnabled(!datos_->filtroPpal.isEmpty());
        datos_->constructorPpal = [this](Dataset &) { Construir_Query(); };
        qry_->Cerrar();
        qry_->Poner_Sql(TConsultaBdPpal::Sql(NombreTablaFuncion(TFuncion::Diario), orden_, Filtros()));
        qry_->Abrir();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return;
    }
    editor_ = std::make_unique<TFormEditarBdPpal>(this, *datos_);
    panel_->cambiarPagina = Opc().CambiarVentanaInfo;
    qry_->AfterScroll = [this](Dataset &) { panel_->Refrescar(); };
    modelo_ = new ModeloDataset(qry_, this);
    grid_->setModel(modelo_);
    Preparar_Columnas();
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                if (actual.isValid() && qry_->Activo() && actual.row() != qry_->Fila_Vista())
                    qry_->Mover_A(actual.row());
            });
    // A filtered count may take a while: it arrives when ready.
    connect(qry_, &Dataset::Num_Registros_Listo, this, &TFormBdPpal::Mostrar_Num_Registros);
    Tras_Cambio_Datos();
    Publicar_Comando(this, cmdInicioDiferido);
}

void TFormBdPpal::Al_Cerrar()
{
    if (!datos_)
        return;
    Guardar_Parametros();
    editor_.reset();
    qry_->AfterScroll = nullptr;
    if (datos_->constructorPpal)
        datos_->constructorPpal = nullptr;
}

void TFormBdPpal::Restaurar_Parametros()
{
    const auto p = TParamVentanaModulo::De(Opc().ParamDiario);
    if (!Opc().ParamVentanas || !p.Guardado()) {
        panel_->Elegir_Pagina(0);
        return;
    }
    panel_->Elegir_Pagina(p.pagina);
    if (qint16(p.altoPanel) > 0)
        panel_->Poner_Alto(qint16(p.altoPanel));
    const std::pair<QComboBox *, qint64> claves[] = {{luMiembro_, qint32(p.miembro)}, {luGrupo_, qint32(p.grupo)}};
    for (const auto &[combo, clave] : claves)
        combo->setCurrentIndex(clave < 0 ? -1 : combo->findData(clave));
    cbFiltroAnio_->setCurrentIndex(qBound(-1, int(qint32(p.anio)), kAnios - 1));
    edFiltroCampo_->setText(p.texto.Texto());
    timerFiltro_->stop();
    for (const auto &[control, boton] : {std::pair<QComboBox *, const char *>{luMiembro_, "BtnSupFiltroMiembro"},
                                         {luGrupo_, "BtnSupFiltroGrupo"}, {cbFiltroAnio_, "BtnSupFiltroAnio"}})
        findChild<QToolButton *>(QLatin1String(boton))->setEnabled(control->currentIndex() >= 0);
}

void TFormBdPpal::Guardar_Parametros() const
{
    auto p = TParamVentanaModulo::De(Opc().ParamDiario);
    p.guardado = TParamVentanaModulo::MarcaGuardado;
    p.miembro = qint32(Clave_Combo(luMiembro_));
    p.grupo = qint32(Clave_Combo(luGrupo_));
    p.anio = cbFiltroAnio_->currentIndex();
    p.texto = edFiltroCampo_->text().left(50);
    p.pagina = quint8(panel_->Pagina());
    p.altoPanel = qint16(panel_->Alto());
    p.Copiar_A(Opc().ParamDiario);
}

void TFormBdPpal::Tras_Cambio_Datos()
{
    if (!qry_)
        return;
    Mostrar_Fila_Actual();
    Mostrar_Suma();
    if (qry_->Activo())
        qry_->Contar_En_Segundo_Plano();
    Actualizar_Acciones(-1);
}

void TFormBdPpal::Mostrar_Fila_Actual()
{
    if (!modelo_ || !qry_->Activo() || qry_->Vacio())
        return;
    const int fila = qry_->Fila_Vista();
    while (fila >= modelo_->rowCount() && modelo_->canFetchMore({}))
        modelo_->fetchMore({});
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    const QModelIndex i = modelo_->index(fila, qMax(0, grid_->currentIndex().column()));
    grid_->setCurrentIndex(i);
    grid_->scrollTo(i);
}

void TFormBdPpal::Mostrar_Suma()
{
    if (!qry_->Activo())
        return;
    try {
        const QString condicion = Condicion_Modulo();
        const auto r = datos_->SesionBds().Ejecutar(
            QStringLiteral("select sum(Moneda) from BdPpal") + (condicion.isEmpty() ? QString() : QStringLiteral(" where ") + condicion));
        const QVariant suma = r.filas.isEmpty() ? QVariant() : r.filas.first().value(0);
        lblSuma_->setText(QLocale().toCurrencyString(suma.isNull() ? 0.0 : suma.toDouble(), QStringLiteral(" ")).trimmed());
    } catch (const std::exception &e) {
        lblSuma_->clear();
        Registrar_Error(QString::fromUtf8(e.what()));
    }
}

bool TFormBdPpal::Dataset_Abierto() const
{
    return qry_ && qry_->Activo();
}

int TFormBdPpal::Registros_Dataset() const
{
    return Dataset_Abierto() ? qry_->Num_Registros() : 0;
}

QString TFormBdPpal::Etiqueta_Campo_Nombre() const
{
    const Campo *campo = qry_ ? qry_->Buscar_Campo(QStringLiteral("sNombre")) : nullptr;
    return campo ? campo->Etiqueta() : QStringLiteral("Descripción");
}

QString TFormBdPpal::Condicion_Modulo() const
{
    return TConsultaBdPpal::Filtro_Modulo(Filtros());
}

void TFormBdPpal::Refrescar_Manteniendo_Posicion()
{
    if (Dataset_Abierto()) {
        qry_->Refrescar();
        Tras_Cambio_Datos();
    }
}

bool TFormBdPpal::Atiende(int comando, qint64 p1) const
{
    return (comando == cmdRegistro && p1 >= 0 && p1 <= 3 && editor_) || tFormMdi::Atiende(comando, p1);
}

// Enter and Delete act on the grid, not on a filter being typed.
bool TFormBdPpal::Grid_Con_Foco() const
{
    const QWidget *foco = QApplication::focusWidget();
    return !foco || foco == grid_ || grid_->isAncestorOf(foco) || !isAncestorOf(foco);
}

void TFormBdPpal::Abrir_Editor(int modo, bool copia)
{
    using R = TReglasEditarBdPpal;
    if (!editor_)
        return;
    if (modo != R::mAnadir && Registros_Dataset() == 0) {
        Avisar(QString(), kSinRegistros, 2);
        return;
    }
    const qint64 miembro = modo == R::mAnadir && !copia ? Clave_Combo(luMiembro_) : -1;
    editor_->Abrir(modo, copia, miembro);
    Tras_Cambio_Datos();
}

void TFormBdPpal::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    using R = TReglasEditarBdPpal;
    if (comando == cmdInicioDiferido && qry_) {
        // The newest entry is current when the grid runs up in date.
        for (const char *orden : {"Fecha ASC", "FechaModif ASC", "FechaCreacion ASC"})
            if (orden_.contains(QLatin1String(orden)) && qry_->Activo()) {
                qry_->Ultimo();
                Mostrar_Fila_Actual();
                break;
            }
        return;
    }
    if (comando != cmdRegistro) {
        tFormMdi::Atender_Comando(comando, p1, p2);
        return;
    }
    switch (p1) {
    case 0: Abrir_Editor(R::mAnadir, false); break;
    case 1: if (Grid_Con_Foco()) Abrir_Editor(R::mEditar, false); break;
    case 2: Abrir_Editor(R::mAnadir, true); break;
    case 3: if (Grid_Con_Foco()) Abrir_Editor(R::mBorrar, false); break;
    default: break;
    }
}
