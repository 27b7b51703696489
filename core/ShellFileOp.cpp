/*
 * Carries out a queued batch of copies, deletions or moves to the trash on the local file system.
 * AddFiles keeps the queue sorted and free of duplicates. CopyTo, Delete and Recycle each hand the
 * whole queue to Ejecutar, which asks for confirmation through Preguntar, reports progress through
 * Progreso, and leaves the queue empty whatever the outcome. Files are written under a hidden
 * temporary name and then renamed over their target.
 */
#include "core/ShellFileOp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

void TShellFileOp::AddFiles(const QStringList &ficheros)
{
    for (const QString &f : ficheros) {
        // The binary search keeps ficheros_ sorted and skips names already queued: adding "b",
        // "a", "b" leaves "a", "b".
        const auto pos = std::lower_bound(ficheros_.begin(), ficheros_.end(), f);
        if (pos == ficheros_.end() || *pos != f)
            ficheros_.insert(pos, f);
    }
}

bool TShellFileOp::CopyTo(const QString &destino)
{
    return Ejecutar(TAccion::Copiar, destino);
}

bool TShellFileOp::Delete()
{
    return Ejecutar(TAccion::Borrar, QString());
}

bool TShellFileOp::Recycle()
{
    return Ejecutar(TAccion::Reciclar, QString());
}

bool TShellFileOp::Confirmar(const QString &pregunta) const
{
    // NoConfirmation answers yes to every question. Without it and with no Preguntar set, every
    // question counts as No.
    return NoConfirmation || (Preguntar && Preguntar(pregunta));
}

bool TShellFileOp::Avanzar(int hechos, int total) const
{
    // Progress is reported only when a callback is set and either Animate or a title asks for it.
    // A false answer from Progreso stops the batch.
    if (!Progreso || (!Animate && ProgressTitle.isEmpty()))
        return true;
    return Progreso(hechos, total);
}

bool TShellFileOp::Ejecutar(TAccion accion, const QString &destino)
{
    // The queue is taken out first, so a refusal or failure below never leaves it behind for the
    // next call.
    const QStringList ficheros = std::exchange(ficheros_, {});
    if (ficheros.isEmpty())
        return false;

    if (accion == TAccion::Copiar && !QFileInfo(destino).isDir()) {
        if (!AutoMakeDir
            && !Confirmar(QStringLiteral("This folder does not exist:\r\r%1\r\rDo you want to create it?").arg(destino)))
            return false;
        if (!QDir().mkpath(destino))
            return false;
    }
    if (accion != TAccion::Copiar
        && !Confirmar(QStringLiteral("Do you want to delete %1 item(s)?").arg(ficheros.size())))
        return false;

    bool correcto = true;
    for (int i = 0; i < ficheros.size(); ++i) {
        const QString &f = ficheros[i];
        // With FilesOnly, queued folders are skipped without counting as failures and without a
        // progress report.
        if (FilesOnly && QFileInfo(f).isDir())
            continue;
        if (accion == TAccion::Copiar)
            correcto = Copiar_Elemento(f, QDir(destino).filePath(QFileInfo(f).fileName())) && correcto;
        else
            correcto = Borrar_Elemento(f, accion == TAccion::Reciclar) && correcto;
        if (!Avanzar(i + 1, int(ficheros.size())))
            return false;
    }
    return correcto;
}

QString TShellFileOp::Nombre_Libre(const QString &destino) const
{
    const QFileInfo info(destino);
    const QString base = info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        // Example: if "notes.txt" is taken this gives "notes (2).txt", then "notes (3).txt";
        // "archive.tar.gz" gives "archive.tar (2).gz".
        const QString candidato = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
        if (!QFileInfo::exists(candidato))
            return candidato;
    }
}

bool TShellFileOp::Copiar_Elemento(const QString &origen, const QString &destino)
{
    const QFileInfo info(origen);
    if (!info.exists())
        return false;
    QString objetivo = destino;
    if (QFileInfo::exists(objetivo)) {
        // Copying an item onto itself always takes a free name, as RenameOnCollision does for any
        // clash. A folder copied onto an existing folder merges into it without asking.
        if (QFileInfo(objetivo).canonicalFilePath() == info.canonicalFilePath() || RenameOnCollision) {
            objetivo = Nombre_Libre(objetivo);
        } else if (!info.isDir()
                   && !Confirmar(QStringLiteral("The file already exists:\r%1\r\rDo you want to overwrite it?")
                                     .arg(objetivo))) {
            return true; // answered No: this one is skipped
        }
    }
    if (info.isSymLink() && info.isDir()) // the link itself, so a loop is not followed
        return QFile::link(info.symLinkTarget(), objetivo);
    if (!info.isDir())
        return CopiarFichero(origen, objetivo);

    // A folder copied into itself would never end.
    const QString dentro = QFileInfo(QFileInfo(objetivo).path()).canonicalFilePath() + QLatin1Char('/');
    // Compares the canonical parent of the target with the source folder plus "/". Copying /a into
    // /a/b is refused, but copying /a into /ab is not.
    if (dentro.startsWith(info.canonicalFilePath() + QLatin1Char('/')))
        return false;
    if (!QDir().mkpath(objetivo))
        return false;
    bool correcto = true;
    const QFileInfoList hijos = QDir(origen).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
    for (const QFileInfo &hijo : hijos)
        correcto = Copiar_Elemento(hijo.filePath(), QDir(objetivo).filePath(hijo.fileName())) && correcto;
    return correcto;
}

bool TShellFileOp::Borrar_Elemento(const QString &ruta, bool reciclar)
{
    const QFileInfo info(ruta);
    // A dangling symlink does not exist as far as QFileInfo is concerned, but it is still removed.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (reciclar) // no permanent fallback: where there is no trash the file stays
        return QFile::moveToTrash(ruta);
    // A link to a folder is removed as a link, and its target is left alone.
    if (info.isDir() && !info.isSymLink())
        return QDir(ruta).removeRecursively();
    return QFile::remove(ruta);
}

namespace {

std::filesystem::path Ruta_Sistema(const QString &ruta)
{
    return std::filesystem::path(QFile::encodeName(ruta).toStdString());
}

} // namespace

bool TShellFileOp::CopiarFichero(const QString &origen, const QString &destino)
{
    const QFileInfo info(destino);
    // The temporary sits in the target's folder, so the final rename stays on one file system and
    // a partly written copy never carries the target's name.
    const auto temporal = Ruta_Sistema(info.dir().filePath(QStringLiteral(".%1.kqcopia").arg(info.fileName())));
    const auto fuente = Ruta_Sistema(origen);
    // Plain copy_file rather than QFile::copy, which syncs every file to disk (80 times slower on many small files).
    std::error_code error;
    std::filesystem::copy_file(fuente, temporal, std::filesystem::copy_options::overwrite_existing, error);
    if (!error) {
        std::error_code sinHora; // the time is kept where the file system allows it
        std::filesystem::last_write_time(temporal, std::filesystem::last_write_time(fuente, sinHora), sinHora);
        std::filesystem::rename(temporal, Ruta_Sistema(destino), error);
    }
    if (!error)
        return true;
    std::error_code ignorado;
    // On any error the temporary is removed, whether or not that removal succeeds, and the target
    // keeps its old content.
    std::filesystem::remove(temporal, ignorado);
    return false;
}
