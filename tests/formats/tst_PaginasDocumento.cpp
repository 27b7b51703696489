/*
 * Checks how TPaginasDocumento lays out, draws and prints a QTextDocument. Most tests build a
 * three-page document with Tres_Paginas, print it through a QPdfWriter into a temporary folder,
 * then read the PDF back with pdftotext to see where each word landed and on which page. Other
 * tests cover parsing page-range text with Lista_Paginas, rendering thumbnails with a background,
 * and mapping between pages and character positions. Every page-layout test builds its own
 * TPropiedadesDocRtf, so no state is shared between tests.
 */
#include "formats/rtf/PaginasDocumento.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {
// Three pages, each starting with "PageN".
void Tres_Paginas(QTextDocument &doc)
{
    // Blocks 2 and 3 carry PageBreak_AlwaysBefore, so block i (0-based) starts page i;
    // paginas_y_posiciones depends on this match between blocks and pages.
    QTextCursor c(&doc);
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(f);
        }
        c.insertText(QStringLiteral("Page%1 body").arg(i));
    }
}

// Each word of the PDF with its page (1-based) and left edge in points.
QList<std::tuple<int, QString, double>> Palabras(const QString &pdf)
{
    QProcess p;
    // pdftotext -bbox writes an HTML listing to standard output ("-"). If the tool is missing or
    // fails, the output is empty and so is the returned list, and later lookups of words fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<std::tuple<int, QString, double>> palabras;
    int pagina = 0;
    // One pattern matches either a page opening tag or a whole word element, so a single pass
    // keeps words in page order; capture 1 is xMin and capture 2 the word.
    static const QRegularExpression re(QStringLiteral("<page |<word xMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The counter starts at 0 and rises at each page tag, so words on the first page get page
        // 1.
        if (m.captured(0).startsWith(QStringLiteral("<page")))
            ++pagina;
        else
            palabras.append({pagina, m.captured(2), m.captured(1).toDouble()});
    }
    return palabras;
}
}

class tst_PaginasDocumento : public QObject
{
    Q_OBJECT

private slots:
    void lista_paginas_data();
    void lista_paginas();
    void margenes_en_espejo_y_cabeceras();
    void medianil_data();
    void medianil();
    void fondo_de_pagina();
    void paginas_y_posiciones();
};

void tst_PaginasDocumento::lista_paginas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<QList<int>>("paginas");
    // Lista_Paginas is called with 10 pages and returns 0-based indices in the order written:
    // "8-10" gives 7, 8, 9.
    QTest::newRow("single and ranges") << "1, 3, 5, 8-10" << true << QList<int>{0, 2, 4, 7, 8, 9};
    QTest::newRow("order kept, spaces and semicolons") << " 4 ;2- 3" << true << QList<int>{3, 1, 2};
    // "11" is past page 10 and is dropped, and "9-40" is clipped to pages 9 and 10, which gives 8
    // and 9.
    QTest::newRow("past the end dropped") << "11, 9-40" << true << QList<int>{8, 9};
    QTest::newRow("huge range stays bounded") << "1-999999999" << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("empty") << "" << false << QList<int>{};
    QTest::newRow("page zero") << "0" << false << QList<int>{};
    QTest::newRow("backwards range") << "5-2" << false << QList<int>{};
    QTest::newRow("letters") << "1, two" << false << QList<int>{};
    QTest::newRow("too many digits") << "12345678901" << false << QList<int>{};
}

void tst_PaginasDocumento::lista_paginas()
{
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    QFETCH(QList<int>, paginas);
    const auto lista = Lista_Paginas(texto, 10);
    // An invalid text gives a result whose bool conversion is false, and the list column is then
    // not compared.
    QCOMPARE(bool(lista), valida);
    if (valida)
        QCOMPARE(*lista, paginas);
}

void tst_PaginasDocumento::margenes_en_espejo_y_cabeceras()
{
    QTemporaryDir tmp;
    QTextDocument doc;
    Tres_Paginas(doc);
    TPropiedadesDocRtf props;
    props.margenIzquierdo = 2880;  // 144 pt
    props.margenDerecho = 720;     // 36 pt
    props.cabeceraHtml = QStringLiteral("<p>Heading</p>");
    const QString ruta = tmp.filePath(QStringLiteral("espejo.pdf"));
    {
        // The scope destroys TPaginasDocumento and then the QPdfWriter before pdftotext reads the
        // file.
        QPdfWriter pdf(ruta);
        pdf.setResolution(1200);
        TPaginasDocumento paginas(doc, props, pdf);
        QCOMPARE(paginas.Paginas(), 3);
        TOpcionesImpresion o;
        // With espejo, page 2 takes the right margin on its left side, so Page1 and Page3 start at
        // 144 pt and Page2 at 36 pt.
        o.espejo = true;
        // SoloPrimera puts the header on page 1 only; the once-per-word check below fails if
        // "Heading" appears on a later page.
        o.cabeceras = TCabeceraImpresion::SoloPrimera;
        QVERIFY(paginas.Imprimir(o, nullptr));
    }
    // Each word once: text of other pages, even clipped, would show here.
    QMap<QString, std::pair<int, double>> donde;
    for (const auto &[pagina, palabra, x] : Palabras(ruta)) {
        // "body" is on every page, so it is the only word allowed to repeat.
        QVERIFY2(!donde.contains(palabra) || palabra == u"body", qPrintable(palabra));
        donde[palabra] = {pagina, x};
    }
    QCOMPARE(donde.value(QStringLiteral("Page1")).first, 1);
    QCOMPARE(donde.value(QStringLiteral("Page2")).first, 2);
    QVERIFY(qAbs(donde.value(QStringLiteral("Page1")).second - 144) < 3);
    QVERIFY(qAbs(donde.value(QStringLiteral("Page2")).second - 36) < 3);
    QVERIFY(qAbs(donde.value(QStringLiteral("Page3")).second - 144) < 3);
    QCOMPARE(donde.value(QStringLiteral("Heading")).first, 1);
}

