/*
 * Checks TConsultaBdPpal, which turns the module's filters and a sort order into the diary grid's
 * SQL. The checks compare the exact text, then run queries against tables in a temporary data
 * folder. Filtro_Modulo builds the filter conditions, and Unir_Condiciones joins them with the
 * grid's own condition. Sql adds look-up joins for sorted name columns. filtrosSobreDatos creates
 * the shared folder, module and rows, and reconstruirConservaLaEntrada reuses them and then
 * releases them, so the two must run in declaration order. Construir_Query is checked to keep the
 * current entry when the query is rebuilt.
 */
#include "data/ConsultaBdPpal.h"

#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Sesion.h"

#include <QTest>

namespace {

// Gives the data layer a fixed user name and an Esperar that does nothing, so no test waits.
class TInterfazPrueba : public TInterfazDatos {
public:
    QString Nombre_Usuario() override { return QStringLiteral("ana"); }
    void Esperar(int) override {}
};

// The rows pass -1 for no member or group, 0 for no year and an empty text for no search. The
// "member 0 is a member" row shows that 0 still selects member 0.
TFiltrosModulo Filtros(qint64 miembro, qint64 grupo, int anio, const QString &texto)
{
    TFiltrosModulo f;
    f.miembro = miembro;
    f.grupo = grupo;
    f.anio = anio;
    f.texto = texto;
    return f;
}

}  // namespace

// Registered so that TFiltrosModulo can be a QTest data column.
Q_DECLARE_METATYPE(TFiltrosModulo)

// The diary's grid query: its text, and what it selects on a real data folder.
class TestConsultaBdPpal : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TInterfazPrueba interfaz;
    std::unique_ptr<TFormModuloDatos> dm;

    // Inserts one diary entry with fPrueba 0 and returns the new Id the session reports.
    qint64 Entrada(const QString &fecha, qint64 miembro, qint64 grupo, qint64 contacto, const QString &nombre)
    {
        return dm->SesionBds()
            .Ejecutar("insert into BdPpal (Fecha, pMiembro, pGrupo, pContacto, sNombre, fPrueba) values (?, ?, ?, ?, ?, 0)",
                      {fecha, miembro, grupo, contacto, nombre})
            .ultimoId;
    }
    // Reopens the shared QryPpal on the given SQL. It collects sNombre from every row, in the
    // order the query returns them.
    QStringList Nombres(const QString &sql)
    {
        auto &q = *dm->QryPpal;
        q.Cerrar();
        q.Poner_Sql(sql);
        q.Abrir();
        QStringList r;
        for (q.Primero(); !q.Eof(); q.Siguiente())
            r << q.Campo_Por_Nombre("sNombre")->Texto();
        return r;
    }

