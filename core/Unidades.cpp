/*
 * Classifies the storage under a path. It climbs to the nearest existing ancestor and asks
 * QStorageInfo for the mounted device and file-system type. The type decides first; for a block
 * device, the disk's sysfs entries then decide between removable and fixed.
 */
#include "core/Unidades.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace {

QString Leer_Linea(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Keeps only the first line, trimmed; a file that cannot be opened gives an empty string.
    return QString::fromLatin1(f.readLine()).trimmed();
}

// The whole disk of a block device: a partition's parent folder, else itself.
QString Carpeta_Disco(const QString &carpetaDispositivo)
{
    const QString real = QFileInfo(carpetaDispositivo).canonicalFilePath();
    if (real.isEmpty())
        return QString();
    // A partition's sysfs folder holds a "partition" entry, so sdb1 resolves up to its disk's
    // folder, where the removable flag is kept.
    if (QFileInfo::exists(real + QStringLiteral("/partition")))
        return QFileInfo(real).path();
    return real;
}

} // namespace

TTipoUnidad Tipo_Unidad_Dispositivo(const QString &tipoSistemaFicheros, const QString &dispositivo,
                                    const QString &carpetaBloques)
{
    const QString tipo = tipoSistemaFicheros.toLower();
    if (tipo.isEmpty())
        return TTipoUnidad::Desconocida;
    static const QStringList remotos = QStringLiteral(
        "nfs nfs4 cifs smb smb3 smbfs ncpfs afs 9p ceph glusterfs fuse.glusterfs fuse.sshfs davfs fuse.davfs2")
        .split(QLatin1Char(' '));
    static const QStringList opticos{QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList memoria{QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    if (remotos.contains(tipo))
        return TTipoUnidad::Remota;
    if (opticos.contains(tipo))
        return TTipoUnidad::CdRom;
    if (memoria.contains(tipo))
        return TTipoUnidad::RamDisk;

    // With no device name, or a sysfs folder that cannot be resolved, the storage counts as fixed.
    const QString disco = dispositivo.isEmpty() ? QString() : Carpeta_Disco(carpetaBloques + QLatin1Char('/') + dispositivo);
    if (disco.isEmpty())
        return TTipoUnidad::Fija;
    // A resolved sysfs path that contains "/usb" counts as removable even when the removable flag
    // reads 0.
    if (Leer_Linea(disco + QStringLiteral("/removable")) == QLatin1String("1")
        || disco.contains(QLatin1String("/usb")))
        return TTipoUnidad::Extraible;
    return TTipoUnidad::Fija;
}

TTipoUnidad Tipo_Unidad(const QString &ruta)
{
    if (ruta.trimmed().isEmpty())
        return TTipoUnidad::Desconocida;
    QString existente = QFileInfo(ruta).absoluteFilePath();
    // Climbs parents until a path exists; the root is its own parent, which ends the loop when
    // nothing along the way exists.
    while (!QFileInfo::exists(existente) && existente != QFileInfo(existente).path())
        existente = QFileInfo(existente).path();
    const QStorageInfo almacen(existente);
    if (!almacen.isValid())
        return TTipoUnidad::Desconocida;
    const QString dispositivo = QString::fromLocal8Bit(almacen.device());
    // Symlinked device names are resolved first and only the final name is passed on, for example
    // sdb1; a device outside /dev passes no name.
    const QString nombre = dispositivo.startsWith(QLatin1String("/dev/"))
        ? QFileInfo(QFileInfo(dispositivo).canonicalFilePath()).fileName()
        : QString();
    return Tipo_Unidad_Dispositivo(QString::fromLatin1(almacen.fileSystemType()), nombre);
}

bool Unidad_Extraible(const QString &ruta)
{
    return Tipo_Unidad(ruta) == TTipoUnidad::Extraible;
}
