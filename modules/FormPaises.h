#pragma once

#include "modules/FormListaAuxiliar.h"

// The list of countries, in name order.
class TFormPaises : public TFormListaAuxiliar {
    Q_OBJECT

public:
    explicit TFormPaises(QWidget *owner);

protected:
    std::unique_ptr<TFormEditarAuxiliar> Crear_Editor() override;
    QList<QPair<QString, int>> Columnas() const override;
    void Despues_Comando() override;
};
