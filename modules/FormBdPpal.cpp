#include "modules/FormBdPpal.h"

#include "core/FicheroOpciones.h"
#include "core/ParamVentanaModulo.h"
#include "core/ReporteErrores.h"
#include "data/ModuloDatos.h"
#include "data/ReglasEditarBdPpal.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/DialectoSql.h"
#include "engine/Sesion.h"
#include "formats/image/ImagenRegistro.h"
#include "grids/ConfigTablas.h"
#include "grids/LayoutsVista.h"
#include "grids/ModeloVista.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TVistaTabla.h"
#include "grids/UtilGrid.h"
#include "grids/tInfocxGrid.h"
#include "modules/BarrasModulo.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/ServicioHojaCalc.h"
#include "services/ServicioDocumento.h"
#include "services/ServicioImagen.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Columns of the grid in order, with their widths, titles and whether they
// show at first; the hidden ones come back through the grid menu.
const struct {
    const char *campo;
    int ancho;
    const char *titulo;
    bool visible;
} kColumnas[] = {
    {"Fecha", 100, "Date", true},           {"sTranscurrido", 100, "Elapsed", true},
    {"sMiembro", 120, "Member", true},       {"sNombre", 250, "Description", true},
    {"sGrupo", 150, "Event", true},         {"sContacto", 120, "Contact", true},
    {"mVinculo", 150, "Link", false},       {"Entero", 100, "Integer", false},
    {"Real", 100, "Real", false},           {"Moneda", 90, "Amount", true},
    {"mNotas", 150, "Notes", false},        {"FechaModif", 100, "Updated", false},
    {"sModificadoPor", 100, "Updated by", false}, {"FechaCreacion", 100, "Created", false},
    {"sCreadoPor", 100, "Created by", false},
};

const QString kSinRegistros = QStringLiteral("The database has not available records");

TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

}  // namespace

using namespace BarrasModulo;

TFormBdPpal::TFormBdPpal(QWidget *owner, TFormModuloDatos *datos)
    : tFormMdi(owner, TFuncion::Diario, 0, false), datos_(datos), qry_(datos ? datos->QryPpal : nullptr),
      splitter_(new QSplitter(Qt::Vertical, this))
{
    splitter_->setObjectName(QStringLiteral("Splitter"));
    panel_ = new TPanelInfoBdPpal(splitter_, qry_, datos ? &datos->SesionBds() : nullptr);
    setObjectName(QStringLiteral("FormBdPpal"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("AccBdPpal")));
    Poner_Contexto_Ayuda(33010);
    splitter_->addWidget(panel_);
    panel_->Poner_Splitter(splitter_);
    setCentralWidget(splitter_);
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
    Crear_Menu_Imagen();
    if (TFormComun *comun = TFormComun::Instancia()) {
        auto *hoja = panel_->findChild<QAbstractItemView *>(QStringLiteral("HojaCalc"));
        hoja->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(hoja, &QWidget::customContextMenuRequested, this,
                [hoja, comun](const QPoint &p) { comun->MenuHojaCalc()->popup(hoja->viewport()->mapToGlobal(p)); });
    }
}

TFormBdPpal::~TFormBdPpal() = default;

