/*
 * Runs one SQL statement on an SQLite connection and converts values in both directions. Ejecutar
 * prepares the text, refuses anything after the first statement, binds parameters through Enlazar
 * and reads each row through Leer. Any failing result code becomes an EMotorBd through Lanzar.
 * Date-times are bound as text in the form Texto_FechaHora gives, and dates in ISO form.
 */
#include "engine/ConversionSqlite.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"

#include <QDateTime>

#include <sqlcipher/sqlite3.h>

namespace {

void Enlazar(sqlite3_stmt *st, int i, const QVariant &v)
{
    // A null of any type binds SQL NULL, so a null never reaches the type switch.
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Booleans and every integer type bind as 64-bit integers, so true is stored as 1.
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local array is gone once this
        // returns.
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = ConversionSqlite::Texto_FechaHora(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    // Any other type binds as its string form.
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

QVariant Leer(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)));
    }
}

} // namespace

QString ConversionSqlite::Texto_FechaHora(const QDateTime &momento)
{
    // Milliseconds are written only when nonzero. For example, 12:30:05.250 gives "…
    // 12:30:05.250", and 12:30:05.000 gives "… 12:30:05".
    return momento.time().msec() == 0 ? momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                      : momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void ConversionSqlite::Lanzar(sqlite3 *db, int rc, const QString &contexto)
{
    const QString mensaje = QString::fromUtf8(sqlite3_errmsg(db));
    const int ext = sqlite3_extended_errcode(db);
    int codigo = CodigosError::ErrorSql;
    // The extended code is tested first, to single out unique and primary-key violations. rc &
    // 0xFF then reduces an extended code to its primary code.
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        codigo = CodigosError::ClaveDuplicada;
    else if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        codigo = CodigosError::TablaBloqueada;
    else if ((rc & 0xFF) == SQLITE_NOTADB)
        codigo = CodigosError::PasswordTabla;
    else if ((rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_IOERR)
        codigo = CodigosError::ErrorLectura;
    else if ((rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_READONLY)
        codigo = CodigosError::ErrorEscritura;
    // Always throws. A nonempty contexto is put before SQLite's message.
    throw EMotorBd(codigo, contexto.isEmpty() ? mensaje : contexto + QStringLiteral(": ") + mensaje);
}

namespace {

// True when what follows a statement is only blanks, semicolons or comments.
bool Solo_Relleno(sqlite3 *db, const char *resto, const char *fin)
{
    while (resto < fin) {
        sqlite3_stmt *st = nullptr;
        const char *siguiente = nullptr;
        // Preparing only blanks or comments succeeds with no statement. A real statement or a
        // parse error means something more than padding follows.
        if (sqlite3_prepare_v2(db, resto, int(fin - resto), &st, &siguiente) != SQLITE_OK || st) {
            sqlite3_finalize(st);
            return false;
        }
        // Stops if SQLite makes no progress, which would otherwise loop forever.
        if (siguiente == resto)
            return false;
        resto = siguiente;
    }
    return true;
}

} // namespace

ResultadoSql ConversionSqlite::Ejecutar(sqlite3 *db, const QString &sql, const QVariantList &parametros)
{
    ResultadoSql r;
    const QByteArray texto = sql.toUtf8();
    const char *fin = texto.constData() + texto.size();
    const char *resto = nullptr;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, &resto);
    if (rc != SQLITE_OK)
        Lanzar(db, rc, {});
    // Text made only of blanks or comments prepares to no statement.
    if (!st)
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("No SQL statement to run"));
    // One statement per call: whatever follows it is refused before anything runs.
    if (!Solo_Relleno(db, resto, fin)) {
        sqlite3_finalize(st);
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Only one SQL statement may be run at a time"));
    }
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i)
        Enlazar(st, i, parametros.value(i - 1));
    const int columnas = sqlite3_column_count(st);
    for (int c = 0; c < columnas; ++c)
        r.columnas << QString::fromUtf8(sqlite3_column_name(st, c));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList fila;
        fila.reserve(columnas);
        for (int c = 0; c < columnas; ++c)
            fila << Leer(st, c);
        r.filas << fila;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        Lanzar(db, rc, {});
    // These are the connection's latest insert, update or delete counts. After a select they still
    // describe an earlier statement.
    r.filasAfectadas = sqlite3_changes(db);
    r.ultimoId = sqlite3_last_insert_rowid(db);
    return r;
}

void ConversionSqlite::Ejecutar_Simple(sqlite3 *db, const QString &sql)
{
    // Discards the result. Errors still throw.
    Ejecutar(db, sql, {});
}
