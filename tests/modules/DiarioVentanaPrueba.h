#pragma once

// The diary window's surroundings on a fresh data folder: the data module,
// the shared services form and the message channel, recorded.

#include "../grids/DiarioPrueba.h"
#include "modules/FormBdPpal.h"
#include "services/FormComun.h"

#include <memory>

struct TDiarioVentanaPrueba {
    TDiarioPrueba diario;
    TAvisosGrabados avisos;
    TFormComun comun;
    std::unique_ptr<TFormBdPpal> modulo;

    TDiarioVentanaPrueba()
    {
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion f) { return diario.dm->Dataset_Funcion(int(f)); };
    }
    ~TDiarioVentanaPrueba()
    {
        modulo.reset();
        tFormMdi::Dataset_De_Funcion() = nullptr;
    }
    Sesion &S() { return diario.dm->SesionBds(); }
};
