#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

// A trigram index of a text column of a local table, in the table's own file:
// a side table (tri, id) kept by triggers through the virtual table
// kq_trigramas_fn, which gives the trigrams of a text under the program's
// upper-case rule. A "contains" condition (upper(col) like '%…%') is narrowed
// to the rows holding the rarest trigram of its pattern; the like itself
// still decides, so extra entries cost time, never results.
class IndiceTrigramas {
public:
    // Codes of the distinct trigrams of upper(texto), in order of first use.
    static QList<qint64> Trigramas(const QString &texto);
    // Codes of the trigrams every value a like pattern matches must hold:
    // those of its literal runs between the wildcards % and _.
    static QList<qint64> Trigramas_Patron(const QString &patron);

    // Side table of a column: kq_trigramas_<columna>.
    static QString Tabla_Indice(const QString &columna);
    // The statements that give `tabla` (in schema `esquema`, key column
    // `clave`) the index of `columna`, filled from its rows.
    static QStringList Sql_Crear(const QString &tabla, const QString &clave, const QString &columna,
                                 const QString &esquema);
    // The condition on `expresionClave` that narrows the rows of `patron`
    // (already upper-cased), or "" when the pattern holds no trigram or every
    // trigram of it is in `limite` rows or more (a plain scan finds such
    // rows as fast). Runs bounded counts on `db`.
    static QString Condicion(sqlite3 *db, const QString &esquema, const QString &columna, const QString &expresionClave,
                             const QString &patron, int limite = 5000);
    // True when the file of `esquema` holds the index of `columna`.
    static bool Existe(sqlite3 *db, const QString &esquema, const QString &columna);

    // The virtual table module behind kq_trigramas_fn; on every connection.
    static void Registrar_Modulo(sqlite3 *db);
};
