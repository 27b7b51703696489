/*
 * Implements the engine's back end over one libpq connection. Ejecutar sends every statement as a
 * parameterized query, turns server errors into EMotorBd codes through Lanzar_Error, and converts
 * text results to QVariants by column type. Table definitions and properties are rows of
 * kq_metadatos, row counts are rows of kq_cuentas kept by triggers that Crear_Cuenta installs, and
 * case-insensitive search uses SQL functions that Preparar_Base creates. Record and table locks
 * are session advisory locks keyed by BloqueoRegistro::Clave_Tabla, and unlocks asked for in an
 * aborted transaction wait in pendientes_ until Confirmar or Deshacer.
 */
#include "engine/postgres/BackendPostgres.h"

#include "core/Excepciones.h"
#include "engine/BloqueoRegistro.h"
#include "engine/CodigosError.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Type oids of the server's built-in types.
enum : Oid { kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
             kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184 };

// Results come in text format, so each non-null cell is parsed from its text by the column's type
// oid. SQL NULL becomes an invalid QVariant, and types not listed stay QString. Every integer
// width becomes qint64, and numeric becomes double.
QVariant Leer(PGresult *r, int fila, int col)
{
    if (PQgetisnull(r, fila, col))
        return {};
    const char *v = PQgetvalue(r, fila, col);
    const QString texto = QString::fromUtf8(v, PQgetlength(r, fila, col));
    switch (PQftype(r, col)) {
    // The text form of a boolean is "t" or "f".
    case kBool: return QVariant(texto == QLatin1String("t"));
    case kInt2:
    case kInt4:
    case kInt8: return QVariant(texto.toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric: return QVariant(texto.toDouble());
    case kBytea: {
        size_t n = 0;
        // bytea arrives in the server's escaped text form. PQunescapeBytea decodes it into libpq
        // memory, which is copied into the QByteArray and then freed with PQfreemem.
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
        QByteArray bytes(reinterpret_cast<const char *>(b), qsizetype(n));
        PQfreemem(b);
        return bytes;
    }
    case kDate: return QDate::fromString(texto, Qt::ISODate);
    case kTimestamp:
    // The first 23 characters cover a value with milliseconds. When that does not parse because
    // there is no fraction, the first 19 are tried. Any further digits or a zone suffix are cut
    // off.
    case kTimestampTz: return QDateTime::fromString(texto.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid()
                                  ? QDateTime::fromString(texto.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                  : QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return texto;
    }
}

// Maps a field type to a column type for create table, and an unlisted type falls back to text.
// Real and Moneda both become double precision, and FechaHora keeps milliseconds, matching the
// format Ejecutar sends.
QString Tipo_Sql(const DefCampo &c)
{
    switch (c.tipo) {
    case TipoCampo::AutoIncremento: return QStringLiteral("serial primary key");
    // Example: a Cadena with tamano 40 gives varchar(40).
    case TipoCampo::Cadena: return QStringLiteral("varchar(%1)").arg(c.tamano);
    case TipoCampo::Memo: return QStringLiteral("text");
    case TipoCampo::Blob: return QStringLiteral("bytea");
    case TipoCampo::Entero: return QStringLiteral("integer");
    case TipoCampo::Real:
    case TipoCampo::Moneda: return QStringLiteral("double precision");
    case TipoCampo::Fecha: return QStringLiteral("date");
    case TipoCampo::FechaHora: return QStringLiteral("timestamp(3)");
    case TipoCampo::Booleano: return QStringLiteral("boolean");
    }
    return QStringLiteral("text");
}

// Names are spliced into SQL text, so they must be 1 to 60 characters, each an ASCII letter, digit
// or underscore. The code-point check rejects accented letters, which isLetterOrNumber alone would
// accept.
bool Nombre_Valido(const QString &n)
{
    if (n.isEmpty() || n.size() > 60)
        return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}

void Validar(const QString &n)
{
    if (!Nombre_Valido(n))
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Invalid name \"%1\"").arg(n));
}

} // namespace

