#pragma once

#include <QPointer>
#include <QWidget>

class Dataset;
class QHeaderView;
class QStandardItemModel;
class QTreeView;

// A tree list: the rows of a dataset's statement nested by a parent key (a
// row whose parent is empty or not among the rows is a root), read whole, as
// tree lists serve small tables. The columns are the dataset's visible data
// fields; the footer counts the rows shown; the filter applies in the control
// and keeps the ancestors of every row it lets through.
class TVistaArbol : public QWidget {
    Q_OBJECT
public:
    TVistaArbol(Dataset *dataset, const QString &campoClave, const QString &campoPadre, QWidget *parent = nullptr);

    QTreeView *Arbol() const { return arbol_; }
    QHeaderView *Pie() const { return pie_; }
    QStandardItemModel *Modelo() const { return modelo_; }
    Dataset *Dataset_Arbol() const { return dataset_; }

    // Reads the rows again; false (the error logged) when they cannot be read.
    bool Recargar();
    // Rows whose text in any column contains `texto` (any case); empty shows all.
    void Filtrar(const QString &texto);
    int Filas_Visibles() const;

private:
    void Refrescar_Pie();

    QPointer<Dataset> dataset_;
    QString campoClave_, campoPadre_;
    QTreeView *arbol_;
    QHeaderView *pie_;
    QStandardItemModel *modelo_;
};
