/*
 * Tests operations built on TLibroCalculo: preset border layouts, sorting a range, number
 * formatting and the printed report of a sheet. The helpers flatten results into strings. Bordes
 * reads a cell's four edges on sheet 0, and Textos joins every text element of a report with '|'.
 * Slots that change a workbook create their own and check the result and, where it matters, the
 * undo history.
 */
#include "formats/report/InformeHojaCalculo.h"
#include "formats/workbook/BordesPredefinidos.h"
#include "formats/workbook/FormatoNumero.h"
#include "formats/workbook/LibroCalculo.h"
#include "formats/workbook/OrdenarRango.h"

#include <QtTest>

namespace {

using L = TEstiloCelda::Linea;

// The four edges of a cell as "LTRB" with 0 none, 1 thin, 2 thick, 3 double.
QString Bordes(const TLibroCalculo &l, int fila, int col)
{
    // Always reads sheet 0. The loop order left, top, right, bottom matches the LTRB string, and
    // each edge's enum value is written as one digit.
    const TEstiloCelda &e = l.Estilo_Celda(0, fila, col);
    QString s;
    for (auto b : {TEstiloCelda::BordeIzquierdo, TEstiloCelda::BordeSuperior, TEstiloCelda::BordeDerecho,
                   TEstiloCelda::BordeInferior})
        s += QString::number(int(e.bordes[b]));
    return s;
}

QString Textos(const TInforme &informe)
{
    QStringList t;
    // Pages and elements are walked in order, so the joined string keeps the report's reading
    // order; elements that are not text are skipped.
    for (const TPaginaInforme &p : informe.Paginas)
        for (const TElementoInforme &e : p.Elementos)
            if (e.Tipo == TTipoElemento::Texto)
                t << e.Texto;
    return t.join(u'|');
}

} // namespace

