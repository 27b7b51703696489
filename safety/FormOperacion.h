#pragma once

#include "widgets/tFormBase.h"

class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The common frame of the backup, restore and maintenance windows: a column
// of parts, a progress bar, the OK and Cancel buttons, and the busy state
// of the operation, during which both buttons are disabled and the window
// refuses to close.
class TFormOperacion : public tFormBase {
    Q_OBJECT

protected:
    TFormOperacion(QWidget *owner, const QString &nombre, const QString &caption, int contextoAyuda);

    QVBoxLayout *Columna() const { return columna_; }
    // Adds the bar and the buttons below the parts added so far.
    void Terminar_Columna(const QString &textoAceptar);

    bool Ocupado() const { return ocupado_; }
    void Empezar_Operacion();
    void Terminar_Operacion();

    void closeEvent(QCloseEvent *event) override;

    QProgressBar *barra_ = nullptr;
    QPushButton *btnAceptar_ = nullptr;
    QPushButton *btnCancelar_ = nullptr;

private:
    QVBoxLayout *columna_;
    bool ocupado_ = false;
};
