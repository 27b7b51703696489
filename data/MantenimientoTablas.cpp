/*
 * Wraps the engine's table-file and session operations so that most failures become a log entry, a
 * false result or a filled error text instead of reaching the caller; only re-enciphering throws.
 * Every operation on a closed file first finds a working password with Password_Fichero, which
 * tries the empty one before the supplied list, and Con_Password routes checking and compacting
 * through that search. Revisar_Fichero chains a check, a repair only when the check fails, and
 * Texto_Reparacion for the report. Re-enciphering writes both personal tables to side copies
 * before any original is touched.
 */
#include "data/MantenimientoTablas.h"

#include "data/EstructuraBd.h"
#include "data/InterfazDatos.h"
#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MantenimientoTablas {

bool RepararTabla(Sesion &sesion, const QString &tabla)
{
    try {
        // The schema definition of the same table name drives the rebuild, so a table unknown to
        // Tabla_Bd gets whatever the session does with that definition.
        const auto r = sesion.Reparar_Tabla(tabla, Tabla_Bd(tabla));
        // Three outcomes: repaired with no loss is silent and true; repaired with, say, 3 rows
        // lost logs the full report and still returns true; not repaired logs the report and
        // returns false.
        if (r.reparada && r.filasPerdidas == 0)
            return true;
        Interfaz_Datos().Registrar_Error(QStringLiteral("Repair Table: %1\r%2").arg(tabla, Texto_Reparacion(tabla, r)));
        return r.reparada;
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(
            QStringLiteral("Repair Table: %1\r%2").arg(tabla, QString::fromUtf8(e.what())));
    }
    return false;
}

void BorrarFicherosObsoletos(const QString &carpeta, const QString &prefijo)
{
    try {
        // A false result and a thrown exception end in the same single log line; the caller is
        // never interrupted.
        if (FicherosTabla::Borrar_Ficheros_Sobrantes(carpeta, prefijo))
            return;
    } catch (const std::exception &) {
    }
    Interfaz_Datos().Registrar_Error(QStringLiteral("Error deleting obsolete database files"));
}

void CambiarIdiomaTabla(Sesion &sesion, const QString &tabla, const QString &localizacion)
{
    try {
        // The stored locale is read first, so a table already on the wanted locale is not written
        // to.
        if (sesion.Metadato(tabla, QStringLiteral("localizacion")) != localizacion)
            sesion.Poner_Metadato(tabla, QStringLiteral("localizacion"), localizacion);
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("Error changing language of file \"%1\"\r%2")
                                             .arg(tabla, QString::fromUtf8(e.what())));
    }
}

std::optional<QByteArray> Password_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    // The empty password goes first: with passwords {A, B} the attempts are "", A, B, and an
    // unenciphered file opens on the first try.
    QList<QByteArray> candidatos{QByteArray()};
    candidatos += passwords;
    for (const auto &p : candidatos) {
        try {
            // An exception on one candidate counts as "does not open", and the next candidate is
            // tried.
            if (FicherosTabla::Abre_Con_Password(fichero, p))
                return p;
        } catch (const std::exception &) {
        }
    }
    return std::nullopt;
}

namespace {

template <typename Operacion>
bool Con_Password(const QString &fichero, const QList<QByteArray> &passwords, Operacion operacion)
{
    // When no password opens the file this returns false without logging; only a failure of the
    // operation itself is logged, prefixed with the file path.
    const auto password = Password_Fichero(fichero, passwords);
    if (!password)
        return false;
    try {
        return operacion(*password);
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("%1\r%2").arg(fichero, QString::fromUtf8(e.what())));
        return false;
    }
}

} // namespace

bool Comprobar_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    return Con_Password(fichero, passwords,
                        [&](const QByteArray &p) { return FicherosTabla::Integra(fichero, p); });
}

ResultadoReparacion Reparar_Fichero(const QString &fichero, const QList<QByteArray> &passwords,
                                    const FuncionProgreso &progreso)
{
    ResultadoReparacion r;
    const auto password = Password_Fichero(fichero, passwords);
    if (!password) {
        // The two texts tell apart a file that is enciphered and lacks a plain header (wrong
        // passwords) from anything else that no candidate opened (not a table file).
        r.error = FicherosTabla::Cifrada(fichero) && !FicherosTabla::Cabecera_Plana(fichero)
                      ? QStringLiteral("none of the passwords opens it")
                      : QStringLiteral("it is not a table file");
        return r;
    }
    try {
        // The definition is looked up by the file name without its last suffix, e.g.
        // ".../BdPpal.dat" gives "BdPpal".
        return FicherosTabla::Reparar(fichero, *password, Tabla_Bd(QFileInfo(fichero).completeBaseName()), progreso);
    } catch (const std::exception &e) {
        r.error = QString::fromUtf8(e.what());
        return r;
    }
}