void tst_PaginasDocumento::medianil_data()
{
    QTest::addColumn<int>("medianil");
    QTest::addColumn<bool>("espejo");
    QTest::addColumn<QList<double>>("izquierdas"); // left edge of "PageN" in points
    QTest::newRow("no gutter") << 0 << false << QList<double>{144, 144, 144};
    // 1440 twips of gutter add 72 pt to the 144 pt left margin, which gives 216.
    QTest::newRow("gutter widens the inner margin") << 1440 << false << QList<double>{216, 216, 216};
    // Mirrored, page 2 has its widened inner margin on the right, so its text starts at the 36 pt
    // outer margin.
    QTest::newRow("mirrored: inner margin on the right of even pages") << 1440 << true << QList<double>{216, 36, 216};
}

void tst_PaginasDocumento::medianil()
{
    QFETCH(int, medianil);
    QFETCH(bool, espejo);
    QFETCH(QList<double>, izquierdas);
    QTemporaryDir tmp;
    QTextDocument doc;
    Tres_Paginas(doc);
    TPropiedadesDocRtf props;
    props.margenIzquierdo = 2880;
    props.margenDerecho = 720;
    props.medianil = medianil;
    const QString ruta = tmp.filePath(QStringLiteral("medianil.pdf"));
    {
        QPdfWriter pdf(ruta);
        pdf.setResolution(1200);
        TOpcionesImpresion o;
        o.espejo = espejo;
        QVERIFY(TPaginasDocumento(doc, props, pdf).Imprimir(o, nullptr));
    }
    QMap<QString, double> x;
    for (const auto &[pagina, palabra, izquierda] : Palabras(ruta))
        x[palabra] = izquierda;
    for (int i = 0; i < 3; ++i) {
        // A missing word reads as -1, which fails the 3 pt tolerance.
        const double medido = x.value(QStringLiteral("Page%1").arg(i + 1), -1);
        QVERIFY2(qAbs(medido - izquierdas[i]) < 3, qPrintable(QStringLiteral("page %1 at %2").arg(i + 1).arg(medido)));
    }
}

// The background colour and picture cover the page under the text; the text still prints.
void tst_PaginasDocumento::fondo_de_pagina()
{
    QTemporaryDir tmp;
    QTextDocument doc;
    Tres_Paginas(doc);
    TPropiedadesDocRtf props;
    props.fondo = QColor(255, 0, 0);
    QPdfWriter pdf(tmp.filePath(QStringLiteral("fondo.pdf")));
    pdf.setResolution(96);
    {
        // Miniatura(0, 120) renders page 0. Both corner pixels, 3 px in from the edge, must be
        // red, so the colour fills the whole page and not only the text area.
        const QImage pagina = TPaginasDocumento(doc, props, pdf).Miniatura(0, 120);
        QCOMPARE(pagina.pixelColor(3, 3), QColor(255, 0, 0));
        QCOMPARE(pagina.pixelColor(pagina.width() - 3, pagina.height() - 3), QColor(255, 0, 0));
    }
    QImage azul(4, 4, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    // The blue PNG is written into props.imagenFondo before a new TPaginasDocumento is built from
    // props; the test expects the picture, not the red colour, at pixel (3, 3) of page 2.
    QBuffer b(&props.imagenFondo);
    QVERIFY(b.open(QIODevice::WriteOnly) && azul.save(&b, "PNG"));
    TPaginasDocumento paginas(doc, props, pdf);
    const QImage pagina = paginas.Miniatura(1, 120);
    QCOMPARE(pagina.pixelColor(3, 3), QColor(0, 0, 255));
    QVERIFY(paginas.Imprimir(TOpcionesImpresion(), nullptr));
    // Six words: "PageN" and "body" on each of the three pages.
    QCOMPARE(Palabras(tmp.filePath(QStringLiteral("fondo.pdf"))).size(), 6);
}

void tst_PaginasDocumento::paginas_y_posiciones()
{
    QTextDocument doc;
    Tres_Paginas(doc);
    QTemporaryDir tmp;
    QPdfWriter pdf(tmp.filePath(QStringLiteral("p.pdf")));
    TPaginasDocumento paginas(doc, TPropiedadesDocRtf(), pdf);
    for (int i = 0; i < 3; ++i) {
        const int inicio = doc.findBlockByNumber(i).position();
        // Posicion_Pagina(i) is the character position where page i begins, here the start of
        // block i; a position 3 characters into the page maps back to page i.
        QCOMPARE(paginas.Posicion_Pagina(i), inicio);
        QCOMPARE(paginas.Pagina_De_Posicion(inicio + 3), i);
    }
    // An index past the last page gives the start of the last page.
    QCOMPARE(paginas.Posicion_Pagina(99), doc.findBlockByNumber(2).position());
}

QTEST_MAIN(tst_PaginasDocumento)
#include "tst_PaginasDocumento.moc"
