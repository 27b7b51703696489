#pragma once

#include <QRect>

// Window placement rules as pure functions over a window's outer rectangle
// and its monitor's rectangle; widgets/VentanaGeometria applies them to windows.

// percent >= 100 fills the monitor; 1..99 sizes to that share of the monitor
// and centres; 0 (or less) keeps the size, cut to the monitor, and centres.
QRect Rect_Centrado(const QRect &ventana, const QRect &monitor, int porcentaje);

// Wholly inside the monitor (one pixel of slack at the bottom and right).
bool Rect_Dentro_Monitor(const QRect &ventana, const QRect &monitor);

// Enough of the window on the monitor to reach its title bar: the top on the
// monitor at least 50 pixels above its bottom, and 50 pixels across.
bool Rect_Accesible(const QRect &ventana, const QRect &monitor);

// A main window outside its monitor moved inside when it fits, else centred.
QRect Rect_Ajustado_Principal(const QRect &ventana, const QRect &monitor);
