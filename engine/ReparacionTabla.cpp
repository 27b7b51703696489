/*
 * Rebuilds a damaged table file by reading its rows into a new file. Reconstruir attaches the
 * damaged file as origen, takes a definition (given, or read from the damaged file's metadata) and
 * creates the tables from it. Copiar then moves rows through a Lote, which keeps duplicated values
 * and writes them in batched transactions. Afterwards Reconstruir restores the definition, key
 * sequence and user version, and builds the indexes and trigram statements. Numero reads single
 * values from the damaged file and falls back to a default when they cannot be read.
 */
#include "engine/ReparacionTabla.h"

#include "core/Excepciones.h"
#include "engine/BackendSqlcipher.h"
#include "engine/ClavesTabla.h"
#include "engine/CodigosError.h"
#include "engine/ConexionFichero.h"
#include "engine/ConversionSqlite.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

// Name of the metadata table, copied with its clave and valor columns after the main table.
const QString kMetadatos = QStringLiteral("kq_metadatos");

// One prepared statement, finalized on scope exit.
class Sentencia {
public:
    // A failed prepare throws through ConversionSqlite::Lanzar, so any Sentencia that exists holds
    // a prepared statement; the destructor does not run for a constructor that threw.
    Sentencia(sqlite3 *db, const QString &sql)
    {
        const QByteArray texto = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st_, nullptr);
        if (rc != SQLITE_OK)
            ConversionSqlite::Lanzar(db, rc, {});
    }
    ~Sentencia() { sqlite3_finalize(st_); }
    // Copies are deleted so each statement is finalized exactly once.
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;
    sqlite3_stmt *st() const { return st_; }
    // Clearing the bindings as well as resetting keeps a value bound for one row from carrying
    // over to the next.
    void Reiniciar()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

private:
    sqlite3_stmt *st_ = nullptr;
};

// Rows read but not written yet; written in one transaction per batch, so a
// read error never meets an open write transaction.
class Lote {
public:
    // The insert is prepared once on the same connection and reused for every row of every batch.
    explicit Lote(sqlite3 *db, const QString &insertar) : db_(db), insertar_(db, insertar) {}
    ~Lote()
    {
        for (auto &fila : filas_)
            Liberar(fila);
    }
    // Values are duplicated because column values belong to the statement and change on its next
    // step; primera 1 skips the rowid in column 0.
    void Agregar(sqlite3_stmt *st, int primera, int columnas)
    {
        std::vector<sqlite3_value *> fila;
        for (int c = 0; c < columnas; ++c) {
            fila.push_back(sqlite3_value_dup(sqlite3_column_value(st, primera + c)));
            bytes_ += sqlite3_column_bytes(st, primera + c);
        }
        filas_.push_back(std::move(fila));
        // A batch is written at 1000 rows or 16 MiB of column bytes, whichever comes first; e.g.
        // rows holding 2 MiB blobs trigger a write at the eighth row.
        if (filas_.size() >= 1000 || bytes_ >= 16 * 1024 * 1024)
            Escribir();
    }
    void Escribir()
    {
        // An empty batch opens no transaction.
        if (filas_.empty())
            return;
        ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("begin"));
        try {
            for (auto &fila : filas_) {
                for (size_t c = 0; c < fila.size(); ++c)
                    sqlite3_bind_value(insertar_.st(), int(c + 1), fila[c]);
                const int rc = sqlite3_step(insertar_.st());
                // Reset before the result is checked, so the statement is reusable even when this
                // row fails.
                insertar_.Reiniciar();
                if (rc != SQLITE_DONE)
                    ConversionSqlite::Lanzar(db_, rc, {});
                // sqlite3_changes is 0 for a row that insert or ignore skipped, so Escritas counts
                // only rows actually inserted.
                escritas_ += sqlite3_changes(db_);
            }
            ConversionSqlite::Ejecutar_Simple(db_, QStringLiteral("commit"));
        } catch (...) {
            // Rollback is attempted only while a transaction is still open, since a failed begin
            // leaves autocommit on. The rows stay in filas_ for the destructor to free, and the
            // error propagates.
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
            throw;
        }
        // Values are freed only once their batch is committed.
        for (auto &fila : filas_)
            Liberar(fila);
        filas_.clear();
        bytes_ = 0;
    }
    qint64 Escritas() const { return escritas_; }

