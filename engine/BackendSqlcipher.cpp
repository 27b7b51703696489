/*
 * A back end over SQLCipher in which a session is one SQLite connection on a session file in the
 * data folder. Each table is its own encrypted file, attached under the table's name with a key
 * that ClavesTabla makes from the file path and password. Record and table locks go through a
 * BloqueoRegistro lock file, not SQLite. Each table file holds a metadata table, trigger-kept row
 * counts and optional trigram indexes. Repair, optimization and password changes detach the file
 * and attach it again afterwards. adjuntas_, claves_, conCuenta_ and usos_ are keyed by lowercased
 * table name.
 */
#include "engine/BackendSqlcipher.h"

#include "core/Excepciones.h"
#include "engine/BloqueoRegistro.h"
#include "engine/ClavesTabla.h"
#include "engine/CodigosError.h"
#include "engine/ConversionSqlite.h"
#include "engine/DialectoSql.h"
#include "engine/FicherosTabla.h"
#include "engine/IndiceTrigramas.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sqlcipher/sqlite3.h>

namespace {

const char *const kFicheroSesion = "Sesiones.db";
const char *const kFicheroBloqueos = "Bloqueos.lck";

// The program's case mapping from DialectoSql replaces SQLite's own upper and lower. NULL gives
// NULL; the text is read as UTF-8 with its byte length, and the result is copied by SQLite
// (SQLITE_TRANSIENT) because r dies on return.
void Funcion_Caso(sqlite3_context *ctx, int, sqlite3_value **argv, bool mayusculas)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                            sqlite3_value_bytes(argv[0]));
    const QByteArray r = (mayusculas ? DialectoSql::Mayusculas(texto) : DialectoSql::Minusculas(texto)).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

void Mayusculas(sqlite3_context *ctx, int n, sqlite3_value **argv) { Funcion_Caso(ctx, n, argv, true); }
void Minusculas(sqlite3_context *ctx, int n, sqlite3_value **argv) { Funcion_Caso(ctx, n, argv, false); }

// Accepts 1 to 64 ASCII letters, digits or underscores: "Clientes_2" passes, while "Año" fails on
// ñ and "a b" on the space. This lets Citar wrap a name in double quotes without escaping, and
// lets Adjuntar use it bare as a schema name.
bool Nombre_Valido(const QString &tabla)
{
    if (tabla.isEmpty() || tabla.size() > 64)
        return false;
    for (QChar c : tabla)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}

// Dates and times are stored as text, Real and Moneda as double; a value outside the switch also
// falls back to text.
QString Tipo_Sql(const DefCampo &c)
{
    switch (c.tipo) {
    case TipoCampo::AutoIncremento: return QStringLiteral("integer primary key autoincrement");
    case TipoCampo::Cadena: return QStringLiteral("varchar(%1)").arg(c.tamano);
    case TipoCampo::Memo: return QStringLiteral("text");
    case TipoCampo::Blob: return QStringLiteral("blob");
    case TipoCampo::Entero: return QStringLiteral("integer");
    case TipoCampo::Real:
    case TipoCampo::Moneda: return QStringLiteral("double");
    case TipoCampo::Fecha:
    case TipoCampo::FechaHora: return QStringLiteral("text");
    case TipoCampo::Booleano: return QStringLiteral("boolean");
    }
    return QStringLiteral("text");
}

} // namespace

void BackendSqlcipher::Registrar_Funciones(sqlite3 *db)
{
    // Expression indexes built on upper() by Sql_Crear_Indice use the same mapping as queries.
    // With case_sensitive_like on, LIKE compares case exactly, so a case-insensitive match needs
    // upper() on the column.
    sqlite3_create_function(db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Mayusculas, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Minusculas, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    IndiceTrigramas::Registrar_Modulo(db);
}

QString BackendSqlcipher::Citar(const QString &nombre)
{
    // An invalid name throws instead of being escaped.
    if (!Nombre_Valido(nombre))
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Invalid name \"%1\"").arg(nombre));
    return QLatin1Char('"') + nombre + QLatin1Char('"');
}

namespace {

QString Prefijo(const QString &esquema)
{
    // An empty schema leaves the name unqualified; otherwise it becomes "schema".
    return esquema.isEmpty() ? QString() : BackendSqlcipher::Citar(esquema) + QLatin1Char('.');
}

} // namespace

