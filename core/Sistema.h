#pragma once

#include <QString>

// Names of this computer, its user and the running program.

QString Nombre_Equipo();
// The name of the user the program runs as.
QString Usuario_Windows();
// The executable's file name, with or without its extension.
QString Nombre_Ejecutable(bool conExtension);

// The host name and its first IPv4 address in the padded form of NormalizarIp.
// On failure, false with the reason in `error`.
bool Nombre_Equipo_Ip(QString &nombre, QString &direccion, QString &error);
