#pragma once

#include <QIcon>
#include <QString>

// The program's action and module icons, drawn once and shared.
namespace IconosPrograma {

QIcon Icono(const QString &nombre);

}  // namespace IconosPrograma
