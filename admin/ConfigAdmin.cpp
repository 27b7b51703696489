/*
 * Reads and writes the settings record as its raw 285 bytes, with the last-backup date kept as a
 * day count.
 */
#include "admin/ConfigAdmin.h"

#include "core/ConvencionesFecha.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

TConfigAdmin::Lectura TConfigAdmin::Leer(const QString &fichero)
{
    // Reset first, so any early return leaves the zeroed defaults rather than values from an
    // earlier file.
    reg = TRegConfigAdmin{};
    QFile f(fichero);
    if (!f.exists())
        return Lectura::NoExiste;
    if (!f.open(QIODevice::ReadOnly))
        return Lectura::Error;
    const QByteArray datos = f.readAll();
    // Only a file of exactly the record's size is accepted; a shorter or longer one is an error.
    if (datos.size() != qsizetype(sizeof(TRegConfigAdmin)))
        return Lectura::Error;
    std::memcpy(static_cast<void *>(&reg), datos.constData(), sizeof(TRegConfigAdmin));
    return Lectura::Correcta;
}

bool TConfigAdmin::Escribir(const QString &fichero) const
{
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(reinterpret_cast<const char *>(&reg), sizeof(TRegConfigAdmin));
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds.
    return f.commit();
}

QDateTime TConfigAdmin::Ultimo_Backup() const
{
    const double dias = reg.FechaUltimoBackup;
    // A zero day count means no backup yet and yields an invalid QDateTime.
    return dias == 0 ? QDateTime() : Dias_A_FechaHora(dias);
}

void TConfigAdmin::Poner_Ultimo_Backup(const QDateTime &momento)
{
    reg.FechaUltimoBackup = FechaHora_A_Dias(momento);
}
