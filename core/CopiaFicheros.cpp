/*
 * Copies and deletes files and whole folder trees. Single-file copies, flat copies and deletions
 * go through TShellFileOp. The recursive folder copy walks the tree itself: Copiar_Arbol and
 * Copiar_Entrada call each other and share one TCopiaCarpeta, which holds the overwrite switch,
 * the parsed exclusion masks, the canonical target root and the folder that could not be made.
 * Reescribir_Fichero copies bytes through QFile so that the target is written in place.
 */
#include "core/CopiaFicheros.h"

#include "core/Ficheros.h"
#include "core/Rutas.h"
#include "core/ShellFileOp.h"
#include "core/Textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Returns absolute paths for TShellFileOp::AddFiles. The list is empty when nothing matches, which
// Borrar_Ficheros checks.
QStringList Rutas_Ficheros(const QString &carpeta, const QString &mascara)
{
    QStringList rutas;
    for (const QFileInfo &entrada : Entradas_Carpeta(carpeta, mascara, false))
        rutas << entrada.absoluteFilePath();
    return rutas;
}

// Only the bare entry name is tested, so a mask excludes files and folders alike at any depth.
// Empty masks are skipped.
bool Excluido(const QString &nombre, const QStringList &exclusiones)
{
    for (const QString &mascara : exclusiones) {
        if (!mascara.isEmpty() && Coincide_Mascara(nombre, mascara))
            return true;
    }
    return false;
}

// One instance serves every level of the recursion, so a failure deep in the tree is still visible
// to Copiar_Carpeta.
struct TCopiaCarpeta {
    bool sobrescribir;
    QStringList exclusiones;
    QString raizDestino;    // canonical; never copied into itself when it lies inside the source
    QString carpetaFallida; // a target folder that could not be made
};

bool Copiar_Entrada(const QFileInfo &entrada, const QString &objetivo, TCopiaCarpeta &copia);

bool Copiar_Arbol(const QString &origen, const QString &destino, const QString &mascara, TCopiaCarpeta &copia)
{
    // mkpath also succeeds when the folder already exists. The failed folder is recorded so that
    // Copiar_Carpeta can name it in the error text.
    if (!QDir().mkpath(destino)) {
        copia.carpetaFallida = destino;
        return false;
    }
    for (const QFileInfo &entrada : Entradas_Carpeta(origen, mascara, true)) {
        // Skipping the canonical target root stops a target that lies inside the source from being
        // copied into itself without end.
        if (Excluido(entrada.fileName(), copia.exclusiones) || entrada.canonicalFilePath() == copia.raizDestino)
            continue;
        // The first failure ends the whole walk. Entries already copied stay in place.
        if (!Copiar_Entrada(entrada, Unir_Ruta(destino, entrada.fileName()), copia))
            return false;
    }
    return true;
}

bool Copiar_Entrada(const QFileInfo &entrada, const QString &objetivo, TCopiaCarpeta &copia)
{
    // A dangling link at the target also counts as existing, because QFileInfo::exists follows the
    // link and reports false for it.
    const bool existe = QFileInfo::exists(objetivo) || QFileInfo(objetivo).isSymLink();
    // A folder link is recreated as a link to the same target. An existing target counts as
    // success.
    if (entrada.isSymLink() && entrada.isDir()) // the link itself, so a loop is not followed
        return existe || QFile::link(entrada.symLinkTarget(), objetivo);
    if (entrada.isDir())
        return Copiar_Arbol(entrada.filePath(), objetivo, QStringLiteral("*.*"), copia);
    // An existing file that may not be replaced is skipped and still counts as success.
    if (existe && !copia.sobrescribir)
        return true;
    return TShellFileOp::CopiarFichero(entrada.filePath(), objetivo);
}

} // namespace

// The canonical comparison below catches the same file reached through another path or a link.
// With no callback, an existing target is overwritten without asking.
bool Copiar_Fichero(const QString &origen, const QString &destino, const TPreguntaSobrescribir &preguntar)
{
    if (Mismo_Fichero(origen, destino))
        return false;
    const QFileInfo objetivo(destino);
    if (objetivo.exists()) {
        if (objetivo.canonicalFilePath() == QFileInfo(origen).canonicalFilePath())
            return false;
        if (preguntar
            && !preguntar(QStringLiteral("The file already exists:\r%1\r\rDo you want to overwrite it?").arg(destino)))
            return false;
    }
    return TShellFileOp::CopiarFichero(origen, destino);
}

// ReadWrite opens the target without truncating it and creates it if it is missing. The file is
// therefore never emptied before the new bytes are written.
bool Reescribir_Fichero(const QString &origen, const QString &destino)
{
    QFile fuente(origen);
    QFile objetivo(destino);
    if (!fuente.open(QIODevice::ReadOnly) || !objetivo.open(QIODevice::ReadWrite))
        return false;
    while (!fuente.atEnd()) {
        const QByteArray bloque = fuente.read(1 << 20);
        // An empty read before atEnd means the read failed.
        if (bloque.isEmpty() || objetivo.write(bloque) != bloque.size())
            return false;
    }
    // resize cuts off the tail left over from a longer old target. For example, a 10-byte source
    // written over a 30-byte target leaves 10 bytes.
    return objetivo.resize(fuente.size()) && objetivo.flush();
}

bool Copiar_Ficheros(const QString &carpeta, const QString &mascara, const QString &destino)
{
    TShellFileOp operacion;
    operacion.NoConfirmation = true;
    operacion.AddFiles(Rutas_Ficheros(carpeta, mascara));
    return operacion.CopyTo(destino);
}

bool Copiar_Carpeta(const QString &origen, const QString &destino, const QString &mascara, bool sobrescribir,
                    const QString &exclusiones, QString &error)
{
    // Copying a folder onto itself has nothing to do and counts as success.
    if (Mismo_Fichero(origen, destino))
        return true;
    TCopiaCarpeta copia{sobrescribir, {}, {}, {}};
    Separar_Lista(exclusiones, copia.exclusiones);
    // The target must exist for canonicalFilePath to resolve it. If mkpath fails here, raizDestino
    // stays empty and Copiar_Arbol fails again, this time recording carpetaFallida.
    if (QDir().mkpath(destino))
        copia.raizDestino = QFileInfo(destino).canonicalFilePath();
    if (Copiar_Arbol(origen, destino, mascara, copia))
        return true;
    // A recorded folder means a creation failure; otherwise the error is a copy failure.
    error = copia.carpetaFallida.isEmpty()
            ? QStringLiteral("An error has occurred while copying files from the first folder to the second "
                             "folder:\r\r%1\r\r%2").arg(origen, destino)
            : QStringLiteral("This folder could not be created:\r\r%1").arg(copia.carpetaFallida);
    return false;
}

bool Borrar_Ficheros(const QString &carpeta, const QString &mascara)
{
    // When nothing matches, no shell operation is started.
    const QStringList rutas = Rutas_Ficheros(carpeta, mascara);
    if (rutas.isEmpty())
        return true;
    TShellFileOp operacion;
    operacion.NoConfirmation = true;
    operacion.AddFiles(rutas);
    return operacion.Delete();
}
