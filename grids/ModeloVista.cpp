/*
 * Presents a grid view as a lazily filled Qt tree model. A tree of Nodo mirrors the groups: the
 * root stands for the whole view, and each child for one group value under its parent's path,
 * loaded through FuenteGrupos the first time its rows are asked for. Innermost nodes, or the root
 * when the view is flat, expose data rows through a ModeloDataset over the view's dataset or a
 * per-group dataset from FuenteFilas. Each index's internal pointer is its parent node. Reiniciar
 * rebuilds the tree; it runs on construction, when the sources are set, and when the dataset's
 * data changes.
 */
#include "grids/ModeloVista.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"

#include <QLocale>

// `cuenta` is the group's record count from the group source, which hasChildren uses. `cargado`
// marks groups as read, even when none came back.
struct ModeloVista::Nodo {
    Nodo *padre = nullptr;
    int fila = 0;         // among the parent's groups
    QVariantList valores; // group path
    int cuenta = 0;
    QVariantList totales; // footer totals by summary index
    bool cargado = false;
    std::vector<std::unique_ptr<Nodo>> hijos;
    std::unique_ptr<ModeloDataset> filas;
    std::unique_ptr<Dataset> dataset; // rows of a group, owned
};

ModeloVista::ModeloVista(Dataset *dataset, const TEstadoVista *estado, QObject *parent)
    : QAbstractItemModel(parent), dataset_(dataset), estado_(estado)
{
    Reiniciar();
    if (dataset) {
        // Follows the dataset's cursor. In a flat model the old and new rows repaint, so the
        // indicator moves.
        connect(dataset, &Dataset::Posicion_Cambiada, this, [this](int fila) {
            const int antes = filaActual_;
            filaActual_ = fila;
            if (Niveles() == 0)
                for (int f : {antes, fila})
                    if (f >= 0 && f < rowCount())
                        emit dataChanged(index(f, 0), index(f, 0));
        });
        // Any data change resets the whole model, dropping loaded groups and per-group datasets.
        connect(dataset, &Dataset::Datos_Cambiados, this, &ModeloVista::Reiniciar);
    }
}

ModeloVista::~ModeloVista() = default;

void ModeloVista::Poner_Fuentes(FuenteGrupos grupos, FuenteFilas filas)
{
    fuenteGrupos_ = std::move(grupos);
    fuenteFilas_ = std::move(filas);
    Reiniciar();
}

int ModeloVista::Niveles() const
{
    // Without a group source the model is flat, even if the state has grouped columns.
    return fuenteGrupos_ ? int(estado_->Agrupadas().size()) : 0;
}

void ModeloVista::Reiniciar()
{
    beginResetModel();
    visibles_.clear();
    for (int i = 0; i < estado_->columnas.size(); ++i)
        if (estado_->columnas[i].visible)
            visibles_ << i;
    raiz_ = std::make_unique<Nodo>();
    // Footers exist only when the model is grouped, the option is on and there is at least one
    // summary.
    conPies_ = Niveles() > 0 && estado_->opciones.pieGrupos != 0 && !estado_->sumarios.isEmpty();
    filaActual_ = dataset_ && dataset_->Activo() ? dataset_->Fila_Vista() : -1;
    endResetModel();
}

const TColumnaVista *ModeloVista::Columna(int columna) const
{
    // View column 0 is the indicator, so view column c maps to visibles_[c-1]. Example: state
    // columns 0 and 2 visible and 1 hidden give visibles_ {0, 2}, so view column 2 is state column
    // 2.
    const int i = visibles_.value(columna - 1, -1);
    return i < 0 ? nullptr : &estado_->columnas[i];
}