QStringList BackendSqlcipher::Sql_Tablas(const DefTabla &def, const QString &esquema)
{
    QStringList columnas;
    // Required fields get not null, except the autoincrement key, which is SQLite's rowid alias
    // and filled in on insert.
    for (const DefCampo &c : def.campos)
        columnas << Citar(c.nombre) + QLatin1Char(' ') + Tipo_Sql(c)
                        + (c.requerido && c.tipo != TipoCampo::AutoIncremento ? QStringLiteral(" not null") : QString());
    const QString prefijo = Prefijo(esquema);
    // E.g. table Clientes with schema Clientes, an autoincrement Id and a required Nombre of 40
    // gives create table "Clientes"."Clientes" ("Id" integer primary key autoincrement, "Nombre"
    // varchar(40) not null).
    return QStringList{QStringLiteral("create table %1%2 (%3)").arg(prefijo, Citar(def.nombre), columnas.join(QStringLiteral(", "))),
                       QStringLiteral("create table %1kq_metadatos (clave text primary key, valor text)").arg(prefijo)}
           + Sql_Crear_Cuenta(def, esquema);
}

QStringList BackendSqlcipher::Sql_Indices(const DefTabla &def, const QString &esquema)
{
    QStringList sql;
    for (const DefIndice &i : def.indices)
        sql << Sql_Crear_Indice(def, i, esquema);
    return sql;
}

QStringList BackendSqlcipher::Sql_Crear_Tabla(const DefTabla &def, const QString &esquema)
{
    // Tables come before the indexes and trigram indexes that refer to them.
    return Sql_Tablas(def, esquema) + Sql_Indices(def, esquema) + Sql_Trigramas(def, esquema);
}

QStringList BackendSqlcipher::Sql_Trigramas(const DefTabla &def, const QString &esquema)
{
    QStringList sql;
    // Each trigram column gets its own set of statements from IndiceTrigramas, tied to the table's
    // key field.
    for (const QString &c : def.trigramas)
        sql += IndiceTrigramas::Sql_Crear(def.nombre, def.Campo_Clave(), c, esquema);
    return sql;
}

QString BackendSqlcipher::Sql_Crear_Indice(const DefTabla &def, const DefIndice &i, const QString &esquema)
{
    QStringList campos;
    for (const QString &c : i.campos) {
        const DefCampo *f = def.Campo(c);
        if (!f)
            throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Unknown index field \"%1\"").arg(c));
        const bool texto = f->tipo == TipoCampo::Cadena || f->tipo == TipoCampo::Memo;
        // sinMayusculas wraps only text fields in upper(), so other field types in the same index
        // are compared as they are.
        campos << (i.sinMayusculas && texto ? QStringLiteral("upper(%1)").arg(Citar(c)) : Citar(c));
    }
    QString donde;
    if (!i.conValor.isEmpty()) {
        if (!def.Campo(i.conValor))
            throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Unknown index field \"%1\"").arg(i.conValor));
        // A conValor index is partial, covering only rows where that field is not null.
        donde = QStringLiteral(" where %1 is not null").arg(Citar(i.conValor));
    }
    // Unique and primary both give a unique index. The schema goes on the index name only, since
    // SQLite puts the index in the table's schema. The if not exists lets Completar_Tabla rerun
    // it.
    return QStringLiteral("create %1index if not exists %2%3 on %4 (%5)%6")
        .arg(i.unico || i.primario ? QStringLiteral("unique ") : QString(), Prefijo(esquema), Citar(i.nombre),
             Citar(def.nombre), campos.join(QStringLiteral(", ")), donde);
}

