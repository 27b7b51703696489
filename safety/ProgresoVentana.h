#pragma once

#include "data/InterfazDatos.h"

// The progress window as the data layer drives it (the upgrade, the
// re-enciphering, the repair at start-up).
class TProgresoVentana : public TProgresoDatos {
public:
    ~TProgresoVentana() override; // closes the window it showed
    void Iniciar(const QString &titulo, const QString &texto, int maximo) override;
    void Avanzar() override;
    void Llenar() override;
    // Puts the bar at `valor`, for work that reports where it is (the
    // engine's repair of a table); lets pending events run.
    void Posicion(int valor);

private:
    bool mostrada_ = false;
};
