#pragma once

#include <QDialog>

class QSpinBox;
class Sesion;

// How often the diary programs refresh their data from the server
// (NumSegRefresco of the first BdRedConfig row).
class TFormConfigOpciones : public QDialog {
    Q_OBJECT
public:
    TFormConfigOpciones(Sesion &sesion, QWidget *parent = nullptr);

    // 30 when not a number, at least 1.
    static int Segundos_Validos(const QString &texto);

    QSpinBox *SegundosEdit;

public slots:
    void accept() override;

private:
    Sesion &sesion_;
};
