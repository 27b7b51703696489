#pragma once

#include "engine/Sesion.h"
#include "tests/engine/ServidorPrueba.h"

#include <QTemporaryDir>

#include <memory>

// Where a test run on both back ends opens its session: a fresh local folder,
// or a fresh database on the tests' cluster; given up by Cerrar.
class BaseDosMotores {
public:
    // False when the server case has no cluster to run on.
    bool Abrir(Sesion &sesion, bool local)
    {
        if (local) {
            carpeta_ = std::make_unique<QTemporaryDir>();
            sesion.Abrir_Local(carpeta_->path());
            return true;
        }
        servidor_ = std::make_unique<ServidorPrueba>();
        if (!servidor_->Disponible())
            return false;
        sesion.Abrir_Servidor(servidor_->Conninfo());
        return true;
    }

    void Cerrar()
    {
        servidor_.reset();
        carpeta_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> carpeta_;
    std::unique_ptr<ServidorPrueba> servidor_;
};