QStringList BackendSqlcipher::Sql_Crear_Cuenta(const DefTabla &def, const QString &esquema)
{
    const QString p = Prefijo(esquema);
    const QString t = Citar(def.nombre);
    // Trigger bodies name tables of their own file only.
    QStringList sql{
        QStringLiteral("create table %1kq_cuenta (id integer primary key check (id = 1), n integer not null)").arg(p),
        QStringLiteral("insert into %1kq_cuenta (id, n) select 1, count(*) from %1%2").arg(p, t),
        QStringLiteral("create trigger %1kq_cuenta_mas after insert on %2 begin update kq_cuenta set n = n + 1; end").arg(p, t),
        QStringLiteral("create trigger %1kq_cuenta_menos after delete on %2 begin update kq_cuenta set n = n - 1; end").arg(p, t)};
    if (def.cuentasValor.isEmpty())
        return sql;
    // Per counted field, the number of rows where it is not null.
    sql << QStringLiteral("create table %1kq_valores (campo text primary key, n integer not null)").arg(p);
    for (const QString &campo : def.cuentasValor) {
        if (!def.Campo(campo))
            throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Unknown counted field \"%1\"").arg(campo));
        // clave is the lowercased field name as DialectoSql quotes it; it is stored in
        // kq_valores.campo and matched there, and Num_Filas looks it up with the lowercased
        // conValor.
        const QString c = Citar(campo), clave = DialectoSql::Citar(campo.toLower());
        sql << QStringLiteral("insert into %1kq_valores (campo, n) select %3, count(*) from %1%2 where %4 is not null")
                   .arg(p, t, clave, c);
        const auto disparador = [&](const char *nombre, const QString &suceso, const QString &cuando, const char *delta) {
            sql << QStringLiteral("create trigger %1%2 after %3 on %4 when %5 begin update kq_valores set n = n %6 "
                                  "where campo = %7; end")
                       .arg(p, Citar(QLatin1String(nombre) + campo), suceso, t, cuando, QLatin1String(delta), clave);
        };
        // The four triggers for each field add 1 when a non-null value is inserted or a null
        // becomes non-null, and take 1 when a non-null is deleted or becomes null. A change from
        // one value to another leaves the count alone. Names are a prefix plus the field as
        // written, e.g. kq_valor_mas_Email.
        const QString cambio = QStringLiteral("update of ") + c;
        disparador("kq_valor_mas_", QStringLiteral("insert"), QStringLiteral("new.%1 is not null").arg(c), "+ 1");
        disparador("kq_valor_menos_", QStringLiteral("delete"), QStringLiteral("old.%1 is not null").arg(c), "- 1");
        disparador("kq_valor_pon_", cambio, QStringLiteral("old.%1 is null and new.%1 is not null").arg(c), "+ 1");
        disparador("kq_valor_quita_", cambio, QStringLiteral("old.%1 is not null and new.%1 is null").arg(c), "- 1");
    }
    return sql;
}

BackendSqlcipher::BackendSqlcipher(const QString &carpeta, int esperaBloqueoMs)
    : carpeta_(QDir(carpeta).absolutePath())
{
    if (!QDir(carpeta_).exists())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The data folder \"%1\" does not exist").arg(carpeta_));
    // The lock file first: its presence lock keeps a closing session from
    // deleting the session file under us.
    bloqueos_ = std::make_unique<BloqueoRegistro>(QDir(carpeta_).filePath(QLatin1String(kFicheroBloqueos)));
    const QString principal = QDir(carpeta_).filePath(QLatin1String(kFicheroSesion));
    FicherosTabla::Crear_Privado(principal);
    // NOMUTEX leaves the connection unserialized by SQLite, so one session must not be used from
    // two threads at once.
    const int rc = sqlite3_open_v2(QFile::encodeName(principal).constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open can still return a handle, so its message is read before it is closed; the
    // lock file is then released for the session file.
    if (rc != SQLITE_OK) {
        const QString m = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_close(db_);
        db_ = nullptr;
        bloqueos_->Cerrar({principal});
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("Cannot open the data folder: %1").arg(m));
    }
    // Waits up to esperaBloqueoMs on SQLite locks held by other sessions before failing as busy.
    sqlite3_busy_timeout(db_, esperaBloqueoMs);
    Registrar_Funciones(db_);
    // Table files are only listed here, not attached; Tablas_Pendientes returns those still
    // unattached. Files with invalid names are skipped.
    for (const QString &t : FicherosTabla::Tablas_Carpeta(carpeta_))
        if (Nombre_Valido(t))
            ficheros_ << t;
}

BackendSqlcipher::~BackendSqlcipher()
{
    // close_v2 defers the real close until outstanding statements are finalized; the lock file is
    // closed after it.
    sqlite3_close_v2(db_);
    bloqueos_->Cerrar({QDir(carpeta_).filePath(QLatin1String(kFicheroSesion))});
}

