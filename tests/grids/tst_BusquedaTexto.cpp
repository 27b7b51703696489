/*
 * Exercises the search helpers directly over a data folder with no windows. Single values are
 * matched against the searched text per field type. Whole searches then walk the dataset, or query
 * it in SQL above kUmbralSql rows, and must move the cursor the way the walk does. The locate
 * list's SQL, its case-free filtering and its delays are checked against a real session. Every
 * test that needs data builds its own TDiarioPrueba, so nothing is shared between tests.
 */
#include "DiarioPrueba.h"
#include "engine/Campo.h"
#include "grids/BusquedaTexto.h"
#include "grids/ConsultaLocalizar.h"

#include <QtTest>

class tst_BusquedaTexto : public QObject {
    Q_OBJECT

    static QString Descripcion(Dataset &ds) { return ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(); }

private slots:
    // The columns are the value, the field type as int, the searched text, whether the match must
    // be exact, whether case matters, and the expected result.
    void coincide_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<bool>("exacto");
        QTest::addColumn<bool>("mayusculas");
        QTest::addColumn<bool>("coincide");
        // The type is stored as int in the row, and it is cast back to TipoCampo when Coincide is
        // called.
        const int cad = int(TipoCampo::Cadena), boo = int(TipoCampo::Booleano);
        // Without case, both sides pass through the program's upper-case rule.
        QTest::newRow("accents any case") << QVariant("Reunión ANUAL") << cad << "REUNIÓN" << false << false << true;
        // With case kept, "ANUAL" is not found in "anual".
        QTest::newRow("case matters") << QVariant("Reunión anual") << cad << "ANUAL" << false << true << false;
        QTest::newRow("exact whole text") << QVariant("Cena") << cad << "CENA" << true << false << true;
        // An exact match compares the whole text: "CENA" matches "Cena" but not "Cena de gala".
        QTest::newRow("exact not part") << QVariant("Cena de gala") << cad << "CENA" << true << false << false;
        QTest::newRow("null text") << QVariant() << cad << "X" << false << false << false;
        // A set flag is matched only by the whole words YES or TRUE, and a clear flag only by NO
        // or FALSE. Case is ignored even when mayusculas is true, as the "True" row shows.
        QTest::newRow("yes finds set flag") << QVariant(true) << boo << "YES" << false << false << true;
        QTest::newRow("true finds set flag") << QVariant(true) << boo << "True" << false << true << true;
        QTest::newRow("yes skips clear flag") << QVariant(false) << boo << "YES" << false << false << false;
        QTest::newRow("no finds clear flag") << QVariant(false) << boo << "NO" << false << false << true;
        QTest::newRow("false finds clear flag") << QVariant(false) << boo << "FALSE" << false << false << true;
        // Any other word, or part of one, never matches a flag.
        QTest::newRow("other word never") << QVariant(true) << boo << "SÍ" << false << false << false;
        QTest::newRow("part of true never") << QVariant(true) << boo << "TRU" << false << false << false;
        QTest::newRow("blob never") << QVariant(QByteArray("abc")) << int(TipoCampo::Blob) << "ABC" << false << false
                                    << false;
        // A date matches against its stored form, so "2024-03" is found in 2024-03-01.
        QTest::newRow("date as stored") << QVariant(QDate(2024, 3, 1)) << int(TipoCampo::Fecha) << "2024-03" << false
                                        << false << true;
        QTest::newRow("amount") << QVariant(33.5) << int(TipoCampo::Moneda) << "33.5" << false << false << true;
    }
    void coincide()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, tipo);
        QFETCH(QString, buscado);
        QFETCH(bool, exacto);
        QFETCH(bool, mayusculas);
        QFETCH(bool, coincide);
        QCOMPARE(BusquedaTexto::Coincide(valor, TipoCampo(tipo), buscado, exacto, mayusculas), coincide);
    }

    // Without a field the message names "any field". The second argument is the field's shown
    // name.
    void mensajes()
    {
        OpcionesBusqueda o;
        o.texto = QStringLiteral("gala");
        QCOMPARE(BusquedaTexto::Mensaje_No_Encontrado(o, {}), QStringLiteral("The text \"gala\"\rhas not been found in any field"));
        o.campo = QStringLiteral("sNombre");
        o.repetir = true;
        QCOMPARE(BusquedaTexto::Mensaje_No_Encontrado(o, QStringLiteral("Description")),
                 QStringLiteral("The text \"gala\"\rhas not been found again in field \"Description\""));
        o.repetir = false;
        o.desdeInicio = false;
        // A search that does not start from the start is also reported as "again".
        QVERIFY(BusquedaTexto::Mensaje_No_Encontrado(o, QStringLiteral("Description")).contains(QLatin1String("again")));
    }

    void campos_buscables()
    {
        // Diario() opens the query, so Campos_Buscables sees its fields.
        TDiarioPrueba diario;
        const QStringList campos = BusquedaTexto::Campos_Buscables(diario.Diario());
        // Ids, the image, the test flag and the p-fields are left out. The names, the date and the
        // notes are kept.
        for (const char *fuera : {"Id", "Imagen", "fPrueba", "pMiembro", "pGrupo", "pContacto"})
            QVERIFY2(!campos.contains(QLatin1String(fuera)), fuera);
        for (const char *dentro : {"sNombre", "Fecha", "sMiembro", "sGrupo", "sContacto", "mNotas"})
            QVERIFY2(campos.contains(QLatin1String(dentro)), dentro);
    }

    // Walking: first match, repeat after it, start after the current record,
    // and the cursor back where it was when nothing is found.
    void recorrido()
    {
        TDiarioPrueba diario;
        for (const char *d : {"Cena de GALA", "Viaje", "Gala benéfica", "Compras"})
            diario.Anotar(QString::fromUtf8(d));
        Dataset &ds = diario.Diario();
        int despues = 0;
        // Counts AfterScroll calls while Buscar moves the cursor.
        ds.AfterScroll = [&](Dataset &) { ++despues; };
        BusquedaTexto b;
        OpcionesBusqueda o;
        o.texto = QStringLiteral("gala");
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Cena de GALA"));
        o.repetir = true;
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Gala benéfica"));
        // Nothing after "Gala benéfica": the cursor stays on it.
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::NoEncontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Gala benéfica"));
        // Four rows are searched by walking the dataset, not in SQL.
        QVERIFY(!b.Uso_Sql());
        QCOMPARE(despues, 0); // held back while walking
        QVERIFY(ds.AfterScroll);
        // After the search the handler is back and the controls are enabled again.
        QVERIFY(!ds.Controles_Desactivados());

        ds.Primero();
        o.repetir = false;
        o.desdeInicio = false;
        o.texto = QStringLiteral("cena"); // only the current record has it
        // A search that does not start from the start skips row 0 and does not wrap. So it fails,
        // and the cursor returns to row 0.
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::NoEncontrado);
        QCOMPARE(ds.Fila(), 0);

        o.desdeInicio = true;
        o.campo = QStringLiteral("sNombre");
        o.mayusculas = true;
        o.texto = QStringLiteral("Gala");
        // Limited to sNombre with case kept, "Gala" skips "Cena de GALA" and lands on "Gala
        // benéfica".
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Gala benéfica"));
    }

    void cancelar()
    {
        TDiarioPrueba diario;
        for (int i = 0; i < 5; ++i)
            diario.Anotar(QStringLiteral("Nada"));
        Dataset &ds = diario.Diario();
        ds.Mover_A(2);
        OpcionesBusqueda o;
        o.texto = QStringLiteral("algo");
        BusquedaTexto b;
        // The callback keeps going while position is below 3. Once it returns false, Buscar
        // reports Cancelado and restores row 2.
        QCOMPARE(b.Buscar(ds, o, [](int posicion, int) { return posicion < 3; }), ResultadoBusqueda::Cancelado);
        QCOMPARE(ds.Fila(), 2);
    }

    // Beyond the threshold a search over stored text runs in SQL and finds the
    // same rows as the walk, in the dataset's order, with the text bound.
    void sql_en_tablas_grandes()
    {
        TDiarioPrueba diario;
        // 500 rows above the threshold, plus one row with quotes, make the search run in SQL.
        const int n = BusquedaTexto::kUmbralSql + 500;
        diario.Anotar_Muchas(n);
        diario.Anotar(QStringLiteral("O'Brien's 'party'"));
        Dataset &ds = diario.Diario();
        QCOMPARE(ds.Num_Registros(), n + 1);
        BusquedaTexto b;
        OpcionesBusqueda o;
        o.campo = QStringLiteral("sNombre");
        o.texto = QStringLiteral("entry 2499");
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QVERIFY(b.Uso_Sql());
        QCOMPARE(Descripcion(ds), QStringLiteral("Entry 2499"));
        // The entries are in insertion order, so "Entry 2499" sits at zero-based row 2498.
        QCOMPARE(ds.Fila(), 2498);
        o.repetir = true; // "Entry 24990" does not exist: nothing after it
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::NoEncontrado);
        QCOMPARE(ds.Fila(), 2498);

        o.repetir = false;
        o.texto = QStringLiteral("entry 25"); // Entry 25, 250..259, 2500..
        // In dataset order the first match is "Entry 25" at row 24, and the repeat moves on to
        // "Entry 250".
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Entry 25"));
        o.repetir = true;
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Entry 250"));
        // Row 2000 holds "Entry 2001". The next match after it is "Entry 2500".
        ds.Mover_A(2000);
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QCOMPARE(Descripcion(ds), QStringLiteral("Entry 2500"));

        o.repetir = false;
        o.texto = QStringLiteral("'party'");
        // The quotes are bound as text. After the SQL searches the dataset still holds n + 1 rows.
        QCOMPARE(b.Buscar(ds, o), ResultadoBusqueda::Encontrado);
        QVERIFY(b.Uso_Sql());
        QCOMPARE(Descripcion(ds), QStringLiteral("O'Brien's 'party'"));
        QCOMPARE(ds.Num_Registros(), n + 1);
    }

    void consulta_localizar()
    {
        ParametrosLocalizar p;
        p.tabla = QStringLiteral("BdPpal");
        // Without a condition only Id and sNombre are selected. With one, every column is selected
        // and the condition is wrapped in parentheses.
        QCOMPARE(ConsultaLocalizar::Sql(p), QStringLiteral("select Id, sNombre from \"BdPpal\"\norder by sNombre NOCASE"));
        p.condicion = QStringLiteral("pMiembro = 3");
        QCOMPARE(ConsultaLocalizar::Sql(p),
                 QStringLiteral("select * from \"BdPpal\"\nwhere (pMiembro = 3)\norder by sNombre NOCASE"));

        TDiarioPrueba diario;
        for (const char *d : {"zeta", "Alfa del norte", "ALFA sur", "beta", "O'Neil"})
            diario.Anotar(QString::fromUtf8(d));
        p.condicion.clear();
        ConsultaLocalizar lista(&diario.dm->SesionBds(), p);
        // The filtering delay is 200 ms without a module filter and 500 ms with one (checked
        // below).
        QCOMPARE(lista.Retardo_Ms(), 200);
        lista.Abrir();
        QCOMPARE(lista.Num_Registros(), 5);
        // Column 1 is sNombre; the NOCASE order puts "Alfa del norte" first.
        QCOMPARE(lista.Consulta()->Valor_Fila(0, 1).toString(), QStringLiteral("Alfa del norte"));
        // Filtering ignores case, so "alf" keeps both ALFA rows.
        lista.Filtrar(QStringLiteral("alf"));
        QCOMPARE(lista.Num_Registros(), 2);
        QCOMPARE(lista.Consulta()->Valor_Fila(1, 1).toString(), QStringLiteral("ALFA sur"));
        lista.Filtrar(QStringLiteral("o'n")); // a quote is only text
        QCOMPARE(lista.Num_Registros(), 1);
        QVERIFY(lista.Clave(0) > 0);
        // Clave gives a row's Id, and -1 for a row past the end.
        QCOMPARE(lista.Clave(1), -1);

        // The module's active filter narrows the list too.
        p.filtro = QStringLiteral("sNombre <> ?");
        p.parametrosFiltro = {QStringLiteral("ALFA sur")};
        ConsultaLocalizar filtrada(&diario.dm->SesionBds(), p);
        QCOMPARE(filtrada.Retardo_Ms(), 500);
        filtrada.Abrir();
        QCOMPARE(filtrada.Num_Registros(), 4);
        filtrada.Filtrar(QStringLiteral("ALF"));
        QCOMPARE(filtrada.Num_Registros(), 1);
    }
};

QTEST_MAIN(tst_BusquedaTexto)
#include "tst_BusquedaTexto.moc"