private:
    static void Liberar(std::vector<sqlite3_value *> &fila)
    {
        for (auto *v : fila)
            sqlite3_value_free(v);
    }
    sqlite3 *db_;
    Sentencia insertar_;
    // Each inner vector owns its duplicated values until Liberar frees them.
    std::vector<std::vector<sqlite3_value *>> filas_;
    qint64 bytes_ = 0;
    qint64 escritas_ = 0;
};

// Quotes each name with BackendSqlcipher::Citar and joins them with commas, for the column list of
// both the insert and the selects.
QString Lista(const QStringList &columnas)
{
    QStringList r;
    for (const QString &c : columnas)
        r << BackendSqlcipher::Citar(c);
    return r.join(QStringLiteral(", "));
}

// A number read from the damaged file, or `defecto` when it cannot be read.
qint64 Numero(ConexionFichero &c, const QString &sql, const QVariantList &p, qint64 defecto)
{
    try {
        const ResultadoSql r = c.Sql(sql, p);
        // A null result, such as max(rowid) of an empty table, also yields defecto; only EMotorBd
        // errors are absorbed.
        if (!r.filas.isEmpty() && !r.filas[0].value(0).isNull())
            return r.filas[0].value(0).toLongLong();
    } catch (const EMotorBd &) {
    }
    return defecto;
}

} // namespace

ReparacionTabla::ReparacionTabla(const QString &danado, const QString &nuevo, const QByteArray &password,
                                 FuncionProgreso progreso)
    : danado_(danado), nuevo_(nuevo), password_(password), progreso_(std::move(progreso))
{
}

// A given definition wins. Otherwise the stored JSON is used only when it names the table and has
// fields, and any read or parse failure ends in the ErrorLectura thrown below.
DefTabla ReparacionTabla::Definicion(ConexionFichero &c, const DefTabla *def)
{
    if (def)
        return *def;
    // The definition kept with the table is data: it is parsed and checked,
    // and the statements are ours.
    try {
        const ResultadoSql r = c.Sql(QStringLiteral("select valor from origen.kq_metadatos where clave = ?"),
                                     {QStringLiteral("definicion")});
        if (!r.filas.isEmpty()) {
            const DefTabla d = DefTabla::Desde_Json(r.filas[0].value(0).toString().toUtf8());
            if (!d.nombre.isEmpty() && !d.campos.isEmpty())
                return d;
        }
    } catch (const std::exception &) {
    }
    throw EMotorBd(CodigosError::ErrorLectura,
                   QStringLiteral("The definition of the table in \"%1\" cannot be read").arg(danado_));
}

QStringList ReparacionTabla::Columnas(ConexionFichero &c, const DefTabla &def)
{
    // Fields of the definition that the damaged table has; all of them when
    // its own description cannot be read.
    QStringList propias;
    try {
        const ResultadoSql r = c.Sql(QStringLiteral("pragma origen.table_info(%1)").arg(BackendSqlcipher::Citar(def.nombre)));
        for (int i = 0; i < r.filas.size(); ++i)
            propias << r.Valor(i, QStringLiteral("name")).toString();
    } catch (const EMotorBd &) {
    }
    QStringList columnas;
    // The match ignores case, but the result keeps the definition's spelling and order.
    for (const DefCampo &campo : def.campos)
        if (propias.isEmpty() || propias.contains(campo.nombre, Qt::CaseInsensitive))
            columnas << campo.nombre;
    return columnas;
}