void BackendSqlcipher::Comprobar(int rc, const QString &contexto)
{
    // DONE and ROW are step results, not failures.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        ConversionSqlite::Lanzar(db_, rc, contexto);
}

QStringList BackendSqlcipher::Tablas_Pendientes() const
{
    QStringList r;
    for (const QString &t : ficheros_)
        if (!adjuntas_.contains(t.toLower()))
            r << t;
    return r;
}

bool BackendSqlcipher::Adjuntar(const QString &tabla, const QByteArray &password)
{
    if (!Nombre_Valido(tabla))
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Invalid table name \"%1\"").arg(tabla));
    if (adjuntas_.contains(tabla.toLower()))
        return true;
    // At most ten tables per session; more throws instead of returning false.
    if (adjuntas_.size() >= 10)
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("Too many tables open in one session"));
    const QString ruta = FicherosTabla::Ruta_Tabla(carpeta_, tabla);
    FicherosTabla::Crear_Privado(ruta);
    // A wrong key may only show at the first read, so the sqlite_master query checks the file can
    // be read; on failure the file is detached again and false is returned.
    try {
        ConversionSqlite::Ejecutar(db_, QStringLiteral("attach database ? as %1 key ?").arg(tabla),
                                   {ruta, ClavesTabla::Clave_Fichero(ruta, password)});
    } catch (const EMotorBd &) {
        return false;
    }
    try {
        ConversionSqlite::Ejecutar(db_, QStringLiteral("select count(*) from %1.sqlite_master").arg(tabla), {});
    } catch (const EMotorBd &) {
        ConversionSqlite::Ejecutar(db_, QStringLiteral("detach database %1").arg(tabla), {});
        return false;
    }
    // adjuntas_ keeps the name as given, used as the schema name in SQL; claves_ keeps the
    // password so the file can be reattached after it is rewritten.
    adjuntas_.insert(tabla.toLower(), tabla);
    claves_.insert(tabla.toLower(), password);
    return true;
}

void BackendSqlcipher::Desadjuntar(const QString &tabla)
{
    // Does nothing for a table that is not attached.
    const QString nombre = Nombre_Real(tabla);
    if (nombre.isEmpty())
        return;
    ConversionSqlite::Ejecutar(db_, QStringLiteral("detach database %1").arg(nombre), {});
    adjuntas_.remove(tabla.toLower());
    claves_.remove(tabla.toLower());
    // Forgets the trigger check, so Num_Filas checks again after a reattach.
    conCuenta_.remove(tabla.toLower());
}

QByteArray BackendSqlcipher::Password_Tabla(const QString &tabla) const
{
    return claves_.value(tabla.toLower());
}

QString BackendSqlcipher::Nombre_Real(const QString &tabla) const
{
    return adjuntas_.value(tabla.toLower());
}

ResultadoSql BackendSqlcipher::Ejecutar(const QString &sql, const QVariantList &parametros)
{
    return ConversionSqlite::Ejecutar(db_, sql, parametros);
}

void BackendSqlcipher::Iniciar_Transaccion()
{
    // Immediate takes the write lock at begin, so a competing writer fails there, after the busy
    // timeout, rather than midway.
    ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("begin immediate"));
}

void BackendSqlcipher::Confirmar()
{
    ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("commit"));
}

void BackendSqlcipher::Deshacer()
{
    ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("rollback"));
}

bool BackendSqlcipher::En_Transaccion() const
{
    // Autocommit off means a transaction is open.
    return !sqlite3_get_autocommit(db_);
}

QStringList BackendSqlcipher::Nombres_Tablas()
{
    // Pending tables are filtered case-insensitively against attached ones, so each table appears
    // once.
    QStringList r = adjuntas_.values() + Tablas_Pendientes();
    r.sort(Qt::CaseInsensitive);
    return r;
}

