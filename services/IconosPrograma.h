#pragma once

#include <QIcon>
#include <QString>

// The program's icons by action or component name: the Breeze icon theme,
// found on any desktop, and the program's own drawings for what it lacks.
namespace IconosPrograma {

// An empty icon for a name the program does not know.
QIcon Icono(const QString &nombre);
// The names the program knows, for checks.
QStringList Nombres();

}  // namespace IconosPrograma
