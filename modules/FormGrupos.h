#pragma once

#include "modules/FormListaAuxiliar.h"

// The list of event groups (14) or member groups (11).
class TFormGrupos : public TFormListaAuxiliar {
    Q_OBJECT

public:
    TFormGrupos(QWidget *owner, TFuncion funcion);

protected:
    std::unique_ptr<TFormEditarAuxiliar> Crear_Editor() override;
    QList<QPair<QString, int>> Columnas() const override;
};
