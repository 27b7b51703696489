#pragma once

// The diary window's surroundings on a fresh data folder: the data module,
// the shared services form and the message channel, recorded.

#include "../grids/DiarioPrueba.h"
#include "modules/FormBdPpal.h"
#include "services/FormComun.h"

#include <QtTest>

#include <memory>

struct TDiarioVentanaPrueba {
    TDiarioPrueba diario;
    TAvisosGrabados avisos;
    TFormComun comun;
    std::unique_ptr<TFormBdPpal> modulo;

    TDiarioVentanaPrueba()
    {
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion) { return diario.dm->QryPpal; };
    }
    ~TDiarioVentanaPrueba()
    {
        modulo.reset();
        tFormMdi::Dataset_De_Funcion() = nullptr;
    }
    Sesion &S() { return diario.dm->SesionBds(); }

    // The diary window shown and made the active module.
    void Abrir_Modulo()
    {
        modulo = std::make_unique<TFormBdPpal>(nullptr, diario.dm.get());
        tFormMdi::Poner_Activo(modulo.get());
        modulo->show();
        QVERIFY(QTest::qWaitForWindowExposed(modulo.get()));
        modulo->Actualizar_Acciones(-1);
        QCoreApplication::processEvents();
    }
};
