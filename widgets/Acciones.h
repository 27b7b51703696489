#pragma once
// A window's named action: object name (found with findChild), text, an icon
// of the theme and what it does.

#include <QString>

#include <functional>

class QAction;
class QObject;

QAction *Crear_Accion(QObject *padre, const char *nombre, const QString &texto, const QString &icono,
                      std::function<void()> accion);
