/*
 * Tests the formula engine of TLibroCalculo: parsing and printing with Analizar_Formula and
 * Texto_Formula, and evaluation through Establecer_Formula and Valor. It also covers cycle
 * detection, dependency-driven recalculation and the date serial helpers. Most tests call Preparar
 * to reset the book to the sheet described in the class comment, write a formula into a spare cell
 * and compare its displayed value.
 */
#include "formats/workbook/Funciones.h"
#include "formats/workbook/LibroCalculo.h"

#include <QtTest>

// Formula texts against a small sheet: A1=10, A2=20, A3=30, A4="abc",
// A5=TRUE, B1=0, B2="5"; sheet "Otra Hoja" with A1=7.
class TestFormulas : public QObject {
    Q_OBJECT

    TLibroCalculo libro_;

    // Establecer_Valor takes sheet, row, column, so (0, 0, 1) is B1 on the first sheet. Vaciar
    // empties the book before refilling, so every case starts from the same state.
    void Preparar()
    {
        libro_.Vaciar();
        libro_.Establecer_Valor(0, 0, 0, TValorCelda::Numero(10));
        libro_.Establecer_Valor(0, 1, 0, TValorCelda::Numero(20));
        libro_.Establecer_Valor(0, 2, 0, TValorCelda::Numero(30));
        libro_.Establecer_Valor(0, 3, 0, TValorCelda::Texto(QStringLiteral("abc")));
        libro_.Establecer_Valor(0, 4, 0, TValorCelda::Logico(true));
        libro_.Establecer_Valor(0, 0, 1, TValorCelda::Numero(0));
        libro_.Establecer_Valor(0, 1, 1, TValorCelda::Texto(QStringLiteral("5")));
        // The sheet index that Agregar_Hoja returns is used, instead of assuming the new sheet is
        // 1.
        const int h = libro_.Agregar_Hoja(QStringLiteral("Otra Hoja"));
        libro_.Establecer_Valor(h, 0, 0, TValorCelda::Numero(7));
    }

private slots:
    void valores_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("esperado");
        // "2^3^2" giving 64 shows that ^ groups from the left, (2^3)^2, and "-2^2" giving 4 shows
        // that unary minus binds tighter than ^. SUM, COUNT and AVERAGE over A1:A5 skip the text
        // and logical cells, while COUNTA counts all five. "B2+1" gives 6, so numeric text
        // converts in arithmetic. DATE(2024,13,1) rolls month 13 over into the next January,
        // serial 45658.
        const QList<QPair<const char *, const char *>> casos = {
            {"1+2*3", "7"}, {"(1+2)*3", "9"}, {"2^3^2", "64"}, {"-2^2", "4"}, {"50%", "0.5"},
            {"10/4", "2.5"}, {"\"a\"&\"b\"&1", "ab1"}, {"1<2", "TRUE"}, {"\"B\">\"a\"", "TRUE"},
            {"A1<>A2", "TRUE"}, {"A1+A2", "30"}, {"$A$1*2", "20"}, {"SUM(A1:A3)", "60"},
            {"SUM(A1:A5)", "60"}, {"AVERAGE(A1:A3)", "20"}, {"COUNT(A1:A5)", "3"}, {"COUNTA(A1:A5)", "5"},
            {"MAX(A1:A3,45)", "45"}, {"MIN(A1:A3)", "10"}, {"IF(A1>5,\"big\",\"small\")", "big"},
            {"IF(B1=0,0,A1/B1)", "0"}, {"AND(TRUE,A1>5)", "TRUE"}, {"OR(FALSE,A1<5)", "FALSE"},
            {"NOT(A5)", "FALSE"}, {"ROUND(2.675,2)", "2.68"}, {"ROUND(-1.5,0)", "-2"}, {"ABS(-3)", "3"},
            {"INT(-2.5)", "-3"}, {"MOD(-7,3)", "2"}, {"SQRT(16)", "4"},
            {"CONCATENATE(\"x\",A1,\"y\")", "x10y"}, {"LEFT(\"hello\",2)", "he"}, {"RIGHT(\"hello\")", "o"},
            {"MID(\"hello\",2,3)", "ell"}, {"LEN(A4)", "3"}, {"UPPER(A4)", "ABC"}, {"LOWER(\"ÁB\")", "áb"},
            {"DATE(2024,2,29)", "45351"}, {"YEAR(45351)", "2024"}, {"MONTH(45351)", "2"}, {"DAY(45351)", "29"},
            {"DATE(2024,13,1)", "45658"}, {"B2+1", "6"}, {"'Otra Hoja'!A1*2", "14"},
            {"SUM('Otra Hoja'!A1:A2)", "7"}, {"SUMIF(A1:A3,\">15\")", "50"}, {"COUNTIF(A1:A5,\"abc\")", "1"},
            {"WEEKDAY(45351)", "5"}, {"ISERROR(1/0)", "TRUE"}, {"TRUNC(-2.7)", "-2"},
            // Errors
            {"1/0", "#DIV/0!"}, {"A1/B1", "#DIV/0!"}, {"A4+1", "#VALUE!"}, {"NOSUCH(1)", "#NAME?"},
            {"nombre_suelto", "#NAME?"}, {"Nada!A1", "#REF!"}, {"NA()", "#N/A"}, {"SQRT(-1)", "#NUM!"},
            {"SUM(A1,1/0)", "#DIV/0!"}, {"MID(\"a\",0,1)", "#VALUE!"}, {"LEFT(\"a\",1,2)", "#VALUE!"},
        };
        // Each formula text doubles as its row name.
        for (const auto &[f, e] : casos)
            QTest::newRow(f) << QString::fromUtf8(f) << QString::fromUtf8(e);
    }
    void valores()
    {
        QFETCH(QString, formula);
        QFETCH(QString, esperado);
        Preparar();
        QString error;
        // J10 (row 9, column 9) lies outside every range the cases read, so no formula refers to
        // its own cell.
        QVERIFY2(libro_.Establecer_Formula(0, 9, 9, formula, &error), qPrintable(error));
        QCOMPARE(libro_.Valor(0, 9, 9).Mostrar(), esperado);
    }

    // Text written back from the tree reads as the same formula.
    void texto_ida_y_vuelta_data()
    {
        QTest::addColumn<QString>("formula");
        for (const char *f : {"SUM(A1:B2)*2", "-$A$1+B$2%", "'Otra Hoja'!A1&\"x\"\"y\"", "IF(A1>=1,,3)",
                              "(1+2)/3^4", "Hoja2!$C$3:D4", "1.5E+20+0.1", "#REF!+1"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void texto_ida_y_vuelta()
    {
        QFETCH(QString, formula);
        TNodoFormula a, b;
        // A formula must survive print and reparse: the second print equals the first and the two
        // trees compare equal. The cases cover empty arguments, quoted sheet names with doubled
        // quotes, absolute references, exponents and error literals.
        QVERIFY(Analizar_Formula(formula, a));
        QVERIFY(Analizar_Formula(Texto_Formula(a), b));
        QCOMPARE(Texto_Formula(b), Texto_Formula(a));
        QVERIFY(a == b);
    }

    void errores_de_sintaxis_data()
    {
        QTest::addColumn<QString>("formula");
        for (const char *f : {"1+", "SUM(1,2", "\"abc", "1 2", "A1:", "#FOO!", "'hoja'A1", ")"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void errores_de_sintaxis()
    {
        QFETCH(QString, formula);
        Preparar();
        QString error;
        // A rejected formula must give a message and leave J10 without a cell.
        QVERIFY(!libro_.Establecer_Formula(0, 9, 9, formula, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!libro_.Hoja(0).Celda(9, 9));
    }

    void anidamiento_profundo_se_rechaza()
    {
        TNodoFormula n;
        // Both 5000 nested parentheses and a run of 100000 unary minuses must fail to parse rather
        // than exhaust the stack.
        QVERIFY(!Analizar_Formula(QString(5000, u'(') + u'1' + QString(5000, u')'), n));
        QVERIFY(!Analizar_Formula(QString(100000, u'-') + u'1', n));
    }

    // A cycle gives an error value, and so does what reads it; no hang.
    void ciclos()
    {
        Preparar();
        // D1 and D2 read each other, D3 reads D1, D4 reads itself, and D5 sums a range that
        // contains D5.
        libro_.Establecer_Formula(0, 0, 3, QStringLiteral("D2+1"));
        libro_.Establecer_Formula(0, 1, 3, QStringLiteral("D1+1"));
        libro_.Establecer_Formula(0, 2, 3, QStringLiteral("D1*2"));
        libro_.Establecer_Formula(0, 3, 3, QStringLiteral("D4"));
        libro_.Establecer_Formula(0, 4, 3, QStringLiteral("SUM(D1:D10)"));
        for (int f = 0; f < 5; ++f)
            QCOMPARE(libro_.Valor(0, f, 3).Mostrar(), QStringLiteral("#VALUE!"));
        // Breaking the cycle brings values back.
        libro_.Establecer_Valor(0, 1, 3, TValorCelda::Numero(1));
        // With D2 = 1, D1 = 1 + 1 = 2 and D3 = 2 × 2 = 4. D4 and D5 still hold their own cycles.
        QCOMPARE(libro_.Valor(0, 0, 3).Mostrar(), QStringLiteral("2"));
        QCOMPARE(libro_.Valor(0, 2, 3).Mostrar(), QStringLiteral("4"));
    }

    // Only dependants are recomputed, in dependency order, across sheets.
    void recalculo_en_orden()
    {
        Preparar();
        // A6 is written before A7 holds anything. Once A7 = 10 + 7 = 17, A6 reads 34, so A6 is
        // recomputed when its input arrives.
        libro_.Establecer_Formula(0, 5, 0, QStringLiteral("A7*2"));
        libro_.Establecer_Formula(0, 6, 0, QStringLiteral("A1+'Otra Hoja'!A1"));
        QCOMPARE(libro_.Valor(0, 5, 0).numero, 34.0);
        // Sheet 1 is "Otra Hoja". Changing its A1 to 1 makes A7 = 11 and then A6 = 22.
        libro_.Establecer_Valor(1, 0, 0, TValorCelda::Numero(1));
        QCOMPARE(libro_.Valor(0, 6, 0).numero, 11.0);
        QCOMPARE(libro_.Valor(0, 5, 0).numero, 22.0);
        // A long chain is computed without deep recursion.
        libro_.Iniciar_Accion(QStringLiteral("Fill"));
        // Row index f holds F(f+1) = F(f) + 1. This builds a 2999-link chain from F1 to F3000,
        // written between Iniciar_Accion and Terminar_Accion.
        for (int f = 1; f < 3000; ++f)
            libro_.Establecer_Formula(0, f, 5, QStringLiteral("F%1+1").arg(f));
        libro_.Terminar_Accion();
        libro_.Establecer_Valor(0, 0, 5, TValorCelda::Numero(1));
        // With F1 = 1, the last cell F3000 is 1 + 2999 = 3000.
        QCOMPARE(libro_.Valor(0, 2999, 5).numero, 3000.0);
    }

    void fechas()
    {
        int y, m, d;
        QVERIFY(Fecha_De_Serie(Serie_De_Fecha(1900, 3, 1), y, m, d));
        // 1900-03-01 is day 61, one more than the 31 + 28 + 1 = 60 a plain count gives, so the
        // serials include a February 29 in 1900. 2000-01-01 is 36526.
        QCOMPARE(Serie_De_Fecha(1900, 3, 1), 61.0);
        QCOMPARE(Serie_De_Fecha(2000, 1, 1), 36526.0);
        // A negative serial has no date.
        QVERIFY(!Fecha_De_Serie(-1, y, m, d));
    }
};

QTEST_GUILESS_MAIN(TestFormulas)
#include "tst_Formulas.moc"
