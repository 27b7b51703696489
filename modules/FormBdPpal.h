#pragma once

#include "widgets/tFormMdi.h"

class Dataset;
class ModeloDataset;
class QTableView;

// The diary module window: the diary entries of QryPpal in a read-only grid
// that reads its rows in windows as it scrolls, with the record count.
class TFormBdPpal : public tFormMdi {
    Q_OBJECT

public:
    TFormBdPpal(QWidget *owner, Dataset *qryPpal);

protected:
    void Al_Mostrar() override;
    bool Dataset_Abierto() const override;
    int Registros_Dataset() const override;
    QString Etiqueta_Campo_Nombre() const override;
    void Refrescar_Manteniendo_Posicion() override;

private:
    void Crear_Barras();
    void Preparar_Columnas();

    Dataset *qry_;
    ModeloDataset *modelo_ = nullptr;
    QTableView *grid_;
};
