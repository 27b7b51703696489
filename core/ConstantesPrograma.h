#pragma once

#include "core/EstadoPrograma.h"

#include <QString>

// The build constants (display name, version text, maker's folder name), held
// enciphered in the executable, and the window titles built from them.

QString Nombre_Producto();
QString Texto_Version();
// The first four characters of the version text, as stored in the settings.
QString Etiqueta_Version();
QString Carpeta_Fabricante();
QString Titulo_Administrador();

QString Nombre_Programa(bool conModo, const TEstadoPrograma &estado = Estado_Programa());
QString Titulo_Programa(bool largo, const TEstadoPrograma &estado = Estado_Programa());
