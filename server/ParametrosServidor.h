#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The server program's settings file, named like the executable with ".ini"
// in its base folder: where it listens ("Server Parameters") and the running
// settings the administration program edits ("Server Configuration").
struct ParametrosServidor {
    static constexpr int PuertoDefecto = 12021;
    static constexpr int PuertoAdminDefecto = 12022;

    // Listening addresses; empty means every address.
    QString direccion, direccionAdmin;
    int puerto = PuertoDefecto;
    int puertoAdmin = PuertoAdminDefecto;

    // Running settings.
    int maxConexiones = 100;
    int limiteInactividad = 0;            // seconds an idle session lives; 0: no limit
    int intervaloSesionesMuertas = 30;    // seconds
    int permanenciaSesionesMuertas = 300; // seconds
    int maxSesionesMuertas = 64;
    QString carpetaTemporal;
    QStringList autorizadas{QStringLiteral("*")};
    QStringList bloqueadas;

    // The administrator created with the cluster; the password is removed
    // from the file once the cluster exists.
    QString usuarioAdmin = QStringLiteral("Admin");
    QString passwordAdminInicial = QStringLiteral("kqadm");

    // Reads the file (missing keys keep their defaults) and writes it back
    // when it does not exist; false when it cannot be read or written.
    bool Cargar(const QString &fichero);
    bool Guardar(const QString &fichero) const;
    bool Olvidar_Password_Inicial(const QString &fichero);

    // The running settings as sent over the administration port.
    QJsonObject Config_Json() const;
    // Takes the running settings from `o`; an error text when a value is not valid.
    QString Poner_Config_Json(const QJsonObject &o);
};

// "*" or an IPv4 address; anything else is refused before it reaches the host rules.
bool Direccion_Regla_Valida(const QString &direccion);
