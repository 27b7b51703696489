#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The process-wide date and time conventions: "/" and ":" separators, day or
// month first, 12 or 24 hours, two-digit hours, the first day of the week, and
// the conversion to and from the stored day counts (days since 30 December
// 1899, the fraction being the time of day).
struct TConvencionesFecha {
    bool fMesPrimero = false;
    bool fHora12 = false;
    QString FormatoFechaCorta = QStringLiteral("dd/MM/yyyy"); // QDate::toString notation
    QString FormatoHoraCorta = QStringLiteral("HH:mm");       // QTime::toString notation
    QString FormatoHoraLarga = QStringLiteral("HH:mm");
    int PrimerDiaSemana = 1; // 0 Sunday .. 6 Saturday
};

// Derived from a locale's short formats and first day of the week.
TConvencionesFecha Convenciones_Desde_Locale(const QLocale &locale);
TConvencionesFecha Convenciones_Desde_Formatos(const QString &fechaCorta, const QString &horaCorta,
                                               int primerDiaQt);

// The conventions in force; taken from the system's locale on first use.
const TConvencionesFecha &Convenciones_Fecha();
void Fijar_Convenciones_Fecha(const TConvencionesFecha &convenciones);

// Stored day counts.
double FechaHora_A_Dias(const QDateTime &fecha);
QDateTime Dias_A_FechaHora(double dias);
