#pragma once

#include <QByteArray>
#include <QString>

// The program's built-in keys and fixed table passwords, kept as settings of one
// configuration file with the built-in values as defaults, so that both programs
// derive the same keys. These values are never logged or shown.
class TSecretos {
public:
    static TSecretos Defecto();
    // Values missing from the file, or not valid, keep their built-in default.
    static TSecretos Cargar(const QString &fichero);
    // KQ_SECRETOS when set, else Kwelore/KweQuillbook-secretos.ini in the user's or
    // the system's configuration folders; empty when there is none.
    static QString Fichero_Secretos();
    // Loaded once per run from Fichero_Secretos().
    static const TSecretos &Actuales();

    QByteArray Clave_Programa() const;
    QByteArray Segunda_Clave() const;
    QByteArray Password_Tablas_Defecto() const;
    // The second fixed password handed to the server's sessions.
    QByteArray Password_Tablas_Fija() const;

private:
    QByteArray textoClave_;
    QByteArray claveMaestra_;
    QByteArray valorSegundaClave_;
    QByteArray passwordDefectoCifrada_;
    QByteArray passwordFijaCifrada_;
};