// Sorts libpq's connection message by substring, in order: the administration-port text first,
// then authentication wording, then exhausted connection slots. A message mentioning a role also
// counts as bad credentials, and anything else is a generic failure.
int BackendPostgres::Codigo_Conexion(const QString &mensaje)
{
    if (mensaje.contains(QLatin1String(CodigosError::TextoPuertoAdministracion)))
        return CodigosError::PuertoAdministracion;
    if (mensaje.contains(QLatin1String("password authentication failed"))
        || mensaje.contains(QLatin1String("authentication failed")) || mensaje.contains(QLatin1String("no password supplied"))
        || mensaje.contains(QLatin1String("role \"")))
        return CodigosError::CredencialesInvalidas;
    if (mensaje.contains(QLatin1String("too many clients")) || mensaje.contains(QLatin1String("remaining connection slots")))
        return CodigosError::MaximoConexiones;
    return CodigosError::ConexionFallida;
}

// The wait is clamped to at least 1 ms, since lock_timeout = 0 means no limit at all.
BackendPostgres::BackendPostgres(const QString &conninfo, int esperaBloqueoMs)
    : esperaBloqueoMs_(std::max(esperaBloqueoMs, 1))
{
    conn_ = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The error text belongs to the connection object, so it is copied before PQfinish frees
        // it.
        const QString m = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        PQfinish(conn_);
        conn_ = nullptr;
        throw EMotorBd(Codigo_Conexion(m), QStringLiteral("Cannot connect to the server: %1").arg(m));
    }
    // UTF8 matches the toUtf8 and fromUtf8 conversions done by Ejecutar and Leer.
    PQsetClientEncoding(conn_, "UTF8");
    Preparar_Base();
}

BackendPostgres::~BackendPostgres()
{
    if (conn_)
        PQfinish(conn_);
}

void BackendPostgres::Preparar_Base()
{
    // Notices below warning, such as those from "if not exists" statements, are not sent to the
    // client.
    Ejecutar(QStringLiteral("set client_min_messages = warning"), {});
    Ejecutar(QStringLiteral("set lock_timeout = %1").arg(esperaBloqueoMs_), {});
    // The program's case rule; kept in the database so indexes can use it.
    const ResultadoSql r = Ejecutar(QStringLiteral("select (select count(*) from pg_proc where proname = 'kq_mayusculas') > 0 "
                                                   "and to_regclass('kq_cuentas') is not null"), {});
    // The creations run only when kq_mayusculas or kq_cuentas is missing. Each statement is
    // "create or replace" or "if not exists", so repeating them on a partly prepared database does
    // not fail on the existing parts.
    if (!r.filas.value(0).value(0).toBool()) {
        try {
            // upper under collation "C" changes only ASCII letters, so translate maps the accented
            // letters and ñ separately. immutable lets the function appear in index expressions.
            Ejecutar(QStringLiteral("create or replace function kq_mayusculas(text) returns text language sql "
                                    "immutable strict as $$ select translate(upper($1 collate \"C\"), 'áéíñóú', "
                                    "'ÁÉÍÑÓÚ') $$"), {});
            Ejecutar(QStringLiteral("create or replace function kq_minusculas(text) returns text language sql "
                                    "immutable strict as $$ select translate(lower($1 collate \"C\"), 'ÁÉÍÑÓÚ', "
                                    "'áéíñóú') $$"), {});
            Ejecutar(QStringLiteral("create table if not exists kq_metadatos (tabla text, clave text, valor text, "
                                    "primary key (tabla, clave))"), {});
            Ejecutar(QStringLiteral("create table if not exists kq_cuentas (tabla text primary key, n bigint not null)"), {});
        } catch (const EMotorBd &) {
            // Another session created them at the same moment, or this user may not.
        }
    }
}

// Order matters. A dead connection, class 08 or 57P01 wins over every other code, and 23505
// (unique violation) is tested before the general classes 22 and 23.
void BackendPostgres::Lanzar_Error(const QString &mensaje, const QString &sqlstate)
{
    int codigo = CodigosError::ErrorSql;
    if (PQstatus(conn_) == CONNECTION_BAD || sqlstate.startsWith(QLatin1String("08")) || sqlstate == QLatin1String("57P01"))
        codigo = CodigosError::ConexionPerdida;
    else if (sqlstate == QLatin1String("23505"))
        codigo = CodigosError::ClaveDuplicada;
    else if (sqlstate == QLatin1String("55P03") || sqlstate == QLatin1String("40P01"))
        codigo = CodigosError::TablaBloqueada;
    else if (sqlstate == QLatin1String("28P01") || sqlstate == QLatin1String("28000"))
        codigo = CodigosError::CredencialesInvalidas;
    else if (sqlstate.startsWith(QLatin1String("22")) || sqlstate.startsWith(QLatin1String("23")))
        codigo = CodigosError::ErrorEscritura;
    throw EMotorBd(codigo, mensaje);
}

