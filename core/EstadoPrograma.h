#pragma once

#include <QString>

// How the program is installed and whether it works against the server: start-up
// sets the installation kind, the data module the connection and the user.
struct TEstadoPrograma {
    bool fMultiusuario = false;
    bool fConectado = false;
    QString sUsuarioRed;

    // Connected means a multi-user installation with an active server session.
    bool Conectado() const { return fMultiusuario && fConectado; }
};

TEstadoPrograma &Estado_Programa();
