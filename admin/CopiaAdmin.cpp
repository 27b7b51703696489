/*
 * Makes and restores data backups by driving the server through the admin client and packing or
 * unpacking its data folder with TBackupFile. A backup asks the server to export before packing. A
 * restore checks the archive's title and access, unpacks, and only then asks the server to import.
 */
#include "admin/CopiaAdmin.h"

#include "core/ConstantesPrograma.h"
#include "core/Excepciones.h"
#include "data/CopiaSeguridad.h"
#include "data/EstructuraBd.h"
#include "engine/FicherosTabla.h"
#include "formats/archive/backup.h"
#include "server/ClienteAdmin.h"

#include <QFileInfo>

namespace CopiaAdmin {
namespace {

const QString VersionAdmin = QStringLiteral("1.00");

// The stored spelling of every table file, for the lower-case names an archive keeps.
QStringList Nombres_Ficheros()
{
    // The key file comes first, then the file name of each table; an empty folder leaves
    // Ruta_Tabla's path as just the name.
    QStringList nombres{QStringLiteral("BdRedClaves.dat")};
    for (const DefTabla &t : Tablas_Bd())
        nombres << QFileInfo(FicherosTabla::Ruta_Tabla(QString(), t.nombre)).fileName();
    return nombres;
}

QString Error_Archivo(const TBackupFile &b, const QString &texto)
{
    // When the archive has an error of its own, its text follows the message after a blank line.
    return b.LastError() ? texto + QStringLiteral("\r\r") + TBackupFile::Texto_Error(b.LastError()) : texto;
}

} // namespace

QString Hacer_Copia(ClienteAdmin &cliente, const QString &carpetaDatos, const QString &carpetaDestino)
{
    // The export must finish before packing, since the archive takes the table files it leaves in
    // the data folder.
    cliente.Pedir(QStringLiteral("exportar"));
    const QString archivo =
        Ruta_Fichero_Backup(carpetaDestino, Nombre_Fichero_Backup(Titulo_Administrador(), VersionAdmin, true));
    TBackupFile b;
    b.setCompressionLevel(clMax);
    b.setBackupMode(bmAll);
    b.setRestoreMode(rmAll);
    b.setBackupTitle(Titulo_Backup(archivo, Clave_Programa_Actual()));
    b.setMaxSize(MaxSize_Para_Carpeta(carpetaDestino));
    if (!b.Backup(Lista_Ficheros_Datos(carpetaDatos), archivo))
        throw EKwe(Error_Archivo(b, QStringLiteral("The backup has not been completed.")));
    return archivo;
}

void Restaurar_Copia(ClienteAdmin &cliente, const QString &carpetaDatos, const QString &archivo)
{
    TBackupFile b;
    const QString titulo = Descifrar_Titulo(b.ReadInfo(archivo), Clave_Programa_Actual());
    // A read error, or a title that names no program's backup, is refused before access is
    // checked.
    if (b.LastError() != 0 || !Es_Backup_De_Algun_Programa(titulo))
        throw EKwe(QStringLiteral("The selected file is not a backup of this program"));
    if (!Acceso_Backup_Admin(titulo))
        throw EKwe(QStringLiteral("Access to the selected backup is not granted"));
    b.setRestoreMode(rmAll);
    b.setRestoreFullPath(false);
    if (!Restaurar_Carpeta_Datos(b, archivo, carpetaDatos, Nombres_Ficheros()))
        throw EKwe(Error_Archivo(b, QStringLiteral("An error has been found while restoring the backup")));
    // Import comes last, once the files are in the data folder.
    cliente.Pedir(QStringLiteral("importar"));
}

} // namespace CopiaAdmin
