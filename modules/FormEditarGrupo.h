#pragma once

#include "modules/FormEditarAuxiliar.h"

// The editor of an event group (14) or a member group (11): its name and notes.
class TFormEditarGrupo : public TFormEditarAuxiliar {
    Q_OBJECT

public:
    TFormEditarGrupo(QWidget *owner, Dataset *dataset, TFuncion funcion);
};
