#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Sesion;

// Brings a data folder written by an older release to the form this release
// expects: the engine format and locale of every table file, then the user
// versions of the tables, with a safety copy of the folder's data files that
// is put back in place when a table fails (sessions open on the folder keep
// their files and locks). Questions, progress and messages go through the data
// layer's interface.
class TActualizarDatos {
public:
    using RutinaBackup = std::function<void()>;

    // carpetaTemp: the base folder's "Temp" subfolder, where the safety copy goes.
    explicit TActualizarDatos(const QString &carpetaTemp);

    // True when at least one table was upgraded from an older engine format.
    bool ActualizarVersionDatos(const QString &carpeta, bool preguntarBackup,
                                const RutinaBackup &backup = {});
    void ActualizarEstructuraDatos(const QString &carpeta, bool preguntarBackup, bool reportarErrores,
                                   const RutinaBackup &backup = {});

    // The server database: creates the tables it lacks and gives those of an
    // older release this release's indexes and user versions.
    static void Preparar_Tablas_Servidor(Sesion &sesion);

    static constexpr int NumRanuras = 18;
    // Table of a version slot (empty for an unused slot) and the user major
    // version this release expects in it.
    static QString Tabla_Ranura(int ranura);
    static int Version_Ranura(int ranura);

    // Locale stamped on the tables; the system's by default.
    QString localizacion;
    // Pause after a successful structure upgrade so the window can be read.
    int esperaFinalMs = 2000;
    // A session the caller holds open on the folder: the version stamps and
    // the structure check use it instead of attaching every table again.
    // An upgrade still works on a session of its own.
    Sesion *sesionAbierta = nullptr;

private:
    Sesion &Sesion_Para(const QString &carpeta, std::unique_ptr<Sesion> &propia) const;
    bool Actualizar_Version_Sesion(Sesion &sesion, const QString &carpeta, bool preguntarBackup,
                                   const RutinaBackup &backup);
    bool Ofrecer_Backup(bool preguntarBackup, const RutinaBackup &backup);
    bool Copia_Seguridad(const QString &carpeta);
    bool Restaurar_Copia(const QString &carpeta);
    void Borrar_Temp();
    void Completar_Tablas_Sin_Ranura(Sesion &sesion, const QString &carpeta, QStringList &fallidas);

    QString carpetaTemp_;
    bool backupOfrecido_ = false;
};