void BackendSqlcipher::Crear_Tabla(const DefTabla &def, const QByteArray &password)
{
    if (!Nombre_Valido(def.nombre))
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Invalid table name \"%1\"").arg(def.nombre));
    const QString ruta = FicherosTabla::Ruta_Tabla(carpeta_, def.nombre);
    if (QFile::exists(ruta))
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("The table \"%1\" already exists").arg(def.nombre));
    // Attaching a missing file creates it as an empty encrypted database.
    if (!Adjuntar(def.nombre, password))
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Cannot create the table \"%1\"").arg(def.nombre));
    // Only a transaction opened here is committed or rolled back here; inside the caller's
    // transaction the statements join it.
    const bool propia = !En_Transaccion();
    try {
        if (propia)
            Iniciar_Transaccion();
        // The schema is the table's own name, as Adjuntar attached it.
        for (const QString &s : Sql_Crear_Tabla(def, def.nombre))
            ConversionSqlite::Ejecutar_Simple(db_, s);
        Poner_Version_Usuario(def.nombre, def.versionMayor);
        Poner_Metadato(def.nombre, QStringLiteral("version"), QStringLiteral("4.00"));
        Poner_Metadato(def.nombre, QStringLiteral("versionMenor"), QString::number(def.versionMenor));
        Poner_Metadato(def.nombre, QStringLiteral("localizacion"), def.localizacion);
        Poner_Metadato(def.nombre, QStringLiteral("descripcion"), def.descripcion);
        // The stored JSON definition is what Completar_Tabla later reads back and extends.
        Poner_Metadato(def.nombre, QStringLiteral("definicion"), QString::fromUtf8(def.Como_Json()));
        if (propia)
            Confirmar();
        // Listed only after success; on failure the file is detached and deleted before the
        // exception is rethrown.
        ficheros_ << def.nombre;
    } catch (...) {
        if (propia && En_Transaccion())
            Deshacer();
        Desadjuntar(def.nombre);
        QFile::remove(ruta);
        throw;
    }
}

void BackendSqlcipher::Borrar_Tabla(const QString &tabla)
{
    Desadjuntar(tabla);
    QFile::remove(FicherosTabla::Ruta_Tabla(carpeta_, tabla));
    // Removes the listed file name case-insensitively.
    ficheros_.removeIf([&tabla](const QString &t) { return t.compare(tabla, Qt::CaseInsensitive) == 0; });
}

int BackendSqlcipher::Version_Usuario(const QString &tabla)
{
    const QString n = Nombre_Real(tabla);
    if (n.isEmpty())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" is not open").arg(tabla));
    // The user_version of the table's attached file, set from def.versionMajor by Crear_Tabla.
    return ConversionSqlite::Ejecutar(db_, QStringLiteral("pragma %1.user_version").arg(n), {})
        .Valor(0, QStringLiteral("user_version")).toInt();
}

void BackendSqlcipher::Poner_Version_Usuario(const QString &tabla, int version)
{
    const QString n = Nombre_Real(tabla);
    if (n.isEmpty())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" is not open").arg(tabla));
    ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("pragma %1.user_version = %2").arg(n).arg(version));
}

QString BackendSqlcipher::Metadato(const QString &tabla, const QString &clave)
{
    const QString n = Nombre_Real(tabla);
    if (n.isEmpty())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" is not open").arg(tabla));
    const ResultadoSql r = ConversionSqlite::Ejecutar(
        db_, QStringLiteral("select valor from %1.kq_metadatos where clave = ?").arg(n), {clave});
    // A missing key gives an empty string.
    return r.filas.isEmpty() ? QString() : r.filas[0].value(0).toString();
}

void BackendSqlcipher::Poner_Metadato(const QString &tabla, const QString &clave, const QString &valor)
{
    const QString n = Nombre_Real(tabla);
    if (n.isEmpty())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" is not open").arg(tabla));
    // insert or replace keeps one row per key.
    ConversionSqlite::Ejecutar(db_, QStringLiteral("insert or replace into %1.kq_metadatos (clave, valor) values (?, ?)").arg(n),
                               {clave, valor});
}

ResultadoReparacion BackendSqlcipher::Reparar_Tabla(const QString &tabla, const DefTabla *def,
                                                    const FuncionProgreso &progreso)
{
    // The password is read before Desadjuntar forgets it, so the repaired file can be attached
    // again, whether the repair returns or throws.
    const QByteArray clave = Password_Tabla(tabla);
    Desadjuntar(tabla);
    ResultadoReparacion r;
    try {
        r = FicherosTabla::Reparar(FicherosTabla::Ruta_Tabla(carpeta_, tabla), clave, def, progreso);
    } catch (...) {
        Adjuntar(tabla, clave);
        throw;
    }
    Adjuntar(tabla, clave);
    return r;
}

