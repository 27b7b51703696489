/*
 * Opens one SQLite/SQLCipher connection on a table file, applies the key ClavesTabla gives for the
 * file and password, and registers the engine's SQL functions. Statements then go through
 * ConversionSqlite::Ejecutar.
 */
#include "engine/ConexionFichero.h"

#include "core/Excepciones.h"
#include "engine/BackendSqlcipher.h"
#include "engine/ClavesTabla.h"
#include "engine/CodigosError.h"
#include "engine/ConversionSqlite.h"
#include "engine/FicherosTabla.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

ConexionFichero::ConexionFichero(const QString &fichero, const QByteArray &password, bool crear)
{
    // Without crear, a missing file is refused here, because the CREATE flag below would otherwise
    // make an empty one.
    if (!crear && !QFile::exists(fichero))
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The file \"%1\" does not exist").arg(fichero));
    if (crear)
        FicherosTabla::Crear_Privado(fichero);
    // CREATE also lets attached files (export targets) be created.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(QFile::encodeName(fichero).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, so it is closed before throwing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("Cannot open \"%1\"").arg(fichero));
    }
    const QByteArray clave = ClavesTabla::Clave_Fichero(fichero, password);
    // The key is set before anything reads the file. No key leaves the file plain.
    if (!clave.isEmpty())
        sqlite3_key(db_, clave.constData(), int(clave.size()));
    BackendSqlcipher::Registrar_Funciones(db_);
}

ConexionFichero::~ConexionFichero()
{
    Cerrar();
}

void ConexionFichero::Cerrar()
{
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

ResultadoSql ConexionFichero::Sql(const QString &sql, const QVariantList &parametros)
{
    return ConversionSqlite::Ejecutar(db_, sql, parametros);
}

bool ConexionFichero::Legible()
{
    try {
        // A wrong key fails on this first read of the schema. Any engine error counts as
        // unreadable.
        Sql(QStringLiteral("select count(*) from sqlite_master"));
        return true;
    } catch (const EMotorBd &) {
        return false;
    }
}
