#pragma once
// TVistaHojaCalc: the sheet grid of the spreadsheet editor, with frozen
// panes. The frozen top rows and left columns are views of the same model and
// selection laid over the grid: the rows follow its horizontal scrolling, the
// columns its vertical scrolling, the corner neither.

#include <QTableView>

class TVistaHojaCalc : public QTableView {
    Q_OBJECT

public:
    explicit TVistaHojaCalc(QWidget *padre = nullptr);

    void setModel(QAbstractItemModel *modelo) override;
    void Inmovilizar(int filas, int columnas);
    int Filas_Fijas() const { return filas_; }
    int Columnas_Fijas() const { return columnas_; }
    // This grid and its frozen parts, for what must be set on all of them.
    QList<QTableView *> Vistas() { return {this, capaFilas_, capaColumnas_, esquina_}; }
    // Lays the frozen parts over the grid again (after sizes or headers changed).
    void Colocar_Capas();

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    QTableView *Crear_Capa(const char *nombre, bool sigueHorizontal, bool sigueVertical);

    QTableView *capaFilas_, *capaColumnas_, *esquina_;
    int filas_ = 0, columnas_ = 0;
};
