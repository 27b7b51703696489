#pragma once

#include <QString>

// The copies of core/CopiaFicheros as windows use them: the wait cursor while
// they run, the overwrite question and the copy warnings in the message dialog.

// With preguntar, an existing target is overwritten only after a Yes.
bool Copiar_Fichero(const QString &origen, const QString &destino, bool preguntar);

// A failure is shown as a warning before false is returned.
bool Copiar_Carpeta(const QString &origen, const QString &destino, const QString &mascara, bool sobrescribir,
                    const QString &exclusiones);
