// Fuzzes the archive reader: any bytes as an archive, read by ReadInfo, the
// listing and a restore into a folder. Damage must end in an error, never in
// a crash or a file outside the target folder.

#include "core/backup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir &raiz()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kqfuzz-XXXXXX"));
    return dir;
}

// Everything under the root must be the archive, the empty working folder
// or inside the target.
void comprobar_dentro(const QString &base, const QString &archivo, const QString &destino)
{
    const QString trabajo = base + QStringLiteral("/cwd");
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f != archivo && f != trabajo && f != destino && !f.startsWith(destino + u'/'))
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tam)
{
    const QString base = raiz().path();
    // Relative writes land under the root too, where the check below sees them.
    static const bool enRaiz = QDir().mkpath(base + QStringLiteral("/cwd")) && QDir::setCurrent(base + QStringLiteral("/cwd"));
    if (!enRaiz)
        std::abort();
    const QString archivo = base + QStringLiteral("/f.bck");
    const QString destino = base + QStringLiteral("/destino");
    {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(datos), qint64(tam));
    }
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);

    TBackupFile b;
    b.OnError = [](TBackupFile *, int, const QString &) {};
    b.OnNeedDisk = [](TBackupFile *, quint16, bool &seguir) { seguir = false; };
    QStringList lista;
    b.ReadInfo(archivo, &lista);
    QList<TEntradaBackup> entradas;
    b.Leer_Contenido(archivo, entradas);
    b.setRestoreFullPath(tam > 0 && (datos[tam - 1] & 1));
    b.Restore(archivo, destino);
    comprobar_dentro(base, archivo, destino);
    return 0;
}
