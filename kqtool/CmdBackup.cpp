// kqtool backup DATAFOLDER FOLDER / kqtool restore ARCHIVE DATAFOLDER: what the
// backup and restore windows do, without a window (for scheduled backups).
// KQ_PASSWORD gives the access password a restore opens the tables with.

#include "Comando.h"
#include "ErroresBackup.h"
#include "InterfazKqtool.h"

#include "core/ConstantesPrograma.h"
#include "data/ActualizarDatos.h"
#include "data/ComprobadorAccesoBd.h"
#include "data/CopiaSeguridad.h"
#include "formats/archive/backup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// The messages use "\r" for line breaks, as the dialogs do.
QString linea(const QString &texto)
{
    // Works on a copy, since the argument is const, turning each "\r" into a newline for the
    // terminal.
    return QString(texto).replace(u'\r', u'\n');
}

// The administration program's archives: its own name, the highest level.
struct TPrograma {
    QString nombre;
    TCompressionLevel nivel;
};

TPrograma programa(bool admin)
{
    // Administrator backups use the administrator title and clMax; all others use the product name
    // and clNone, so they are stored without compression.
    return admin ? TPrograma{Titulo_Administrador(), clMax} : TPrograma{Nombre_Producto(), clNone};
}

bool separar_opcion(QStringList &args, const QString &opcion)
{
    // Removes every occurrence and reports whether there was one, so a flag may appear anywhere
    // and more than once without counting as a positional.
    return args.removeAll(opcion) > 0;
}

int hacer_backup(const QStringList &argumentos)
{
    QStringList args = argumentos;
    const bool admin = separar_opcion(args, QStringLiteral("--admin"));
    const bool sinFecha = separar_opcion(args, QStringLiteral("--no-date"));
    // --admin and --no-date cannot be combined; after the flags are removed exactly a data folder
    // and a target folder must remain.
    if (args.size() != 2 || (admin && sinFecha)) {
        errores() << "usage: kqtool backup DATAFOLDER FOLDER [--admin | --no-date]\n";
        return 2;
    }
    const QString datos = args[0], carpeta = args[1].trimmed();
    // A missing target folder is created with its parents; only a folder that still cannot be made
    // stops the backup.
    if (!QDir(carpeta).exists() && !QDir().mkpath(carpeta)) {
        errores() << linea(QStringLiteral("The following directory can not be created:\r\r%1").arg(carpeta)) << '\n';
        return 1;
    }
    const TPrograma p = programa(admin);
    // The file name carries the program name and version label and, unless --no-date was given,
    // the date.
    const QString archivo = Ruta_Fichero_Backup(carpeta, Nombre_Fichero_Backup(p.nombre, Etiqueta_Version(), !sinFecha));
    TBackupFile b;
    Informar_Errores_Backup(b);
    b.setCompressionLevel(p.nivel);
    b.setBackupMode(bmAll);
    b.setRestoreMode(rmAll);
    // The title is built from the archive path and the current program key, and it is what a
    // restore later reads to decide whether the archive belongs here.
    b.setBackupTitle(Titulo_Backup(archivo, Clave_Programa_Actual()));
    b.setMaxSize(MaxSize_Para_Carpeta(carpeta));
    if (!b.Backup(Lista_Ficheros_Datos(datos), archivo)) {
        errores() << linea(QStringLiteral("The backup has not been completed.")) << '\n';
        return 1;
    }
    salida() << archivo << '\n' << "The backup operation has finished successfully\n";
    return 0;
}

int restaurar(const QStringList &argumentos)
{
    QStringList args = argumentos;
    const bool admin = separar_opcion(args, QStringLiteral("--admin"));
    if (args.size() != 2) {
        errores() << "usage: kqtool restore ARCHIVE DATAFOLDER [--admin]\n";
        return 2;
    }
    const QString archivo = args[0], datos = args[1];
    if (!QFileInfo(archivo).isFile()) {
        errores() << "The backup file does no exist\n";
        return 1;
    }
    TBackupFile b;
    Informar_Errores_Backup(b);
    // The title is deciphered with the same program key the backup used; ReadInfo returns bytes
    // even on failure, so LastError is checked afterwards.
    const QString titulo = Descifrar_Titulo(b.ReadInfo(archivo), Clave_Programa_Actual());
    if (b.LastError() != 0)
        return 1;
    // Without --admin only this product's archives are accepted; with it, an archive of any
    // program is.
    const bool propio = admin ? Es_Backup_De_Algun_Programa(titulo) : Es_Backup_Del_Programa(titulo, Nombre_Producto());
    if (!propio) {
        errores() << "The selected file is not a backup of this program\n";
        return 1;
    }
    // While interfaz lives it is the data layer's interface, so errors raised during the structure
    // update below set its flag.
    TInterfazKqtool interfaz;
    // The temporary folder is deleted when the function returns; its "Temp" path is handed to the
    // access check and to the structure update.
    QTemporaryDir temp;
    const QString carpetaTemp = temp.filePath(QStringLiteral("Temp"));
    TComprobadorAccesoBd comprobador;
    const bool acceso = admin ? Acceso_Backup_Admin(titulo) : Comprobar_Acceso_Backup(archivo, carpetaTemp, &comprobador);
    if (!acceso) {
        errores() << "Access to the selected backup is not granted\n";
        return 1;
    }
    if (!Restaurar_Carpeta_Datos(b, archivo, datos, Nombres_Ficheros_Tablas())) {
        errores() << "An error has been found while restoring the backup\n";
        return 1;
    }
    // After a normal restore the table structures are brought up to date; any error reported
    // through interfaz turns the status into 1.
    if (!admin) {
        TActualizarDatos(carpetaTemp).ActualizarEstructuraDatos(datos, false, true);
        if (interfaz.Hubo_Errores())
            return 1;
    }
    salida() << "The restore operation has finished successfully\n";
    return 0;
}

const RegistroComando registroBackup({QStringLiteral("backup"), QStringLiteral("DATAFOLDER FOLDER [--admin | --no-date]"), hacer_backup});
const RegistroComando registroRestore({QStringLiteral("restore"), QStringLiteral("ARCHIVE DATAFOLDER [--admin]"), restaurar});
}
