#pragma once
// TFormEditarHojaCalcModif: asks how cells are inserted or deleted: shifted
// across, shifted down (up), or whole columns or rows.

#include "widgets/tFormBase.h"

class QButtonGroup;

class TFormEditarHojaCalcModif : public tFormBase {
    Q_OBJECT

public:
    // The answers, as the editor's insert and delete operations take them.
    enum TDesplazamiento { Horizontal = 0, Vertical = 1, ColumnaEntera = 2, FilaEntera = 3, Cancelado = -1 };

    explicit TFormEditarHojaCalcModif(bool insertar, QWidget *owner = nullptr);

    // Runs the dialog (centred on `centro` when given) and gives the choice.
    static int Elegir(bool insertar, QWidget *owner, const QPoint *centro = nullptr);
    int Eleccion() const;

private:
    QButtonGroup *grupo_;
};