private slots:
    void filtroModulo_data()
    {
        QTest::addColumn<TFiltrosModulo>("filtros");
        QTest::addColumn<QString>("condicion");
        QTest::newRow("none") << Filtros(-1, -1, 0, {}) << "";
        // The search text is upper-cased, wrapped in % on both sides and passed to Contiene with
        // the table, its key and the column.
        QTest::newRow("text") << Filtros(-1, -1, 0, "jose") << "(Contiene(BdPpal, Id, sNombre, '%JOSE%'))";
        QTest::newRow("spanish upper case") << Filtros(-1, -1, 0, "ñu") << "(Contiene(BdPpal, Id, sNombre, '%ÑU%'))";
        QTest::newRow("member and year") << Filtros(7, -1, 2015, {}) << "(pMiembro = 7) and (Extract(Year from Fecha) = 2015)";
        QTest::newRow("member 0 is a member") << Filtros(0, -1, 0, {}) << "(pMiembro = 0)";
        // Only the quote is doubled. The % and _ typed by the user stay in the literal, so
        // O'Brien%_ becomes '%O''BRIEN%_%'.
        QTest::newRow("quote doubled") << Filtros(-1, -1, 0, "O'Brien%_") << "(Contiene(BdPpal, Id, sNombre, '%O''BRIEN%_%'))";
        // Conditions come in a fixed order: member, group, year, then text. Each is bracketed, and
        // they are joined with and.
        QTest::newRow("all four in order") << Filtros(3, 14, 2020, "x")
                                           << "(pMiembro = 3) and (pGrupo = 14) and (Extract(Year from Fecha) = 2020) "
                                              "and (Contiene(BdPpal, Id, sNombre, '%X%'))";
    }
    void filtroModulo()
    {
        QFETCH(TFiltrosModulo, filtros);
        QFETCH(QString, condicion);
        QCOMPARE(TConsultaBdPpal::Filtro_Modulo(filtros), condicion);
    }

    void unirCondiciones_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("unida");
        QTest::newRow("module only") << "(a = 1)" << "" << "(a = 1)";
        QTest::newRow("grid only") << "" << "b = 2" << "b = 2";
        // A non-empty grid condition is bracketed when it is joined; on its own it is returned as
        // given.
        QTest::newRow("both") << "(a = 1)" << "b = 2" << "(a = 1) and (b = 2)";
        // The module part is kept as given, without extra brackets around its own and.
        QTest::newRow("joined module") << "(a = 1) and (c = 3)" << "(b = 2)" << "(a = 1) and (c = 3) and (b = 2)";
    }
    void unirCondiciones()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, grid);
        QFETCH(QString, unida);
        QCOMPARE(TConsultaBdPpal::Unir_Condiciones(modulo, grid), unida);
    }

    void sql_data()
    {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<TFiltrosModulo>("filtros");
        QTest::addColumn<bool>("modoGrid");
        QTest::addColumn<QString>("sql");
        // With no joined columns, the query reads BdPpal directly, with no alias.
        QTest::newRow("default sort") << "Fecha ASC" << Filtros(-1, -1, 0, {}) << true
                                      << "select * from BdPpal\norder by Fecha ASC";
        // Sorting by sContacto adds a join to BdAgenda under alias c. The filter column then gets
        // the a. prefix.
        QTest::newRow("contact descending")
            << "sContacto DESC" << Filtros(7, -1, 0, {}) << true
            << "select a.*, c.sNombre as sContacto from BdPpal as a left outer join BdAgenda as c on (a.pContacto = c.Id) "
               "\nwhere (a.pMiembro = 7)\norder by sContacto DESC";
        // The joins come in the fixed order b, c, d, even though ORDER BY lists sMiembro first and
        // sGrupo last.
        QTest::newRow("three joins in order")
            << "sMiembro ASC, sContacto ASC, sGrupo DESC" << Filtros(-1, -1, 0, {}) << true
            << "select a.*, b.sNombre as sGrupo, c.sNombre as sContacto, d.sNombre as sMiembro from BdPpal as a "
               "left outer join BdGrupos as b on (a.pGrupo = b.Id) left outer join BdAgenda as c on (a.pContacto = c.Id) "
               "left outer join BdMiembros as d on (a.pMiembro = d.Id) \norder by sMiembro ASC, sContacto ASC, sGrupo DESC";
        // With modoGrid false, no join is added even though sGrupo is sorted on. sGrupo stays in
        // ORDER BY as given.
        QTest::newRow("all rows loaded: no joins") << "sGrupo ASC" << Filtros(-1, 2, 0, {}) << false
                                                   << "select * from BdPpal\nwhere (pGrupo = 2)\norder by sGrupo ASC";
    }
    void sql()
    {
        QFETCH(QString, orden);
        QFETCH(TFiltrosModulo, filtros);
        QFETCH(bool, modoGrid);
        QFETCH(QString, sql);
        QCOMPARE(TConsultaBdPpal::Sql(QStringLiteral("BdPpal"), orden, filtros, {}, modoGrid), sql);
    }

    void filtrosSobreDatos()
    {
        QVERIFY(dir.isValid());
        Crear_Tablas(dir.path());
        Poner_Interfaz_Datos(&interfaz);
        // Creates the module that the remaining slots share over the folder just filled with
        // tables.
        dm = std::make_unique<TFormModuloDatos>(dir.path(), false);
        auto &s = dm->SesionBds();
        // The members get fixed Ids so that entries can point at them. Adam sorts before Zoe by
        // name.
        s.Ejecutar("insert into BdMiembros (Id, sNombre, Fecha, fPrueba) values (1, 'Zoe', '1990-01-01', 0)");
        s.Ejecutar("insert into BdMiembros (Id, sNombre, Fecha, fPrueba) values (2, 'Adam', '1980-01-01', 0)");
        s.Ejecutar("insert into BdAgenda (Id, pFuncion, sNombre) values (5, 15, 'Bea')");
        // The entries cover a quote with % and _, a near-miss without them, a non-ASCII name, and
        // two years, so that each filter has something to reject.
        Entrada("2015-05-01 09:00:00", 1, 0, 5, "Visit O'Brien%_ office");
        Entrada("2015-06-01 09:00:00", 1, 0, 0, "Visit OBrienX office");
        Entrada("2016-06-01 09:00:00", 2, 0, 0, "José's party");
        Entrada("2015-07-01 09:00:00", 2, 0, 0, "Nothing");

        const auto sql = [](const TFiltrosModulo &f, const QString &orden = QStringLiteral("Fecha ASC")) {
            return TConsultaBdPpal::Sql(QStringLiteral("BdPpal"), orden, f);
        };
        // A quote in the text is part of what is searched, never of the statement.
        QCOMPARE(Nombres(sql(Filtros(-1, -1, 0, "o'brien"))), (QStringList{"Visit O'Brien%_ office"}));
        // Text shaped like an injected statement matches nothing. The count on the next line shows
        // that all four rows are still there.
        QCOMPARE(Nombres(sql(Filtros(-1, -1, 0, "'; delete from BdPpal; --"))), QStringList());
        QCOMPARE(dm->SesionBds().Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 4);
        QCOMPARE(Nombres(sql(Filtros(-1, -1, 0, "josé"))), (QStringList{"José's party"}));
        // Member 1 with year 2015 gives the two O'Brien entries, in date order.
        QCOMPARE(Nombres(sql(Filtros(1, -1, 2015, {}))), (QStringList{"Visit O'Brien%_ office", "Visit OBrienX office"}));
        // Sorted by a look-up column the joined tables have a name and a date
        // too: the module's conditions still mean the entry's.
        QCOMPARE(Nombres(sql(Filtros(-1, -1, 2015, "visit"), QStringLiteral("sMiembro DESC, sContacto ASC"))),
                 (QStringList{"Visit OBrienX office", "Visit O'Brien%_ office"}));
        // Sorting by member name and then date puts Adam's entries first, Nothing before José's
        // party, then Zoe's two entries in date order.
        QCOMPARE(Nombres(sql(Filtros(-1, -1, 0, {}), QStringLiteral("sMiembro ASC, Fecha ASC"))),
                 (QStringList{"Nothing", "José's party", "Visit O'Brien%_ office", "Visit OBrienX office"}));
    }

    // Depends on filtrosSobreDatos having created dm and its rows.
    void reconstruirConservaLaEntrada()
    {
        auto &q = *dm->QryPpal;
        q.Cerrar();
        q.Poner_Sql(TConsultaBdPpal::Sql("BdPpal", "Fecha ASC", Filtros(-1, -1, 0, {})));
        q.Abrir();
        QVERIFY(q.Localizar(QStringLiteral("sNombre"), QStringLiteral("Visit OBrienX office")));
        int despues = 0;
        // Counts AfterScroll calls to show that the rebuild fires it exactly once when it moves
        // back to the kept entry.
        q.AfterScroll = [&despues](Dataset &) { ++despues; };
        // The OBrienX entry is current before the rebuild and still in the filtered, reversed
        // result, so the query comes back on it.
        TConsultaBdPpal::Construir_Query(q, TConsultaBdPpal::Sql("BdPpal", "Fecha DESC", Filtros(1, -1, 0, {})));
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Visit OBrienX office"));
        QCOMPARE(despues, 1);
        // Filtered away: the query opens on its first row.
        TConsultaBdPpal::Construir_Query(q, TConsultaBdPpal::Sql("BdPpal", "Fecha ASC", Filtros(2, -1, 0, {})));
        // The current entry belongs to member 1 and is filtered away. Nothing is the earlier of
        // member 2's two entries, so it is the first row.
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Nothing"));
        // The callback captures a local by reference, so it is cleared before the test returns.
        q.AfterScroll = nullptr;
        // Releases the shared module and then the interface, ending the state that
        // filtrosSobreDatos set up.
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestConsultaBdPpal)
#include "tst_ConsultaBdPpal.moc"
