#pragma once

#include "widgets/tFormBase.h"

class QCheckBox;

// The warning at close while the data is not protected by a password. Its
// check box, inverted, becomes the option that shows it.
class TFormAvisoDatosInseguros : public tFormBase {
    Q_OBJECT

public:
    explicit TFormAvisoDatosInseguros(QWidget *owner = nullptr);

    // Shows the warning; true when the program may close, false when the
    // user asked for help instead.
    static bool Permitir_Cierre(QWidget *owner);

protected:
    void Al_Cerrar() override;

private:
    QCheckBox *chbNoMostrar_;
};
