/*
 * Converts stored day counts to and from QDateTime. The whole days count from 30 December 1899,
 * and the fraction is the time of day in milliseconds.
 */
#include "core/FechaSerie.h"

#include <cmath>

namespace {
constexpr qint64 MsDia = 86'400'000;

QDate Origen()
{
    return QDate(1899, 12, 30);
}
}

QDateTime Serie_A_Fecha(double serie)
{
    const double dias = std::trunc(serie);
    // Using fabs makes a negative count still run forwards from midnight. For example, -1.25 gives
    // dia -1 and ms 21,600,000, which is 29 December at 06:00.
    qint64 ms = std::llround(std::fabs(serie - dias) * MsDia);
    qint64 dia = qint64(dias);
    // For example, 0.9999999999 rounds to 86,400,000 ms, which becomes 00:00 of the following day.
    if (ms >= MsDia) {  // rounded up to the next midnight
        ms -= MsDia;
        ++dia;
    }
    return QDateTime(Origen().addDays(dia), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double Fecha_A_Serie(const QDateTime &fecha)
{
    const qint64 dias = Origen().daysTo(fecha.date());
    const double fraccion = double(fecha.time().msecsSinceStartOfDay()) / MsDia;
    // Before the origin the fraction is subtracted: 29 December at 06:00 gives -1 - 0.25 = -1.25.
    return dias >= 0 ? dias + fraccion : dias - fraccion;
}
