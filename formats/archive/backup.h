#pragma once

#include "formats/archive/ReglasRestauracion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// TBackupFile writes and reads the program's backup archives (version 3.00):
// files matched by masks, each stored with its full path and date in
// independent 16 KiB zlib chunks, optionally split into numbered volumes, and
// restored into a folder under one of five restore rules. It also reads the
// data sections of the older "ECS" generation.

class TBackupFile;

using TPercentage = quint8;
enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };

using TProgressEvent = std::function<void(TBackupFile *sender, const QString &filename, TPercentage percent, bool &continuar)>;
using TNeedDiskEvent = std::function<void(TBackupFile *sender, quint16 diskId, bool &continuar)>;
using TRestoreFileEvent = std::function<void(TBackupFile *sender, QString &filename, qint32 fa, bool &doRestore)>;
using TBackupErrorEvent = std::function<void(TBackupFile *sender, int error, const QString &errString)>;

using TBackupWarningEvent = std::function<void(TBackupFile *sender, const QString &texto)>;

// One member of an archive as listed: stored name, packed date, size.
struct TEntradaBackup {
    QString nombre;
    qint32 fecha;
    qint64 tamano;
};

// The disk prompt the component shows when no OnNeedDisk replaces it. The
// windows install a real dialog; without one a disk request is refused.
// Errors and warnings without a handler go to the message channel.
struct TAvisosBackup {
    std::function<bool(const QString &texto)> Pedir_Disco; // OK = true, Cancel = false
};

class TBackupFile {
public:
    enum TErrorBackup {
        errNinguno = 0,
        errLeerFichero = 1,
        errLeerArchivo = 3,
        errEscribirArchivo = 4,
        errTipoArchivo = 5,
        errCompresion = 6,
        errFicheroIds = 7,
    };

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile &) = delete;
    TBackupFile &operator=(const TBackupFile &) = delete;

    static QString Version() { return QStringLiteral("3.00"); }

    QByteArray BackupTitle() const;
    void setBackupTitle(const QByteArray &titulo);
    TBackupMode BackupMode() const;
    void setBackupMode(TBackupMode modo); // bmIncremental also sets SetArchiveFlag
    TCompressionLevel CompressionLevel() const;
    void setCompressionLevel(TCompressionLevel nivel);
    TRestoreMode RestoreMode() const;
    void setRestoreMode(TRestoreMode modo);
    qint32 MaxSize() const;
    void setMaxSize(qint32 bytes);
    bool SetArchiveFlag() const;
    void setSetArchiveFlag(bool activo);
    bool RestoreFullPath() const;
    void setRestoreFullPath(bool activo);
    bool SaveFileID() const;
    void setSaveFileID(bool activo);

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TBackupErrorEvent OnError;
    // Things a restore or listing did not stop for but the user must know:
    // members missing from the count, files that could not be placed.
    TBackupWarningEvent OnWarning;

    // Threads that compress chunks while writing (at least 1); the archive's
    // bytes do not depend on it. Starts at the machine's core count.
    int HilosCompresion() const;
    void setHilosCompresion(int hilos);

    // Stores the files matched by the masks (one a line, " /s" to search
    // subfolders) into the archive; true when every file was stored and the
    // end marker written.
    bool Backup(const QStringList &mascaras, const QString &archivo);
    // Restores the archive's members into a folder (empty: their stored
    // paths); true when no error occurred and nobody cancelled. Each member
    // is written beside its target and renamed over it only once its data
    // was read whole, so a damaged member leaves the existing file as it was.
    bool Restore(const QString &archivo, const QString &carpeta);
    // Reads the header: gives the title and leaves Total and Count; fills
    // `lista` with the identity list when the archive has one.
    QByteArray ReadInfo(const QString &archivo, QStringList *lista = nullptr);
    // Reads every member (decompressing to learn the sizes); false on damage.
    bool Leer_Contenido(const QString &archivo, QList<TEntradaBackup> &entradas);

    bool Busy() const;
    qint64 Total() const;
    qint32 Count() const;
    int FilesProcessed() const;
    int LastError() const;
    static QString Texto_Error(int codigo);

    static void Establecer_Avisos(TAvisosBackup avisos);
    static QString Texto_Pedir_Disco(quint16 disco);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Zlib level of a compression level.
int Nivel_Zlib(TCompressionLevel nivel);
// Volume k of an archive: volume 1 is the archive itself, the others replace
// its extension by three digits ("backup.bck" → "backup.002").
QString Nombre_Volumen(const QString &archivo, int volumen);
// Progress percentage of `hecho` bytes out of `total`, always 0 to 100.
TPercentage Porcentaje(qint64 hecho, qint64 total);