ResultadoSql BackendPostgres::Ejecutar(const QString &sql, const QVariantList &parametros)
{
    if (!conn_)
        throw EMotorBd(CodigosError::ConexionPerdida, QStringLiteral("The connection to the server is closed"));
    // valores owns the bytes that each pointer in punteros refers to, so it must outlive
    // PQexecParams. A null QVariant leaves its pointer null, which libpq sends as SQL NULL.
    std::vector<QByteArray> valores(parametros.size());
    std::vector<const char *> punteros(parametros.size());
    std::vector<int> longitudes(parametros.size()), formatos(parametros.size());
    for (int i = 0; i < parametros.size(); ++i) {
        const QVariant &v = parametros[i];
        if (v.isNull()) {
            punteros[i] = nullptr;
            continue;
        }
        switch (v.typeId()) {
        // Byte arrays go in binary format (formatos 1), so no escaping is needed. Every other
        // value is sent as text, for which libpq ignores the length.
        case QMetaType::QByteArray: valores[i] = v.toByteArray(); formatos[i] = 1; break;
        case QMetaType::Bool: valores[i] = v.toBool() ? "true" : "false"; break;
        case QMetaType::QDateTime: valores[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8(); break;
        case QMetaType::QDate: valores[i] = v.toDate().toString(Qt::ISODate).toUtf8(); break;
        // 17 significant digits let the server read back exactly the same double.
        case QMetaType::Double: valores[i] = QByteArray::number(v.toDouble(), 'g', 17); break;
        default: valores[i] = v.toString().toUtf8();
        }
        punteros[i] = valores[i].constData();
        longitudes[i] = int(valores[i].size());
    }
    // Null parameter types leave type inference to the server, and result format 0 asks for text,
    // which Leer parses.
    PGresult *res = PQexecParams(conn_, sql.toUtf8().constData(), int(parametros.size()), nullptr,
                                 punteros.data(), longitudes.data(), formatos.data(), 0);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // Without a result object, the message and SQLSTATE come from the connection, and an empty
        // result message also falls back to it. Lanzar_Error never returns, so res is not touched
        // after PQclear.
        const QString mensaje = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn_)).trimmed();
        const QString sqlstate = QString::fromLatin1(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr);
        PQclear(res);
        Lanzar_Error(mensaje.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : mensaje, sqlstate);
    }
    ResultadoSql r;
    const int columnas = PQnfields(res);
    for (int c = 0; c < columnas; ++c)
        r.columnas << QString::fromUtf8(PQfname(res, c));
    const int filas = PQntuples(res);
    r.filas.reserve(filas);
    for (int f = 0; f < filas; ++f) {
        QVariantList fila;
        fila.reserve(columnas);
        for (int c = 0; c < columnas; ++c)
            fila << Leer(res, f, c);
        r.filas << fila;
    }
    // PQcmdTuples is empty for commands that report no count, such as create, which gives 0 here.
    r.filasAfectadas = QByteArray(PQcmdTuples(res)).toLongLong();
    PQclear(res);
    return r;
}

void BackendPostgres::Iniciar_Transaccion() { Ejecutar(QStringLiteral("begin"), {}); }
void BackendPostgres::Confirmar()
{
    Ejecutar(QStringLiteral("commit"), {});
    // Unlocks deferred while the transaction was aborted are sent only now that it has ended.
    Liberar_Pendientes();
}

void BackendPostgres::Deshacer()
{
    Ejecutar(QStringLiteral("rollback"), {});
    Liberar_Pendientes();
}

