#pragma once
// Display values the widgets read at run time (focus and highlight colours, toolbar
// gradient, AM/PM texts). The program copies them from its display settings at start
// and after the options change; until then they hold the settings' defaults.

#include "core/Color.h"

#include <QColor>
#include <QString>

struct TOpcionesPantalla;

struct TOpcionesVisuales
{
    QColor ColorCamposConFoco{0xFF, 0xFF, 0xE0};
    QColor ColorTextoResaltado{0x00, 0x00, 0x80};  // navy
    bool BarrasDegradadas = true;
    QString TextoAM = QStringLiteral("AM");
    QString TextoPM = QStringLiteral("PM");
};

// The one record of display values for the run.
TOpcionesVisuales &Opciones_Visuales();
void Tomar_Opciones_Pantalla(const TOpcionesPantalla &pantalla);

QColor Color_Qt(TColor color);
