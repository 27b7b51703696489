/*
 * Runs one fuzz input through TBackupFile. It splits the input into volumes at each "KQVOL" mark,
 * writes the first volume as the archive, and writes later ones only when the reader asks for
 * their disk. After ReadInfo, Leer_Contenido and Restore, it walks base and reports whether every
 * entry lies in the allowed set. Volume files are removed before and after each read, so each read
 * must request them again.
 */
#include "EntradaFuzzBackup.h"

#include "formats/archive/backup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace {
const QByteArrayView kMarcaVolumen("KQVOL");

QList<QByteArray> volumenes(QByteArrayView datos)
{
    QList<QByteArray> lista;
    for (qsizetype desde = 0;;) {
        const qsizetype marca = datos.indexOf(kMarcaVolumen, desde);
        // With no mark, the whole input is one volume, and a trailing mark yields an empty last
        // volume. Disk k is vols[k-1].
        lista << datos.sliced(desde, (marca < 0 ? datos.size() : marca) - desde).toByteArray();
        if (marca < 0)
            return lista;
        desde = marca + kMarcaVolumen.size();
    }
}

bool escribir(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}
}

bool Probar_Entrada_Backup(QByteArrayView datos, const QString &base)
{
    const QString archivo = base + QStringLiteral("/f.bck");
    const QString destino = base + QStringLiteral("/destino");
    const QList<QByteArray> vols = volumenes(datos);
    QSet<QString> permitidos{archivo, base + QStringLiteral("/cwd")};
    for (int k = 2; k <= vols.size(); ++k)
        permitidos << Nombre_Volumen(archivo, k);
    const auto quitar_volumenes = [&] {
        for (int k = 2; k <= vols.size(); ++k)
            QFile::remove(Nombre_Volumen(archivo, k));
    };
    // Failing to write the archive says nothing about the reader, so the input counts as passed.
    if (!escribir(archivo, vols.first()))
        return true;
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);

    TBackupFile b;
    b.OnError = [](TBackupFile *, int, const QString &) {};
    b.OnWarning = [](TBackupFile *, const QString &) {};
    b.OnNeedDisk = [&](TBackupFile *, quint16 disco, bool &seguir) {
        // Only disks 2 to vols.size() are supplied. Any other number, or a failed write, sets
        // seguir to false.
        seguir = disco >= 2 && disco <= vols.size() && escribir(Nombre_Volumen(archivo, disco), vols[disco - 1]);
    };
    quitar_volumenes();
    QStringList lista;
    b.ReadInfo(archivo, &lista);
    quitar_volumenes();
    QList<TEntradaBackup> entradas;
    b.Leer_Contenido(archivo, entradas);
    quitar_volumenes();
    // The low bit of the last input byte chooses the path mode, so both restore modes are fuzzed.
    b.setRestoreFullPath(!datos.isEmpty() && (datos.back() & 1));
    b.Restore(archivo, destino);

    bool dentro = true;
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Allowed entries are the archive, the cwd folder itself, the volume names, destino and
        // anything under destino; a file inside cwd fails the check.
        dentro = dentro && (permitidos.contains(f) || f == destino || f.startsWith(destino + u'/'));
    }
    quitar_volumenes();
    return dentro;
}
