#pragma once
// The Qt model of one sheet of a workbook: shown texts (or formulas), the
// entry text for editing, and the cell's look as font, colours and
// alignment. Edits go to the workbook, which records and recalculates them.

#include "formats/workbook/LibroCalculo.h"

#include <QAbstractTableModel>

class TModeloHojaCalc : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TModeloHojaCalc(TLibroCalculo &libro, QObject *parent = nullptr);

    TLibroCalculo &Libro() { return libro_; }
    int Hoja() const { return hoja_; }
    void Poner_Hoja(int hoja);
    void Mostrar_Formulas(bool si);
    void Poner_Solo_Lectura(bool si) { soloLectura_ = si; }
    bool Solo_Lectura() const { return soloLectura_; }
    // Every cell shown again (after a change of the workbook).
    void Refrescar();
    const TEstiloCelda &Estilo(const QModelIndex &indice) const;
    // Why the last edit was refused (a formula that does not parse).
    QString Ultimo_Error() const { return ultimoError_; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

signals:
    void Entrada_Rechazada(const QString &error);

private:
    QVariant Alineacion(const QModelIndex &indice) const;

    TLibroCalculo &libro_;
    int hoja_ = 0;
    bool formulas_ = false;
    bool soloLectura_ = false;
    QString ultimoError_;
};
