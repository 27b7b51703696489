#pragma once

#include <QDateTime>

// File dates in the packed DOS form the archives store: the date in the high
// 16 bits (years since 1980, month, day), the time in the low 16 bits (hours,
// minutes, seconds / 2), in local time.
qint32 Fecha_A_Dos(const QDateTime &fecha);
QDateTime Dos_A_Fecha(qint32 dos);

// Last-write time of a file in the packed form; 0 when it cannot be read.
qint32 Fecha_Dos_Fichero(const QString &ruta);
bool Poner_Fecha_Dos_Fichero(const QString &ruta, qint32 dos);