int ModeloVista::Columna_Campo(const QString &campo) const
{
    for (int c = 1; c <= visibles_.size(); ++c)
        if (Columna(c)->campo.compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

ModeloVista::Nodo *ModeloVista::Nodo_De(const QModelIndex &index) const
{
    if (!index.isValid())
        return raiz_.get();
    // The internal pointer is the parent node, so the index's own node is the group at its row.
    return Grupo_En(static_cast<Nodo *>(index.internalPointer()), index.row());
}

ModeloVista::Nodo *ModeloVista::Grupo_En(Nodo *padre, int fila) const
{
    Cargar_Grupos(padre);
    // Example with footers (Paso 2): rows 0, 2, 4 are groups 0, 1, 2, and rows 1, 3, 5 are their
    // footers, so row 3 gives nullptr. Data rows under an innermost node find no children and give
    // nullptr too.
    const auto grupo = std::size_t(fila / Paso());
    if (fila < 0 || fila % Paso() != 0 || grupo >= padre->hijos.size())
        return nullptr;
    return padre->hijos[grupo].get();
}

// Group rows of the node's level, read once by SQL.
void ModeloVista::Cargar_Grupos(Nodo *nodo) const
{
    if (nodo->cargado)
        return;
    // Marked before reading, so a node with no groups, or at the innermost level, is never queried
    // again.
    nodo->cargado = true;
    const int nivel = int(nodo->valores.size());
    if (nivel >= Niveles())
        return;
    const auto grupos = fuenteGrupos_(nivel, nodo->valores);
    for (int i = 0; i < grupos.size(); ++i) {
        auto h = std::make_unique<Nodo>();
        h->padre = nodo;
        h->fila = i;
        h->valores = nodo->valores;
        h->valores << grupos[i].valor;
        h->cuenta = grupos[i].cuenta;
        h->totales = grupos[i].totales;
        nodo->hijos.push_back(std::move(h));
    }
}

// The data rows under a node: the view's dataset at the top, a dataset of the
// group for an innermost group.
ModeloDataset *ModeloVista::Filas_De(Nodo *nodo) const
{
    // Only nodes whose path covers every level have data rows; in a flat model that is only the
    // root.
    if (int(nodo->valores.size()) < Niveles() || !dataset_)
        return nullptr;
    if (!nodo->filas) {
        // The root uses the view's dataset, which it does not own. A group's dataset from
        // FuenteFilas is owned by its node and freed with it.
        Dataset *ds = nodo == raiz_.get() ? dataset_.data() : fuenteFilas_(nodo->valores);
        if (nodo != raiz_.get())
            nodo->dataset.reset(ds);
        nodo->filas = std::make_unique<ModeloDataset>(ds);
        auto *self = const_cast<ModeloVista *>(this);
        // The group's own index, at row fila × Paso as parent() builds it. Row insertions of the
        // inner model, as it fetches more, are forwarded as insertions under this index.
        const QModelIndex indice = nodo == raiz_.get() ? QModelIndex()
                                                        : self->createIndex(nodo->fila * Paso(), 0, nodo->padre);
        const QPersistentModelIndex p(indice);
        connect(nodo->filas.get(), &QAbstractItemModel::rowsAboutToBeInserted, self,
                [self, p](const QModelIndex &, int a, int b) { self->beginInsertRows(p, a, b); });
        connect(nodo->filas.get(), &QAbstractItemModel::rowsInserted, self, [self] { self->endInsertRows(); });
    }
    return nodo->filas.get();
}

bool ModeloVista::Es_Grupo(const QModelIndex &index) const
{
    return index.isValid() && Nodo_De(index) != nullptr;
}

bool ModeloVista::Es_Pie(const QModelIndex &index) const
{
    if (!index.isValid() || !conPies_)
        return false;
    auto *padre = static_cast<Nodo *>(index.internalPointer());
    Cargar_Grupos(padre);
    // Footer rows are the odd rows under a node that has groups.
    return !padre->hijos.empty() && index.row() % 2 == 1;
}

QString ModeloVista::Texto_Sumario(TipoSumario tipo, const QVariant &valor)
{
    // A null count shows "0"; other null totals stay blank.
    if (valor.isNull())
        return tipo == TipoSumario::Cuenta ? QStringLiteral("0") : QString();
    const QLocale local;
    if (tipo == TipoSumario::Cuenta)
        return local.toString(valor.toLongLong());
    bool numero = false;
    const double d = valor.toDouble(&numero);
    if (!numero)
        return valor.toString();
    // Averages always get two decimals; other whole numbers get none. Example: 12.0 shows "12" and
    // 12.5 shows "12.50", with the locale's separators.
    return tipo == TipoSumario::Media || d != qint64(d) ? local.toString(d, 'f', 2) : local.toString(qint64(d));
}

QString ModeloVista::Texto_Pie(const TEstadoVista &estado, const QVariantList &totales, const TColumnaVista &columna)
{
    QStringList textos;
    for (int i = 0; i < estado.sumarios.size() && i < totales.size(); ++i) {
        const TSumario &s = estado.sumarios[i];
        // Totals are matched by index to estado.sumarios. Several summaries of one column are
        // joined by two spaces.
        if (s.campo.compare(columna.campo, Qt::CaseInsensitive) == 0 && totales[i].isValid())
            textos << Texto_Sumario(s.tipo, totales[i]);
    }
    return textos.join(QStringLiteral("  "));
}

QString ModeloVista::Texto_Grupo(const QModelIndex &index) const
{
    const Nodo *n = Nodo_De(index);
    if (!n)
        return {};
    // The grouping column is chosen by the node's level, its path length minus one. Example
    // output: "City: Lyon (12)".
    const TColumnaVista *c = estado_->Agrupadas().value(int(n->valores.size()) - 1);
    const QVariant v = n->valores.last();
    QString valor = v.isNull() ? QString() : v.toString();
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        valor = v.toDateTime().toString(v.typeId() == QMetaType::QDate ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:mm"));
    return QStringLiteral("%1: %2 (%3)").arg(c ? c->titulo : QString(), valor).arg(n->cuenta);
}

int ModeloVista::Fila_Dataset(const QModelIndex &index) const
{
    // In a grouped model the row counts within the innermost group's dataset; Dataset_Fila gives
    // that dataset.
    return index.isValid() && !Es_Grupo(index) && !Es_Pie(index) ? index.row() : -1;
}

Dataset *ModeloVista::Dataset_Fila(const QModelIndex &index) const
{
    if (!index.isValid() || Es_Grupo(index) || Es_Pie(index))
        return nullptr;
    ModeloDataset *m = Filas_De(static_cast<Nodo *>(index.internalPointer()));
    return m ? m->Dataset_Modelo() : nullptr;
}

QModelIndex ModeloVista::index(int row, int column, const QModelIndex &parent) const
{
    Nodo *n = Nodo_De(parent);
    // Data and footer rows have no node, so nothing can be a child of them.
    if (!n || row < 0 || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, n);
}

QModelIndex ModeloVista::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    auto *padre = static_cast<Nodo *>(child.internalPointer());
    if (padre == raiz_.get())
        return {};
    return createIndex(padre->fila * Paso(), 0, padre->padre);
}

int ModeloVista::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    Nodo *n = Nodo_De(parent);
    if (!n)
        return 0;
    Cargar_Grupos(n);
    // A node with groups, or one above the innermost level, shows groups × Paso rows, so one with
    // no groups shows 0. Innermost nodes show the rows fetched so far.
    if (!n->hijos.empty() || int(n->valores.size()) < Niveles())
        return int(n->hijos.size()) * Paso();
    ModeloDataset *m = Filas_De(n);
    return m ? m->rowCount() : 0;
}

int ModeloVista::columnCount(const QModelIndex &) const
{
    return int(visibles_.size()) + 1;
}

bool ModeloVista::hasChildren(const QModelIndex &parent) const
{
    Nodo *n = Nodo_De(parent);
    // Groups report children by their record count, so their rows are read only when asked for.
    // Data and footer rows have no node and report none.
    return n && (n == raiz_.get() || n->cuenta > 0);
}

QVariant ModeloVista::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (Es_Grupo(index))
        return index.column() == 0 && role == Qt::DisplayRole ? QVariant(Texto_Grupo(index)) : QVariant();
    auto *padre = static_cast<Nodo *>(index.internalPointer());
    if (Es_Pie(index))
        return Dato_Pie(*padre->hijos[std::size_t(index.row() / 2)], index.column(), role);
    if (role == RolNotas)
        return Notas(padre, index.row());
    if (index.column() == 0)
        return role == Qt::DisplayRole && padre == raiz_.get() && index.row() == filaActual_
                   ? QVariant(QStringLiteral("\u25B6")) : QVariant();
    ModeloDataset *m = Filas_De(padre);
    const TColumnaVista *c = Columna(index.column());
    if (!m || !c)
        return {};
    if (role == Qt::TextAlignmentRole && c->alineacion)
        return c->alineacion;
    // The column's alignment takes precedence; everything else comes from the inner model's column
    // of the same field.
    return m->data(m->index(index.row(), m->Columna_Campo(c->campo)), role);
}

