/*
 * Exercises the RTF reader Leer_Rtf, which fills a QTextDocument with the body text and a
 * TPropiedadesDocRtf with page setup, header and footer HTML and section starts. On damaged input
 * it returns false and sets an error message. The data-driven slots pair each input with the
 * expected message and the plain text that must remain, so a failed read is judged both by why it
 * failed and by what it kept. Structure cases come from the shared fragment table and are checked
 * through Verificar_Descripcion.
 */
#include "formats/rtf/LectorRtf.h"
#include "tests/formats/DescribirDocumento.h"
#include "tests/formats/FragmentosRtf.h"

#include <QDir>
#include <QTextDocument>
#include <QtTest>

class TestLectorRtf : public QObject {
    Q_OBJECT

private slots:
    // The rtf and esperado columns fetched by estructura are defined by Fragmentos_Rtf; this data
    // slot only forwards to it.
    void estructura_data() { Fragmentos_Rtf(); }
    void estructura();
    void propiedades_pagina();
    void cabecera_y_pie();
    void secciones();
    void danado_data();
    void danado();
    void limite_de_celdas();
    void regresiones_fuzz();
};

void TestLectorRtf::estructura()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, esperado);
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    // qPrintable(error) makes the reader's own message the failure text, so a false return shows
    // its cause.
    QVERIFY2(Leer_Rtf(rtf, doc, props, &error), qPrintable(error));
    Verificar_Descripcion(doc, esperado);
}

void TestLectorRtf::propiedades_pagina()
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    // Each control word sets one field of props, and the values are compared exactly as written,
    // so the reader stores them unconverted.
    QVERIFY(Leer_Rtf("{\\rtf1\\paperw16838\\paperh11906\\margl1000\\margr1100\\margt1200\\margb1300\\landscape"
                     "\\sectd\\headery500\\footery600 x}",
                     doc, props));
    QCOMPARE(props.anchoPagina, 16838);
    QCOMPARE(props.altoPagina, 11906);
    QCOMPARE(props.margenIzquierdo, 1000);
    QCOMPARE(props.margenDerecho, 1100);
    QCOMPARE(props.margenSuperior, 1200);
    QCOMPARE(props.margenInferior, 1300);
    QCOMPARE(props.distanciaCabecera, 500);
    QCOMPARE(props.distanciaPie, 600);
    QVERIFY(props.horizontal);
    // Without page words: A4 portrait and the editor's margins.
    QVERIFY(Leer_Rtf("{\\rtf1 x}", doc, props));
    QCOMPARE(props, TPropiedadesDocRtf());
}

void TestLectorRtf::cabecera_y_pie()
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    // The header and footer groups go to props as HTML, not into doc. The headerf text "First
    // only" must appear in neither the body nor the header, and the field is expected to
    // contribute its fldrslt text "1".
    QVERIFY(Leer_Rtf("{\\rtf1{\\header\\pard\\qc {\\b Top} line\\par}{\\footer\\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
                     "{\\headerf First only}Body}",
                     doc, props));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Body"));
    QTextDocument cabecera, pie;
    cabecera.setHtml(props.cabeceraHtml);
    pie.setHtml(props.pieHtml);
    QCOMPARE(cabecera.toPlainText(), QStringLiteral("Top line"));
    QCOMPARE(pie.toPlainText(), QStringLiteral("Page 1"));
    // The description of the bold run contains "Top" followed by a b mark, so bold survives the
    // round trip through HTML.
    QVERIFY(Describir(cabecera).contains(QStringLiteral("\"Top\"{b")));
}

void TestLectorRtf::secciones()
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    // Two sect words are expected to give two entries in bloquesSeccion, here the block indexes 1
    // and 2 of "two" and "three".
    QVERIFY(Leer_Rtf("{\\rtf1 one\\sect\\sectd two\\par\\sect three\\par}", doc, props));
    QCOMPARE(doc.toPlainText(), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(props.bloquesSeccion, QList<int>({1, 2}));
}

