/*
 * Creates a QAction owned by padre and named for findChild. Its triggered signal runs the given
 * function with padre as context, so the connection ends when padre is destroyed.
 */
#include "widgets/Acciones.h"

#include <QAction>
#include <QIcon>

QAction *Crear_Accion(QObject *padre, const char *nombre, const QString &texto, const QString &icono,
                      std::function<void()> accion)
{
    auto *a = new QAction(QIcon::fromTheme(icono), texto, padre);
    a->setObjectName(QLatin1String(nombre));
    QObject::connect(a, &QAction::triggered, padre, [accion = std::move(accion)] { accion(); });
    return a;
}
