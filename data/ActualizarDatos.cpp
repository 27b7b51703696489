/*
 * Upgrades a data folder's tables in two passes that share one Sesion. ActualizarVersionDatos, and
 * the first step of ActualizarEstructuraDatos, stamp each table with the engine version and the
 * configured locale. ActualizarEstructuraDatos then compares each slot table's user version with
 * the one Tabla_Bd expects. When slot tables are outdated, it copies the folder's non-session
 * files to carpetaTemp_ and completes the outdated tables and the tables outside any slot on a
 * session of its own. If any table fails, it writes the copy back over the folder. backupOfrecido_
 * is reset on each call so the backup question is asked at most once per call, and questions,
 * progress and errors all go through Interfaz_Datos.
 */
#include "data/ActualizarDatos.h"

#include "core/Carpetas.h"
#include "core/CopiaFicheros.h"
#include "data/EstructuraBd.h"
#include "data/Funcion.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Shown by the progress window of both the version upgrade and the structure upgrade.
const QString TextoEspera = QStringLiteral(
    "This process is upgrading the structure of your databases to adapt them to the new format "
    "used by this version of the program.\r\rPlease, wait a moment...");

// Asked through Ofrecer_Backup; a confirmation runs the caller's backup routine.
const QString PreguntaBackup = QStringLiteral(
    "Warning: the structure of the program databases is going to be changed.\r\rBefore performing "
    "this operation you should make a backup of your data.\r\rDo you want to save your data now? "
    "(recommended)");

// Metadata keys read and written on every table file: the engine version stamp and the locale the
// table was stamped with.
const QString MetaVersion = QStringLiteral("version");
const QString MetaLocalizacion = QStringLiteral("localizacion");

// Module identifier of each slot; 0 leaves the slot empty.
constexpr int FuncionRanura[TActualizarDatos::NumRanuras] = {1, 2, 3, 0, 0, 0, 0, 0, 0,
                                                              0, 11, 0, 13, 14, 15, 0, 0, 0};

// The data layer's table passwords are added before Abrir_Local opens the session on the folder.
void Abrir_Sesion(Sesion &sesion, const QString &carpeta)
{
    for (const auto &p : Interfaz_Datos().Passwords_Tablas())
        sesion.Agregar_Password(p);
    sesion.Abrir_Local(carpeta);
}

// Replaces whatever `propia` held with a new session opened on `carpeta` and returns it; the
// caller's unique_ptr owns it, so the session lives until that pointer is reset or leaves scope.
Sesion &Abrir_Propia(std::unique_ptr<Sesion> &propia, const QString &carpeta)
{
    propia = std::make_unique<Sesion>();
    Abrir_Sesion(*propia, carpeta);
    return *propia;
}

// Plain string comparison against "4.00": "3.50" is old, "4.00" is not, and an empty stamp also
// counts as old.
bool Version_Antigua(const QString &version) { return version < QStringLiteral("4.00"); }

// The running sessions' files, and SQLite's journals of their transactions,
// belong to those sessions: the safety copy never takes nor puts them back.
bool De_Sesion(const QString &nombre)
{
    // The session files and lock are matched case-insensitively and the SQLite suffixes
    // case-sensitively: "X-journal" and "sesiones.db.bak" are both excluded.
    return nombre.startsWith(QLatin1String("Sesiones.db"), Qt::CaseInsensitive)
        || nombre.compare(QLatin1String("Bloqueos.lck"), Qt::CaseInsensitive) == 0
        || nombre.endsWith(QLatin1String("-journal")) || nombre.endsWith(QLatin1String("-wal"))
        || nombre.endsWith(QLatin1String("-shm")) || nombre.contains(QLatin1String("-mj"));
}

