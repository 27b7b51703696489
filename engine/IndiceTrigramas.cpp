/*
 * Turns texts into trigram codes and exposes them to SQLite as a read-only virtual table, so plain
 * SQL can fill and maintain a (tri, id) side table. Sql_Crear fills it in one ordered insert and
 * installs triggers for later inserts, deletes and updates. Condicion turns a like pattern into
 * codes, counts each code's rows up to a cap, and narrows the query to the ids of the rarest one.
 * Registrar_Modulo must have run on a connection before the fill or the triggers run there.
 */
#include "engine/IndiceTrigramas.h"

#include "engine/BackendSqlcipher.h"
#include "engine/ConversionSqlite.h"
#include "engine/DialectoSql.h"

#include <QSet>

#include <sqlcipher/sqlite3.h>

namespace {

const QString kFuncion = QStringLiteral("kq_trigramas_fn");

// Three UTF-16 units as one integer: 30 bits when all three are below 1024
// (Latin letters with their accents, stored in 4 bytes), else 2^30 plus the
// 48 bits of the three.
qint64 Codigo(QChar a, QChar b, QChar c)
{
    // Example: "ABC" is 65, 66, 67, giving 65·2^20 + 66·2^10 + 67 = 68225091. The short form stays
    // below 2^30 and the long form is at least 2^30, so the two forms never collide.
    const qint64 x = a.unicode(), y = b.unicode(), z = c.unicode();
    if (x < 1024 && y < 1024 && z < 1024)
        return (x << 20) | (y << 10) | z;
    return (qint64(1) << 30) + ((x << 32) | (y << 16) | z);
}

void Agregar_Codigos(const QString &s, QList<qint64> &codigos, QSet<qint64> &vistos)
{
    // A text of fewer than three units adds nothing. A trigram already seen, here or in an earlier
    // run of the same pattern, is skipped, so "AAAA" gives one code.
    for (qsizetype i = 0; i + 2 < s.size(); ++i) {
        const qint64 k = Codigo(s[i], s[i + 1], s[i + 2]);
        if (!vistos.contains(k)) {
            vistos.insert(k);
            codigos << k;
        }
    }
}

// The virtual table: "select tri from kq_trigramas_fn(texto)".
struct Cursor {
    sqlite3_vtab_cursor base;
    QList<qint64> codigos;
    qsizetype pos = 0;
};

int Conectar(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **tabla, char **)
{
    // The hidden column texto is the argument of the table-valued call kq_trigramas_fn(texto); tri
    // is the only column read back.
    const int rc = sqlite3_declare_vtab(db, "create table x(tri integer, texto hidden)");
    if (rc != SQLITE_OK)
        return rc;
    *tabla = static_cast<sqlite3_vtab *>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*tabla)
        return SQLITE_NOMEM;
    **tabla = {};
    return SQLITE_OK;
}

int Desconectar(sqlite3_vtab *tabla)
{
    sqlite3_free(tabla);
    return SQLITE_OK;
}

// Only a given text has trigrams; without one the table is empty and dear.
int Mejor_Indice(sqlite3_vtab *, sqlite3_index_info *info)
{
    // Without a usable equality on texto, idxNum stays 0 and the huge cost steers SQLite toward a
    // plan that passes the text; Filtrar then yields no rows.
    info->idxNum = 0;
    info->estimatedCost = 1e12;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.iColumn == 1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            // argvIndex 1 hands the text to Filtrar as argv[0], and omit stops SQLite from
            // rechecking the equality, since Columna gives a code for every column, never the
            // text.
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 10;
            info->estimatedRows = 20;
            break;
        }
    }
    return SQLITE_OK;
}

int Abrir(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    *cursor = &(new Cursor)->base;
    return SQLITE_OK;
}

int Cerrar(sqlite3_vtab_cursor *cursor)
{
    delete reinterpret_cast<Cursor *>(cursor);
    return SQLITE_OK;
}

