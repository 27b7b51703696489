#pragma once

#include "data/InterfazDatos.h"

// The data layer's questions and messages, shown with the program's message dialog.
class TInterfazPrograma : public TInterfazDatos {
public:
    bool Preguntar(const QString &texto, int tipo, const QString &titulo, bool noPorDefecto) override;
    void Avisar(const QString &texto, int tipo, const QString &titulo) override;
    void Procesar_Mensajes() override;
    QString Titulo_Aplicacion() override;
};