// informar true fills r and reports progress; the metadata copy passes false and leaves r
// untouched.
void ReparacionTabla::Copiar(ConexionFichero &c, const QString &tabla, const QStringList &columnas, bool informar,
                             ResultadoReparacion &r)
{
    const QString t = BackendSqlcipher::Citar(tabla);
    const QString lista = Lista(columnas);
    const int n = int(columnas.size());
    // One placeholder per column, e.g. three columns give "?, ?, ?".
    QStringList marcas(n, QStringLiteral("?"));
    // insert or ignore drops a row that clashes with one already copied instead of failing its
    // whole batch.
    Lote lote(c.db(), QStringLiteral("insert or ignore into main.%1 (%2) values (%3)")
                          .arg(t, lista, marcas.join(QStringLiteral(", "))));
    Sentencia cursor(c.db(), QStringLiteral("select rowid, %1 from origen.%2 order by rowid").arg(lista, t));
    // Used by the second pass, one key at a time.
    Sentencia prueba(c.db(), QStringLiteral("select rowid, %1 from origen.%2 where rowid = ?").arg(lista, t));

    // Bounds are read before the scan: -1 marks a count or sequence that could not be read, and
    // max(rowid) falls back to 0.
    const qint64 contadas = Numero(c, QStringLiteral("select count(*) from origen.%1").arg(t), {}, -1);
    const qint64 secuencia = Numero(c, QStringLiteral("select seq from origen.sqlite_sequence where name = ?"), {tabla}, -1);
    const qint64 maximo = Numero(c, QStringLiteral("select max(rowid) from origen.%1").arg(t), {}, 0);

    // First pass: the table in key order, while every row moves forward.
    std::vector<qint64> leidas;
    int rc;
    while ((rc = sqlite3_step(cursor.st())) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(cursor.st(), 0);
        // A key that does not increase means the cursor went back. The pass stops so it cannot
        // loop, and rc stays SQLITE_ROW, which sends the work to the key-by-key pass.
        if (!leidas.empty() && id <= leidas.back())
            break;
        lote.Agregar(cursor.st(), 1, n);
        leidas.push_back(id);
    }
    cursor.Reiniciar();
    qint64 ilegibles = 0;
    if (rc != SQLITE_DONE) {
        // A damaged page: it may have sent the pass past rows it never read,
        // so every key up to the last one known is looked up on its own.
        const qint64 ultima = leidas.empty() ? 0 : leidas.back();
        // With a sequence, the bound is the larger of it and the last key read. Without one, it is
        // the larger of max(rowid) and the last key, capped at MaxHueco past the last key; e.g.
        // last key 500 and max 5000000 give 1000500.
        const qint64 limite = secuencia >= 0 ? std::max(secuencia, ultima)
                                             : std::min(std::max(maximo, ultima), ultima + MaxHueco);
        qint64 hecho = -1;
        auto siguiente = leidas.cbegin();
        qint64 ultimaHallada = 0;
        // The loop also stops after MaxHueco keys without a found row; e.g. last row found at key
        // 200 stops it after key 1000200.
        for (qint64 id = 1; id <= limite && id - ultimaHallada <= MaxHueco; ++id) {
            // Progress is reported only when the whole percent rises, so it never decreases; e.g.
            // with limite 400 it reports 0 at key 1 and 1 at key 4.
            if (informar && progreso_ && id * 100 / limite > hecho)
                progreso_(int(hecho = id * 100 / limite));
            // leidas is ascending, so one iterator walks it alongside id, and keys copied in the
            // first pass are not read again.
            if (siguiente != leidas.cend() && *siguiente == id) {
                ++siguiente;
                ultimaHallada = id;
                continue;
            }
            sqlite3_bind_int64(prueba.st(), 1, id);
            const int r1 = sqlite3_step(prueba.st());
            // A row counts only when the rowid returned is the key asked for.
            if (r1 == SQLITE_ROW && sqlite3_column_int64(prueba.st(), 0) == id) {
                lote.Agregar(prueba.st(), 1, n);
                ultimaHallada = id;
            } else if (r1 != SQLITE_DONE && r1 != SQLITE_ROW) {
                ++ilegibles;
            }
            prueba.Reiniciar();
        }
    }
    // Writes whatever the last batch still holds.
    lote.Escribir();
    if (!informar)
        return;
    r.filasRecuperadas = lote.Escritas();
    // Lost rows are the larger of unreadable keys and the shortfall from the original count. An
    // unreadable count (-1) makes the shortfall negative, so only ilegibles counts; e.g. count
    // 1000, 950 written and 3 unreadable give 50.
    r.filasPerdidas = std::max(ilegibles, contadas - r.filasRecuperadas);
    if (progreso_)
        progreso_(100);
}