int Filtrar(sqlite3_vtab_cursor *cursor, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *c = reinterpret_cast<Cursor *>(cursor);
    c->codigos.clear();
    c->pos = 0;
    // A null text, or a scan without the equality, leaves the list empty, so the scan ends at
    // once.
    if (idxNum == 1 && argc == 1 && sqlite3_value_type(argv[0]) != SQLITE_NULL)
        c->codigos = IndiceTrigramas::Trigramas(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0])));
    return SQLITE_OK;
}

int Siguiente(sqlite3_vtab_cursor *cursor)
{
    ++reinterpret_cast<Cursor *>(cursor)->pos;
    return SQLITE_OK;
}

int Fin(sqlite3_vtab_cursor *cursor)
{
    const auto *c = reinterpret_cast<Cursor *>(cursor);
    return c->pos >= c->codigos.size();
}

int Columna(sqlite3_vtab_cursor *cursor, sqlite3_context *ctx, int)
{
    const auto *c = reinterpret_cast<Cursor *>(cursor);
    sqlite3_result_int64(ctx, c->codigos.value(c->pos));
    return SQLITE_OK;
}

// The rowid is the position in the list, distinct within one scan.
int Fila(sqlite3_vtab_cursor *cursor, sqlite3_int64 *fila)
{
    *fila = reinterpret_cast<Cursor *>(cursor)->pos;
    return SQLITE_OK;
}

// The same function creates and connects because the table stores nothing of its own. With no
// update slot, the table is read-only.
const sqlite3_module kModulo = {
    0,           Conectar, Conectar,  Mejor_Indice, Desconectar, Desconectar, Abrir,   Cerrar,
    Filtrar,     Siguiente, Fin,      Columna,      Fila,        nullptr,     nullptr, nullptr,
    nullptr,     nullptr,   nullptr,  nullptr,      nullptr,     nullptr,     nullptr,
};

} // namespace

QList<qint64> IndiceTrigramas::Trigramas(const QString &texto)
{
    QList<qint64> codigos;
    QSet<qint64> vistos;
    // Upper-cases first, so stored texts give the same codes as the upper-cased patterns Condicion
    // receives.
    Agregar_Codigos(DialectoSql::Mayusculas(texto), codigos, vistos);
    return codigos;
}

QList<qint64> IndiceTrigramas::Trigramas_Patron(const QString &patron)
{
    QList<qint64> codigos;
    QSet<qint64> vistos;
    qsizetype inicio = 0;
    // Example: "%JUAN_PE%" splits into "", "JUAN", "PE" and "", giving only JUA and UAN, since
    // "PE" is too short. Letting i reach the size flushes the last run.
    for (qsizetype i = 0; i <= patron.size(); ++i) {
        if (i == patron.size() || patron[i] == QLatin1Char('%') || patron[i] == QLatin1Char('_')) {
            Agregar_Codigos(patron.mid(inicio, i - inicio), codigos, vistos);
            inicio = i + 1;
        }
    }
    return codigos;
}

QString IndiceTrigramas::Tabla_Indice(const QString &columna)
{
    return QStringLiteral("kq_trigramas_") + columna;
}