void TestLectorRtf::danado_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("texto");
    const QString truncado = QStringLiteral("The RTF document is truncated: some groups are not closed");
    // An empty error means the read must succeed; a null texto means doc must end up empty.
    QTest::newRow("not RTF") << QByteArray("Hello {\\b world}") << QStringLiteral("Not an RTF document") << QString();
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Not an RTF document") << QString();
    QTest::newRow("groups not closed") << QByteArray("{\\rtf1 Hello {\\b world") << truncado << QStringLiteral("Hello world");
    QTest::newRow("extra closing brace") << QByteArray("{\\rtf1 a}} b") << QStringLiteral("The RTF document has unbalanced groups")
                                         << QStringLiteral("a");
    // The explicit length makes the array include NUL bytes, which the char-pointer constructor
    // would stop at.
    QTest::newRow("trailing NULs and spaces are fine") << QByteArray("{\\rtf1 a}\r\n\0\0", 12) << QString() << QStringLiteral("a");
    // The run of 100000 opening braces passes the nesting bound: "a" before it is kept, "b" after
    // it is lost.
    QTest::newRow("deep nesting") << "{\\rtf1 a" + QByteArray(100000, '{') + "b"
                                  << QStringLiteral("The RTF document nests groups too deeply") << QStringLiteral("a");
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999999999 a\\li-99999999999\\sl99999999999 b\\u99999999999 "
                                                "\\cellx999999999999 c\\uc2147483647\\u65 d}")
                                  << QString() << QStringLiteral("ab\uFFFFcA");
    // Malformed hex escapes keep their literal characters: \'zz gives "zz" and the cut-off \'4
    // gives "4".
    QTest::newRow("bad hex escapes") << QByteArray("{\\rtf1 a\\'zzb\\'4}") << QString() << QStringLiteral("azzb4");
    QTest::newRow("truncated picture") << "{\\rtf1 x{\\pict\\pngblip " + fragmentos::kPng.left(40) + "}y}" << QString()
                                       << QStringLiteral("xy");
    QTest::newRow("picture of odd hex") << QByteArray("{\\rtf1 x{\\pict\\jpegblip ffd8f}y}") << QString() << QStringLiteral("xy");
    // A \bin count past the end of the input is reported as truncation, and the text before the
    // picture stays.
    QTest::newRow("binary longer than the file") << QByteArray("{\\rtf1 x{\\pict\\pngblip\\bin999999999 abc}}") << truncado
                                                 << QStringLiteral("x");
    QTest::newRow("cells without a row") << QByteArray("{\\rtf1 a\\cell b\\row\\cell}") << QString() << QStringLiteral("a\n\nb\n\n\n");
    QTest::newRow("ends after a backslash") << QByteArray("{\\rtf1 a\\") << truncado << QStringLiteral("a");
}

void TestLectorRtf::danado()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, error);
    QFETCH(QString, texto);
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString e;
    // The return must be true exactly when no error is expected, and e is compared too, so it must
    // stay empty on success.
    QCOMPARE(Leer_Rtf(rtf, doc, props, &e), error.isEmpty());
    QCOMPARE(e, error);
    QCOMPARE(doc.toPlainText(), texto);
}

// A row repeated without end would make a table of millions of cells.
// (500 rows of 64 cells pass the bound of one table.)
void TestLectorRtf::limite_de_celdas()
{
    // Every \row reuses the 64 boundaries of the single \trowd, so each row adds 64 cells, 32000
    // in all.
    QByteArray rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= 64; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 100);
    for (int i = 0; i < 500; ++i)
        rtf += "\\intbl x\\cell\\row";
    rtf += '}';
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    QVERIFY(!Leer_Rtf(rtf, doc, props, &error));
    QCOMPARE(error, QStringLiteral("The RTF document has too many table cells"));
    // Rows read before the bound was hit stay in doc, so a rejected table still leaves partial
    // content.
    QVERIFY(doc.toPlainText().contains(u'x'));
}

// Inputs the fuzzer found: each must read to the end without a crash.
void TestLectorRtf::regresiones_fuzz()
{
    const QDir dir(QStringLiteral(KQ_TEST_DATA "/rtf_fuzz"));
    const QStringList archivos = dir.entryList(QDir::Files);
    // The test fails when the directory lists no files, so a wrong data path cannot pass
    // unnoticed.
    QVERIFY(!archivos.isEmpty());
    for (const QString &nombre : archivos) {
        QFile f(dir.filePath(nombre));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        TPropiedadesDocRtf props;
        // The result and error are ignored; only finishing without a crash is checked.
        Leer_Rtf(f.readAll(), doc, props);
    }
}

QTEST_MAIN(TestLectorRtf)
#include "tst_LectorRtf.moc"