QVariant ModeloVista::Dato_Pie(const Nodo &grupo, int columna, int role) const
{
    const TColumnaVista *c = Columna(columna);
    switch (role) {
    case RolPie: return true;
    case Qt::DisplayRole: return c ? Texto_Pie(*estado_, grupo.totales, *c) : QString();
    case Qt::TextAlignmentRole: return c && c->alineacionPie ? QVariant(c->alineacionPie) : QVariant();
    default: return {};
    }
}

QVariant ModeloVista::Notas(Nodo *padre, int fila) const
{
    ModeloDataset *m = estado_->campoNotas.isEmpty() ? nullptr : Filas_De(padre);
    Dataset *ds = m ? m->Dataset_Modelo() : nullptr;
    const Campo *c = ds ? ds->Buscar_Campo(estado_->campoNotas) : nullptr;
    // Notes are read by row straight from the row's dataset, whatever the column.
    return c ? ds->Valor_Fila(fila, c->Indice()) : QVariant();
}

QVariant ModeloVista::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const TColumnaVista *c = Columna(section);
    return c ? c->titulo : QString();
}

bool ModeloVista::canFetchMore(const QModelIndex &parent) const
{
    Nodo *n = Nodo_De(parent);
    // Only nodes with data rows fetch more. In a grouped model the root has no rows, so Filas_De
    // returns nullptr for it.
    ModeloDataset *m = n && n->hijos.empty() ? Filas_De(n) : nullptr;
    return m && m->canFetchMore({});
}

void ModeloVista::fetchMore(const QModelIndex &parent)
{
    Nodo *n = Nodo_De(parent);
    if (ModeloDataset *m = n && n->hijos.empty() ? Filas_De(n) : nullptr)
        m->fetchMore({});
}
