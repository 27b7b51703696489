#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class Dataset;

// Qt model over a dataset for the grids: one column per visible field, rows
// handed out in the dataset's fetch windows (canFetchMore/fetchMore).
class ModeloDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloDataset(Dataset *dataset, QObject *parent = nullptr);

    Dataset *Dataset_Modelo() const { return dataset_; }
    // Binds the model to another dataset, or to none (no rows, no columns).
    void Poner_Dataset(Dataset *dataset);
    int Columna_Campo(const QString &nombre) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void Reiniciar();
    void Actualizar_Columnas();

    QPointer<Dataset> dataset_;
    QList<int> columnas_; // field index per visible column
    int filas_ = 0;       // rows exposed so far
};
