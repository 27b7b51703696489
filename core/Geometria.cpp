/*
 * Rectangle arithmetic for placing windows on a monitor. Rect_Ajustado_Principal keeps a window
 * that Rect_Dentro_Monitor accepts, centres one larger than the monitor through Rect_Centrado, and
 * otherwise slides it inside. The edge helpers below give the first pixel past each edge.
 */
#include "core/Geometria.h"

#include <algorithm>

// Edges follow the exclusive convention: right = x + width, bottom = y + height.
namespace {

int Derecha(const QRect &r)
{
    return r.x() + r.width();
}

int Abajo(const QRect &r)
{
    return r.y() + r.height();
}

QRect Centrar_Tamano(const QSize &tamano, const QRect &monitor)
{
    // Monitor (0,0,1920,1080) and size 1000x800 give x 460, y 140. A size larger than the monitor
    // would give negative offsets, so callers bound the size first.
    return QRect(monitor.x() + (monitor.width() - tamano.width()) / 2,
                 monitor.y() + (monitor.height() - tamano.height()) / 2, tamano.width(), tamano.height());
}

} // namespace

QRect Rect_Centrado(const QRect &ventana, const QRect &monitor, int porcentaje)
{
    if (porcentaje >= 100)
        return monitor;
    if (porcentaje >= 1)
        return Centrar_Tamano(QSize(monitor.width() * porcentaje / 100, monitor.height() * porcentaje / 100),
                              monitor);
    // boundedTo cuts width and height separately, so only the dimension that overflows shrinks.
    return Centrar_Tamano(ventana.size().boundedTo(monitor.size()), monitor);
}

bool Rect_Dentro_Monitor(const QRect &ventana, const QRect &monitor)
{
    return ventana.y() >= monitor.y() && Abajo(ventana) - 1 <= Abajo(monitor)
        && ventana.x() >= monitor.x() && Derecha(ventana) - 1 <= Derecha(monitor);
}

bool Rect_Accesible(const QRect &ventana, const QRect &monitor)
{
    // The top must lie between the monitor's top and 50 pixels above its bottom. At least 50
    // pixels of the window must overlap horizontally, from either side.
    return ventana.y() >= monitor.y() && ventana.y() <= Abajo(monitor) - 50
        && Derecha(ventana) >= monitor.x() + 50 && ventana.x() <= Derecha(monitor) - 50;
}

QRect Rect_Ajustado_Principal(const QRect &ventana, const QRect &monitor)
{
    if (Rect_Dentro_Monitor(ventana, monitor))
        return ventana;
    // Larger in either dimension cannot be slid inside, so it is centred at its size cut to the
    // monitor.
    if (ventana.width() > monitor.width() || ventana.height() > monitor.height())
        return Rect_Centrado(ventana, monitor, 0);
    QRect r = ventana;
    // The top-left corner is pulled inside first. Because the window fits, the later pushes back
    // from the bottom and right never move it out again. Monitor width 1920 and a window at x
    // 1500, width 600: its right edge is 2100, so it moves to 1320.
    r.moveTop(std::max(r.y(), monitor.y()));
    r.moveLeft(std::max(r.x(), monitor.x()));
    if (Abajo(r) > Abajo(monitor))
        r.moveTop(Abajo(monitor) - r.height());
    if (Derecha(r) > Derecha(monitor))
        r.moveLeft(Derecha(monitor) - r.width());
    return r;
}