bool BackendPostgres::En_Transaccion() const
{
    // Any status but idle counts, including a transaction in error and a command in progress.
    return conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

QStringList BackendPostgres::Nombres_Tablas()
{
    // Lists only tables that have a stored definition and still exist in the current schema. The
    // lower() join matches the lower-case names the server keeps for unquoted identifiers.
    const ResultadoSql r = Ejecutar(QStringLiteral(
        "select m.tabla from kq_metadatos m join pg_tables t on t.tablename = lower(m.tabla) "
        "and t.schemaname = current_schema() where m.clave = 'definicion' order by lower(m.tabla)"), {});
    QStringList nombres;
    for (const QVariantList &f : r.filas)
        nombres << f.value(0).toString();
    return nombres;
}

// The password is ignored. The table, its indexes, trigram indexes, counts and properties are
// created in one transaction, so any failure rolls all of it back and rethrows.
void BackendPostgres::Crear_Tabla(const DefTabla &def, const QByteArray &)
{
    Validar(def.nombre);
    QStringList columnas;
    for (const DefCampo &c : def.campos) {
        Validar(c.nombre);
        // serial primary key is already not null, so "not null" is added only to other types.
        // Example: a required Entero field edad gives "edad integer not null".
        columnas << c.nombre + QLatin1Char(' ') + Tipo_Sql(c)
                        + (c.requerido && c.tipo != TipoCampo::AutoIncremento ? QStringLiteral(" not null") : QString());
    }
    Iniciar_Transaccion();
    try {
        Ejecutar(QStringLiteral("create table %1 (%2)").arg(def.nombre, columnas.join(QStringLiteral(", "))), {});
        for (const DefIndice &i : def.indices)
            Crear_Indice(def, i);
        Crear_Trigramas(def);
        Crear_Cuenta(def);
        Poner_Metadato(def.nombre, QStringLiteral("definicion"), QString::fromUtf8(def.Como_Json()));
        Poner_Version_Usuario(def.nombre, def.versionMayor);
        // version is always written as 4.00, while versionMayor goes to user_version.
        Poner_Metadato(def.nombre, QStringLiteral("version"), QStringLiteral("4.00"));
        Poner_Metadato(def.nombre, QStringLiteral("versionMenor"), QString::number(def.versionMenor));
        Poner_Metadato(def.nombre, QStringLiteral("localizacion"), def.localizacion);
        Poner_Metadato(def.nombre, QStringLiteral("descripcion"), def.descripcion);
        Confirmar();
    } catch (...) {
        Deshacer();
        throw;
    }
}

void BackendPostgres::Borrar_Tabla(const QString &tabla)
{
    Validar(tabla);
    Ejecutar(QStringLiteral("drop table if exists %1").arg(tabla), {});
    // Metadata rows are matched case-insensitively, so rows stored under any spelling of the name
    // are removed.
    Ejecutar(QStringLiteral("delete from kq_metadatos where lower(tabla) = lower($1)"), {tabla});
}

int BackendPostgres::Version_Usuario(const QString &tabla)
{
    // A missing property gives an empty string, which toInt turns into 0.
    return Metadato(tabla, QStringLiteral("user_version")).toInt();
}

void BackendPostgres::Poner_Version_Usuario(const QString &tabla, int version)
{
    Poner_Metadato(tabla, QStringLiteral("user_version"), QString::number(version));
}

QString BackendPostgres::Metadato(const QString &tabla, const QString &clave)
{
    const ResultadoSql r = Ejecutar(
        QStringLiteral("select valor from kq_metadatos where lower(tabla) = lower($1) and clave = $2"), {tabla, clave});
    // A missing key gives a null QString.
    return r.filas.isEmpty() ? QString() : r.filas[0].value(0).toString();
}

void BackendPostgres::Poner_Metadato(const QString &tabla, const QString &clave, const QString &valor)
{
    // An upsert: a second write to the same (tabla, clave) pair replaces the value instead of
    // failing on the primary key.
    Ejecutar(QStringLiteral("insert into kq_metadatos (tabla, clave, valor) values ($1, $2, $3) "
                            "on conflict (tabla, clave) do update set valor = excluded.valor"),
             {tabla, clave, valor});
}

ResultadoReparacion BackendPostgres::Reparar_Tabla(const QString &tabla, const DefTabla *, const FuncionProgreso &progreso)
{
    Validar(tabla);
    // Only rebuilds the table's indexes, and the definition is not consulted. Progress jumps
    // straight to 100, and the result reports repaired whenever reindex succeeds.
    Ejecutar(QStringLiteral("reindex table %1").arg(tabla), {});
    if (progreso)
        progreso(100);
    ResultadoReparacion r;
    r.reparada = true;
    return r;
}

void BackendPostgres::Optimizar_Tabla(const QString &tabla)
{
    Validar(tabla);
    // The server refuses vacuum inside a transaction block, so this must be called with no
    // transaction open.
    Ejecutar(QStringLiteral("vacuum full %1").arg(tabla), {});
}

void BackendPostgres::Cambiar_Password_Tabla(const QString &, const QByteArray &)
{
    // Server tables are protected by the server's rights and TLS, not by a table key.
}

bool BackendPostgres::Intentar_Bloqueo_Registro(const QString &tabla, qint64 id)
{
    // The two key halves are the table's key and the record Id, both cast to int4, and a missing
    // row reads as false. Session advisory locks stack, so each success needs its own
    // Liberar_Registro.
    return Ejecutar(QStringLiteral("select pg_try_advisory_lock($1::int4, $2::int4)"), {BloqueoRegistro::Clave_Tabla(tabla), id})
        .filas.value(0).value(0).toBool();
}

// How long statements wait for a lock. Inside a transaction the value ends
// with it, so it is set for the transaction only.
void BackendPostgres::Poner_Espera_Bloqueo(int ms)
{
    // Example: with a session value of 5000, a call for 300 inside a transaction issues set local
    // and leaves esperaBloqueoMs_ at 5000, which is the server's value again once the transaction
    // ends.
    ms = std::max(ms, 1);
    if (ms == esperaBloqueoMs_)
        return;
    if (En_Transaccion()) {
        Ejecutar(QStringLiteral("set local lock_timeout = %1").arg(ms), {});
        return;
    }
    Ejecutar(QStringLiteral("set lock_timeout = %1").arg(ms), {});
    esperaBloqueoMs_ = ms;
}

// Waits on the advisory lock itself, so the record is taken the moment its
// holder frees it; lock_timeout bounds the wait. In a transaction the wait
// runs under a savepoint: a timed-out wait must not abort the caller's work.
bool BackendPostgres::Bloquear_Registro(const QString &tabla, qint64 id, int intentos, int pausaMs)
{
    // The retry count and pause become one total wait: 10 tries of 200 ms give a lock_timeout of
    // 2000 ms. A zero or negative product gives a single try that does not wait.
    const int esperaMs = std::max(intentos, 0) * std::max(pausaMs, 0);
    if (esperaMs <= 0)
        return Intentar_Bloqueo_Registro(tabla, id);
    const bool transaccion = En_Transaccion();
    if (transaccion)
        Ejecutar(QStringLiteral("savepoint kq_bloqueo"), {});
    try {
        // Outside a transaction this changes the session's lock_timeout, which stays at esperaMs
        // for later statements. Inside one, the set local is undone together with the savepoint if
        // the wait times out.
        Poner_Espera_Bloqueo(esperaMs);
        Ejecutar(QStringLiteral("select pg_advisory_lock($1::int4, $2::int4)"), {BloqueoRegistro::Clave_Tabla(tabla), id});
    } catch (const EMotorBd &e) {
        if (e.Codigo() != CodigosError::TablaBloqueada) // lock timeout or deadlock
            throw;
        // Rolling back to the savepoint clears the aborted state, so the caller's transaction can
        // go on.
        if (transaccion)
            Ejecutar(QStringLiteral("rollback to savepoint kq_bloqueo"), {});
        return false;
    }
    if (transaccion)
        Ejecutar(QStringLiteral("release savepoint kq_bloqueo"), {});
    return true;
}

// An aborted transaction refuses every statement until it ends, while record
// locks belong to the session and outlive it: they are freed once it ends.
void BackendPostgres::Liberar_Registro(const QString &tabla, qint64 id)
{
    // Each entry is stored as the same parameter list that the unlock statement takes.
    pendientes_.append({BloqueoRegistro::Clave_Tabla(tabla), id});
    if (!conn_ || PQtransactionStatus(conn_) != PQTRANS_INERROR)
        Liberar_Pendientes();
}

void BackendPostgres::Liberar_Pendientes()
{
    // pendientes_ is emptied before the first unlock is sent, so each queued lock is sent once.
    const QList<QVariantList> pendientes = std::exchange(pendientes_, {});
    for (const QVariantList &bloqueo : pendientes)
        Ejecutar(QStringLiteral("select pg_advisory_unlock($1::int4, $2::int4)"), bloqueo);
}

bool BackendPostgres::Intentar_Uso_Tabla(const QString &tabla, bool exclusiva)
{
    // Keys are lower-cased so different spellings of a table share one count. Shared uses are
    // counted locally: only the first takes the server's shared lock and only the last frees it.
    // Exclusive uses are not counted.
    const QString k = tabla.toLower();
    if (exclusiva && usos_.value(k) > 0)
        return false; // this session has it open itself
    if (!exclusiva && usos_.value(k) > 0) {
        ++usos_[k];
        return true;
    }
    const QString sql = exclusiva ? QStringLiteral("select pg_try_advisory_lock($1::int4, 0)")
                                  : QStringLiteral("select pg_try_advisory_lock_shared($1::int4, 0)");
    if (!Ejecutar(sql, {BloqueoRegistro::Clave_Tabla(tabla)}).filas.value(0).value(0).toBool())
        return false;
    if (!exclusiva)
        usos_[k] = 1;
    return true;
}

void BackendPostgres::Liberar_Uso_Tabla(const QString &tabla, bool exclusiva)
{
    const QString k = tabla.toLower();
    // A shared release only lowers the count until it reaches zero. Then, as for an exclusive use,
    // the entry is removed and the server lock on (table key, 0) is freed.
    if (!exclusiva && --usos_[k] > 0)
        return;
    usos_.remove(k);
    Ejecutar(exclusiva ? QStringLiteral("select pg_advisory_unlock($1::int4, 0)")
                       : QStringLiteral("select pg_advisory_unlock_shared($1::int4, 0)"),
             {BloqueoRegistro::Clave_Tabla(tabla)});
}

void BackendPostgres::Crear_Indice(const DefTabla &def, const DefIndice &i)
{
    Validar(i.nombre);
    QStringList campos;
    for (const QString &c : i.campos) {
        // Every indexed field must exist in the definition, and its type decides whether the
        // case-insensitive form applies.
        const DefCampo *f = def.Campo(c);
        if (!f)
            throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Unknown index field \"%1\"").arg(c));
        Validar(c);
        const bool texto = f->tipo == TipoCampo::Cadena || f->tipo == TipoCampo::Memo;
        // Nulls first, as the program orders: the index then serves both directions.
        campos << (i.sinMayusculas && texto ? QStringLiteral("kq_mayusculas(%1)").arg(c) : c) + QStringLiteral(" nulls first");
    }
    QString donde;
    if (!i.conValor.isEmpty()) {
        if (!def.Campo(i.conValor))
            throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Unknown index field \"%1\"").arg(i.conValor));
        Validar(i.conValor);
        donde = QStringLiteral(" where %1 is not null").arg(i.conValor);
    }
    // Example: a unique index codigo on table clientes over a Cadena field nif with sinMayusculas
    // gives "create unique index if not exists clientes_codigo on clientes (kq_mayusculas(nif)
    // nulls first)". A non-empty conValor adds a where clause that leaves out rows with null in
    // that field.
    Ejecutar(QStringLiteral("create %1index if not exists %2_%3 on %2 (%4)%5")
                 .arg(i.unico || i.primario ? QStringLiteral("unique ") : QString(), def.nombre, i.nombre,
                      campos.join(QStringLiteral(", ")), donde), {});
}

