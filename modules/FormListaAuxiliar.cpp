/*
 * A table window for an auxiliary list over the module dataset, opened as its own window. Grid and
 * dataset are kept in step both ways: choosing a grid row moves the dataset, and Mostrar_Actual
 * selects the dataset's row in the grid, fetching rows as needed. Record commands 0 to 3 arrive
 * through Atender_Comando and go to one editor, created on first use and freed on close or
 * destruction. Subclasses supply the editor and the visible columns.
 */
#include "modules/FormListaAuxiliar.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "modules/FormEditarAuxiliar.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "widgets/Comandos.h"
#include "widgets/Idioma.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

namespace {

// Copy on append for the length of one command, whatever happens in it.
class TCopiaAlAnadir {
public:
    // Set on construction and cleared in the destructor, so copy-on-append is off again even if
    // the editor throws.
    explicit TCopiaAlAnadir(Dataset &ds) : ds_(ds) { ds_.Poner_CopiarAlAnadir(true); }
    ~TCopiaAlAnadir() { ds_.Poner_CopiarAlAnadir(false); }
    // Not copyable, so the flag is cleared exactly once.
    TCopiaAlAnadir(const TCopiaAlAnadir &) = delete;
    TCopiaAlAnadir &operator=(const TCopiaAlAnadir &) = delete;

private:
    Dataset &ds_;
};

}  // namespace

TFormListaAuxiliar::TFormListaAuxiliar(QWidget *owner, TFuncion funcion, const char *nombre)
    : tFormMdi(owner, funcion, 0, true), grid_(new QTableView(this)), modelo_(new ModeloDataset(nullptr, this))
{
    // Shown modally above its owner, never inside a page; each use keeps its own grid settings.
    setWindowFlags(Qt::Window);
    // e.g. "FormGrupos" with function 14 gives "FormGrupos14".
    setObjectName(QLatin1String(nombre) + QString::number(int(funcion)));
    // The title is the list's name.
    Marcar_Dato(this);
    Poner_Contexto_Ayuda(515);
    modelo_->setObjectName(QStringLiteral("Ds"));
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setModel(modelo_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setAlternatingRowColors(true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    setCentralWidget(grid_);
    // The dataset moves only when the row differs, so Mostrar_Actual setting the grid's current
    // index does not move it again.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        Dataset *ds = Dataset_Modulo();
        if (i.isValid() && ds && ds->Activo() && ds->Fila() != i.row())
            ds->Mover_A(i.row());
    });
    // After each reset the columns are laid out again and the dataset's row reselected.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        Preparar_Columnas();
        Mostrar_Actual();
        After_Scroll();
    });
    if (Dataset *ds = Dataset_Modulo())
        connect(ds, &Dataset::Datos_Cambiados, this, [this] { Mostrar_Num_Registros(Registros_Dataset()); });
    Crear_Barra();
    resize(640, 420);
}

TFormListaAuxiliar::~TFormListaAuxiliar()
{
    // The editor goes first, while the dataset it works on is still bound.
    editor_.reset();
    // The base puts the dataset's parameters back: nothing of this window may hear it.
    disconnect(modelo_, nullptr, this, nullptr);
    // Unbinds the model from the dataset before the base restores it.
    modelo_->Poner_Dataset(nullptr);
    if (Dataset *ds = Dataset_Modulo())
        disconnect(ds, nullptr, this, nullptr);
    // Names changed here show at once in the grids of the open module.
    if (tFormMdi *activo = tFormMdi::Activo(); activo && activo != this)
        Publicar_Comando(activo, cmdRefrescar, 0);
}

void TFormListaAuxiliar::Crear_Barra()
{
    barra_ = addToolBar(QStringLiteral("Edicion"));
    barra_->setObjectName(QStringLiteral("dxBarEdicion"));
    barra_->setIconSize(QSize(20, 20));
    auto *panel = new QLabel(QStringLiteral("0"), barra_);
    panel->setObjectName(QStringLiteral("PanelNumReg"));
    barra_->addWidget(panel);
    barra_->addSeparator();
    TFormComun *comun = TFormComun::Instancia();
    if (!comun)
        return;
    // Each group holds up to three names, ended by nullptr, and is followed by a separator.
    const char *const grupos[][4] = {
        {"AccEditar", "AccCrear", "AccCopiar", nullptr},
        {"AccEliminar", "AccBorrarDisponibles", nullptr, nullptr},
        {"AccInformes", nullptr, nullptr, nullptr},
        {"AccBuscar", "AccRepBuscar", "AccLocalizar", nullptr},
        {"AccCerrarFuncion", nullptr, nullptr, nullptr},
    };
    for (const auto &grupo : grupos) {
        for (const char *nombre : grupo) {
            if (!nombre)
                break;
            QAction *a = comun->Accion(QLatin1String(nombre));
            // Shared actions keep any icon they already have; only iconless ones get one from
            // IconosPrograma.
            if (a->icon().isNull())
                a->setIcon(IconosPrograma::Icono(QLatin1String(nombre)));
            barra_->addAction(a);
        }
        barra_->addSeparator();
    }
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, comun](const QPoint &p) { comun->MenuEdicion()->popup(grid_->viewport()->mapToGlobal(p)); });
}

