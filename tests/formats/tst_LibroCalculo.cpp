/*
 * Tests TLibroCalculo, the workbook model, in four areas: typed entries, the undo and redo history
 * with grouped actions and a size limit, and how formulas, frozen panes, merges, row heights and
 * the print area move when rows, columns or cells are inserted, deleted or shifted. Each slot
 * builds its own workbook, changes it through public methods and reads back entries, values and
 * sheet fields. Positions are passed as sheet, row, column. The Entrada helper turns an A1-style
 * address into that row and column, so expectations read as the user would type them.
 */
#include "formats/workbook/LibroCalculo.h"

#include <QtTest>

class TestLibroCalculo : public QObject {
    Q_OBJECT

    static QString Entrada(const TLibroCalculo &l, int hoja, const QString &celda)
    {
        // Returns the cell's entry as typed, an empty string when the cell does not exist, or a
        // marker when the address does not parse. Only the top-left corner of the parsed range is
        // used.
        TRango r;
        if (!Analizar_Rango(celda, r))
            return QStringLiteral("<bad address>");
        const TCelda *c = l.Hoja(hoja).Celda(r.fila1, r.col1);
        return c ? c->Texto_Entrada() : QString();
    }

private slots:
    void entrada_como_se_teclea_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("number") << "12.5" << int(TValorCelda::Tipo::Numero) << "12.5";
        QTest::newRow("text") << "hola" << int(TValorCelda::Tipo::Texto) << "hola";
        QTest::newRow("boolean") << "true" << int(TValorCelda::Tipo::Logico) << "TRUE";
        QTest::newRow("error") << "#N/A" << int(TValorCelda::Tipo::Error) << "#N/A";
        QTest::newRow("formula") << "=1+1" << int(TValorCelda::Tipo::Numero) << "2";
        // A lone "=" stays text instead of becoming an empty formula.
        QTest::newRow("lone equals") << "=" << int(TValorCelda::Tipo::Texto) << "=";
    }
    void entrada_como_se_teclea()
    {
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        QFETCH(QString, mostrado);
        TLibroCalculo l;
        QVERIFY(l.Establecer_Entrada(0, 0, 0, texto));
        // tipo is compared as int because the data column stores the enum as int.
        QCOMPARE(int(l.Valor(0, 0, 0).tipo), tipo);
        QCOMPARE(l.Valor(0, 0, 0).Mostrar(), mostrado);
    }

    // Every kind of change undoes and redoes, with its description.
    void deshacer_y_rehacer()
    {
        TLibroCalculo l;
        // Seven changes, one of each kind; the history below lists them newest first.
        l.Establecer_Entrada(0, 0, 0, QStringLiteral("5"));
        l.Establecer_Entrada(0, 1, 0, QStringLiteral("=A1*2"));
        l.Cambiar_Estilo(0, {0, 0, 1, 0}, [](TEstiloCelda &e) { e.negrita = true; });
        l.Combinar(0, {0, 1, 1, 2});
        l.Establecer_Ancho(0, 1, 5000);
        l.Ocultar_Filas(0, 4, 5, true);
        l.Cambiar_Lineas(0, true, 0, 1);
        // Inserting one row at 0 moves the formula cell from A2 to A3 and its reference from A1 to
        // A2.
        QCOMPARE(Entrada(l, 0, "A3"), QStringLiteral("=A2*2"));
        QCOMPARE(l.Historial_Deshacer(),
                 QStringList({"Insert rows", "Hide rows", "Column width", "Merge cells", "Format change", "Typing",
                              "Typing"}));
        // The sheets copied before undoing are what redo must restore.
        const QList<THojaCalculo> antes = l.Hojas();
        // Exactly seven undos empty the history and leave no cells, merges, widths or hidden rows.
        for (int i = 0; i < 7; ++i)
            l.Deshacer();
        QVERIFY(!l.Puede_Deshacer());
        QVERIFY(l.Hoja(0).celdas.isEmpty());
        QVERIFY(l.Hoja(0).combinadas.isEmpty() && l.Hoja(0).anchos.isEmpty() && l.Hoja(0).filasOcultas.isEmpty());
        for (int i = 0; i < 7; ++i)
            l.Rehacer();
        QVERIFY(!l.Puede_Rehacer());
        QCOMPARE(l.Hoja(0).celdas, antes[0].celdas);
        QCOMPARE(l.Hoja(0).combinadas, antes[0].combinadas);
        // After redo, A3 holds =A2*2 with A2 = 5, giving 10.
        QCOMPARE(l.Valor(0, 2, 0).numero, 10.0);
        // The bold range A1:A2 shifted to A2:A3 with the inserted row, so A2 is bold either way.
        QVERIFY(l.Estilo_Celda(0, 1, 0).negrita);
        // A new change drops what could be redone.
        l.Deshacer();
        l.Establecer_Entrada(0, 9, 9, QStringLiteral("x"));
        QVERIFY(!l.Puede_Rehacer());
    }

    void acciones_agrupadas_y_limite()
    {
        TLibroCalculo l;
        // With a limit of 3, only the three newest entries are kept.
        l.Establecer_Limite_Historial(3);
        // Every change between Iniciar_Accion and Terminar_Accion, the column insertion included,
        // becomes one entry named Paste, so a single Deshacer reverts all eleven.
        l.Iniciar_Accion(QStringLiteral("Paste"));
        for (int f = 0; f < 10; ++f)
            l.Establecer_Entrada(0, f, 0, QString::number(f));
        l.Cambiar_Lineas(0, false, 0, 1);
        l.Terminar_Accion();
        QCOMPARE(l.Historial_Deshacer(), QStringList{"Paste"});
        l.Deshacer();
        QVERIFY(l.Hoja(0).celdas.isEmpty());
        // Five separate typings exceed the limit; the two oldest are dropped, leaving 3.
        for (int i = 0; i < 5; ++i)
            l.Establecer_Entrada(0, 0, 0, QString::number(i));
        QCOMPARE(l.Historial_Deshacer().size(), 3);
    }

    // References follow inserted and deleted rows and columns; references
    // into deleted cells become #REF!; ranges grow and shrink.
    void referencias_se_mueven_data()
    {
        QTest::addColumn<bool>("filas");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("esperada");
        // A positive cuantos inserts that many lines at desde, a negative one deletes -cuantos
        // lines from desde. Absolute references such as $B$2 move like relative ones because the
        // cells they point at moved.
        QTest::newRow("insert row above") << true << 0 << 2 << "A1+$B$2" << "A3+$B$4";
        QTest::newRow("insert row inside range") << true << 2 << 1 << "SUM(A1:A4)" << "SUM(A1:A5)";
        QTest::newRow("insert row below") << true << 10 << 1 << "A1" << "A1";
        QTest::newRow("insert column") << false << 1 << 1 << "A1+B1+C1" << "A1+C1+D1";
        // Deleting row 2 turns A2 into #REF! and pulls A3 up to A2.
        QTest::newRow("delete row referenced") << true << 1 << -1 << "A2+A3" << "#REF!+A2";
        // Deleting rows 3 to 7 keeps rows 1 and 2 of A1:A4, so the range shrinks to A1:A2.
        QTest::newRow("delete rows of range end") << true << 2 << -5 << "SUM(A1:A4)" << "SUM(A1:A2)";
        QTest::newRow("delete whole range") << true << 0 << -4 << "SUM(A1:A4)" << "SUM(#REF!)";
        QTest::newRow("delete column") << false << 0 << -1 << "B1*2" << "A1*2";
        // A reference qualified by another sheet's name ignores row changes on sheet 0.
        QTest::newRow("other sheet named") << true << 0 << 1 << "Hoja2!A1+A1" << "Hoja2!A1+A2";
    }
    void referencias_se_mueven()
    {
        QFETCH(bool, filas);
        QFETCH(int, desde);
        QFETCH(int, cuantos);
        QFETCH(QString, formula);
        QFETCH(QString, esperada);
        TLibroCalculo l;
        l.Agregar_Hoja(QStringLiteral("Hoja2"));
        // The formula sits at row and column 20, past every changed line in the table, so the cell
        // itself moves by exactly cuantos along the changed axis.
        QVERIFY(l.Establecer_Formula(0, 20, 20, formula));
        l.Cambiar_Lineas(0, filas, desde, cuantos);
        const int fila = filas ? 20 + cuantos : 20, col = filas ? 20 : 20 + cuantos;
        QVERIFY(l.Hoja(0).Celda(fila, col));
        // Texto_Entrada returns the formula with its leading '='.
        QCOMPARE(l.Hoja(0).Celda(fila, col)->Texto_Entrada(), u'=' + esperada);
    }

    // The frozen split moves with whole lines inserted or deleted above it
    // and with the frozen lines deleted; lines below it leave it alone.
    void division_fija_se_mueve_data()
    {
        QTest::addColumn<bool>("filas");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<int>("esperada");
        // Inserting 3 rows at 0 pushes the split from 2 to 5; rows inserted at row 2, exactly at
        // the split, fall below the frozen ones and leave it at 2.
        QTest::newRow("rows inserted above") << true << 0 << 3 << 5;
        QTest::newRow("row inserted inside") << true << 1 << 1 << 3;
        QTest::newRow("rows inserted at the split") << true << 2 << 4 << 2;
        QTest::newRow("frozen row deleted") << true << 1 << -1 << 1;
        // Deleting rows 1 to 5 removes only frozen row 1, so the split drops to 1.
        QTest::newRow("rows deleted across the split") << true << 1 << -5 << 1;
        QTest::newRow("every frozen row deleted") << true << 0 << -2 << 0;
        QTest::newRow("rows deleted below") << true << 4 << -2 << 2;
        QTest::newRow("column inserted before") << false << 0 << 1 << 4;
        QTest::newRow("frozen columns deleted") << false << 1 << -2 << 1;
    }
    void division_fija_se_mueve()
    {
        QFETCH(bool, filas);
        QFETCH(int, desde);
        QFETCH(int, cuantos);
        QFETCH(int, esperada);
        TLibroCalculo l;
        // Freezes 2 rows and 3 columns, rows first, as the checks below show.
        l.Inmovilizar(0, 2, 3);
        l.Cambiar_Lineas(0, filas, desde, cuantos);
        QCOMPARE(filas ? l.Hoja(0).filasFijas : l.Hoja(0).columnasFijas, esperada);
        // The other axis must stay unchanged: 3 columns after row changes, 2 rows after column
        // changes.
        QCOMPARE(filas ? l.Hoja(0).columnasFijas : l.Hoja(0).filasFijas, filas ? 3 : 2);
        // One undo of the line change restores both frozen counts.
        l.Deshacer();
        QCOMPARE(l.Hoja(0).filasFijas, 2);
        QCOMPARE(l.Hoja(0).columnasFijas, 3);
    }

    // Formulas on another sheet follow the sheet where rows moved.
    void referencias_desde_otra_hoja()
    {
        TLibroCalculo l;
        l.Agregar_Hoja(QStringLiteral("Datos"));
        l.Establecer_Entrada(1, 0, 0, QStringLiteral("3"));
        l.Establecer_Entrada(0, 0, 0, QStringLiteral("=Datos!A1*2"));
        // Inserting 3 rows at the top of Datos moves its A1 to A4; the formula on sheet 0 follows,
        // and its value 3*2 stays 6.
        l.Cambiar_Lineas(1, true, 0, 3);
        QCOMPARE(Entrada(l, 0, "A1"), QStringLiteral("=Datos!A4*2"));
        QCOMPARE(l.Valor(0, 0, 0).numero, 6.0);
        // Renaming the sheet rewrites the qualified reference in every formula that names it.
        QVERIFY(l.Renombrar_Hoja(1, QStringLiteral("Cifras")));
        QCOMPARE(Entrada(l, 0, "A1"), QStringLiteral("=Cifras!A4*2"));
        QVERIFY(!l.Renombrar_Hoja(1, QStringLiteral("a/b")));
        QVERIFY(!l.Renombrar_Hoja(1, QStringLiteral("SHEET1")));
        l.Eliminar_Hoja(1);
        // With the referenced sheet deleted, the formula evaluates to #REF!.
        QCOMPARE(l.Valor(0, 0, 0).Mostrar(), QStringLiteral("#REF!"));
    }

    // Shifting cells moves only the band; merges, sizes and the print area
    // follow whole lines.
    void celdas_lineas_y_formato()
    {
        TLibroCalculo l;
        l.Establecer_Entrada(0, 0, 0, QStringLiteral("1"));
        l.Establecer_Entrada(0, 0, 1, QStringLiteral("2"));
        l.Establecer_Entrada(0, 5, 5, QStringLiteral("=A1+B1"));
        // The shift moves A1 alone to A2; B1 stays, so F6's =A1+B1 becomes =A2+B1.
        l.Desplazar_Celdas(0, {0, 0, 0, 0}, true, true);
        QCOMPARE(l.Valor(0, 1, 0).numero, 1.0);
        QCOMPARE(l.Valor(0, 0, 1).numero, 2.0);
        QCOMPARE(Entrada(l, 0, "F6"), QStringLiteral("=A2+B1"));
        // Merge D4:E5, the height of row 4 and the print area A3:E9 are set before row 1 is
        // deleted.
        l.Combinar(0, {3, 3, 4, 4});
        l.Establecer_Alto(0, 3, 600);
        l.Establecer_Area_Impresion(0, TRango{2, 0, 8, 4});
        // Deleting row 1 moves each of these up one row. F6 becomes F5 and its A2 becomes A1,
        // while B1, in the deleted row, turns into #REF!.
        l.Cambiar_Lineas(0, true, 0, -1);
        QCOMPARE(l.Hoja(0).combinadas, QList<TRango>({{2, 3, 3, 4}}));
        QCOMPARE(l.Hoja(0).Alto_Fila(2), 600);
        QCOMPARE(*l.Hoja(0).areaImpresion, (TRango{1, 0, 7, 4}));
        QCOMPARE(Entrada(l, 0, "F5"), QStringLiteral("=A1+#REF!"));
        // Copying F5 to G7 shifts relative references by 2 rows and 1 column: A1 becomes B3, and
        // #REF! stays #REF!, so the value shows #REF!.
        l.Copiar_Celda(0, 4, 5, 6, 6);
        QCOMPARE(Entrada(l, 0, "G7"), QStringLiteral("=B3+#REF!"));
        QCOMPARE(l.Valor(0, 6, 6).Mostrar(), QStringLiteral("#REF!"));
    }
};

QTEST_GUILESS_MAIN(TestLibroCalculo)
#include "tst_LibroCalculo.moc"