class TestOperacionesHoja : public QObject {
    Q_OBJECT

private slots:
    // Presets on B2:D4, read as the corner, edge and middle cells' edges.
    void bordes_predefinidos_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QStringList>("esperado");  // B2, C2, D4, C3
        // B2 is a corner, C2 a top-edge cell, D4 the opposite corner and C3 the middle. The
        // expected strings show each inner line stored once, as the left or top of the cell after
        // it, while D4 also holds the range's right and bottom.
        QTest::newRow("5: thin outer and inner lines") << 5 << QStringList{"1100", "1100", "1111", "1100"};
        QTest::newRow("8: thin outer frame only") << 8 << QStringList{"1100", "0100", "0011", "0000"};
        QTest::newRow("11: thick frame") << 11 << QStringList{"2200", "0200", "0022", "0000"};
        QTest::newRow("10: thin top, double bottom") << 10 << QStringList{"0100", "0100", "0003", "0000"};
        QTest::newRow("9: thin right edge") << 9 << QStringList{"0000", "0000", "0010", "0000"};
    }
    void bordes_predefinidos()
    {
        QFETCH(int, preset);
        QFETCH(QStringList, esperado);
        TLibroCalculo l;
        // TRango{1, 1, 3, 3} is B2:D4, rows and columns 1 to 3.
        Aplicar_Bordes_Predefinidos(l, 0, TRango{1, 1, 3, 3}, preset);
        QCOMPARE(QStringList({Bordes(l, 1, 1), Bordes(l, 1, 2), Bordes(l, 3, 3), Bordes(l, 2, 2)}), esperado);
        // The whole preset is one undo entry, and one Deshacer leaves no cells at all.
        QCOMPARE(l.Historial_Deshacer(), QStringList{"Borders change"});
        // Nothing outside the selection is touched.
        QCOMPARE(Bordes(l, 0, 1) + Bordes(l, 4, 4), QStringLiteral("00000000"));
        l.Deshacer();
        QVERIFY(l.Hoja(0).celdas.isEmpty());
    }

    // Preset 0 clears every line, also the neighbour's half of an outer edge;
    // "keep" edges stay as they were.
    void bordes_borrar_y_conservar()
    {
        TLibroCalculo l;
        Aplicar_Bordes_Predefinidos(l, 0, TRango{0, 0, 3, 3}, 5);
        Aplicar_Bordes_Predefinidos(l, 0, TRango{1, 1, 2, 2}, 0);
        QCOMPARE(Bordes(l, 1, 1), QStringLiteral("0000"));
        QCOMPARE(Bordes(l, 0, 1), QStringLiteral("1100"));  // its bottom was B2's top
        QCOMPARE(Bordes(l, 1, 0), QStringLiteral("1100"));  // its right was B2's left
        // Preset 4 gives B3, in the last row of B2:C3, a thick bottom (0002), while B2 stays
        // cleared, so edges the preset does not set are kept.
        Aplicar_Bordes_Predefinidos(l, 0, TRango{1, 1, 2, 2}, 4);
        QCOMPARE(Bordes(l, 2, 1), QStringLiteral("0002"));
        QCOMPARE(Bordes(l, 1, 1), QStringLiteral("0000"));
    }

    void ordenar_rango()
    {
        TLibroCalculo l;
        // The keys mix text, numbers, an empty entry and a boolean. Each formula in column B
        // points at the A cell of its own row.
        const QStringList claves = {"pera", "10", "", "Manzana", "2", "TRUE"};
        for (int f = 0; f < claves.size(); ++f) {
            l.Establecer_Entrada(0, f, 0, claves[f]);
            l.Establecer_Entrada(0, f, 1, QStringLiteral("=A%1").arg(f + 1));
        }
        l.Cambiar_Estilo(0, TRango{1, 0, 1, 0}, [](TEstiloCelda &e) { e.negrita = true; });
        l.Establecer_Entrada(0, 6, 0, QStringLiteral("outside"));
        // Sorting A1:B6 ascending puts numbers first, then text, then booleans, with the empty key
        // last; row 7 lies outside and is untouched.
        Ordenar_Rango(l, 0, TRango{0, 0, 5, 1}, true);
        QStringList a, b;
        for (int f = 0; f < 6; ++f) {
            a << l.Valor(0, f, 0).Mostrar();
            b << l.Hoja(0).Celda(f, 1)->Texto_Entrada();
        }
        QCOMPARE(a, QStringList({"2", "10", "Manzana", "pera", "TRUE", ""}));
        // Formulas move as a copy moves them, so each row still reads its own key.
        QCOMPARE(b, QStringList({"=A1", "=A2", "=A3", "=A4", "=A5", "=A6"}));
        // "10" sorts back into row 2, so A2 remains bold.
        QVERIFY(l.Estilo_Celda(0, 1, 0).negrita);
        QCOMPARE(l.Valor(0, 6, 0).Mostrar(), QStringLiteral("outside"));
        // Descending puts TRUE first and still keeps the empty key last, as Es_Vacio on row 6
        // checks.
        Ordenar_Rango(l, 0, TRango{0, 0, 5, 1}, false);
        QCOMPARE(l.Valor(0, 0, 0).Mostrar(), QStringLiteral("TRUE"));
        QVERIFY(l.Valor(0, 5, 0).Es_Vacio());
        // Undo reverts only the latest sort, back to the ascending order.
        l.Deshacer();
        QCOMPARE(l.Valor(0, 0, 0).Mostrar(), QStringLiteral("2"));
    }

    void formato_numero_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("general") << 1234.5 << "General" << "1234.5";
        // A zero-decimal format rounds 2.5 up to 3, not to the even 2.
        QTest::newRow("no decimals rounds") << 2.5 << "0" << "3";
        QTest::newRow("two decimals") << 3.14159 << "0.00" << "3.14";
        QTest::newRow("thousands") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        QTest::newRow("percent") << 0.256 << "0.0%" << "25.6%";
        QTest::newRow("scientific") << 12345.0 << "0.00E+00" << "1.23E+04";
        QTest::newRow("date") << 45292.0 << "dd/mm/yyyy" << "01/01/2024";
        // The fraction .75 of a day shows as 18:00.
        QTest::newRow("date and time") << 45292.75 << "d/m/yy h:mm" << "1/1/24 18:00";
        QTest::newRow("quoted suffix") << 5.0 << "0.00\" kg\"" << "5.00 kg";
        // The minus sign goes before the currency sign.
        QTest::newRow("plain currency sign") << -5.0 << "$0.00" << "-$5.00";
        // Only the first section applies to a positive number, so the [Red] negative section is
        // ignored.
        QTest::newRow("first section only") << 7.0 << "0.0;[Red]-0.0" << "7.0";
        // -0.001 rounds to zero and is shown without a minus sign.
        QTest::newRow("negative zero") << -0.001 << "0.00" << "0.00";
    }
    void formato_numero()
    {
        QFETCH(double, numero);
        QFETCH(QString, formato);
        QFETCH(QString, esperado);
        QCOMPARE(Mostrar_Con_Formato(TValorCelda::Numero(numero), formato), esperado);
    }

    void formato_no_numerico()
    {
        // Values that are not numbers ignore the format: text shows as is, and errors by their
        // code.
        QCOMPARE(Mostrar_Con_Formato(TValorCelda::Texto(QStringLiteral("abc")), QStringLiteral("0.00")), QStringLiteral("abc"));
        QCOMPARE(Mostrar_Con_Formato(TValorCelda::Error(TErrorCelda::Div0), QStringLiteral("0%")), QStringLiteral("#DIV/0!"));
    }

    // The print-out shows the print area (or the used cells) as formatted,
    // without hidden columns.
    void informe_de_hoja()
    {
        // A1:C2 holds a header and one data row. Column B is hidden below, and row 6 lies outside
        // the print area A1:C2.
        TLibroCalculo l;
        l.Establecer_Entrada(0, 0, 0, QStringLiteral("Item"));
        l.Establecer_Entrada(0, 0, 1, QStringLiteral("secret"));
        l.Establecer_Entrada(0, 0, 2, QStringLiteral("Price"));
        l.Establecer_Entrada(0, 1, 0, QStringLiteral("Tea"));
        l.Establecer_Entrada(0, 1, 2, QStringLiteral("=3/4"));
        // The 0.00 format on C2 makes =3/4 print as 0.75.
        l.Cambiar_Estilo(0, TRango{1, 2, 1, 2}, [](TEstiloCelda &e) { e.formato = QStringLiteral("0.00"); });
        l.Ocultar_Columnas(0, 1, 1, true);
        l.Establecer_Entrada(0, 5, 0, QStringLiteral("beyond the area"));
        l.Establecer_Area_Impresion(0, TRango{0, 0, 1, 2});
        TOpcionesInformeHoja opciones;
        opciones.Titulo = QStringLiteral("Disk Spreadsheet [a.xls]");
        opciones.Pie.Izquierda = QStringLiteral("pie");
        const TInforme informe = Informe_Hoja_Calculo(l, 0, opciones);
        QCOMPARE(informe.Titulo, opciones.Titulo);
        const QString t = Textos(informe);
        // With column B hidden, Item and Price sit next to each other in the joined text.
        QVERIFY2(t.contains(QStringLiteral("Item|Price")) && t.contains(QStringLiteral("Tea|0.75")), qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("secret")) && !t.contains(QStringLiteral("beyond")));
        // The footer's left text appears among the report's text elements.
        QVERIFY(t.contains(QStringLiteral("pie")));
    }
};

QTEST_GUILESS_MAIN(TestOperacionesHoja)
#include "tst_OperacionesHoja.moc"
