/*
 * Helpers around backup archives of a data folder: archive names and paths, the files that go in,
 * the enciphered title that marks the program, and the restore. Comprobar_Acceso_Backup restores
 * only the BdPpal files into a scratch folder and tries to open them. Restaurar_Carpeta_Datos
 * restores into a copy of the data folder and swaps the copy in by two renames. The old folder is
 * kept as ".anterior" until the swap ends, and recuperar_intercambio puts it back at the next
 * restore if a swap stopped halfway.
 */
#include "data/CopiaSeguridad.h"

#include "core/Cifrado.h"
#include "core/Cp1252.h"
#include "core/Secretos.h"
#include "data/EstructuraBd.h"
#include "engine/FicherosTabla.h"
#include "formats/archive/backup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kPalabraBackup = QStringLiteral("Backup ");
constexpr qint32 kTamDisquete = 1440000;

bool copiar_fichero(const QFileInfo &origen, const QString &destino)
{
    // QFile::copy does not overwrite an existing destination. The copy is then reopened, since
    // setFileTime needs an open file, and given the source's modification time.
    if (!QFile::copy(origen.absoluteFilePath(), destino))
        return false;
    QFile copia(destino);
    return copia.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)
        && copia.setFileTime(origen.lastModified(), QFileDevice::FileModificationTime);
}

// A copy of the folder that keeps permissions and file dates, so the files
// the archive does not hold come back unchanged.
bool copiar_carpeta(const QString &origen, const QString &destino)
{
    // The first failing entry stops the whole copy and returns false, leaving a partial copy for
    // the caller to remove.
    if (!QDir().mkpath(destino) || !QFile::setPermissions(destino, QFileInfo(origen).permissions()))
        return false;
    const QDir dir(origen);
    for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString a = QDir(destino).filePath(e.fileName());
        // A link to a folder is handed to copiar_fichero rather than descended into.
        const bool bien = e.isDir() && !e.isSymLink() ? copiar_carpeta(e.absoluteFilePath(), a) : copiar_fichero(e, a);
        if (!bien)
            return false;
    }
    return true;
}

// A swap cut short leaves the data folder under its "previous" name: put it back.
// Gives files of the folder the spelling of their namesake in `nombres`.
bool dar_nombres_conocidos(const QString &carpeta, const QStringList &nombres)
{
    // A file is renamed only when its name differs from a known name in case alone and no file
    // already has the exact spelling. For example, "bdppal.dat" becomes "BdPpal.dat".
    QDir dir(carpeta);
    for (const QString &actual : dir.entryList(QDir::Files | QDir::Hidden)) {
        for (const QString &nombre : nombres) {
            if (actual != nombre && actual.compare(nombre, Qt::CaseInsensitive) == 0 && !dir.exists(nombre)
                && !dir.rename(actual, nombre))
                return false;
        }
    }
    return true;
}

void recuperar_intercambio(const QString &datos, const QString &anterior)
{
    // This holds only when the first rename of a swap ran and the second did not; the rename's
    // result is ignored.
    if (!QFileInfo::exists(datos) && QFileInfo(anterior).isDir())
        QDir().rename(anterior, datos);
}
}

QString Nombre_Fichero_Backup(const QString &nombrePrograma, const QString &version, bool conFecha, const QDate &fecha)
{
    // For example, program P at version 1.00 without a date gives "Backup P 1.00.bck". With
    // conFecha, a zero-padded year-month-day is inserted before the extension.
    QString nombre = Raiz_Nombre_Backup(nombrePrograma) + u' ' + version;
    if (conFecha)
        nombre += QString::asprintf(" %.4d-%.2d-%.2d", fecha.year(), fecha.month(), fecha.day());
    return nombre + QStringLiteral(".bck");
}

QString Raiz_Nombre_Backup(const QString &nombrePrograma)
{
    return kPalabraBackup + nombrePrograma;
}

QString Ruta_Fichero_Backup(const QString &carpeta, const QString &nombre)
{
    return QDir::cleanPath(QDir(carpeta.trimmed()).absoluteFilePath(nombre));
}

QStringList Lista_Ficheros_Datos(const QString &carpetaDatos)
{
    QDir dir(carpetaDatos);
    // Sorting by name without regard to case gives a fixed file order.
    dir.setNameFilters({QStringLiteral("BD*")}); // "BD*.*", where "*.*" also matches no extension
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList lista;
    for (const QFileInfo &e : dir.entryInfoList())
        lista << e.absoluteFilePath();
    return lista;
}

QStringList Nombres_Ficheros_Tablas()
{
    QStringList nombres;
    for (const DefTabla &t : Tablas_Bd())
        nombres << QFileInfo(FicherosTabla::Ruta_Tabla(QString(), t.nombre)).fileName();
    return nombres;
}

