#pragma once
// The geometry of the image viewer: its zoom steps, the picture fitted to a
// panel with its proportions kept, and the limits of a panned picture.

#include <QRect>

class TZoomImagen {
public:
    static constexpr int kPasos = 18;
    // Percent of step 1 to 18.
    static int Paso(int indice);
    // The step zooming in from an unzoomed `escala` (percent): the first one
    // above it, at most 18; zooming out the first one below it, at least 1.
    static int Primer_Paso(double escala, bool aumentar);
    // One step on from `indice`, kept within 1 to 18.
    static int Siguiente_Paso(int indice, bool aumentar) { return qBound(1, indice + (aumentar ? 1 : -1), kPasos); }

    // The picture stretched into the panel with its proportions kept, centred.
    static QRect Proporcional(QSize imagen, QSize panel);
    // A rectangle of `tamano` centred in the panel.
    static QRect Centrado(QSize tamano, QSize panel);
    // A picture larger than the panel in a direction stays between
    // panel - picture and 0 there; a smaller one keeps its position.
    static QPoint Limitar(QPoint posicion, QSize imagen, QSize panel);
};
