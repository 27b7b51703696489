/*
 * Shows the visible fields of a Dataset as the columns of a Qt table model and grows its row count
 * lazily. It starts with the first window, adds windows through canFetchMore and fetchMore as the
 * view scrolls, and extends to any row the cursor jumps to. Datos_Cambiados resets the model, and
 * Fila_Cambiada repaints one row already shown.
 */
#include "engine/ModeloDataset.h"

#include "engine/Dataset.h"

#include <QLocale>

#include <algorithm>

ModeloDataset::ModeloDataset(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent)
{
    Poner_Dataset(dataset);
}

void ModeloDataset::Poner_Dataset(Dataset *dataset)
{
    // Signals of a previous dataset are cut, so it no longer resets or grows this model.
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset) {
        connect(dataset, &Dataset::Datos_Cambiados, this, &ModeloDataset::Reiniciar);
        connect(dataset, &Dataset::Fila_Cambiada, this, [this](int fila) {
            // A change to a row not yet shown needs no signal; it is read when its row is added.
            if (fila < filas_)
                emit dataChanged(index(fila, 0), index(fila, int(columnas_.size()) - 1));
        });
        // A jump past the rows shown (the last row, a located one) shows the rows up to it;
        // the view reads only those it paints.
        connect(dataset, &Dataset::Posicion_Cambiada, this, [this](int fila) {
            if (fila < filas_)
                return;
            // Example: with 200 rows shown, a jump to row 999 inserts rows 200 to 999, and filas_
            // becomes 1000.
            beginInsertRows({}, filas_, fila);
            filas_ = fila + 1;
            endInsertRows();
        });
    }
    Reiniciar();
}

void ModeloDataset::Actualizar_Columnas()
{
    columnas_.clear();
    if (!dataset_)
        return;
    const QList<Campo *> &campos = dataset_->Campos();
    // columnas_ holds field indexes, so model column 2 may be field 5 when earlier fields are
    // hidden.
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i]->Visible)
            columnas_ << i;
}

void ModeloDataset::Reiniciar()
{
    beginResetModel();
    Actualizar_Columnas();
    // The first window, and as far as the cursor when it stands beyond it.
    filas_ = dataset_ ? std::max(dataset_->Filas_Hasta(dataset_->FilasVentana), dataset_->Fila_Vista() + 1) : 0;
    endResetModel();
}

int ModeloDataset::Columna_Campo(const QString &nombre) const
{
    if (!dataset_)
        return -1;
    // Matches the name in any case and answers with the model column, not the field index.
    for (int i = 0; i < columnas_.size(); ++i)
        if (dataset_->Campos()[columnas_[i]]->Nombre().compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ModeloDataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : filas_;
}

int ModeloDataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnas_.size());
}

namespace {

bool Es_Numero(TipoCampo tipo)
{
    return tipo == TipoCampo::AutoIncremento || tipo == TipoCampo::Entero || tipo == TipoCampo::Real
           || tipo == TipoCampo::Moneda;
}

// Numbers and amounts as the user's locale writes them; other kinds as they are.
QVariant Texto_Celda(TipoCampo tipo, const QVariant &valor)
{
    if (valor.isNull())
        return valor;
    const QLocale local;
    switch (tipo) {
    case TipoCampo::AutoIncremento:
    case TipoCampo::Entero: return local.toString(valor.toLongLong());
    case TipoCampo::Real: return local.toString(valor.toDouble(), 'f', 2);
    case TipoCampo::Moneda: return local.toCurrencyString(valor.toDouble());
    default: return valor;
    }
}

}  // namespace

QVariant ModeloDataset::data(const QModelIndex &index, int role) const
{
    if (!dataset_ || !index.isValid())
        return {};
    const int campo = columnas_.value(index.column());
    const TipoCampo tipo = dataset_->Campos()[campo]->Tipo();
    switch (role) {
    // Editors get the raw value; only the displayed text is formatted.
    case Qt::EditRole: return dataset_->Valor_Fila(index.row(), campo);
    case Qt::DisplayRole: return Texto_Celda(tipo, dataset_->Valor_Fila(index.row(), campo));
    case Qt::TextAlignmentRole:
        return Es_Numero(tipo) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

QVariant ModeloDataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !dataset_)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int campo = columnas_.value(section, -1);
    return campo >= 0 ? dataset_->Campos()[campo]->Etiqueta() : QVariant();
}

bool ModeloDataset::canFetchMore(const QModelIndex &parent) const
{
    // Asks for one row more than shown: any row past filas_ makes another fetch worthwhile.
    return !parent.isValid() && dataset_ && dataset_->Filas_Hasta(filas_ + 1) > filas_;
}

void ModeloDataset::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // A fetch adds up to one window, fewer at the end of the data.
    const int nuevas = dataset_->Filas_Hasta(filas_ + dataset_->FilasVentana) - filas_;
    beginInsertRows({}, filas_, filas_ + nuevas - 1);
    filas_ += nuevas;
    endInsertRows();
}
