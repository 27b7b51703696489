#pragma once

#include "widgets/tFormBase.h"

class QTableWidget;
class TConfigTablas;

// The named layouts of one view: restore the chosen one, rename or delete.
class TFormConfig : public tFormBase {
    Q_OBJECT
public:
    TFormConfig(TConfigTablas &config, const QString &form, const QString &componente, const QString &titulo,
                QWidget *owner = nullptr);

    // The layout chosen for restoring, once accepted.
    qint64 Id_Elegido() const { return elegido_; }
    void Rellenar();

private:
    qint64 Id_Actual() const;
    void Restaurar();
    void Editar(int modo);

    TConfigTablas &config_;
    QString form_, componente_;
    QTableWidget *lista_;
    qint64 elegido_ = 0;
};
