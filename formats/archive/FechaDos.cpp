/*
 * Converts between QDateTime and the packed DOS date in local time, and reads or sets a file's
 * modification time through that form. Packing halves the seconds, so a date comes back at the
 * even second at or below it.
 */
#include "formats/archive/FechaDos.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

qint32 Fecha_A_Dos(const QDateTime &fecha)
{
    const QDateTime local = fecha.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // The form holds the years 1980 to 2107 only.
    if (d.year() < 1980)
        return (1 << 5 | 1) << 16;
    // Years after 2107 are clamped to field value 127; for example, 2024 gives 44.
    const int anio = std::min(d.year() - 1980, 127);
    const quint32 parteFecha = quint32(anio) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    const quint32 parteHora = quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2);
    return qint32(parteFecha << 16 | parteHora);
}

QDateTime Dos_A_Fecha(qint32 dos)
{
    const quint32 v = quint32(dos);
    const QDate d(int(v >> 25) + 1980, int(v >> 21 & 15), int(v >> 16 & 31));
    const QTime t(int(v >> 11 & 31), int(v >> 5 & 63), int(v & 31) * 2);
    // Out-of-range fields, such as month 0 or 13, hour 24 or a seconds field of 31 (62 s), give an
    // invalid date. Poner_Fecha_Dos_Fichero then fails.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

qint32 Fecha_Dos_Fichero(const QString &ruta)
{
    const QFileInfo info(ruta);
    if (!info.exists())
        return 0;
    return Fecha_A_Dos(info.lastModified());
}

bool Poner_Fecha_Dos_Fichero(const QString &ruta, qint32 dos)
{
    const QDateTime fecha = Dos_A_Fecha(dos);
    if (!fecha.isValid())
        return false;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    return f.setFileTime(fecha, QFileDevice::FileModificationTime);
}
