/*
 * Keeps the image viewer's zoom and placement arithmetic free of widget state. Zoom is a step
 * index from 1 to kPasos into a fixed table of percentages. Fitting and centring turn a picture
 * size and a panel size into a rectangle. Limitar clamps a pan offset, one axis at a time.
 */
#include "formats/image/ZoomImagen.h"

#include <cmath>

namespace {

constexpr int kPorcentajes[TZoomImagen::kPasos] = {5,   7,   10,  15,  20,  30,   50,   70,   100,
                                                    150, 200, 300, 500, 700, 1000, 2000, 5000, 10000};

int Limitar_Eje(int pos, int imagen, int panel)
{
    // Only an axis where the picture is larger than the panel is clamped; a picture 500 wide in a
    // panel 300 wide keeps its x between -200 and 0, so no gap opens at either edge.
    return imagen > panel ? qBound(panel - imagen, pos, 0) : pos;
}

} // namespace

int TZoomImagen::Paso(int indice)
{
    // The index is clamped first, so 0 gives 5 percent and 19 gives 10000, never an out-of-range
    // read.
    return kPorcentajes[qBound(1, indice, kPasos) - 1];
}

int TZoomImagen::Primer_Paso(double escala, bool aumentar)
{
    // Starting from 100 percent, zooming in gives step 10 (150) and zooming out gives step 8 (70);
    // an exact match is skipped, so a step always changes the scale.
    if (aumentar) {
        for (int i = 1; i <= kPasos; ++i)
            if (Paso(i) > escala)
                return i;
        return kPasos;
    }
    for (int i = kPasos; i >= 1; --i)
        if (Paso(i) < escala)
            return i;
    return 1;
}

QRect TZoomImagen::Proporcional(QSize imagen, QSize panel)
{
    if (imagen.isEmpty() || panel.isEmpty())
        return {};
    const double razon = double(imagen.width()) / imagen.height();
    const int a = int(std::lround(panel.width() / razon));
    // The picture takes the full panel width unless that would make it taller than the panel, in
    // which case the width comes from the panel height.
    const int ancho = panel.height() < a ? int(std::lround(razon * panel.height())) : panel.width();
    const int alto = std::min(panel.height(), a) - 1;
    return Centrado(QSize(ancho, std::max(1, alto)), panel);
}

QRect TZoomImagen::Centrado(QSize tamano, QSize panel)
{
    return QRect(QPoint((panel.width() - tamano.width()) / 2, (panel.height() - tamano.height()) / 2), tamano);
}

QPoint TZoomImagen::Limitar(QPoint posicion, QSize imagen, QSize panel)
{
    return {Limitar_Eje(posicion.x(), imagen.width(), panel.width()),
            Limitar_Eje(posicion.y(), imagen.height(), panel.height())};
}
