#pragma once

#include <QRect>

class QScreen;
class QWidget;

// The placement rules of core/Geometria applied to windows. A window's
// rectangle is its outer frame; its monitor is the screen it is on.

// The first monitor marked primary, else the first one.
QScreen *Monitor_Principal();
// The width of the monitor of the active window, or of the first monitor.
int Ancho_Pantalla();
// The window's monitor, or the main one when there is no window.
QRect Rect_Monitor(const QWidget *ventana);

// Made normal, then sized and centred by Rect_Centrado.
void Centrar_Ventana(QWidget *ventana, int porcentaje);
bool Ventana_Dentro_Monitor(const QWidget *ventana);
bool Ventana_Accesible(const QWidget *ventana);
// A visible window in the normal state, brought inside its monitor.
void Ajustar_Ventana_Principal(QWidget *ventana);