qint32 MaxSize_Para_Carpeta(const QString &carpeta)
{
    const QString c = carpeta.trimmed().toUpper();
    // For example, "a:\copias" is upper-cased to "A:\COPIAS" and gets 1440000. "C:\x" gets 0,
    // meaning a single volume.
    const bool disquete = c.size() >= 2 && c[1] == u':' && (c[0] == u'A' || c[0] == u'B');
    return disquete ? kTamDisquete : 0;
}

TClavePrograma Clave_Programa_Actual()
{
    // The key is fetched from TSecretos at each call, not when the pair is built.
    return {
        [](const QByteArray &t) { return Encriptar(t, TSecretos::Actuales().Clave_Programa()); },
        [](const QByteArray &t) { return Desencriptar(t, TSecretos::Actuales().Clave_Programa()); },
    };
}

QByteArray Titulo_Backup(const QString &archivo, const TClavePrograma &clave)
{
    // Only the file name is enciphered, never its folder.
    return clave.Cifrar(Texto_A_Cp1252(QFileInfo(archivo).fileName()));
}

QString Descifrar_Titulo(const QByteArray &titulo, const TClavePrograma &clave)
{
    return Cp1252_A_Texto(clave.Descifrar(titulo));
}

bool Es_Backup_Del_Programa(const QString &tituloDescifrado, const QString &nombrePrograma)
{
    // The stem may stand anywhere in the title.
    return tituloDescifrado.contains(Raiz_Nombre_Backup(nombrePrograma));
}

bool Es_Backup_De_Algun_Programa(const QString &tituloDescifrado)
{
    return tituloDescifrado.contains(kPalabraBackup);
}

bool Acceso_Backup_Admin(const QString &tituloDescifrado)
{
    return tituloDescifrado.endsWith(QStringLiteral(".bck"));
}

bool Backup_Anterior_Al_Ultimo(const QDateTime &ultimoBackup, const QString &archivo)
{
    // An invalid last-backup time never asks twice.
    return ultimoBackup.isValid() && ultimoBackup > QFileInfo(archivo).lastModified();
}

bool Comprobar_Acceso_Backup(const QString &archivo, const QString &carpetaTemp, TComprobadorAcceso *comprobador,
                             const QByteArray &candidata, const TNeedDiskEvent &pedirDisco)
{
    // Removal results are ignored; only a failure to recreate the folder ends the check.
    QDir(carpetaTemp).removeRecursively();
    if (!QDir().mkpath(carpetaTemp))
        return false;
    TBackupFile prueba;
    prueba.setCompressionLevel(clNone);
    prueba.setRestoreMode(rmAll);
    prueba.setRestoreFullPath(false);
    prueba.OnNeedDisk = pedirDisco;
    // Only members whose file name contains "BdPpal", in any case, are restored.
    prueba.OnRestoreFile = [](TBackupFile *, QString &nombre, qint32, bool &restaurar) {
        restaurar = QFileInfo(nombre).fileName().contains(QStringLiteral("BdPpal"), Qt::CaseInsensitive);
    };
    // Access needs a successful restore that processed at least one file, and then the
    // comprobador's approval when one is given.
    bool concedido = prueba.Restore(archivo, carpetaTemp) && prueba.FilesProcessed() > 0;
    if (concedido && comprobador)
        concedido = comprobador->Abre_BdPpal(carpetaTemp, candidata);
    QDir(carpetaTemp).removeRecursively();
    return concedido;
}

bool Restaurar_Carpeta_Datos(TBackupFile &backup, const QString &archivo, const QString &carpetaDatos,
                             const QStringList &nombresFicheros)
{
    const QString datos = QDir::cleanPath(QFileInfo(carpetaDatos).absoluteFilePath());
    const QString provisional = datos + QStringLiteral(".restaurando");
    const QString anterior = datos + QStringLiteral(".anterior");
    // A swap that stopped halfway is undone before the scratch folders of an earlier attempt are
    // removed.
    recuperar_intercambio(datos, anterior);
    QDir(provisional).removeRecursively();
    QDir(anterior).removeRecursively();

    backup.setRestoreMode(rmAll);
    backup.setRestoreFullPath(false);
    // The steps run in order and stop at the first failure: the data folder must exist, then be
    // copied, then have the archive restored over the copy, then have names respelled. Up to here
    // the data folder itself is untouched.
    const bool restaurado = QFileInfo(datos).isDir() && copiar_carpeta(datos, provisional)
        && backup.Restore(archivo, provisional) && dar_nombres_conocidos(provisional, nombresFicheros);
    if (!restaurado) {
        QDir(provisional).removeRecursively();
        return false;
    }
    QDir raiz;
    // The first rename moves the live folder aside. If the second fails, the old folder is renamed
    // back.
    if (!raiz.rename(datos, anterior)) {
        QDir(provisional).removeRecursively();
        return false;
    }
    if (!raiz.rename(provisional, datos)) {
        raiz.rename(anterior, datos);
        QDir(provisional).removeRecursively();
        return false;
    }
    // The old folder is deleted only once the new one is in place.
    QDir(anterior).removeRecursively();
    return true;
}
