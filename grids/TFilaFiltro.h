#pragma once

#include <QWidget>

class QComboBox;
class TVistaTabla;

// The filter row of a table view: one cell per column under its header,
// where typing a value (or an operator and a value) filters the column and
// the drop-down offers the column's values.
class TFilaFiltro : public QWidget {
    Q_OBJECT
public:
    explicit TFilaFiltro(TVistaTabla *vista);

    // Cells for the view's columns, showing the filter's conditions; a row
    // not shown yet builds them when it shows.
    void Reiniciar();
    QComboBox *Celda(const QString &campo) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Construir();
    void Colocar();
    void Aplicar(QComboBox *celda);
    QString Texto_Celda(const QString &campo) const;

    TVistaTabla *vista_;
    QList<QComboBox *> celdas_;
    bool pendiente_ = false;
};