void TFormListaAuxiliar::Preparar_Columnas()
{
    Dataset *ds = Dataset_Modulo();
    if (!ds)
        return;
    QHeaderView *cabecera = grid_->horizontalHeader();
    // Every column is hidden, then only those from Columnas() are shown, in its order; names the
    // model lacks are skipped without using a position.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grid_->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &[campo, ancho] : Columnas()) {
        const int c = modelo_->Columna_Campo(campo);
        if (c < 0)
            continue;
        grid_->setColumnHidden(c, false);
        cabecera->moveSection(cabecera->visualIndex(c), visual++);
        grid_->setColumnWidth(c, ancho);
    }
    cabecera->setStretchLastSection(true);
}

void TFormListaAuxiliar::Al_Mostrar()
{
    // The "Ds" model is bound (and the table opened) by the base at the first show.
    Dataset *ds = Dataset_Modulo();
    if (!ds)
        return;
    Preparar_Columnas();
    Mostrar_Actual();
    Mostrar_Num_Registros(Registros_Dataset());
    After_Scroll();
    grid_->setFocus();
}

void TFormListaAuxiliar::Al_Cerrar()
{
    editor_.reset();
}

bool TFormListaAuxiliar::Dataset_Abierto() const
{
    return Dataset_Modulo() && Dataset_Modulo()->Activo();
}

int TFormListaAuxiliar::Registros_Dataset() const
{
    return Dataset_Abierto() ? Dataset_Modulo()->Num_Registros() : 0;
}

void TFormListaAuxiliar::Refrescar_Manteniendo_Posicion()
{
    if (Dataset_Abierto())
        Dataset_Modulo()->Refrescar();
}

// Only record commands 0 to 3 are claimed here; anything else is left to the base.
bool TFormListaAuxiliar::Atiende(int comando, qint64 p1) const
{
    // The grid print preview is not available in these windows.
    return (comando == cmdRegistro && p1 >= 0 && p1 <= 3) || tFormMdi::Atiende(comando, p1);
}

void TFormListaAuxiliar::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    if (comando == cmdRegistro && Atiende(comando, p1))
        Comando_Registro(int(p1));
    else
        tFormMdi::Atender_Comando(comando, p1, p2);
}

void TFormListaAuxiliar::Comando_Registro(int comando)
{
    Dataset *ds = Dataset_Modulo();
    if (!ds || !ds->Activo())
        return;
    // Command 0 is the only one allowed on an empty table; it opens the editor in mode 2, the same
    // mode as the copy.
    if (comando != 0 && Registros_Dataset() == 0)
        return;
    // The grid's current row decides which record the command acts on.
    if (grid_->currentIndex().isValid() && grid_->currentIndex().row() != ds->Fila())
        ds->Mover_A(grid_->currentIndex().row());
    if (!editor_)
        editor_ = Crear_Editor();
    switch (comando) {
    case 0: editor_->Abrir(2); break;
    case 1: editor_->Abrir(1); break;
    case 2: {
        // Copy-on-append lasts only for this one editor session.
        TCopiaAlAnadir copia(*ds);
        editor_->Abrir(2);
        break;
    }
    default: editor_->Abrir(3); break;
    }
    // The editor may have moved, added or deleted rows, so the selection and the count are
    // refreshed.
    Mostrar_Actual();
    Mostrar_Num_Registros(Registros_Dataset());
    Despues_Comando();
}

void TFormListaAuxiliar::Mostrar_Actual()
{
    Dataset *ds = Dataset_Modulo();
    if (!ds || !ds->Activo() || ds->Fila() < 0)
        return;
    const int fila = ds->Fila();
    // Rows are fetched until the dataset's row is loaded; if it still is not, nothing is selected.
    while (fila >= modelo_->rowCount() && modelo_->canFetchMore({}))
        modelo_->fetchMore({});
    if (fila >= modelo_->rowCount())
        return;
    // The name column receives the current index, or column 0 when sNombre is missing.
    const int columna = qMax(0, modelo_->Columna_Campo(QStringLiteral("sNombre")));
    const QModelIndex indice = modelo_->index(fila, columna);
    grid_->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(indice);
}
