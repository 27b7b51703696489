#include "widgets/OpcionesVisuales.h"

TOpcionesVisuales &Opciones_Visuales()
{
    static TOpcionesVisuales opciones;
    return opciones;
}

QColor Color_Bgr(quint32 valor)
{
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}
