/*
 * Checks DialectoSql's static helpers as plain text. Traducir turns one SQL text into the
 * SQLCipher or the Postgres form and returns the statement together with any statements that must
 * run before it. The other helpers inspect a query, or build quoted and upper-cased text. Most
 * checks are data-driven: each *_data slot declares columns and rows, and QtTest then runs the
 * slot of the same name once per row, which reads that row back with QFETCH. The slots share no
 * state, so they may run in any order.
 */
#include "engine/DialectoSql.h"

#include <QtTest>

// The translation of the program's SQL for each back end, checked as text.
class TstDialectoSql : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the source SQL and the exact text expected from each back end. The comparison
    // is on the whole string, so spacing and letter case in the expected columns matter.
    void traducir_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlcipher");
        QTest::addColumn<QString>("postgres");
        // "= year" is a range on the date itself, so an index on it serves.
        QTest::newRow("year") << "select * from BdPpal where Extract(Year from Fecha) = 2015"
                              << "select * from BdPpal where (Fecha >= '2015-01-01' and Fecha < '2016-01-01')"
                              << "select * from BdPpal where (Fecha >= '2015-01-01' and Fecha < '2016-01-01')";
        // Only "=" becomes a date range. For example, 2015 becomes '2015-01-01' up to, but not
        // including, '2016-01-01'. Any other operator extracts the year with the back end's own
        // function and casts it to integer.
        QTest::newRow("year compared otherwise") << "select * from BdPpal where Extract(Year from Fecha) > 2015"
                              << "select * from BdPpal where cast(strftime('%Y', Fecha) as integer) > 2015"
                              << "select * from BdPpal where cast(extract(year from Fecha) as integer) > 2015";
        QTest::newRow("month") << "select * from BdPpal where Extract(Month from Fecha) = 3"
                               << "select * from BdPpal where cast(strftime('%m', Fecha) as integer) = 3"
                               << "select * from BdPpal where cast(extract(month from Fecha) as integer) = 3";
        // "<> NULL" can never be true in SQL, so both back ends get IS NOT NULL instead.
        QTest::newRow("not null") << "select count(*) from BdPpal where pMiembro <> NULL"
                                  << "select count(*) from BdPpal where pMiembro IS NOT NULL"
                                  << "select count(*) from BdPpal where pMiembro IS NOT NULL";
        // Written as partial-index conditions are; only a plain field's test changes.
        QTest::newRow("not is null") << "select * from BdPpal a where not (a.Imagen is NULL) and not ( \"Fecha\" IS null )"
                                     << "select * from BdPpal a where (a.Imagen IS NOT NULL) and (Fecha IS NOT NULL)"
                                     << "select * from BdPpal a where (a.Imagen IS NOT NULL) and (Fecha IS NOT NULL)";
        // A not over more than one null test stays as written. Postgres still swaps the upper call
        // inside it, whatever its case, for kq_mayusculas.
        QTest::newRow("not of other tests") << "select * from BdPpal where not (Imagen is NULL or Id = 1) and not (upper(sNombre) is null)"
                                            << "select * from BdPpal where not (Imagen is NULL or Id = 1) and not (upper(sNombre) is null)"
                                            << "select * from BdPpal where not (Imagen is NULL or Id = 1) and not (kq_mayusculas(sNombre) is null)";
        // "is not" followed by a parenthesised test is not the null-test form, so it passes
        // through unchanged.
        QTest::newRow("is not of a test") << "select Id from BdPpal where fPrueba is not (Imagen is null)"
                                          << "select Id from BdPpal where fPrueba is not (Imagen is null)"
                                          << "select Id from BdPpal where fPrueba is not (Imagen is null)";
        // NOCASE turns into upper() on the key. On Postgres, ascending keys get NULLS FIRST and
        // descending keys get NULLS LAST, which matches SQLite's ordering of nulls as the smallest
        // values.
        QTest::newRow("nocase") << "select * from BdMiembros order by sNombre ASC NOCASE, Fecha DESC"
                                << "select * from BdMiembros order by upper(sNombre) ASC, Fecha DESC"
                                << "select * from BdMiembros order by kq_mayusculas(sNombre) ASC NULLS FIRST, Fecha DESC NULLS LAST";
        // The NULLS clause goes right after the direction, ahead of limit and offset.
        QTest::newRow("order then limit") << "select Id from BdPpal order by Fecha DESC limit 2 offset 4"
                                          << "select Id from BdPpal order by Fecha DESC limit 2 offset 4"
                                          << "select Id from BdPpal order by Fecha DESC NULLS LAST limit 2 offset 4";
        // SQLCipher has no boolean literal, so True becomes 1 there; Postgres keeps True.
        QTest::newRow("booleans") << "delete from BdPpal where fPrueba = True"
                                  << "delete from BdPpal where fPrueba = 1"
                                  << "delete from BdPpal where fPrueba = True";
        // Double-quoted names lose their quotes for both back ends.
        QTest::newRow("quoted names") << "select Id, sNombre from \"BdAgenda\""
                                      << "select Id, sNombre from BdAgenda" << "select Id, sNombre from BdAgenda";
        // On Postgres each ? is numbered from $1, left to right.
        QTest::newRow("parameters") << "select * from BdPpal where sNombre = ? and Id > ?"
                                    << "select * from BdPpal where sNombre = ? and Id > ?"
                                    << "select * from BdPpal where sNombre = $1 and Id > $2";
        // "= NULL" after set is an assignment and stays. Only the comparisons in the where clause
        // become IS NULL and IS NOT NULL.
        QTest::newRow("null assigned")
            << "update BdPpal set pGrupo = NULL, pContacto = null where pGrupo = NULL and pMiembro <> NULL"
            << "update BdPpal set pGrupo = NULL, pContacto = null where pGrupo IS NULL and pMiembro IS NOT NULL"
            << "update BdPpal set pGrupo = NULL, pContacto = null where pGrupo IS NULL and pMiembro IS NOT NULL";
        // Nothing inside a single-quoted literal is rewritten: not the <>, the ?, True, or the
        // memory path.
        QTest::newRow("literals untouched") << "select 'a <> NULL ? True \"\\memory\\x\"' from BdPpal"
                                            << "select 'a <> NULL ? True \"\\memory\\x\"' from BdPpal"
                                            << "select 'a <> NULL ? True \"\\memory\\x\"' from BdPpal";
        // The like pattern keeps its Ñ unchanged. Only the function name differs between the back
        // ends.
        QTest::newRow("upper") << "select * from BdPpal where Upper(sNombre) like '%ÑU%'"
                               << "select * from BdPpal where Upper(sNombre) like '%ÑU%'"
                               << "select * from BdPpal where kq_mayusculas(sNombre) like '%ÑU%'";
        // Without an index of the back end's own, a "contains" is the plain like.
        QTest::newRow("contains") << "select * from BdPpal a where Contiene(BdPpal, a.Id, a.sNombre, '%O''B, X%') and Id > 1"
                                  << "select * from BdPpal a where (upper(a.sNombre) like '%O''B, X%') and Id > 1"
                                  << "select * from BdPpal a where (kq_mayusculas(a.sNombre) like '%O''B, X%') and Id > 1";
        // A Contiene call with two arguments instead of four is left exactly as written.
        QTest::newRow("contains malformed") << "select * from BdPpal where Contiene(sNombre, 'x')"
                                            << "select * from BdPpal where Contiene(sNombre, 'x')"
                                            << "select * from BdPpal where Contiene(sNombre, 'x')";
    }

    // The back end's narrowing gets the pattern unquoted and goes in front of the like.
    void contieneEstrechado()
    {
        // Records every call to the narrowing callback, so the test can check both how many calls
        // were made and their arguments.
        QStringList llamadas;
        // Stands in for a back end's own index: it gets the table, key, column and pattern, and
        // returns a condition over the key.
        const auto trigramas = [&](const QString &tabla, const QString &clave, const QString &columna, const QString &patron) {
            llamadas << QStringList{tabla, clave, columna, patron}.join(QLatin1Char('|'));
            return clave + QStringLiteral(" in (select 1)");
        };
        // The pattern holds an apostrophe. The callback receives it raw, while the like in the
        // output gets it doubled inside quotes.
        const QString sql = DialectoSql::Contiene(QStringLiteral("BdMiembros"), QStringLiteral("a.Id"), QStringLiteral("a.sNombre"),
                                                  QStringLiteral("%O'B%"));
        QCOMPARE(DialectoSql::Traducir(QStringLiteral("select * from BdMiembros a where ") + sql,
                                       DialectoSql::Motor::Sqlcipher, trigramas).sql,
                 QStringLiteral("select * from BdMiembros a where (a.Id in (select 1) and upper(a.sNombre) like '%O''B%')"));
        // Exactly one call, with the pattern unquoted.
        QCOMPARE(llamadas, QStringList{"BdMiembros|a.Id|a.sNombre|%O'B%"});
    }

    // Runs every row through both back ends. Only the sql member of the result is compared.
    void traducir()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sqlcipher);
        QFETCH(QString, postgres);
        QCOMPARE(DialectoSql::Traducir(sql, DialectoSql::Motor::Sqlcipher).sql, sqlcipher);
        QCOMPARE(DialectoSql::Traducir(sql, DialectoSql::Motor::Postgres).sql, postgres);
    }

    // todas is true when the query yields every row of its main table once: no where, no distinct
    // or grouping, and only left joins. An inner join or a comma join can drop or repeat rows.
    void filasDeTabla_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("todas");
        QTest::newRow("table") << "select * from BdPpal" << true;
        QTest::newRow("ordered") << "select * from BdPpal order by Fecha" << true;
        QTest::newRow("look-up joins") << "select a.*, d.sNombre as sMiembro from BdPpal as a left outer join BdMiembros "
                                          "as d on (a.pMiembro = d.Id) left join BdGrupos b on (a.pGrupo = b.Id)" << true;
        QTest::newRow("where") << "select * from BdPpal where pMiembro = 1" << false;
        QTest::newRow("inner join") << "select a.* from BdPpal a join BdMiembros d on (a.pMiembro = d.Id)" << false;
        QTest::newRow("comma join") << "select a.* from BdPpal a, BdMiembros d" << false;
        QTest::newRow("distinct") << "select distinct pMiembro from BdPpal" << false;
        QTest::newRow("grouped") << "select pMiembro, count(*) from BdPpal group by pMiembro" << false;
        QTest::newRow("condition in a sub-query only") << "select * from BdPpal where Id in (select 1)" << false;
    }

    void filasDeTabla()
    {
        QFETCH(QString, sql);
        QFETCH(bool, todas);
        QCOMPARE(DialectoSql::Filas_De_Tabla(sql), todas);
    }

    // campo is the field name when the whole where clause is a single non-null test on a field of
    // the main table; otherwise it is empty.
    void campoConValor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("campo");
        // Newlines between clauses and upper-case words elsewhere do not stop the match.
        QTest::newRow("photos") << "select * from BdPpal\nwhere not (Imagen is NULL)\norder by FECHA ASC" << "Imagen";
        QTest::newRow("is not null") << "select * from BdPpal where Imagen is not null" << "Imagen";
        QTest::newRow("alias and joins") << "select a.*, d.sNombre as sMiembro from BdPpal as a left outer join BdMiembros "
                                            "as d on (a.pMiembro = d.Id) where not (a.Imagen is NULL)" << "Imagen";
        // The field belongs to the joined alias d, not the main table's a, so the result is empty.
        QTest::newRow("joined table's field") << "select a.* from BdPpal as a left outer join BdMiembros as d "
                                                 "on (a.pMiembro = d.Id) where not (d.Imagen is NULL)" << "";
        QTest::newRow("is null") << "select * from BdPpal where Imagen is null" << "";
        QTest::newRow("another condition too") << "select * from BdPpal where not (Imagen is NULL) and (pMiembro = 1)" << "";
        QTest::newRow("either field") << "select * from BdPpal where not (Imagen is NULL) or not (mNotas is NULL)" << "";
        QTest::newRow("no condition") << "select * from BdPpal" << "";
        // Even a lone non-null test gives nothing once an inner join can drop rows.
        QTest::newRow("inner join") << "select a.* from BdPpal a join BdMiembros d on (a.pMiembro = d.Id) "
                                       "where a.Imagen is not null" << "";
        QTest::newRow("grouped") << "select pMiembro from BdPpal where Imagen is not null group by pMiembro" << "";
    }

    void campoConValor()
    {
        QFETCH(QString, sql);
        QFETCH(QString, campo);
        QCOMPARE(DialectoSql::Campo_Con_Valor(sql), campo);
    }

    // Items are split on top-level commas only, so the comma inside coalesce stays within its
    // item. NOCASE becomes upper() on the expression.
    void itemsOrden()
    {
        const auto items = DialectoSql::Items_Orden(QStringLiteral("sNombre ASC NOCASE, Fecha DESC, coalesce(a, b), Id"));
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0].expr, QStringLiteral("upper(sNombre)"));
        QVERIFY(!items[0].desc);
        QCOMPARE(items[1].expr, QStringLiteral("Fecha"));
        QVERIFY(items[1].desc);
        QCOMPARE(items[2].expr, QStringLiteral("coalesce(a, b)"));
        QCOMPARE(items[3].expr, QStringLiteral("Id"));
        // An empty order text gives an empty list.
        QVERIFY(DialectoSql::Items_Orden(QString()).isEmpty());
    }

    // The name after the memory prefix in the into target becomes tablaMemoria.
    void tablaEnMemoria()
    {
        const auto t = DialectoSql::Traducir("select count(*) into \"\\memory\\Bd\" from BdPpal where (pMiembro = 1)",
                                             DialectoSql::Motor::Sqlcipher);
        QCOMPARE(t.tablaMemoria, QStringLiteral("Bd"));
        // previas must run first, in this order: drop any old temp table, then create it from the
        // query with its into clause cut out. The cut leaves two spaces before from.
        QCOMPARE(t.previas, QStringList({"drop table if exists temp.mem_Bd",
                                         "create temp table temp.mem_Bd as select count(*)  from BdPpal where (pMiembro = 1)"}));
        // The statement the caller runs then reads the temp table that previas filled.
        QCOMPARE(t.sql, QStringLiteral("select * from temp.mem_Bd"));
    }

    // Citar wraps text in single quotes and doubles every apostrophe inside it. For example,
    // O'Brien becomes 'O''Brien', so injected quotes stay part of the literal. Empty text becomes
    // two quotes.
    void citar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("citado");
        QTest::newRow("plain") << "Ana" << "'Ana'";
        QTest::newRow("apostrophe") << "O'Brien" << "'O''Brien'";
        QTest::newRow("injection") << "x' or '1'='1" << "'x'' or ''1''=''1'";
        QTest::newRow("empty") << "" << "''";
    }

    void citar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, citado);
        QCOMPARE(DialectoSql::Citar(texto), citado);
    }

    // Only ASCII letters, ñ and the acute vowels are raised. ü, à and ç come back unchanged.
    void mayusculas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mayusculas");
        QTest::newRow("ascii") << "jose" << "JOSE";
        QTest::newRow("enye") << "ñu" << "ÑU";
        QTest::newRow("acute vowels") << "áéíóú" << "ÁÉÍÓÚ";
        QTest::newRow("other letters stay") << "üàç" << "üàç";
    }

    void mayusculas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mayusculas);
        QCOMPARE(DialectoSql::Mayusculas(texto), mayusculas);
        // Lowering the upper-cased text must give the same result as lowering the original, so the
        // two functions agree on the same letters.
        QCOMPARE(DialectoSql::Minusculas(mayusculas), DialectoSql::Minusculas(texto));
    }

    // Milliseconds are dropped: 10:00:05.700 is written as 10:00:05.
    void literales()
    {
        QCOMPARE(DialectoSql::Literal_FechaHora(QDateTime(QDate(2015, 3, 1), QTime(10, 0, 5, 700))),
                 QStringLiteral("'2015-03-01 10:00:05'"));
        QCOMPARE(DialectoSql::Literal_Fecha(QDate(1999, 12, 31)), QStringLiteral("'1999-12-31'"));
    }

    void piezas()
    {
        QString orden;
        // Only the outer order by is cut, along with the space before it. The one inside the
        // sub-select stays, and the cut clause comes back through the pointer without its
        // keywords.
        QCOMPARE(DialectoSql::Quitar_Orden("select a.*, (select 1 order by x) from BdPpal as a order by sNombre DESC", &orden),
                 QStringLiteral("select a.*, (select 1 order by x) from BdPpal as a"));
        QCOMPARE(orden, QStringLiteral("sNombre DESC"));
        // The main table is the first one after from, without its alias or any quotes.
        QCOMPARE(DialectoSql::Tabla_Principal("select a.*, c.sNombre from BdPpal as a left outer join BdAgenda as c on (1=1)"),
                 QStringLiteral("BdPpal"));
        QCOMPARE(DialectoSql::Tabla_Principal("select * from \"BdAgenda\" where x"), QStringLiteral("BdAgenda"));
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstDialectoSql)
#include "tst_DialectoSql.moc"