// Runs only for tables with a key field. The sequence becomes the larger of the damaged file's
// recorded sequence and the highest key copied; e.g. seq 120 with surviving keys up to 100 keeps
// 120.
void ReparacionTabla::Poner_Secuencia(ConexionFichero &c, const DefTabla &def)
{
    if (def.Campo_Clave().isEmpty())
        return;
    // Keys of lost rows are never given again.
    const QString t = BackendSqlcipher::Citar(def.nombre);
    const qint64 anterior = Numero(c, QStringLiteral("select seq from origen.sqlite_sequence where name = ?"), {def.nombre}, 0);
    const qint64 actual = Numero(c, QStringLiteral("select max(rowid) from main.%1").arg(t), {}, 0);
    // Delete before insert, so the table name has exactly one sequence row.
    c.Sql(QStringLiteral("delete from main.sqlite_sequence where name = ?"), {def.nombre});
    c.Sql(QStringLiteral("insert into main.sqlite_sequence (name, seq) values (?, ?)"),
          {def.nombre, std::max(anterior, actual)});
}

// The damaged file is attached as origen with the key ClavesTabla derives for it. Tables are
// created before the copy, and indexes after it, so a unique index the rows break can be left out
// without losing rows.
ResultadoReparacion ReparacionTabla::Reconstruir(const DefTabla *def)
{
    ResultadoReparacion r;
    ConexionFichero c(nuevo_, password_, true);
    c.Sql(QStringLiteral("attach database ? as origen key ?"),
          {danado_, ClavesTabla::Clave_Fichero(danado_, password_)});
    const DefTabla d = Definicion(c, def);
    // The damaged file's user_version, or the definition's major version when it cannot be read.
    const qint64 version = Numero(c, QStringLiteral("pragma origen.user_version"), {}, d.versionMayor);
    for (const QString &s : BackendSqlcipher::Sql_Tablas(d, QStringLiteral("main")))
        c.Sql(s);
    Copiar(c, d.nombre, Columnas(c, d), true, r);
    Copiar(c, kMetadatos, {QStringLiteral("clave"), QStringLiteral("valor")}, false, r);
    // Replaces any definicion row brought by the metadata copy with the definition actually used.
    c.Sql(QStringLiteral("insert or replace into main.kq_metadatos (clave, valor) values (?, ?)"),
          {QStringLiteral("definicion"), QString::fromUtf8(d.Como_Json())});
    Poner_Secuencia(c, d);
    c.Sql(QStringLiteral("pragma main.user_version = %1").arg(version));
    const QStringList indices = BackendSqlcipher::Sql_Indices(d, QStringLiteral("main"));
    // An omitted index is named by the same position in d.indices.
    for (int i = 0; i < indices.size(); ++i) {
        try {
            c.Sql(indices[i]);
        } catch (const EMotorBd &) {
            // A unique index the rows no longer satisfy is left out rather than losing rows.
            r.indicesOmitidos << d.indices.value(i).nombre;
        }
    }
    for (const QString &sql : BackendSqlcipher::Sql_Trigramas(d, QStringLiteral("main")))
        c.Sql(sql);
    // Detached only after all statements above succeed; an exception ends the method before this
    // line.
    c.Sql(QStringLiteral("detach database origen"));
    return r;
}
