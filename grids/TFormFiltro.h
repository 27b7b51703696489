#pragma once

#include "grids/EstadoVista.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTableWidget;
class tInfocxGrid;

// The filter builder of a view: conditions (column, operator, value) joined
// by "and" or by "or", with the filter shown as text while it is built. OK
// puts the conditions into the view's state when every value is one of its
// column's kind.
class TFormFiltro : public QDialog {
    Q_OBJECT
public:
    TFormFiltro(tInfocxGrid *info, QWidget *parent);

    void Anadir_Condicion(const TCondicionFiltro &condicion = {});
    QTableWidget *Tabla() const { return tabla_; }
    QComboBox *Union() const { return union_; }
    QLabel *Texto() const { return texto_; }
    QLabel *Error() const { return error_; }

    void accept() override;

private:
    // The conditions entered; false with the message when a value is not valid.
    bool Leer(QList<TCondicionFiltro> *filtro, QString *error) const;
    void Actualizar_Texto();

    tInfocxGrid *info_;
    QTableWidget *tabla_;
    QComboBox *union_;
    QLabel *texto_, *error_;
};
