#pragma once

#include "engine/Dataset.h"

#include <QPointer>
#include <QTreeWidget>

// A read-only vertical grid: the current record of a dataset as rows of
// caption and value, grouped under category rows. Rows whose field has no
// value are hidden on refresh, and a category left without rows with it.
class TVerticalGrid : public QTreeWidget {
    Q_OBJECT

public:
    // The field name of a row item (the category name of a category item).
    static constexpr int RolCampo = Qt::UserRole + 1;

    explicit TVerticalGrid(QWidget *parent = nullptr);

    // Rows go into the last category added.
    void Agregar_Categoria(const QString &nombre, const QString &titulo);
    void Agregar_Fila(const QString &campo);
    void Poner_Titulo_Categoria(const QString &nombre, const QString &titulo);

    // The dataset whose current record is shown; none clears the rows.
    void Poner_Dataset(Dataset *dataset);
    Dataset *Dataset_Grid() const { return dataset_; }
    // Reads the current record again.
    void RefrescarVerticalGrid();

    // The value shown for a field; empty when its row is hidden or absent.
    QString Texto_Fila(const QString &campo) const;

private:
    QTreeWidgetItem *Fila(const QString &campo) const;

    QPointer<Dataset> dataset_;
};