// GIN trigram indexes on the upper-case text, which the planner uses for
// "contains" conditions by itself; without pg_trgm the like reads the table.
void BackendPostgres::Crear_Trigramas(const DefTabla &def)
{
    // Does nothing when no field asks for trigrams or pg_trgm is unavailable. The fields are
    // validated but not checked against the definition.
    if (def.trigramas.isEmpty() || !Hay_Trigramas())
        return;
    for (const QString &c : def.trigramas) {
        Validar(c);
        Ejecutar(QStringLiteral("create index if not exists %1_kq_trigramas_%2 on %1 using gin (kq_mayusculas(%2) gin_trgm_ops)")
                     .arg(def.nombre, c), {});
    }
}

// pg_trgm is installed, or this user could install it (it is a trusted
// extension). Runs inside the caller's transaction.
bool BackendPostgres::Hay_Trigramas()
{
    if (Ejecutar(QStringLiteral("select count(*) from pg_extension where extname = 'pg_trgm'"), {}).filas.value(0).value(0).toInt() > 0)
        return true;
    // A failing create extension aborts the transaction, so it runs under a savepoint, and rolling
    // back and releasing it leaves the caller's transaction usable. Savepoints need an open
    // transaction, which Crear_Tabla and Completar_Tabla both provide.
    Ejecutar(QStringLiteral("savepoint kq_trigramas"), {});
    try {
        Ejecutar(QStringLiteral("create extension if not exists pg_trgm"), {});
        Ejecutar(QStringLiteral("release savepoint kq_trigramas"), {});
        return true;
    } catch (const EMotorBd &) {
        Ejecutar(QStringLiteral("rollback to savepoint kq_trigramas"), {});
        Ejecutar(QStringLiteral("release savepoint kq_trigramas"), {});
        return false;
    }
}

