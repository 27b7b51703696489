#pragma once
// Display values the widgets read at run time (focus and highlight colours, clock,
// date format, toolbar gradient). The program fills them from its settings at start;
// until then they hold the settings' defaults.

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>

struct TOpcionesVisuales
{
    QColor ColorCamposConFoco{0xFF, 0xFF, 0xE0};   // 0xFFFFE0 in 0x00BBGGRR
    QColor ColorTextoResaltado{0x00, 0x00, 0x80};  // navy
    bool BarrasDegradadas = true;
    bool fHora12 = false;
    QString TextoAM = QStringLiteral("AM");
    QString TextoPM = QStringLiteral("PM");
    QString FormatoFechaCorta = QStringLiteral("dd/MM/yyyy");
    // The program's long date text; empty until the program installs its own.
    std::function<QString(const QDate &)> TextoFechaLarga;
};

// The one record of display values for the run.
TOpcionesVisuales &Opciones_Visuales();

// A colour stored as 0x00BBGGRR.
QColor Color_Bgr(quint32 valor);
