#pragma once

#include "data/InterfazDatos.h"

// What the data layer needs from the program's windows: letting window
// messages run during long operations and the program's title.
class TInterfazPrograma : public TInterfazDatos {
public:
    void Procesar_Mensajes() override;
    QString Titulo_Aplicacion() override;
};
