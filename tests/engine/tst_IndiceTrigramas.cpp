/*
 * Checks the trigram index behind "contains" searches, with every slot run once per back end from
 * initTestCase_data. init opens a fresh session on BaseDosMotores for that back end and skips when
 * no PostgreSQL cluster is configured; cleanup closes both. Most slots create BdPpal, fill it with
 * kNombres and change it with Cambiar. On the local engine they compare the index rows with
 * trigrams computed from the rows, and they compare indexed searches with the plain upper-case
 * like. Other slots check trigram extraction from patterns, the distinctness of codes, when the
 * local engine narrows through the index, upgrading an older table, and repair.
 */
#include "engine/IndiceTrigramas.h"

#include "engine/Backend.h"
#include "engine/DialectoSql.h"
#include "engine/Sesion.h"
#include "tests/engine/BaseDosMotores.h"

#include <QtTest>

#include <memory>

// "Contains" searches through the trigram index give exactly the rows of the
// plain like, on both back ends, before and after the rows change.
namespace {

const QByteArray kClave = "clave-de-prueba";

DefTabla Tabla_Ppal(bool conTrigramas)
{
    DefTabla t;
    t.nombre = QStringLiteral("BdPpal");
    t.campos = {{"Id", TipoCampo::AutoIncremento}, {"sNombre", TipoCampo::Cadena, 150}, {"pMiembro", TipoCampo::Entero}};
    if (conTrigramas)
        t.trigramas = {QStringLiteral("sNombre")};
    return t;
}

// Holds wildcard characters, quotes, backslashes, accents in both cases, non-Latin text, an empty
// string and names shorter than three characters.
const char *const kNombres[] = {"José María", "jose maria", "JOSÉ", "Ñu salvaje", "ñandú", "O'Brien", "50% off",
                                "500 units", "abc_def", "abcxdef", "Über", "über", "日本語テキスト", "", "a", "ab",
                                "The quick brown fox", "ÁÉÍÓÚ ñ áéíóú", "C:\\dir\\x", "dirx"};

void Insertar(Sesion &s, const QVariant &nombre)
{
    s.Ejecutar(QStringLiteral("insert into BdPpal (sNombre, pMiembro) values (?, 1)"), {nombre});
}

void Llenar(Sesion &s)
{
    for (const char *n : kNombres)
        Insertar(s, QString::fromUtf8(n));
    // Adds one null row as well.
    Insertar(s, QVariant());
}

// Renames, deletes and inserts, so the index must follow every kind of change.
void Cambiar(Sesion &s)
{
    s.Ejecutar(QStringLiteral("update BdPpal set sNombre = ? where sNombre = ?"),
               {QStringLiteral("Brian O'Neil"), QStringLiteral("O'Brien")});
    // This row becomes null, so the next update renames it together with Llenar's null row: both
    // become "josefina".
    s.Ejecutar(QStringLiteral("update BdPpal set sNombre = null where sNombre = ?"), {QStringLiteral("abcxdef")});
    s.Ejecutar(QStringLiteral("update BdPpal set sNombre = ? where sNombre is null"), {QStringLiteral("josefina")});
    // Changes another column only; the index rows must stay as they are.
    s.Ejecutar(QStringLiteral("update BdPpal set pMiembro = 2"));
    s.Ejecutar(QStringLiteral("delete from BdPpal where sNombre = ?"), {QStringLiteral("jose maria")});
    Insertar(s, QStringLiteral("Otra quick entrada"));
}

QList<qint64> Ids(Sesion &s, const QString &condicion)
{
    QList<qint64> ids;
    // Ordered by Id so the two searches' lists compare element by element.
    for (const QVariantList &f : s.Ejecutar(QStringLiteral("select Id from BdPpal where ") + condicion + QStringLiteral(" order by Id")).filas)
        ids << f.value(0).toLongLong();
    return ids;
}

QString Patron(const QString &texto)
{
    return QLatin1Char('%') + DialectoSql::Mayusculas(texto) + QLatin1Char('%');
}

} // namespace

class TstIndiceTrigramas : public QObject {
    Q_OBJECT

    bool local_ = true;
    BaseDosMotores base_;
    std::unique_ptr<Sesion> sesion_;