void BackendSqlcipher::Optimizar_Tabla(const QString &tabla)
{
    const QByteArray clave = Password_Tabla(tabla);
    Desadjuntar(tabla);
    try {
        FicherosTabla::Optimizar(FicherosTabla::Ruta_Tabla(carpeta_, tabla), clave);
    } catch (...) {
        Adjuntar(tabla, clave);
        throw;
    }
    Adjuntar(tabla, clave);
}

void BackendSqlcipher::Cambiar_Password_Tabla(const QString &tabla, const QByteArray &nuevo)
{
    // The old password is kept for reattaching if the change throws; after success the file is
    // attached with the new one.
    const QByteArray clave = Password_Tabla(tabla);
    Desadjuntar(tabla);
    try {
        FicherosTabla::Cambiar_Password(FicherosTabla::Ruta_Tabla(carpeta_, tabla), clave, nuevo);
    } catch (...) {
        Adjuntar(tabla, clave);
        throw;
    }
    if (!Adjuntar(tabla, nuevo))
        throw EMotorBd(CodigosError::PasswordTabla, QStringLiteral("The table \"%1\" cannot be reopened").arg(tabla));
}

bool BackendSqlcipher::Intentar_Bloqueo_Registro(const QString &tabla, qint64 id)
{
    return bloqueos_->Intentar_Registro(tabla, id);
}

void BackendSqlcipher::Liberar_Registro(const QString &tabla, qint64 id)
{
    bloqueos_->Liberar_Registro(tabla, id);
}

bool BackendSqlcipher::Intentar_Uso_Tabla(const QString &tabla, bool exclusiva)
{
    // One byte lock per table: shared uses of this session are counted.
    const QString k = tabla.toLower();
    // E.g. the first shared use takes the lock and sets the count to 1, and a second just raises
    // it to 2. An exclusive request while the count is above 0 fails without touching the lock.
    // Exclusive uses are not counted.
    if (exclusiva && usos_.value(k) > 0)
        return false; // this session has it open itself
    if (!exclusiva && usos_.value(k) > 0) {
        ++usos_[k];
        return true;
    }
    if (!bloqueos_->Intentar_Tabla(tabla, exclusiva))
        return false;
    if (!exclusiva)
        usos_[k] = 1;
    return true;
}

void BackendSqlcipher::Liberar_Uso_Tabla(const QString &tabla, bool exclusiva)
{
    const QString k = tabla.toLower();
    // A shared release from 2 only drops the count to 1; from 1 it removes the entry and frees the
    // lock. An exclusive release frees it at once.
    if (!exclusiva && --usos_[k] > 0)
        return;
    usos_.remove(k);
    bloqueos_->Liberar_Tabla(tabla);
}

qint64 BackendSqlcipher::Num_Filas(const QString &tabla, const QString &conValor)
{
    const QString n = Nombre_Real(tabla);
    if (n.isEmpty())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" is not open").arg(tabla));
    const QString campo = conValor.toLower();
    auto &cuentas = conCuenta_[tabla.toLower()];
    // Whether the count triggers exist is checked once per table and field, then cached in
    // conCuenta_ until detach or Completar_Tabla.
    if (!cuentas.contains(campo)) {
        // A file written before the count was kept (or rebuilt without its triggers) is counted.
        const QStringList disparadores = campo.isEmpty()
            ? QStringList{QStringLiteral("kq_cuenta_mas"), QStringLiteral("kq_cuenta_menos")}
            : QStringList{QStringLiteral("kq_valor_mas_"), QStringLiteral("kq_valor_menos_"), QStringLiteral("kq_valor_pon_"),
                          QStringLiteral("kq_valor_quita_")};
        // The names are compared lowercased: conValor "Email" checks kq_valor_mas_email and the
        // other three, five parameters with the table name.
        QVariantList nombres{n};
        for (const QString &d : disparadores)
            nombres << d + campo;
        // One placeholder per trigger name, e.g. two names give "?, ?". The kept count is trusted
        // only when every trigger is found.
        const ResultadoSql r = ConversionSqlite::Ejecutar(
            db_, QStringLiteral("select count(*) from %1.sqlite_master where type = 'trigger' and tbl_name = ? "
                                "and lower(name) in (%2)").arg(n, QStringLiteral("?, ").repeated(disparadores.size()).chopped(2)),
            nombres);
        cuentas.insert(campo, r.filas.value(0).value(0).toInt() == disparadores.size());
    }
    QString sql;
    QVariantList p;
    if (campo.isEmpty()) {
        // The data table has its schema's name, hence the n.n form.
        sql = cuentas.value(campo) ? QStringLiteral("select n from %1.kq_cuenta where id = 1").arg(n)
                                   : QStringLiteral("select count(*) from %1.%1").arg(n);
    } else if (cuentas.value(campo)) {
        sql = QStringLiteral("select n from %1.kq_valores where campo = ?").arg(n);
        p << campo;
    } else {
        sql = QStringLiteral("select count(*) from %1.%1 where %2 is not null").arg(n, Citar(conValor));
    }
    // An empty result gives 0 through the value defaults.
    return ConversionSqlite::Ejecutar(db_, sql, p).filas.value(0).value(0).toLongLong();
}