// Lists the plain and hidden files directly in `carpeta`, without subfolders, minus those
// De_Sesion claims; used both to take the copy and to put it back.
QStringList Ficheros_Datos(const QString &carpeta)
{
    QStringList r;
    for (const auto &f : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
        if (!De_Sesion(f))
            r << f;
    return r;
}

// Compares resolved paths, so symbolic links and relative spellings of the same folder match;
// QFileInfo gives an empty canonical path for a path that does not exist.
bool Misma_Carpeta(const QString &a, const QString &b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

// The locale defaults to the system locale's name, such as "en_US"; callers may overwrite the
// public field before upgrading.
TActualizarDatos::TActualizarDatos(const QString &carpetaTemp)
    : localizacion(QLocale::system().name()), carpetaTemp_(carpetaTemp)
{
}

QString TActualizarDatos::Tabla_Ranura(int ranura)
{
    // An index outside 0..NumRanuras-1 gives an empty name without touching the array; otherwise
    // the slot's module identifier goes to NombreTablaFuncion.
    return ranura >= 0 && ranura < NumRanuras ? NombreTablaFuncion(FuncionRanura[ranura]) : QString();
}

int TActualizarDatos::Version_Ranura(int ranura)
{
    // A slot whose table has no definition in Tabla_Bd expects user version 1.
    const auto *def = Tabla_Bd(Tabla_Ranura(ranura));
    return def ? def->versionMayor : 1;
}

bool TActualizarDatos::Ofrecer_Backup(bool preguntarBackup, const RutinaBackup &backup)
{
    // Returns false without asking when asking is off, no routine was given, or the question was
    // already asked in this call; it returns true once asked, whatever the answer.
    if (!preguntarBackup || !backup || backupOfrecido_)
        return false;
    // Set before asking, so a declined question is not repeated for the following tables.
    backupOfrecido_ = true;
    if (Preguntar_Datos(PreguntaBackup, TInterfazDatos::Confirmacion))
        backup();
    return true;
}

bool TActualizarDatos::ActualizarVersionDatos(const QString &carpeta, bool preguntarBackup,
                                              const RutinaBackup &backup)
{
    backupOfrecido_ = false;
    bool resultado = false;
    // A folder without table files needs no session; obsolete files are removed either way.
    if (!FicherosTabla::Tablas_Carpeta(carpeta).isEmpty()) {
        std::unique_ptr<Sesion> propia;
        // `propia` is only filled when the caller's session cannot be used, and it is destroyed at
        // the end of this block, before the obsolete files are removed.
        resultado = Actualizar_Version_Sesion(Sesion_Para(carpeta, propia), carpeta, preguntarBackup, backup);
    }
    MantenimientoTablas::BorrarFicherosObsoletos(carpeta);
    return resultado;
}

// The caller's session when it is open on `carpeta`, else `propia`, opened there.
Sesion &TActualizarDatos::Sesion_Para(const QString &carpeta, std::unique_ptr<Sesion> &propia) const
{
    // The caller's session is taken only when it is open, local rather than on a server, and on
    // the same folder once paths are resolved.
    if (sesionAbierta && sesionAbierta->Abierta() && !sesionAbierta->Es_Servidor()
        && Misma_Carpeta(sesionAbierta->Carpeta(), carpeta))
        return *sesionAbierta;
    return Abrir_Propia(propia, carpeta);
}

// The version stamps and the locale of the folder's tables, on an open session.
bool TActualizarDatos::Actualizar_Version_Sesion(Sesion &sesion, const QString &carpeta, bool preguntarBackup,
                                                 const RutinaBackup &backup)
{
    auto &ui = Interfaz_Datos();
    bool resultado = false;
    const auto tablas = FicherosTabla::Tablas_Carpeta(carpeta);
    if (!tablas.isEmpty()) {
        // The first table decides whether the folder has another locale.
        bool primeraActualizada = false;
        bool mismoIdioma = true;
        try {
            // The first table is stamped and its locale read before the loop; when reading throws,
            // mismoIdioma stays true and no table in the folder has its locale changed.
            if (Version_Antigua(sesion.Metadato(tablas.first(), MetaVersion))) {
                Ofrecer_Backup(preguntarBackup, backup);
                sesion.Poner_Metadato(tablas.first(), MetaVersion, Sesion::VersionMotor());
                resultado = primeraActualizada = true;
            }
            mismoIdioma = sesion.Metadato(tablas.first(), MetaLocalizacion) == localizacion;
        } catch (const std::exception &) {
            // An unreadable table is left as it is; opening it later offers the repair.
        }

        std::unique_ptr<TProgresoDatos> progreso;
        for (int i = 0; i < tablas.size(); ++i) {
            const auto &tabla = tablas[i];
            try {
                const bool antigua = Version_Antigua(sesion.Metadato(tabla, MetaVersion));
                // A table is skipped when it is current and has the folder's locale; the first
                // table comes through again when it was just stamped, so that it counts in the
                // progress.
                if (!(i == 0 && primeraActualizada) && !antigua && mismoIdioma)
                    continue;
                // The progress window appears only once some table needs work, sized to the tables
                // still ahead: with 5 tables and the first one needing work at index 2, it gets 3
                // steps.
                if (!progreso) {
                    progreso = ui.Crear_Progreso();
                    progreso->Iniciar(QStringLiteral("%1, upgrading data version").arg(ui.Titulo_Aplicacion()),
                                      TextoEspera, int(tablas.size() - i));
                    ui.Procesar_Mensajes();
                }
                // Each table that needs a stamp offers the backup first; Ofrecer_Backup asks at
                // most once.
                if (antigua) {
                    Ofrecer_Backup(preguntarBackup, backup);
                    sesion.Poner_Metadato(tabla, MetaVersion, Sesion::VersionMotor());
                    resultado = true;
                }
                // When the first table's locale differs from localizacion, every table that
                // reaches this point is switched, whether it was current or not.
                if (!mismoIdioma)
                    MantenimientoTablas::CambiarIdiomaTabla(sesion, tabla, localizacion);
            } catch (const std::exception &) {
                // Left as it is: opening it later offers the repair.
            }
            // A table that throws still advances the progress.
            if (progreso)
                progreso->Avanzar();
            ui.Procesar_Mensajes();
        }
    }
    return resultado;
}

bool TActualizarDatos::Copia_Seguridad(const QString &carpeta)
{
    // The copy goes into carpetaTemp_ after Preparar_Carpeta; it stops at the first file that
    // cannot be copied and reports false, leaving a partial copy there.
    Preparar_Carpeta(carpetaTemp_);
    for (const auto &f : Ficheros_Datos(carpeta))
        if (!Copiar_Fichero(QDir(carpeta).filePath(f), QDir(carpetaTemp_).filePath(f)))
            return false;
    return true;
}

bool TActualizarDatos::Restaurar_Copia(const QString &carpeta)
{
    // In place, so that sessions still open on the folder keep working on
    // the same files.
    bool ok = true;
    for (const auto &f : Ficheros_Datos(carpetaTemp_))
        ok = Reescribir_Fichero(QDir(carpetaTemp_).filePath(f), QDir(carpeta).filePath(f)) && ok;
    if (!ok)
        Interfaz_Datos().Registrar_Error(
            QStringLiteral("The data folder could not be restored completely from %1").arg(carpetaTemp_));
    return ok;
}

// Tables no slot upgrades (BdBlobs, BdConfig...) get the indexes and the
// kept row count of this release with the others.
void TActualizarDatos::Completar_Tablas_Sin_Ranura(Sesion &sesion, const QString &carpeta, QStringList &fallidas)
{
    // A table belongs to a slot when any slot's name matches it case-insensitively; slot tables
    // and tables without a file in the folder are skipped.
    for (const auto &def : Tablas_Locales()) {
        bool conRanura = false;
        for (int r = 0; r < NumRanuras; ++r)
            conRanura = conRanura || Tabla_Ranura(r).compare(def.nombre, Qt::CaseInsensitive) == 0;
        if (conRanura || !QFileInfo::exists(FicherosTabla::Ruta_Tabla(carpeta, def.nombre)))
            continue;
        try {
            // The table is released again before a failure is rethrown, so the outer handler only
            // logs the error and lists the table, and the caller then restores the copy.
            sesion.Abrir_Uso_Tabla(def.nombre, true);
            try {
                sesion.Completar_Tabla(def);
            } catch (...) {
                sesion.Cerrar_Uso_Tabla(def.nombre, true);
                throw;
            }
            sesion.Cerrar_Uso_Tabla(def.nombre, true);
        } catch (const std::exception &e) {
            Interfaz_Datos().Registrar_Error(QString::fromUtf8(e.what()));
            fallidas << def.nombre;
        }
    }
}

void TActualizarDatos::Preparar_Tablas_Servidor(Sesion &sesion)
{
    // Each defined table is created when absent, or completed and given the expected user version
    // when its version is lower; tables at or above that version are not touched.
    for (const DefTabla &def : Tablas_Bd()) {
        if (!sesion.Existe_Tabla(def.nombre)) {
            sesion.Crear_Tabla(def);
        } else if (sesion.Version_Usuario(def.nombre) < def.versionMayor) {
            // Completing and stamping share one transaction, so a failure rolls both back; the
            // exception then leaves this method, and the tables handled before it stay committed.
            sesion.Iniciar_Transaccion();
            try {
                sesion.Completar_Tabla(def);
                sesion.Poner_Version_Usuario(def.nombre, def.versionMayor);
                sesion.Confirmar();
            } catch (...) {
                sesion.Deshacer();
                throw;
            }
        }
    }
}

void TActualizarDatos::Borrar_Temp()
{
    Eliminar_Carpeta(carpetaTemp_);
}

void TActualizarDatos::ActualizarEstructuraDatos(const QString &carpeta, bool preguntarBackup,
                                                 bool reportarErrores, const RutinaBackup &backup)
{
    auto &ui = Interfaz_Datos();
    try {
        // When the data folder resolves to the temp folder, no safety copy is made and none is
        // restored.
        const bool conCopia = !Misma_Carpeta(carpeta, carpetaTemp_);
        // One session serves the version stamps and the structure check.
        std::unique_ptr<Sesion> propia;
        // The version pass runs on the same session as the check below; backupOfrecido_ is reset
        // so this call may ask once.
        Sesion *sesion = &Sesion_Para(carpeta, propia);
        backupOfrecido_ = false;
        const bool versionActualizada = Actualizar_Version_Sesion(*sesion, carpeta, preguntarBackup, backup);

        bool marcadas[NumRanuras] = {};
        int pendientes = 0;
        // A slot is marked when its table file exists and its user version differs from the
        // expected one in either direction; a slot table that cannot be read stays unmarked.
        for (int r = 0; r < NumRanuras; ++r) {
            const auto tabla = Tabla_Ranura(r);
            if (tabla.isEmpty() || !QFileInfo::exists(FicherosTabla::Ruta_Tabla(carpeta, tabla)))
                continue;
            try {
                if (sesion->Version_Usuario(tabla) != Version_Ranura(r)) {
                    marcadas[r] = true;
                    ++pendientes;
                }
            } catch (const std::exception &) {
                // A table that cannot be read is not counted.
            }
        }
        // Nothing to upgrade: the own session, if any, is released before the obsolete files are
        // removed, and no copy is made.
        if (pendientes == 0) {
            propia.reset();
            MantenimientoTablas::BorrarFicherosObsoletos(carpeta);
            return;
        }

        // When the version pass stamped a table it has already offered the backup, so the backup
        // is offered here only when that pass stamped nothing.
        backupOfrecido_ = false;
        if (!versionActualizada)
            Ofrecer_Backup(preguntarBackup, backup);

        auto progreso = ui.Crear_Progreso();
        progreso->Iniciar(QStringLiteral("%1, upgrading data structure").arg(ui.Titulo_Aplicacion()),
                          TextoEspera, pendientes);
        ui.Procesar_Mensajes();

        // Altering without a complete safety copy could leave a half-upgraded
        // folder that nothing can put back.
        if (conCopia && !Copia_Seguridad(carpeta)) {
            // The progress window closes before the error is logged and shown; the partial copy is
            // removed and the folder is left untouched.
            progreso.reset();
            const auto texto = QStringLiteral("The safety copy of the data could not be made in %1; "
                                              "the databases have not been upgraded.")
                                   .arg(carpetaTemp_);
            ui.Registrar_Error(texto);
            if (reportarErrores)
                Avisar_Datos(texto, TInterfazDatos::Error);
            Borrar_Temp();
            return;
        }

        // The upgrade never runs on the caller's session: a session of its own is opened when the
        // check used the caller's.
        if (!propia)
            sesion = &Abrir_Propia(propia, carpeta);
        QStringList fallidas;
        // Only slots 0 and 1 are upgraded here, and only when their user version is lower than the
        // expected one; a marked slot with a higher version is opened and released unchanged.
        for (int r : {0, 1}) {
            if (!marcadas[r])
                continue;
            const auto tabla = Tabla_Ranura(r);
            try {
                sesion->Abrir_Uso_Tabla(tabla, true);
                try {
                    if (sesion->Version_Usuario(tabla) < Version_Ranura(r)) {
                        // Completing the table, setting its user version and resetting
                        // versionMenor to "0" commit together.
                        sesion->Iniciar_Transaccion();
                        sesion->Completar_Tabla(*Tabla_Bd(tabla));
                        sesion->Poner_Version_Usuario(tabla, Version_Ranura(r));
                        sesion->Poner_Metadato(tabla, QStringLiteral("versionMenor"), QStringLiteral("0"));
                        sesion->Confirmar();
                    }
                } catch (...) {
                    // A failure before the transaction began, such as in Version_Usuario, skips
                    // the rollback; the table is released either way before rethrowing.
                    if (sesion->En_Transaccion())
                        sesion->Deshacer();
                    sesion->Cerrar_Uso_Tabla(tabla, true);
                    throw;
                }
                sesion->Cerrar_Uso_Tabla(tabla, true);
                ui.Procesar_Mensajes();
            } catch (const std::exception &e) {
                ui.Registrar_Error(QString::fromUtf8(e.what()));
                fallidas << tabla;
                // A failed table is logged, listed for the restore and handed to RepararTabla on
                // the same session.
                MantenimientoTablas::RepararTabla(*sesion, tabla);
            }
            progreso->Avanzar();
        }
        Completar_Tablas_Sin_Ranura(*sesion, carpeta, fallidas);
        propia.reset(); // the files are copied back below

        MantenimientoTablas::BorrarFicherosObsoletos(carpeta);
        progreso->Llenar();
        bool copiaNecesaria = false;
        if (!fallidas.isEmpty()) {
            // copiaNecesaria is true only when a copy was taken and putting it back failed; that
            // copy then holds the only complete data and is kept.
            copiaNecesaria = conCopia && !Restaurar_Copia(carpeta);
            if (reportarErrores)
                Avisar_Datos(QStringLiteral("Errors have been found while upgrading the following databases:"
                                         "\r\r%1\r\rPlease, to fix this problem contact the author at:\r%2")
                              .arg(fallidas.join(QStringLiteral(", ")), ui.Direccion_Soporte()),
                          TInterfazDatos::Error);
            if (copiaNecesaria)
                Avisar_Datos(QStringLiteral("The data folder could not be put back as it was before the upgrade. "
                                            "A copy of it is kept in:\r%1").arg(QDir::toNativeSeparators(carpetaTemp_)),
                             TInterfazDatos::Error);
        } else {
            // On success the window stays for esperaFinalMs, 2000 ms by default, before the temp
            // copy is removed.
            ui.Esperar(esperaFinalMs);
        }
        // The only good copy of the data is never deleted.
        if (conCopia && !copiaNecesaria)
            Borrar_Temp();
    } catch (const std::exception &e) {
        // Any exception that ends the upgrade is only logged; Borrar_Temp is then skipped, so a
        // copy already taken stays in carpetaTemp_.
        ui.Registrar_Error(QString::fromUtf8(e.what()));
    }
}