QStringList IndiceTrigramas::Sql_Crear(const QString &tabla, const QString &clave, const QString &columna,
                                      const QString &esquema)
{
    // Every created object gets the quoted schema prefix, so the index goes into the file attached
    // as `esquema`.
    const QString p = BackendSqlcipher::Citar(esquema) + QLatin1Char('.');
    const QString t = BackendSqlcipher::Citar(tabla), k = BackendSqlcipher::Citar(clave);
    const QString c = BackendSqlcipher::Citar(columna);
    const QString nombre = Tabla_Indice(columna), ind = BackendSqlcipher::Citar(nombre);
    // Trigger bodies name objects of their own file only.
    const QString insertar = QStringLiteral("insert or ignore into %1 (tri, id) select tri, new.%2 from %3(new.%4);")
                                 .arg(ind, k, kFuncion, c);
    // Removes only the old key's pairs for the old text's trigrams, so rows sharing a trigram keep
    // their entries; the insert's "or ignore" skips a pair already present.
    const QString borrar = QStringLiteral("delete from %1 where tri in (select tri from %2(old.%3)) and id = old.%4;")
                               .arg(ind, kFuncion, c, k);
    // The side table is emptied before filling and old triggers are dropped before creating, so
    // running the list again rebuilds the index instead of failing or doubling entries.
    QStringList sql{
        QStringLiteral("create virtual table if not exists %1%2 using kq_trigramas").arg(p, kFuncion),
        QStringLiteral("create table if not exists %1%2 (tri integer not null, id integer not null, "
                       "primary key (tri, id)) without rowid").arg(p, ind),
        QStringLiteral("delete from %1%2").arg(p, ind),
        // In index order: the B-tree is written once, front to back.
        QStringLiteral("insert into %1%2 (tri, id) select f.tri, r.%3 from %1%4 r, %1%5(r.%6) f order by 1, 2")
            .arg(p, ind, k, t, kFuncion, c)};
    for (const char *sufijo : {"_mas", "_menos", "_cambio"})
        sql << QStringLiteral("drop trigger if exists %1%2").arg(p, BackendSqlcipher::Citar(nombre + QLatin1String(sufijo)));
    // An update of the text or the key removes the old pairs first, then adds the new ones, inside
    // one trigger.
    sql << QStringLiteral("create trigger %1%2 after insert on %3 begin %4 end")
               .arg(p, BackendSqlcipher::Citar(nombre + QStringLiteral("_mas")), t, insertar)
        << QStringLiteral("create trigger %1%2 after delete on %3 begin %4 end")
               .arg(p, BackendSqlcipher::Citar(nombre + QStringLiteral("_menos")), t, borrar)
        << QStringLiteral("create trigger %1%2 after update of %3, %4 on %5 begin %6 %7 end")
               .arg(p, BackendSqlcipher::Citar(nombre + QStringLiteral("_cambio")), c, k, t, borrar, insertar);
    return sql;
}

bool IndiceTrigramas::Existe(sqlite3 *db, const QString &esquema, const QString &columna)
{
    const ResultadoSql r = ConversionSqlite::Ejecutar(
        db, QStringLiteral("select count(*) from %1.sqlite_master where type = 'table' and name = ?")
                .arg(BackendSqlcipher::Citar(esquema)),
        {Tabla_Indice(columna)});
    return r.filas.value(0).value(0).toInt() > 0;
}

QString IndiceTrigramas::Condicion(sqlite3 *db, const QString &esquema, const QString &columna,
                                   const QString &expresionClave, const QString &patron, int limite)
{
    const QList<qint64> codigos = Trigramas_Patron(patron);
    // A pattern without a trigram, such as "%AB%", or a file without the index gives no condition,
    // and the like alone decides.
    if (codigos.isEmpty() || !Existe(db, esquema, columna))
        return {};
    const QString tabla = BackendSqlcipher::Citar(esquema) + QLatin1Char('.') + BackendSqlcipher::Citar(Tabla_Indice(columna));
    // Each count stops at the limit, so a common trigram costs little to rule out.
    const QString contar = QStringLiteral("select count(*) from (select 1 from %1 where tri = ? limit %2)").arg(tabla).arg(limite);
    qint64 mejor = -1;
    // Only a count below the limit can win. Example with limite 5000 and counts 5000, 120 and 900:
    // the first never qualifies, the second wins with 120, and the third is not rarer.
    int menor = limite;
    for (const qint64 k : codigos) {
        const int n = ConversionSqlite::Ejecutar(db, contar, {k}).filas.value(0).value(0).toInt();
        if (n < menor) {
            mejor = k;
            menor = n;
        }
        // A trigram in no row means no row can match, so the search stops and the condition
        // selects from an empty set.
        if (n == 0)
            break;
    }
    // Every count reached the limit: a plain scan is as fast.
    if (mejor < 0)
        return {};
    return QStringLiteral("%1 in (select id from %2 where tri = %3)").arg(expresionClave, tabla).arg(mejor);
}

void IndiceTrigramas::Registrar_Modulo(sqlite3 *db)
{
    sqlite3_create_module(db, "kq_trigramas", &kModulo, nullptr);
}
