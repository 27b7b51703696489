#include "modules/FormMiembros.h"

#include "core/FicheroOpciones.h"
#include "core/ParamVentanaModulo.h"
#include "data/ModuloDatos.h"
#include "data/ReglasEditarMiembro.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "modules/BarrasModulo.h"
#include "modules/DelegadoMiniatura.h"
#include "modules/FormEditarMiembro.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace BarrasModulo;

namespace {

// Visible columns in order with their widths and titles; the rest stay hidden.
const struct {
    const char *campo;
    int ancho;
    const char *titulo;
} kColumnas[] = {
    {"Imagen", 50, "Image"},       {"sNombre", 120, "Nombre"},    {"Fecha", 100, "Date"},
    {"sEdad", 120, "Transcurrido"}, {"sTipo", 150, "Grupo"},      {"sContacto", 200, "Contacto"},
    {"sIdentificacion", 120, "Identificación"},
};

TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

}  // namespace

TFormMiembros::TFormMiembros(QWidget *owner, TFormModuloDatos *datos)
    : TFormModuloFiltros(owner, datos, TFuncion::Miembros, datos ? datos->QryMiembros : nullptr), grid_(new QTableView(this))
{
    orden_ = QStringLiteral("sNombre ASC");
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    panel_ = new TPanelInfoBdPpal(splitter, qry_, datos ? &datos->SesionBds() : nullptr, TDescripcionPanelInfo::Miembros());
    setObjectName(QStringLiteral("FormMiembros"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("AccMiembros")));
    Poner_Contexto_Ayuda(32010);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setAlternatingRowColors(true);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setHighlightSections(false);
    splitter->addWidget(grid_);
    splitter->addWidget(panel_);
    splitter->setStretchFactor(0, 1);
    panel_->Poner_Splitter(splitter);
    setCentralWidget(splitter);
    Crear_Barras();
    QToolBar *filtros = Crear_Barra_Filtros();
    luGrupo_ = Crear_Filtro_Lista(filtros, "luGrupo", QStringLiteral("Grupo "), "BtnSupFiltroGrupo");
    luGrupo_->setToolTip(QStringLiteral("Filtrar registros por grupo"));
    findChild<QToolButton *>(QStringLiteral("BtnSupFiltroGrupo"))->setToolTip(QStringLiteral("Suprimir el filtro de grupo"));
    cbFiltroAnio_ = Crear_Filtro_Anio(filtros);
    Crear_Filtro_Texto(filtros, QStringLiteral(" Nombre "));
    if (TFormComun *comun = TFormComun::Instancia()) {
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this,
                [this, comun](const QPoint &p) { comun->MenuEdicion()->popup(grid_->viewport()->mapToGlobal(p)); });
    }
}

TFormMiembros::~TFormMiembros() = default;

void TFormMiembros::Crear_Barras()
{
    Crear_Barra_Titulo(this);
    QToolBar *edicion = Crear_Barra_Edicion(this);
    Crear_Accion_Sup_Filtros(edicion);
    auto *ver = new QAction(IconosPrograma::Icono(QStringLiteral("AccVer")), QStringLiteral("&Ver registros"), this);
    ver->setObjectName(QStringLiteral("AccVer"));
    ver->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    ver->setShortcutContext(Qt::WindowShortcut);
    ver->setEnabled(false);
    connect(ver, &QAction::triggered, this, [this] { Abrir_Editor(TReglasEditarMiembro::mVer, false); });
    edicion->addAction(ver);
    Crear_Menu_Info(this, edicion, panel_, [this] { grid_->setFocus(); },
                    {"Información completa", "Información", "N&otas", "Documento de texto", "Hoja de cálculo", "Imagen",
                     "&Ninguna"});
    Agregar_Acciones_Compartidas(edicion, {{"AccEditar", "AccCrear", "AccCopiar", "AccEliminar"},
                                           {"AccInformes", "AccBuscar", "AccRepBuscar", "AccLocalizar"},
                                           {"AccPrimerReg", "AccPagAnt", "AccPagSig", "AccUltimoReg"}});
}

TFiltrosMiembros TFormMiembros::Filtros() const
{
    return {Clave_Combo(luGrupo_), Anio_Combo(cbFiltroAnio_), edFiltroCampo_->text()};
}

QString TFormMiembros::Filtro_Modulo() const
{
    return TConsultaMiembros::Filtro_Modulo(Filtros());
}

