#pragma once

#include "engine/Dataset.h"

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

// How a vertical grid looks and what it lets the user do.
struct TOpcionesVerticalGrid {
    int anchoCabecera = 150;   // row header column
    int anchoValor = 250;      // value column
    bool autoAltura = true;    // rows grow with wrapped text...
    int lineasCelda = 5;       // ...up to this many lines
    bool puntosSuspensivos = true; // text cut at the last line ends in "…"
    bool autoEscalar = false;  // the value column stretches to the grid's width
    QColor colorLineas = QColor(0xC0, 0xC0, 0xC0);
    // Read-only: no row becomes current, and only rows with buttons take
    // clicks (their buttons always shown). Otherwise a row becomes current
    // and shows its buttons while it is.
    bool soloLectura = true;
};

// A vertical grid: the current record of a dataset as rows of caption and
// value, grouped under category rows. Rows whose field has no value are
// hidden on refresh, and a category left without rows with it.
class TVerticalGrid : public QTreeWidget {
    Q_OBJECT

public:
    // The field name of a row item (the category name of a category item).
    static constexpr int RolCampo = Qt::UserRole + 1;
    // 1 on the important rows (drawn in bold in the highlight colour when
    // the display settings ask for it).
    static constexpr int RolTag = Qt::UserRole + 2;

    explicit TVerticalGrid(QWidget *parent = nullptr);

    // Rows go into the last category added.
    void Agregar_Categoria(const QString &nombre, const QString &titulo);
    void Agregar_Fila(const QString &campo);
    void Poner_Titulo_Categoria(const QString &nombre, const QString &titulo);
    // A button named `nombre` at the right of a row's value ("..." without
    // an icon); nothing when the grid has no row for the field.
    void Poner_Boton(const QString &campo, const QString &nombre, const QIcon &icono, const QString &hint,
                     std::function<void()> accion);

    void Poner_Opciones(const TOpcionesVerticalGrid &opciones);
    const TOpcionesVerticalGrid &Opciones() const { return opciones_; }
    // Tag 1 for the rows whose field is named in the ";"-separated list
    // (whole names, any case); 0 for the others.
    void Marcar_Filas(const QString &campos);

    // The dataset whose current record is shown; none clears the rows.
    void Poner_Dataset(Dataset *dataset);
    Dataset *Dataset_Grid() const { return dataset_; }
    // Reads the current record again.
    void RefrescarVerticalGrid();

    // The row of a field, or none.
    QTreeWidgetItem *Fila(const QString &campo) const;
    // The value shown for a field; empty when its row is hidden or absent.
    QString Texto_Fila(const QString &campo) const;

private:
    void Actualizar_Botones();

    QPointer<Dataset> dataset_;
    TOpcionesVerticalGrid opciones_;
};
