#pragma once

#include "widgets/tFormBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TConfigTablas;

// Names, renames or deletes one named layout of a view.
class TFormEditarConfig : public tFormBase {
    Q_OBJECT
public:
    enum class Modo { Editar, Anadir, Borrar };
    TFormEditarConfig(Modo modo, TConfigTablas &config, const QString &form, const QString &componente,
                      qint64 id = 0, QWidget *owner = nullptr);

    // The row named, edited or deleted once accepted; 0 before.
    qint64 Id() const { return id_; }

private:
    QString Nombre() const;
    void Aceptar();

    Modo modo_;
    TConfigTablas &config_;
    QString form_, componente_;
    qint64 id_;
    QComboBox *luNombre_ = nullptr;
    QLineEdit *edNombre_ = nullptr;
    QLineEdit *edNotas_;
    QPushButton *btnAceptar_;
};