void BackendSqlcipher::Completar_Tabla(const DefTabla &def)
{
    const QString n = Nombre_Real(def.nombre);
    if (n.isEmpty())
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" is not open").arg(def.nombre));
    // Runs in its own transaction unless the caller already has one, which it then joins.
    const bool propia = !En_Transaccion();
    if (propia)
        Iniciar_Transaccion();
    try {
        // The stored definition is completed with def's additions, and it is what validates index
        // fields and decides which counts to rebuild.
        DefTabla guardada = DefTabla::Desde_Json(Metadato(n, QStringLiteral("definicion")).toUtf8());
        guardada.Completar_Con(def);
        for (const DefIndice &i : def.indices)
            ConversionSqlite::Ejecutar_Simple(db_, Sql_Crear_Indice(guardada, i, n));
        // A trigram index is built only where it is missing: filling one reads every row.
        for (const QString &c : def.trigramas)
            if (!IndiceTrigramas::Existe(db_, n, c))
                for (const QString &s : IndiceTrigramas::Sql_Crear(n, def.Campo_Clave(), c, n))
                    ConversionSqlite::Ejecutar_Simple(db_, s);
        // The stored trigram list becomes def's.
        guardada.trigramas = def.trigramas;
        // The counts are made again from the rows: a copied count may be stale.
        QStringList borrar{QStringLiteral("kq_cuenta_mas"), QStringLiteral("kq_cuenta_menos")};
        // Drops the triggers of every counted field in the completed definition, including fields
        // gained from def.
        for (const QString &c : std::as_const(guardada.cuentasValor))
            for (const char *d : {"kq_valor_mas_", "kq_valor_menos_", "kq_valor_pon_", "kq_valor_quita_"})
                borrar << QLatin1String(d) + c;
        for (const QString &d : std::as_const(borrar))
            ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("drop trigger if exists %1.%2").arg(n, Citar(d)));
        for (const char *t : {"kq_cuenta", "kq_valores"})
            ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("drop table if exists %1.%2").arg(n, QLatin1String(t)));
        // A copy renamed to the attached name, so Sql_Crear_Cuenta's Citar(def.nombre) names the
        // table as the session attached it.
        DefTabla enFichero = guardada;
        enFichero.nombre = n;
        for (const QString &s : Sql_Crear_Cuenta(enFichero, n))
            ConversionSqlite::Ejecutar_Simple(db_, s);
        Poner_Metadato(n, QStringLiteral("definicion"), QString::fromUtf8(guardada.Como_Json()));
        if (propia)
            Confirmar();
    } catch (...) {
        if (propia && En_Transaccion())
            Deshacer();
        throw;
    }
    // Cleared only after success, so Num_Filas checks the rebuilt triggers again.
    conCuenta_.remove(def.nombre.toLower());
}

QString BackendSqlcipher::Condicion_Trigramas(const QString &tabla, const QString &clave, const QString &columna,
                                              const QString &patron)
{
    const QString n = Nombre_Real(tabla);
    // A table that is not attached gets no condition.
    return n.isEmpty() ? QString() : IndiceTrigramas::Condicion(db_, n, columna, clave, patron);
}