void TFormBdPpal::Crear_Barras()
{
    Crear_Barra_Titulo(this);
    QToolBar *edicion = Crear_Barra_Edicion(this);
    accSupFiltros_ = Crear_Accion_Sup_Filtros(this, edicion);
    connect(accSupFiltros_, &QAction::triggered, this, &TFormBdPpal::Cancelar_Todos_Filtros);
    auto *ver = new QAction(IconosPrograma::Icono(QStringLiteral("AccVer")), QStringLiteral("&Ver registros"), this);
    ver->setObjectName(QStringLiteral("AccVer"));
    ver->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    ver->setShortcutContext(Qt::WindowShortcut);
    ver->setEnabled(false);
    connect(ver, &QAction::triggered, this, [this] { Abrir_Editor(TReglasEditarBdPpal::mVer, false); });
    edicion->addAction(ver);
    Crear_Menu_Info(this, edicion, panel_, [this] { Enfocar_Grid(); },
                    {"Información completa", "Información", "N&otas", "Documento de texto", "Hoja de cálculo", "Imagen",
                     "&Ninguna"});
    btnMenuGrid_ = new QToolButton(edicion);
    btnMenuGrid_->setObjectName(QStringLiteral("BtnMenucxGrid"));
    edicion->addWidget(btnMenuGrid_);
    Agregar_Acciones_Compartidas(edicion, {{"AccEditar", "AccCrear", "AccCopiar", "AccEliminar"},
                                           {"AccInformes", "AccBuscar", "AccRepBuscar", "AccLocalizar"},
                                           {"AccPrimerReg", "AccPagAnt", "AccPagSig", "AccUltimoReg"}});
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
    cbFiltroAnio_ = Combo_Anios(barra);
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
    Llenar_Combo(luMiembro_, datos_->SesionBds(), QStringLiteral("select Id, sNombre from BdMiembros order by sNombre"));
    Llenar_Combo(luGrupo_, datos_->SesionBds(), QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = 14 order by sNombre"));
}

TFiltrosModulo TFormBdPpal::Filtros() const
{
    TFiltrosModulo f;
    f.miembro = Clave_Combo(luMiembro_);
    f.grupo = Clave_Combo(luGrupo_);
    f.anio = Anio_Combo(cbFiltroAnio_);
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
        Enfocar_Grid();
}

void TFormBdPpal::Enfocar_Grid()
{
    if (vista_)
        vista_->Arbol()->setFocus();
}

// The module filters make the view's base; the view adds its own filter,
// sort and look-up joins, so its groups, totals and value lists count the
// same rows the grid shows.
void TFormBdPpal::Construir_Query()
{
    tInfocxGrid *info = vista_->Info();
    info->Poner_Sql_Base(Sql_Modulo());
    try {
        TConsultaBdPpal::Construir_Query(*qry_, info->Sql_Vista());
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    Tras_Cambio_Datos();
}

// The diary's rows that the module filters leave, unordered.
QString TFormBdPpal::Sql_Modulo() const
{
    return TConsultaBdPpal::Sql(NombreTablaFuncion(TFuncion::Diario), {}, Filtros(), {}, false);
}

QString TFormBdPpal::Orden() const
{
    return vista_ ? vista_->Info()->TextoOrdenVista() : QString();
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

// The grid's fields: those of the column list, with their titles.
void TFormBdPpal::Preparar_Campos()
{
    for (Campo *c : qry_->Campos())
        c->Visible = false;
    for (const auto &col : kColumnas)
        if (Campo *c = qry_->Buscar_Campo(QLatin1String(col.campo))) {
            c->Visible = true;
            c->Poner_Etiqueta(QLatin1String(col.titulo));
        }
}

void TFormBdPpal::Preparar_Columnas()
{
    TEstadoVista &e = vista_->Info()->estado;
    QList<TColumnaVista> columnas;
    for (const auto &col : kColumnas)
        if (const TColumnaVista *c = e.Columna(QLatin1String(col.campo))) {
            columnas << *c;
            columnas.last().ancho = col.ancho;
            columnas.last().visible = col.visible;
        }
    e.columnas = columnas;
    e.sumarios << TSumario{QStringLiteral("Moneda"), TipoSumario::Suma, {}};
    e.opciones.puntosSuspensivos = true;
    vista_->Modelo()->Reiniciar();
    vista_->Aplicar_Estado();
}

void TFormBdPpal::Crear_Vista()
{
    Preparar_Campos();
    // Prepared over the closed query, which opens once with the view's statement.
    qry_->Poner_Sql(Sql_Modulo());
    TArgumentosMenu menu;
    menu.boton = btnMenuGrid_;
    menu.campoNotas = QStringLiteral("mNotas");
    menu.indiceImagen = 65;
    if (TFormComun *comun = TFormComun::Instancia())
        menu.menuRegistro = comun->MenuEdicion();
    vista_ = PrepararGrid(this, qry_, QStringLiteral("cxGrid"), {}, QStringLiteral("Diary"), QStringLiteral("sNombre"),
                          QStringLiteral("Fecha"), [this] { Editar_Con_Accion(); }, false, menu);
    vista_->Info()->constructor = [this](Dataset &) { Construir_Query(); };
    Preparar_Columnas();
    splitter_->insertWidget(0, vista_);
    splitter_->setStretchFactor(0, 1);
    // A new sort or grouping resets the rows: the current entry is shown again.
    connect(vista_, &TVistaTabla::Estado_Cambiado, this, &TFormBdPpal::Mostrar_Fila_Actual);
    config_ = std::make_unique<TConfigTablas>(datos_->SesionBds(), datos_->Carpeta_Datos(),
                                              datos_->Id_Usuario(datos_->usuarioRed));
    layouts_ = new TLayoutsVista(vista_, config_.get(), objectName(), findChild<TFormMenucxGrid *>());
    layouts_->Al_Mostrar();
    Construir_Query();
}

void TFormBdPpal::Al_Mostrar()
{
    if (vista_ || !qry_)
        return;
    try {
        Llenar_Filtro_Miembros();
        Restaurar_Parametros();
        datos_->filtroPpal = TConsultaBdPpal::Filtro_Modulo(Filtros());
        accSupFiltros_->setEnabled(!datos_->filtroPpal.isEmpty());
        datos_->constructorPpal = [this](Dataset &) { Construir_Query(); };
        qry_->Cerrar();
        Crear_Vista();
        qry_->Abrir();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return;
    }
    // The entry editor is built at its first use.
    editorPermitido_ = true;
    panel_->cambiarPagina = Opc().CambiarVentanaInfo;
    qry_->AfterScroll = [this](Dataset &ds) {
        panel_->Refrescar();
        // The spreadsheet commands follow the entry's workbook.
        Actualizar_Acciones(ds.Vacio() ? 0 : 1);
    };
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
    if (layouts_)
        layouts_->Al_Cerrar();
    editor_.reset();
    editorPermitido_ = false;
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
        Poner_Clave_Combo(combo, clave);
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
    if (qry_->Activo())
        qry_->Contar_En_Segundo_Plano();
    Actualizar_Acciones(-1);
}

void TFormBdPpal::Mostrar_Fila_Actual()
{
    ModeloVista *modelo = vista_ ? vista_->Modelo() : nullptr;
    if (!modelo || !modelo->Modelo_Plano() || !qry_->Activo() || qry_->Vacio())
        return;
    const int fila = qry_->Fila_Vista();
    while (fila >= modelo->rowCount() && modelo->canFetchMore({}))
        modelo->fetchMore({});
    if (fila < 0 || fila >= modelo->rowCount())
        return;
    QTreeView *arbol = vista_->Arbol();
    const QModelIndex i = modelo->index(fila, qMax(1, arbol->currentIndex().column()));
    arbol->setCurrentIndex(i);
    arbol->scrollTo(i);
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
    // Viewing, deleting and printing need a workbook; editing adds one.
    const bool hoja = comando == cmdHojaCalc && datos_
                      && (p1 == TServicioHojaCalc::pEditar || panel_->Marcada(TPanelInfoBdPpal::tsHojaCalc));
    const bool documento = comando == cmdDocRtf && p1 >= TServicioDocumento::Ver && p1 <= TServicioDocumento::Imprimir && datos_;
    return (comando == cmdRegistro && p1 >= 0 && p1 <= 3 && editorPermitido_) || hoja || documento || tFormMdi::Atiende(comando, p1);
}

// Enter and Delete act on the grid, not on a filter being typed.
bool TFormBdPpal::Grid_Con_Foco() const
{
    const QWidget *foco = QApplication::focusWidget();
    return !foco || (vista_ && (foco == vista_ || vista_->isAncestorOf(foco))) || !isAncestorOf(foco);
}

void TFormBdPpal::Abrir_Editor(int modo, bool copia)
{
    using R = TReglasEditarBdPpal;
    if (!editorPermitido_)
        return;
    if (modo != R::mAnadir && Registros_Dataset() == 0) {
        Avisar(QString(), kSinRegistros, 2);
        return;
    }
    const qint64 miembro = modo == R::mAnadir && !copia ? Clave_Combo(luMiembro_) : -1;
    if (!editor_)
        editor_ = std::make_unique<TFormEditarBdPpal>(this, *datos_);
    editor_->Abrir(modo, copia, miembro);
    Tras_Cambio_Datos();
}

// A double click runs the shared edit action, as Enter does.
void TFormBdPpal::Editar_Con_Accion()
{
    TFormComun *comun = TFormComun::Instancia();
    if (!comun) {
        Abrir_Editor(TReglasEditarBdPpal::mEditar, false);
        return;
    }
    if (QAction *editar = comun->Accion(QStringLiteral("AccEditar")); editar->isEnabled())
        editar->trigger();
}

void TFormBdPpal::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    using R = TReglasEditarBdPpal;
    if (comando == cmdInicioDiferido && qry_) {
        // The newest entry is current when the grid runs up in date.
        for (const char *orden : {"Fecha ASC", "FechaModif ASC", "FechaCreacion ASC"})
            if (Orden().contains(QLatin1String(orden)) && qry_->Activo()) {
                qry_->Ultimo();
                Mostrar_Fila_Actual();
                break;
            }
        return;
    }
    if (comando == cmdHojaCalc) {
        if (Atiende(comando, p1) && qry_->Activo())
            TServicioHojaCalc::Ejecutar(int(p1), *qry_, *datos_);
        return;
    }
    if (comando == cmdDocRtf) {
        Documento(int(p1));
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

void TFormBdPpal::Documento(int paso)
{
    if (!Atiende(cmdDocRtf, paso) || !Dataset_Abierto())
        return;
    const TRegistroDocumento registro{qry_, datos_->QryPpalVivo, NombreFuncionPlural(int(TFuncion::Diario)), this};
    if (TServicioDocumento::Ejecutar(paso, registro))
        datos_->Marcar_Cambio_Red(int(TFuncion::Diario));
    Actualizar_Acciones(-1);
}
