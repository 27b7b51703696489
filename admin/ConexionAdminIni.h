#pragma once

#include <QString>

// The administration program's connection file ("Admin Info" section of the
// INI file named like the program in its base folder).
struct TConexionAdminIni {
    QString host;
    QString direccion = QStringLiteral("127.0.0.1");
    int puerto = 12006;
    QString servicio;
    int compresion = 0;
    bool traza = false;
    bool ping = false;
    int intervaloPing = 60;
    int espera = 300;

    bool Leer(const QString &fichero);
    bool Escribir(const QString &fichero) const;
};
