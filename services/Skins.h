#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

// Skins: "Default" (the platform's own look) and the named palettes of the
// skin file, an INI file with one section per skin and the style and colour
// roles it sets.
namespace Skins {

QStringList Nombres(const QString &fichero);
// Applies the skin; false (and the default look) when the file lacks it.
bool Aplicar(const QString &fichero, const QString &nombre);

// The contrast ratio of two colours by their relative luminance, 1 to 21.
double Contraste(const QColor &a, const QColor &b);
// Text at least this far from its background reads well.
constexpr double kContrasteMinimo = 4.5;
// Darkens (light text) or lightens (dark text) the inactive highlight until
// the highlighted text reads on it: the marked row of a grid without focus.
void Asegurar_Contraste_Inactivo(QPalette &paleta);

}  // namespace Skins
