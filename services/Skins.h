#pragma once

#include <QString>
#include <QStringList>

// Skins: "Default" (the platform's own look) and the named palettes of the
// skin file, an INI file with one section per skin and the style and colour
// roles it sets.
namespace Skins {

QStringList Nombres(const QString &fichero);
// Applies the skin; false (and the default look) when the file lacks it.
bool Aplicar(const QString &fichero, const QString &nombre);

}  // namespace Skins
