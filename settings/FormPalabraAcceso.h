#pragma once

#include "widgets/tFormBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Entry of a new access password: typed twice, at least four characters,
// optionally masked.
class TFormPalabraAcceso : public tFormBase {
    Q_OBJECT

public:
    static constexpr int LongitudMinima = 4;
    static constexpr int LongitudMaxima = 15;

    explicit TFormPalabraAcceso(QWidget *owner = nullptr);
    ~TFormPalabraAcceso() override;

    QString Texto() const;

private:
    void Aceptar();
    void Actualizar();

    QLineEdit *editPassword_;
    QLineEdit *editConfirmar_;
    QCheckBox *chbEnmascarar_;
    QPushButton *btnAceptar_;
};
