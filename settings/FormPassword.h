#pragma once

#include "widgets/tFormBase.h"

#include <QByteArray>

class QLineEdit;
class QPushButton;

// The password prompt: one edit, checked against an expected value (the
// typed text enciphered with the key text, when one is given) with a number
// of attempts; without an expected value OK closes at once and the caller
// checks the text.
class TFormPassword : public tFormBase {
    Q_OBJECT

public:
    TFormPassword(const QString &titulo, const QByteArray &esperado, const QByteArray &clave, int intentos,
                  QWidget *owner = nullptr);
    ~TFormPassword() override;

    QString Texto() const;

private:
    void Aceptar();

    QLineEdit *editPassword_;
    QPushButton *btnAceptar_;
    QByteArray esperado_;
    QByteArray clave_;
    int intentos_;
    int hechos_ = 0;
};
