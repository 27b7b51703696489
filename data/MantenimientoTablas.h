#pragma once

#include "engine/ResultadoReparacion.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class Sesion;

// Housekeeping of the tables of a data folder on top of the engine's own
// operations: repair, compacting, locale change, removal of leftover files
// and re-enciphering of the personal tables. Failures are logged through
// the data layer's interface, as the callers go on.
namespace MantenimientoTablas {

// Repairs one table of an open session from the program's definition of
// it; logs "Repair Table: <table>" and returns false on failure, and logs
// the rows lost when a rebuilt table lost any.
bool RepararTabla(Sesion &sesion, const QString &tabla);

// Deletes the engine's leftover backup files prefix.BBK/.DBK/.IBK/.BUP/.IUP/.DUP;
// never fails the caller.
void BorrarFicherosObsoletos(const QString &carpeta, const QString &prefijo = QStringLiteral("Bd*"));

// Gives the table the locale when it has another one; logs a failure.
void CambiarIdiomaTabla(Sesion &sesion, const QString &tabla, const QString &localizacion);

// The first of the passwords (an empty one first) that opens a table file;
// nothing when none does.
std::optional<QByteArray> Password_Fichero(const QString &fichero, const QList<QByteArray> &passwords);

// Integrity check and compacting of one closed table file with the password
// that opens it. False when the file cannot be opened or the operation fails.
bool Comprobar_Fichero(const QString &fichero, const QList<QByteArray> &passwords);
bool Optimizar_Fichero(const QString &fichero, const QList<QByteArray> &passwords);

// Repairs one closed table file (a table of the schema is rebuilt from the
// program's definition), with the password that opens it. The result tells
// rows recovered and lost and where the damaged original is kept.
ResultadoReparacion Reparar_Fichero(const QString &fichero, const QList<QByteArray> &passwords,
                                    const FuncionProgreso &progreso = {});
// Checks one closed table file and repairs it when it is damaged; what a
// repair did is added to `informes` in the user's words. False when the
// table could not be repaired (its file stays as it was).
bool Revisar_Fichero(const QString &fichero, const QList<QByteArray> &passwords, QStringList &informes,
                     const FuncionProgreso &progreso = {});
// What a repair did, in the user's words.
QString Texto_Reparacion(const QString &tabla, const ResultadoReparacion &r);

// Re-enciphers BdPpal and BdMiembros of a closed data folder with a new
// table password. Both are re-enciphered into copies that replace the
// originals only when both are ready, so a failure leaves both with their
// old password. Throws EMotorBd when a table opens with none of the current
// passwords or cannot be re-enciphered. `progreso` hears the percentage done
// after each table; whatever it throws abandons the work the same way.
void Recifrar_Tablas_Personales(const QString &carpeta, const QList<QByteArray> &actuales,
                                const QByteArray &nuevo, const FuncionProgreso &progreso = {});

} // namespace MantenimientoTablas