bool Revisar_Fichero(const QString &fichero, const QList<QByteArray> &passwords, QStringList &informes,
                     const FuncionProgreso &progreso)
{
    // A file that passes the check is left alone and adds no report; only a repair attempt appends
    // a text to informes.
    if (Comprobar_Fichero(fichero, passwords))
        return true;
    const ResultadoReparacion r = Reparar_Fichero(fichero, passwords, progreso);
    informes << Texto_Reparacion(QFileInfo(fichero).completeBaseName(), r);
    return r.reparada;
}

QString Texto_Reparacion(const QString &tabla, const ResultadoReparacion &r)
{
    // Three texts: not repaired (with the error), repaired but not rebuilt (no damage), or rebuilt
    // with the recovered and lost row counts and the kept original.
    if (!r.reparada)
        return QStringLiteral("The table %1 cannot be repaired: %2").arg(tabla, r.error);
    if (!r.reconstruida)
        return QStringLiteral("The table %1 has no damage.").arg(tabla);
    QString texto = QStringLiteral("The table %1 has been repaired: %2 rows recovered, %3 rows lost.\r"
                                   "The damaged file is kept as %4")
                        .arg(tabla)
                        .arg(r.filasRecuperadas)
                        .arg(r.filasPerdidas)
                        .arg(QDir::toNativeSeparators(r.original));
    // Indexes whose values stopped being unique after the rebuild are listed comma-separated at
    // the end.
    if (!r.indicesOmitidos.isEmpty())
        texto += QStringLiteral("\rThese indexes have been left out, as their values are no longer unique: %1")
                     .arg(r.indicesOmitidos.join(QStringLiteral(", ")));
    return texto;
}

bool Optimizar_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    return Con_Password(fichero, passwords, [&](const QByteArray &p) {
        // The engine call returns nothing, so returning without an exception is success.
        FicherosTabla::Optimizar(fichero, p);
        return true;
    });
}

void Recifrar_Tablas_Personales(const QString &carpeta, const QList<QByteArray> &actuales,
                                const QByteArray &nuevo, const FuncionProgreso &progreso)
{
    const QString personales[] = {QStringLiteral("BdPpal"), QStringLiteral("BdMiembros")};
    struct TCopia {
        QString fichero, nueva, antigua;
    };
    QList<TCopia> copias;
    // Removes only the new copies made so far; originals are never touched by this.
    const auto descartar = [&copias] {
        for (const auto &c : copias)
            QFile::remove(c.nueva);
    };
    try {
        for (int i = 0; i < 2; ++i) {
            const QString &tabla = personales[i];
            const auto fichero = FicherosTabla::Ruta_Tabla(carpeta, tabla);
            // A missing file yields an empty but present password, so it raises no error and is
            // skipped by the existence check below.
            const auto actual = QFileInfo::exists(fichero) ? Password_Fichero(fichero, actuales) : QByteArray();
            if (!actual)
                throw EMotorBd(CodigosError::PasswordTabla,
                               QStringLiteral("The table %1 cannot be opened with the current password").arg(tabla));
            // A table already on the new password needs no copy and stays out of the swap list.
            if (QFileInfo::exists(fichero) && *actual != nuevo) {
                copias.append({fichero, fichero + QStringLiteral(".kqtmp-nueva"),
                               fichero + QStringLiteral(".kqtmp-antigua")});
                FicherosTabla::Copiar_Con_Password(fichero, *actual, nuevo, copias.last().nueva);
            }
            // Two tables, so the callback hears 50 and then 100.
            if (progreso)
                progreso((i + 1) * 100 / 2);
        }
    } catch (...) {
        // Any failure, the callback's included, discards the copies and rethrows with both
        // originals still in place.
        descartar();
        throw;
    }
    // Both copies are ready: swap them in, undoing the swap on a failure.
    for (int i = 0; i < copias.size(); ++i) {
        const auto &c = copias[i];
        // QFile::rename does not overwrite, so a leftover old copy would make the move aside fail.
        QFile::remove(c.antigua);
        if (QFile::rename(c.fichero, c.antigua) && QFile::rename(c.nueva, c.fichero))
            continue;
        // Walks back from the failed table to the first and restores each original that was moved
        // aside, putting both tables back on their old password.
        for (int j = i; j >= 0; --j) {
            if (QFileInfo::exists(copias[j].antigua)) {
                QFile::remove(copias[j].fichero);
                QFile::rename(copias[j].antigua, copias[j].fichero);
            }
        }
        descartar();
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("The table %1 cannot be replaced").arg(c.fichero));
    }
    // Only after every swap has succeeded are the moved-aside originals deleted.
    for (const auto &c : copias)
        QFile::remove(c.antigua);
}

} // namespace MantenimientoTablas
