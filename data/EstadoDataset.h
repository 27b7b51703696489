#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Dataset;

// A shared dataset's parameters (filter, filtered flag, index) and current
// record, taken when made and put back by Restaurar, so that a window that
// borrows the dataset leaves the look-ups elsewhere as they were.
class TEstadoDataset {
public:
    explicit TEstadoDataset(Dataset &dataset);

    // Puts the parameters back and returns to the remembered record while it exists.
    void Restaurar();

private:
    QPointer<Dataset> dataset_;
    QString filtro_;
    QVariantList parametrosFiltro_;
    bool filtrado_;
    QString indice_;
    QVariant marcador_;
};
