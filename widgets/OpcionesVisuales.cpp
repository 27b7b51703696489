/*
 * Keeps the run's one TOpcionesVisuales record in a function-local static and copies the focus
 * colour, highlight colour and gradient switch into it from the display settings.
 */
#include "widgets/OpcionesVisuales.h"

#include "core/OpcionesPantalla.h"

TOpcionesVisuales &Opciones_Visuales()
{
    static TOpcionesVisuales opciones;
    return opciones;
}

void Tomar_Opciones_Pantalla(const TOpcionesPantalla &pantalla)
{
    TOpcionesVisuales &op = Opciones_Visuales();
    op.ColorCamposConFoco = Color_Qt(pantalla.ColorCamposConFoco);
    op.ColorTextoResaltado = Color_Qt(pantalla.ColorTextoResaltado);
    op.BarrasDegradadas = pantalla.BarrasDegradadas;
}

QColor Color_Qt(TColor color)
{
    return QColor(Rojo_Color(color), Verde_Color(color), Azul_Color(color));
}
