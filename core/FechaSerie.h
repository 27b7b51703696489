#pragma once

#include <QDateTime>

// Stored dates: a floating-point count of days since 30 December 1899 (the
// whole part) plus the time of day (the fraction). Before that day the whole
// part is negative and the fraction still counts forwards from midnight, so
// -1.25 is 29 December 1899 at 06:00.

// Local date and time of a day count; times are rounded to the millisecond.
QDateTime Serie_A_Fecha(double serie);

double Fecha_A_Serie(const QDateTime &fecha);