// The kept counts: one row per table in kq_cuentas, and one per counted
// field ("table.field", the rows holding a value in it), moved by triggers,
// so they follow every session's commits and rollbacks.
void BackendPostgres::Crear_Cuenta(const DefTabla &def)
{
    const QString &tabla = def.nombre;
    Validar(tabla);
    Ejecutar(QStringLiteral("create table if not exists kq_cuentas (tabla text primary key, n bigint not null)"), {});
    // One template builds both statement-level functions: kq_contar_mas adds the rows of the
    // new-rows transition table, and kq_contar_menos subtracts those of the old-rows one. Example:
    // an insert of 3 rows fires once and adds 3 to the table's row.
    for (const auto &[funcion, transicion, signo] : {std::tuple{"kq_contar_mas", "kq_nuevas", "+"},
                                                      std::tuple{"kq_contar_menos", "kq_viejas", "-"}})
        Ejecutar(QStringLiteral("create or replace function %1() returns trigger language plpgsql as $$ begin "
                                "update kq_cuentas set n = n %3 (select count(*) from %2) where tabla = tg_table_name; "
                                "return null; end $$")
                     .arg(QLatin1String(funcion), QLatin1String(transicion), QLatin1String(signo)), {});
    // Triggers are dropped first, so a second call, as from Completar_Tabla, replaces them instead
    // of failing.
    Ejecutar(QStringLiteral("drop trigger if exists kq_cuenta_mas on %1").arg(tabla), {});
    Ejecutar(QStringLiteral("drop trigger if exists kq_cuenta_menos on %1").arg(tabla), {});
    Ejecutar(QStringLiteral("create trigger kq_cuenta_mas after insert on %1 referencing new table as kq_nuevas "
                            "for each statement execute function kq_contar_mas()").arg(tabla), {});
    Ejecutar(QStringLiteral("create trigger kq_cuenta_menos after delete on %1 referencing old table as kq_viejas "
                            "for each statement execute function kq_contar_menos()").arg(tabla), {});
    // Seeds or resets the row with the current count under the lower-cased name, which is what
    // tg_table_name gives for these unquoted names.
    Ejecutar(QStringLiteral("insert into kq_cuentas (tabla, n) select lower($1), count(*) from %1 "
                            "on conflict (tabla) do update set n = excluded.n").arg(tabla), {tabla});
    // With no counted fields, only the table count is kept.
    if (def.cuentasValor.isEmpty())
        return;
    // Inserts and deletes count their transition tables; an update is
    // counted per row, only when it gives or takes the value. A change of a
    // count takes the table's row first, as inserts and deletes do, so two
    // sessions never wait on each other's rows.
    Ejecutar(QStringLiteral(
        "create or replace function kq_contar_valor() returns trigger language plpgsql as $$ declare d bigint; begin "
        "if tg_level = 'ROW' then d := tg_argv[1]::bigint; "
        "elsif tg_op = 'INSERT' then execute format('select count(*) from kq_nuevas where %I is not null', tg_argv[0]) into d; "
        "else execute format('select -count(*) from kq_viejas where %I is not null', tg_argv[0]) into d; end if; "
        "if d <> 0 then perform 1 from kq_cuentas where tabla = tg_table_name for update; "
        "update kq_cuentas set n = n + d where tabla = tg_table_name || '.' || tg_argv[0]; end if; "
        "return null; end $$"), {});
    // Each counted field gets four triggers calling kq_contar_valor. Argument 0 is the lower-cased
    // field, and the row-level triggers also pass the change as argument 1. The field's count row,
    // keyed "table.field", is seeded the same way as the table's.
    for (const QString &campo : def.cuentasValor) {
        Validar(campo);
        if (!def.Campo(campo))
            throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Unknown counted field \"%1\"").arg(campo));
        const QString c = campo.toLower();
        const QString cambio = QStringLiteral("update of ") + c, cuenta = QStringLiteral("'%1'").arg(c);
        // %2 and %3 put "not " on the old or the new side. The pon trigger fires when a value goes
        // from null to non-null (+1), and the quita trigger fires the other way (-1). Example for
        // field email: when (old.email is null and new.email is not null).
        const QString fila = QStringLiteral("for each row when (old.%1 is %2null and new.%1 is %3null)");
        using Disparador = std::tuple<const char *, QString, QString, QString>;
        for (const auto &[nombre, suceso, forma, argumentos] :
             {Disparador{"kq_valor_mas_", QStringLiteral("insert"),
                         QStringLiteral("referencing new table as kq_nuevas for each statement"), cuenta},
              Disparador{"kq_valor_menos_", QStringLiteral("delete"),
                         QStringLiteral("referencing old table as kq_viejas for each statement"), cuenta},
              Disparador{"kq_valor_pon_", cambio, fila.arg(c, QString(), QStringLiteral("not ")), cuenta + QStringLiteral(", '1'")},
              Disparador{"kq_valor_quita_", cambio, fila.arg(c, QStringLiteral("not "), QString()), cuenta + QStringLiteral(", '-1'")}}) {
            Ejecutar(QStringLiteral("drop trigger if exists %1%2 on %3").arg(QLatin1String(nombre), c, tabla), {});
            Ejecutar(QStringLiteral("create trigger %1%2 after %3 on %4 %5 execute function kq_contar_valor(%6)")
                         .arg(QLatin1String(nombre), c, suceso, tabla, forma, argumentos), {});
        }
        Ejecutar(QStringLiteral("insert into kq_cuentas (tabla, n) select lower($1), count(*) from %1 where %2 is not null "
                                "on conflict (tabla) do update set n = excluded.n").arg(tabla, c),
                 {tabla + QLatin1Char('.') + c});
    }
}