QString TFormMiembros::Sql_Query() const
{
    return TConsultaMiembros::Sql(orden_, Filtros());
}

QString &TFormMiembros::Filtro_Datos()
{
    return datos_->filtroMiembros;
}

void TFormMiembros::Preparar_Columnas()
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
            campo->Poner_Etiqueta(QString::fromUtf8(col.titulo));
        grid_->setColumnHidden(c, false);
        cabecera->moveSection(cabecera->visualIndex(c), visual++);
        grid_->setColumnWidth(c, col.ancho);
    }
    const int imagen = modelo_->Columna_Campo(QStringLiteral("Imagen"));
    if (imagen >= 0)
        grid_->setItemDelegateForColumn(imagen, new TDelegadoMiniatura(grid_));
    cabecera->setStretchLastSection(true);
}

void TFormMiembros::Al_Mostrar()
{
    if (modelo_ || !qry_)
        return;
    try {
        Llenar_Combo(luGrupo_, datos_->SesionBds(),
                     QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = %1 order by sNombre").arg(int(TFuncion::Tipos)));
        Restaurar_Parametros();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return;
    }
    if (!Abrir_Query())
        return;
    datos_->constructorMiembros = [this](Dataset &) { Construir_Query(); };
    editor_ = std::make_unique<TFormEditarMiembro>(this, *datos_);
    panel_->cambiarPagina = Opc().CambiarVentanaInfo;
    qry_->AfterScroll = [this](Dataset &) { panel_->Refrescar(); };
    Conectar_Vista(grid_, new ModeloDataset(qry_, this));
    Preparar_Columnas();
    // The default order is by name: the first member stays current.
    Tras_Cambio_Datos();
}

void TFormMiembros::Al_Cerrar()
{
    if (!datos_)
        return;
    Guardar_Parametros();
    editor_.reset();
    qry_->AfterScroll = nullptr;
    datos_->constructorMiembros = nullptr;
}

void TFormMiembros::Restaurar_Parametros()
{
    const auto p = TParamVentanaModulo::De(Opc().ParamMiembros);
    if (!Opc().ParamVentanas || !p.Guardado()) {
        panel_->Elegir_Pagina(0);
        return;
    }
    panel_->Elegir_Pagina(p.pagina);
    if (qint16(p.altoPanel) > 0)
        panel_->Poner_Alto(qint16(p.altoPanel));
    Poner_Clave_Combo(luGrupo_, qint32(p.grupo));
    cbFiltroAnio_->setCurrentIndex(qBound(-1, int(qint32(p.anio)), kAnios - 1));
    edFiltroCampo_->setText(p.texto.Texto());
    timerFiltro_->stop();
    Habilitar_Cancelar();
}

void TFormMiembros::Guardar_Parametros() const
{
    auto p = TParamVentanaModulo::De(Opc().ParamMiembros);
    p.guardado = TParamVentanaModulo::MarcaGuardado;
    p.grupo = qint32(Clave_Combo(luGrupo_));
    p.anio = cbFiltroAnio_->currentIndex();
    p.texto = edFiltroCampo_->text().left(50);
    p.pagina = quint8(panel_->Pagina());
    p.altoPanel = qint16(panel_->Alto());
    p.Copiar_A(Opc().ParamMiembros);
}

bool TFormMiembros::Atiende(int comando, qint64 p1) const
{
    return (comando == cmdRegistro && p1 >= 0 && p1 <= 3 && editor_) || tFormMdi::Atiende(comando, p1);
}

void TFormMiembros::Abrir_Editor(int modo, bool copia)
{
    if (!editor_)
        return;
    if (modo != TReglasEditarMiembro::mAnadir && Registros_Dataset() == 0) {
        Avisar(QString(), QStringLiteral("The database has not available records"), 2);
        return;
    }
    editor_->Abrir(modo, copia);
    Tras_Cambio_Datos();
}

void TFormMiembros::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    using R = TReglasEditarMiembro;
    if (comando != cmdRegistro) {
        tFormMdi::Atender_Comando(comando, p1, p2);
        return;
    }
    switch (p1) {
    case 0: Abrir_Editor(R::mAnadir, false); break;
    case 1: if (Vista_Con_Foco()) Abrir_Editor(R::mEditar, false); break;
    case 2: Abrir_Editor(R::mAnadir, true); break;
    case 3: if (Vista_Con_Foco()) Abrir_Editor(R::mBorrar, false); break;
    default: break;
    }
}
