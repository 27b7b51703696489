#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

// The server's start-up settings ("Server Parameters" of its settings file):
// where it listens. They take effect when the server program starts again.
class TFormConfigServidor : public QDialog {
    Q_OBJECT
public:
    TFormConfigServidor(const QString &ficheroParametros, QWidget *parent = nullptr);

    // The check made on OK; empty when the values may be stored.
    QString Comprobar() const;

    QLineEdit *DireccionEdit, *DireccionAdminEdit;
    QSpinBox *PuertoEdit, *PuertoAdminEdit;

public slots:
    void accept() override;

private:
    QString fichero_;
};