qint64 BackendPostgres::Num_Filas(const QString &tabla, const QString &conValor)
{
    Validar(tabla);
    // Example: table clientes with conValor email looks up "clientes.email", lower-cased in SQL as
    // Crear_Cuenta stores it.
    const QString clave = conValor.isEmpty() ? tabla : tabla + QLatin1Char('.') + conValor;
    ResultadoSql r = Ejecutar(QStringLiteral("select n from kq_cuentas where tabla = lower($1)"), {clave});
    if (r.filas.isEmpty()) {
        // A table or field without a kept count.
        if (!conValor.isEmpty())
            Validar(conValor);
        r = Ejecutar(conValor.isEmpty() ? QStringLiteral("select count(*) from %1").arg(tabla)
                                        : QStringLiteral("select count(*) from %1 where %2 is not null").arg(tabla, conValor), {});
    }
    return r.filas.value(0).value(0).toLongLong();
}

void BackendPostgres::Completar_Tabla(const DefTabla &def)
{
    Validar(def.nombre);
    // A transaction is opened only when none is open. Inside the caller's transaction, a failure
    // is rethrown without rollback, leaving that to the caller.
    const bool propia = !En_Transaccion();
    if (propia)
        Iniciar_Transaccion();
    try {
        DefTabla guardada = DefTabla::Desde_Json(Metadato(def.nombre, QStringLiteral("definicion")).toUtf8());
        // The stored definition is merged with def, and indexes are built against the merged one
        // so fields from either are known.
        guardada.Completar_Con(def);
        for (const DefIndice &i : def.indices)
            Crear_Indice(guardada, i);
        Crear_Trigramas(def);
        guardada.trigramas = def.trigramas;
        // Crear_Cuenta gets the merged fields under def's spelling of the table name.
        DefTabla enBase = guardada;
        enBase.nombre = def.nombre;
        Crear_Cuenta(enBase);
        Poner_Metadato(def.nombre, QStringLiteral("definicion"), QString::fromUtf8(guardada.Como_Json()));
        if (propia)
            Confirmar();
    } catch (...) {
        if (propia)
            Deshacer();
        throw;
    }
}
