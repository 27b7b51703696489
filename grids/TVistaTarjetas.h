#pragma once

#include <QListView>

class tInfocxGrid;
class ModeloVista;

// A card view over the companion's dataset: one card per record, 300 pixels
// wide, its first column as the caption row and one "caption: value" row per
// other visible column; rows without a value are left out unless the view
// shows empty rows.
class TVistaTarjetas : public QListView {
    Q_OBJECT
public:
    explicit TVistaTarjetas(tInfocxGrid *info, QWidget *parent = nullptr);

    bool filasVacias = false;
    // The rows a card shows: the caption first, then "caption: value".
    QStringList Filas_Tarjeta(int fila) const;
    ModeloVista *Modelo() const { return modelo_; }

private:
    tInfocxGrid *info_;
    ModeloVista *modelo_;
};
