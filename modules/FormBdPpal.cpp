#include "modules/FormBdPpal.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "widgets/Avisos.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

namespace {

// Columns of the grid in order, with their widths and titles.
const struct {
    const char *campo;
    int ancho;
    const char *titulo;
} kColumnas[] = {
    {"Fecha", 80, "Date"},    {"sTranscurrido", 80, "Elapsed"}, {"sMiembro", 120, "Member"},
    {"sNombre", 250, "Description"}, {"sGrupo", 150, "Event"},   {"sContacto", 120, "Contact"},
    {"Moneda", 90, "Amount"},
};

const int kAnchoMaximo = 360;

}  // namespace

TFormBdPpal::TFormBdPpal(QWidget *owner, Dataset *qryPpal)
    : tFormMdi(owner, TFuncion::Diario, 0, false), qry_(qryPpal), grid_(new QTableView(this))
{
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
    setCentralWidget(grid_);
    Crear_Barras();
    if (TFormComun *comun = TFormComun::Instancia()) {
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this,
                [this, comun](const QPoint &p) { comun->MenuEdicion()->popup(grid_->viewport()->mapToGlobal(p)); });
    }
}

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
        if (!qry_->Activo())
            qry_->Abrir();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return;
    }
    modelo_ = new ModeloDataset(qry_, this);
    grid_->setModel(modelo_);
    Preparar_Columnas();
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                if (actual.isValid() && qry_->Activo())
                    qry_->Mover_A(actual.row());
            });
    // A filtered count may take a while: it arrives when ready.
    connect(qry_, &Dataset::Num_Registros_Listo, this, &TFormBdPpal::Mostrar_Num_Registros);
    qry_->Contar_En_Segundo_Plano();
    if (modelo_->rowCount() > 0)
        grid_->setCurrentIndex(modelo_->index(0, modelo_->Columna_Campo(QStringLiteral("sNombre"))));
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

void TFormBdPpal::Refrescar_Manteniendo_Posicion()
{
    if (Dataset_Abierto()) {
        qry_->Refrescar();
        qry_->Contar_En_Segundo_Plano();
    }
}
