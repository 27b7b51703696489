#pragma once

#include "modules/FormEditarAuxiliar.h"

// The editor of a country: its name alone, unique without regard to case.
class TFormEditarPais : public TFormEditarAuxiliar {
    Q_OBJECT

public:
    TFormEditarPais(QWidget *owner, Dataset *dataset);
};