    // The index rows as the triggers keep them, against the rows' own trigrams.
    void Comprobar_Indice()
    {
        // The index table is only read on the local engine; on the server this check is skipped.
        if (!local_)
            return;
        QSet<QPair<qint64, qint64>> esperado, indice;
        // Pairs each trigram code with its row's Id. Sets make repeated trigrams in one name count
        // once.
        for (const QVariantList &f : sesion_->Ejecutar(QStringLiteral("select Id, sNombre from BdPpal")).filas)
            for (const qint64 k : IndiceTrigramas::Trigramas(f.value(1).toString()))
                esperado.insert({k, f.value(0).toLongLong()});
        // The index lives in the table's attached schema as kq_trigramas_sNombre.
        for (const QVariantList &f : sesion_->Ejecutar(QStringLiteral("select tri, id from BdPpal.kq_trigramas_sNombre")).filas)
            indice.insert({f.value(0).toLongLong(), f.value(1).toLongLong()});
        QCOMPARE(indice, esperado);
    }

    void Comparar_Busquedas()
    {
        QStringList distintas;
        // The texts go into both searches as they are, so any % or _ in them acts as a wildcard on
        // both sides.
        for (const char *t : {"a", "ab", "abc", "jos", "josé", "JOSÉ MARÍA", "ñu", "ÑU S", "o'b", "O'N", "50%", "0% o",
                              "a_c", "c_d", "%", "_", "'", "über", "ÜBER", "日本", "日本語", "the quick brown fox",
                              "quick", "zzz", "áéí", "ñ á", "r\\x", "dir"}) {
            const QString texto = QString::fromUtf8(t);
            // Citar turns the pattern into a quoted literal for the plain search.
            const QString plano = QStringLiteral("upper(sNombre) like ") + DialectoSql::Citar(Patron(texto));
            if (Ids(*sesion_, DialectoSql::Contiene(QStringLiteral("BdPpal"), QStringLiteral("Id"), QStringLiteral("sNombre"),
                                                    Patron(texto)))
                != Ids(*sesion_, plano))
                distintas << texto;
        }
        QCOMPARE(distintas, QStringList()); // search texts whose rows differ from the plain like
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("sqlcipher") << true;
        QTest::newRow("postgres") << false;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, local);
        local_ = local;
        sesion_ = std::make_unique<Sesion>();
        sesion_->Agregar_Password(kClave);
        if (!base_.Abrir(*sesion_, local_))
            QSKIP("no PostgreSQL test cluster (KQ_PG_CONNINFO_FILE)");
    }

    void cleanup()
    {
        sesion_.reset();
        base_.Cerrar();
    }

    void patrones_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QStringList>("trozos"); // the literal runs whose trigrams count
        QTest::newRow("one trigram") << "%ABC%" << QStringList{"abc"};
        // Pattern runs shorter than three characters give no trigrams, and a _ splits a run, so
        // "%AB_CD%" gives none.
        QTest::newRow("two letters") << "%AB%" << QStringList{};
        QTest::newRow("split by _") << "%AB_CD%" << QStringList{};
        // A % splits the literal runs. The expected runs are lower case, so pattern trigrams must
        // match those of the stored text.
        QTest::newRow("split by %") << "ABC%DEFG" << QStringList{"abc", "defg"};
        QTest::newRow("repeated trigram once") << "%AAAA%" << QStringList{"aaa"};
        QTest::newRow("quote and space") << "%O'B %" << QStringList{"o'b "};
        QTest::newRow("accents") << "%ÁÉÍ%" << QStringList{"áéí"};
        QTest::newRow("beyond Latin") << "%日本語%" << QStringList{"日本語"};
    }

    void patrones()
    {
        QFETCH(QString, patron);
        QFETCH(QStringList, trozos);
        QList<qint64> esperados;
        // Removes duplicates but keeps first-seen order, since the comparison is ordered.
        for (const QString &t : trozos)
            for (const qint64 k : IndiceTrigramas::Trigramas(t))
                if (!esperados.contains(k))
                    esperados << k;
        QCOMPARE(IndiceTrigramas::Trigramas_Patron(patron), esperados);
    }

    // Codes of different trigrams never meet, on either side of the 30-bit form.
    void codigosDistintos()
    {
        QSet<qint64> vistos;
        // Holds reorderings of the same letters, such as "abc" and "acb", plus a character outside
        // the Basic Multilingual Plane. Each code must therefore depend on order and cover every
        // code point.
        for (const char *t : {"abc", "acb", "ÿÿÿ", "ĀĀĀ", "日本語", "本日語", "ab日", "日ab", "\xF0\x9F\x98\x80"})
            for (const qint64 k : IndiceTrigramas::Trigramas(QString::fromUtf8(t))) {
                QVERIFY(!vistos.contains(k));
                vistos.insert(k);
            }
    }

    void mismosResultados()
    {
        // The local table is enciphered with kClave; the server table has no key.
        sesion_->Crear_Tabla(Tabla_Ppal(true), local_ ? kClave : QByteArray());
        Llenar(*sesion_);
        Comprobar_Indice();
        Comparar_Busquedas();
        Cambiar(*sesion_);
        Comprobar_Indice();
        Comparar_Busquedas();
    }

    // Three or more literal characters narrow through the index; fewer keep the plain like.
    void estrechaDesdeTresLetras()
    {
        if (!local_)
            QSKIP("the server's planner uses its index by itself");
        sesion_->Crear_Tabla(Tabla_Ppal(true), kClave);
        Llenar(*sesion_);
        Backend &motor = sesion_->Motor();
        const auto condicion = [&](const char *patron) {
            return motor.Condicion_Trigramas(QStringLiteral("BdPpal"), QStringLiteral("a.Id"), QStringLiteral("sNombre"),
                                             QString::fromUtf8(patron));
        };
        // A run of three literal letters gives a condition selecting Ids from the index table.
        QVERIFY(condicion("%JOS%").startsWith(QStringLiteral("a.Id in (select id from ")));
        QVERIFY(!condicion("%ZZZ%").isEmpty()); // no row holds it: nothing to read
        // Patterns with no literal run of three characters give an empty condition, which means
        // the plain like.
        for (const char *corto : {"%J%", "%JO%", "%J_S%", "%", ""})
            QVERIFY2(condicion(corto).isEmpty(), corto);
        // A table without the index keeps the plain like.
        sesion_->Crear_Tabla([] { DefTabla t = Tabla_Ppal(false); t.nombre = QStringLiteral("BdGrupos"); return t; }());
        QVERIFY(motor.Condicion_Trigramas(QStringLiteral("BdGrupos"), QStringLiteral("Id"), QStringLiteral("sNombre"),
                                          QStringLiteral("%JOS%")).isEmpty());
    }

    // An older table gains the index, filled from its rows, when completed.
    void completarTablaAntigua()
    {
        sesion_->Crear_Tabla(Tabla_Ppal(false), local_ ? kClave : QByteArray());
        Llenar(*sesion_);
        // Completing with the trigram definition adds the index to an existing, already filled
        // table.
        sesion_->Completar_Tabla(Tabla_Ppal(true));
        QCOMPARE(sesion_->Definicion_Tabla(QStringLiteral("BdPpal")).trigramas, QStringList{"sNombre"});
        Comprobar_Indice();
        Cambiar(*sesion_);
        Comprobar_Indice();
        Comparar_Busquedas();
        if (!local_) {
            const auto r = sesion_->Ejecutar(QStringLiteral("select count(*) from pg_indexes where indexname = 'bdppal_kq_trigramas_snombre'"));
            QCOMPARE(r.filas.value(0).value(0).toInt(), 1);
            // The planner can use it for the upper-case like.
            sesion_->Ejecutar(QStringLiteral("set enable_seqscan = off"));
            QString plan;
            for (const QVariantList &f : sesion_->Ejecutar(QStringLiteral("explain select Id from BdPpal where ")
                                                           + DialectoSql::Contiene(QStringLiteral("BdPpal"), QStringLiteral("Id"),
                                                                                   QStringLiteral("sNombre"), QStringLiteral("%JOS%"))).filas)
                plan += f.value(0).toString();
            QVERIFY2(plan.contains(QStringLiteral("bdppal_kq_trigramas_snombre")), qPrintable(plan));
        }
    }

    void reparacionConservaIndice()
    {
        if (!local_)
            QSKIP("local table files only");
        sesion_->Crear_Tabla(Tabla_Ppal(true), kClave);
        Llenar(*sesion_);
        // Repair rebuilds the file; the index rows and triggers must survive it, which the check
        // after Cambiar shows.
        sesion_->Reparar_Tabla(QStringLiteral("BdPpal"));
        Comprobar_Indice();
        Cambiar(*sesion_);
        Comprobar_Indice();
    }
};

QTEST_GUILESS_MAIN(TstIndiceTrigramas)
#include "tst_IndiceTrigramas.moc"
