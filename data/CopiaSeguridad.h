#pragma once

#include "formats/archive/backup.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>


// The steps of making and restoring a backup of a data folder that need no
// window: archive names, the file list, the enciphered title and the checks a
// restore makes, and the restore that replaces the data folder as a whole.
// Both programs' windows and kqtool call them.

// The string cipher under the program key, as the title needs it.
struct TClavePrograma {
    std::function<QByteArray(const QByteArray &)> Cifrar;
    std::function<QByteArray(const QByteArray &)> Descifrar;
};

// Tries to open the diary table restored into a folder with the table
// passwords the program knows (the built-in default one, the current user's)
// and a candidate (may be empty). The engine provides it.
class TComprobadorAcceso {
public:
    virtual ~TComprobadorAcceso() = default;
    virtual bool Abre_BdPpal(const QString &carpeta, const QByteArray &candidata) = 0;
};

// "Backup <program> <version>[ yyyy-mm-dd].bck"
QString Nombre_Fichero_Backup(const QString &nombrePrograma, const QString &version, bool conFecha,
                              const QDate &fecha = QDate::currentDate());
// The stem every archive name of a program starts with: "Backup <program>".
QString Raiz_Nombre_Backup(const QString &nombrePrograma);
// The archive's full path in a folder typed by the user (blanks trimmed,
// doubled separators collapsed, made absolute).
QString Ruta_Fichero_Backup(const QString &carpeta, const QString &nombre);
// The table files of a data folder (names starting "BD" in any case), full paths.
QStringList Lista_Ficheros_Datos(const QString &carpetaDatos);
// The table files' own spelling ("BdPpal.dat", ...), to give back to the
// lower-case names an archive stores.
QStringList Nombres_Ficheros_Tablas();
// Largest volume: floppy drives A: and B: take 1,440,000 bytes, others one volume.
qint32 MaxSize_Para_Carpeta(const QString &carpeta);

// The string cipher under the configured program key.
TClavePrograma Clave_Programa_Actual();

// The title: the archive's file name (Windows-1252 bytes) enciphered under
// the program key.
QByteArray Titulo_Backup(const QString &archivo, const TClavePrograma &clave);
QString Descifrar_Titulo(const QByteArray &titulo, const TClavePrograma &clave);
// The diary program's ownership check: the title holds its name stem.
bool Es_Backup_Del_Programa(const QString &tituloDescifrado, const QString &nombrePrograma);
// The administration program's checks: any program's stem, and a title that
// is an archive name.
bool Es_Backup_De_Algun_Programa(const QString &tituloDescifrado);
bool Acceso_Backup_Admin(const QString &tituloDescifrado);

// True when the last backup is later than the archive's own date, so a
// restore asks twice.
bool Backup_Anterior_Al_Ultimo(const QDateTime &ultimoBackup, const QString &archivo);

// The access check: restores the diary table alone into `carpetaTemp`
// (emptied first, removed after) and asks `comprobador` to open it; without
// a comprobador the restored table only has to be there. `pedirDisco` asks
// for a volume that is not beside the archive.
bool Comprobar_Acceso_Backup(const QString &archivo, const QString &carpetaTemp, TComprobadorAcceso *comprobador,
                             const QByteArray &candidata = {}, const TNeedDiskEvent &pedirDisco = {});

// Restores an archive over a data folder: every member replaces its
// namesake, the other files stay. The archive is restored into a copy of the
// folder beside it, which is swapped in only when every file was restored;
// on any failure the data folder is left exactly as it was. Archives store
// names in lower case: a restored file whose name matches one of
// `nombresFicheros` without regard to case takes that spelling.
bool Restaurar_Carpeta_Datos(TBackupFile &backup, const QString &archivo, const QString &carpetaDatos,
                             const QStringList &nombresFicheros = {});
