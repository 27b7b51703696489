/*
 * Tests Escribir_Rtf by reading back what it writes with Leer_Rtf. Releer is the shared path: it
 * writes a document with its TPropiedadesDocRtf, reads the bytes into a second pair, and reports
 * the reader's error together with the full RTF. The tests then compare Describir of both
 * documents, the properties or the written bytes. They cover the fragment corpus, documents built
 * with Qt calls, page, style, background and gutter properties, escaping of RTF-like text and
 * 7-bit output. One test also hands the output to LibreOffice and is skipped when it is not
 * installed.
 */
#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/EstilosDocumento.h"
#include "formats/rtf/LectorRtf.h"
#include "tests/FicherosPrueba.h"
#include "tests/formats/DescribirDocumento.h"
#include "tests/formats/FragmentosRtf.h"
#include "tests/formats/TextoLibreOffice.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {
// Reads what the writer made of `doc`; fails the test when it does not read cleanly.
void Releer(const QTextDocument &doc, const TPropiedadesDocRtf &props, QTextDocument &otro, TPropiedadesDocRtf &otras)
{
    // The failure message carries the written RTF as Latin-1, so the bytes that failed to read
    // appear in the test log.
    const QByteArray rtf = Escribir_Rtf(doc, props);
    QString error;
    QVERIFY2(Leer_Rtf(rtf, otro, otras, &error), qPrintable(error + u'\n' + QString::fromLatin1(rtf)));
}
}

class TestEscritorRtf : public QObject {
    Q_OBJECT

private slots:
    // Rows come from Fragmentos_Rtf, each with the "rtf" column that ida_y_vuelta fetches.
    void ida_y_vuelta_data() { Fragmentos_Rtf(); }
    void ida_y_vuelta();
    void documento_construido();
    void texto_con_caracteres_de_control_rtf();
    void pagina_cabecera_pie_y_secciones();
    void salida_en_siete_bits();
    void libreoffice_lee_el_mismo_texto();
    void hoja_de_estilos();
    void fondo_y_medianil_data();
    void fondo_y_medianil();
};

// Document → RTF → document keeps everything the first reading found.
void TestEscritorRtf::ida_y_vuelta()
{
    QFETCH(QByteArray, rtf);
    QTextDocument doc, otro;
    TPropiedadesDocRtf props, otras;
    // The first reading is the reference: the round trip must keep what it found, not what the
    // source RTF held.
    QVERIFY(Leer_Rtf(rtf, doc, props));
    Releer(doc, props, otro, otras);
    QCOMPARE(Describir(otro), Describir(doc));
    QCOMPARE(otras, props);
    // Writing the reread document must give the same bytes as writing the first, so a second round
    // trip changes nothing.
    QCOMPARE(Escribir_Rtf(otro, otras), Escribir_Rtf(doc, props));
}

// A document made with Qt's own calls, as the editor makes them.
void TestEscritorRtf::documento_construido()
{
    QTextDocument doc;
    // A 10x6 image stored as a resource and shown at 30x18, so the written picture must keep the
    // display size apart from the pixel size.
    QImage imagen(10, 6, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:azul")), imagen);
    QTextCursor c(&doc);
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    negrita.setFontFamilies({QStringLiteral("DejaVu Serif")});
    c.insertText(QStringLiteral("Diario 日記 "), negrita);
    QTextImageFormat img;
    img.setName(QStringLiteral("mem:azul"));
    img.setWidth(30);
    img.setHeight(18);
    c.insertImage(img);
    QTextListFormat lista;
    lista.setStyle(QTextListFormat::ListUpperAlpha);
    // insertList turns the current block into the first item, and the plain insertBlock that
    // follows keeps the list, so "uno" and "dos" are two items.
    c.insertList(lista);
    c.insertText(QStringLiteral("uno"));
    c.insertBlock();
    c.insertText(QStringLiteral("dos"));
    // An empty block format ends the list before the table.
    c.insertBlock(QTextBlockFormat());
    QTextTable *t = c.insertTable(3, 3);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("merged"));
    // Merging after the text is in leaves "merged" in a cell at 0,0 that spans two rows by two
    // columns.
    t->mergeCells(0, 0, 2, 2);
    t->cellAt(2, 2).firstCursorPosition().insertText(QStringLiteral("corner"));
    QTextTableCellFormat celda;
    celda.setBackground(QColor(0x12, 0x34, 0x56));
    t->cellAt(2, 2).setFormat(celda);
    c.movePosition(QTextCursor::End);
    QTextCharFormat enlace;
    enlace.setAnchor(true);
    // The href holds double quotes, which the reread document carries as %22, as the expected
    // description below shows.
    enlace.setAnchorHref(QStringLiteral("https://example.org/?q=\"x\""));
    c.insertText(QStringLiteral("link"), enlace);

    QTextDocument otro;
    TPropiedadesDocRtf props, otras;
    Releer(doc, props, otro, otras);
    QString esperado = Describir(doc);
    esperado.replace(QStringLiteral("?q=\"x\""), QStringLiteral("?q=%22x%22"));
    QCOMPARE(Describir(otro), esperado);
    // Guards the comparison: the merge must show in the description, or a writer that lost it
    // could still match a reader that lost it too.
    QVERIFY(esperado.contains(QStringLiteral("TABLE 3x3\nCELL 0,0 2x2")));
}

// Text that looks like RTF stays text.
void TestEscritorRtf::texto_con_caracteres_de_control_rtf()
{
    QTextDocument doc, otro;
    const QString texto = QStringLiteral("{\\rtf1 }{\\field{\\*\\fldinst HYPERLINK \"x\"}} \\par \\'41 \\u65 ;");
    doc.setPlainText(texto);
    TPropiedadesDocRtf props, otras;
    Releer(doc, props, otro, otras);
    // Both plain text and description must match, so no character was lost or turned into
    // formatting.
    QCOMPARE(otro.toPlainText(), texto);
    QCOMPARE(Describir(otro), Describir(doc));
}

void TestEscritorRtf::pagina_cabecera_pie_y_secciones()
{
    QTextDocument doc, otro;
    doc.setPlainText(QStringLiteral("one\ntwo\nthree"));
    TPropiedadesDocRtf props, otras;
    props.anchoPagina = 15840;
    props.altoPagina = 12240;
    props.horizontal = true;
    props.margenIzquierdo = 720;
    props.margenSuperior = 1000;
    props.distanciaPie = 300;
    QTextDocument cabecera;
    cabecera.setHtml(QStringLiteral("<p align=center><b>Head</b> text</p>"));
    // The header is stored as the full HTML Qt writes, while the footer is a bare fragment; both
    // forms must come back.
    props.cabeceraHtml = cabecera.toHtml();
    props.pieHtml = QStringLiteral("<p>Foot</p>");
    props.bloquesSeccion = {2};
    Releer(doc, props, otro, otras);
    QCOMPARE(otro.toPlainText(), doc.toPlainText());
    QCOMPARE(otras.anchoPagina, 15840);
    QCOMPARE(otras.altoPagina, 12240);
    QVERIFY(otras.horizontal);
    QCOMPARE(otras.margenIzquierdo, 720);
    QCOMPARE(otras.margenSuperior, 1000);
    QCOMPARE(otras.distanciaPie, 300);
    QCOMPARE(otras.bloquesSeccion, QList<int>{2});
    QTextDocument cabecera2;
    cabecera2.setHtml(otras.cabeceraHtml);
    QCOMPARE(cabecera2.toPlainText(), QStringLiteral("Head text"));
    // Beyond the text, the header keeps its centred paragraph and the bold run. The regular
    // expression allows other attributes between them.
    QVERIFY2(Describir(cabecera2).contains(QRegularExpression(QStringLiteral("P align=c.* \\| \"Head\"{b,"))), qPrintable(Describir(cabecera2)));
    QTextDocument pie;
    pie.setHtml(otras.pieHtml);
    QCOMPARE(pie.toPlainText(), QStringLiteral("Foot"));
}

// RTF is 7-bit: everything else travels as \u with a Windows-1252 fallback.
void TestEscritorRtf::salida_en_siete_bits()
{
    QTextDocument doc;
    // Four characters, one per case: é and € have a Windows-1252 byte, ж has none, and the emoji
    // lies outside the 16-bit range.
    doc.setPlainText(QStringLiteral("é€ж😀"));
    const QByteArray rtf = Escribir_Rtf(doc, TPropiedadesDocRtf());
    QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return quint8(c) < 0x80; }));
    QVERIFY2(rtf.contains("\\u233\\'e9\\u8364\\'80\\u1078?\\u-10179?\\u-8704?"), rtf.constData());
}

// LibreOffice reads the text we write.
void TestEscritorRtf::libreoffice_lee_el_mismo_texto()
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                     "\\pard\\qc{\\b T\\'edtulo} \\u1055?\\u1088?\\u1080? \\u26085?\\u26412? {\\cf1 red}\\par"
                     "\\pard\\ql a\\tab b {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt link}}\\par"
                     "\\trowd\\cellx2000\\cellx4000\\intbl c1\\cell c2\\cell\\row"
                     "\\pard{\\*\\pn\\pnlvlbody\\pndec}item\\par\\pard end\\par}",
                     doc, props));
    // Lineas_LibreOffice gives no value when soffice cannot be run, and then the test is skipped
    // rather than failed.
    const std::optional<QStringList> lineas = Lineas_LibreOffice(Escribir_Rtf(doc, props));
    if (!lineas)
        QSKIP("soffice is not installed");
    // LibreOffice writes the list number before the item.
    QCOMPARE(*lineas, QStringList({QStringLiteral("Título При 日本 red"), QStringLiteral("a\tb link"), QStringLiteral("c1"),
                                  QStringLiteral("c2"), QStringLiteral("1. item"), QStringLiteral("end")}));
    // Qt's own text of the same document has no list number, which is the one difference from
    // LibreOffice's lines.
    QCOMPARE(doc.toPlainText(), QStringLiteral("Título При 日本 red\na\tb link\nc1\nc2\nitem\nend"));
}

// The style sheet keeps each style's formats; paragraphs and runs keep their style.
void TestEscritorRtf::hoja_de_estilos()
{
    TPropiedadesDocRtf props;
    TEstiloRtf cita;
    cita.nombre = QStringLiteral("Quote");
    cita.parrafo.setAlignment(Qt::AlignHCenter);
    cita.parrafo.setLeftMargin(36);
    cita.parrafo.setTopMargin(6);
    cita.parrafo.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cita.formato.setFontItalic(true);
    cita.formato.setFontPointSize(11);
    cita.formato.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
    cita.formato.setForeground(QColor(0x33, 0x66, 0x99));
    TEstiloRtf codigo;
    codigo.nombre = QStringLiteral("Code");
    codigo.caracter = true;
    codigo.formato.setFontFamilies(QStringList{QStringLiteral("DejaVu Sans Mono")});
    codigo.formato.setBackground(QColor(0xee, 0xee, 0xee));
    props.estilos = {codigo, cita}; // character styles go after the paragraph ones

    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat b;
    // Only the style name is set on the block here; Aplicar_Estilo runs after all the text is
    // inserted.
    b.setProperty(PropEstilo, QStringLiteral("Quote"));
    c.setBlockFormat(b);
    c.insertText(QStringLiteral("quoted "));
    QTextCharFormat enCodigo = codigo.formato;
    enCodigo.setProperty(PropEstiloCaracter, QStringLiteral("Code"));
    c.insertText(QStringLiteral("x = 1"), enCodigo);
    QTextBlockFormat huerfano;
    // A block naming a style that props.estilos does not hold.
    huerfano.setProperty(PropEstilo, QStringLiteral("Not in the sheet"));
    c.insertBlock(huerfano, QTextCharFormat());
    c.insertText(QStringLiteral("plain"));
    Aplicar_Estilo(doc, cita);
    Aplicar_Estilo(doc, codigo);

    QTextDocument otro;
    TPropiedadesDocRtf otras;
    Releer(doc, props, otro, otras);
    // Three styles come back: the paragraph style, then one named after the orphan block's style,
    // then the character style. This order holds even though props.estilos listed the character
    // style first.
    QCOMPARE(otras.estilos.size(), 3);
    // Property maps are compared before the whole styles, so a failure shows which part differs.
    QCOMPARE(otras.estilos[0].parrafo.properties(), cita.parrafo.properties());
    QCOMPARE(otras.estilos[0].formato.properties(), cita.formato.properties());
    QCOMPARE(otras.estilos[0], cita);
    QCOMPARE(otras.estilos[1].nombre, QStringLiteral("Not in the sheet"));
    QCOMPARE(otras.estilos[2], codigo);
    QCOMPARE(Describir(otro), Describir(doc));
    const QTextBlock primero = otro.firstBlock();
    auto it = primero.begin();
    // The second fragment of the first block is the run inserted with the character style.
    ++it;
    QCOMPARE(it.fragment().text(), QStringLiteral("x = 1"));
    QCOMPARE(it.fragment().charFormat().stringProperty(PropEstiloCaracter), QStringLiteral("Code"));
    // Two writes of the same document and properties give identical bytes.
    QCOMPARE(Escribir_Rtf(otro, otras), Escribir_Rtf(otro, otras));
}

void TestEscritorRtf::fondo_y_medianil_data()
{
    // The rows cover a colour alone, a picture alone, both with a gutter, and a gutter alone; an
    // invalid QColor means no colour is set.
    QTest::addColumn<QColor>("fondo");
    QTest::addColumn<bool>("imagen");
    QTest::addColumn<int>("medianil");
    QTest::newRow("colour") << QColor(0x12, 0x34, 0x56) << false << 0;
    QTest::newRow("picture") << QColor() << true << 0;
    QTest::newRow("colour, picture and gutter") << QColor(Qt::yellow) << true << 567;
    QTest::newRow("gutter only") << QColor() << false << 1440;
}

void TestEscritorRtf::fondo_y_medianil()
{
    QFETCH(QColor, fondo);
    QFETCH(bool, imagen);
    QFETCH(int, medianil);
    QTextDocument doc, otro;
    doc.setPlainText(QStringLiteral("text"));
    TPropiedadesDocRtf props, otras;
    props.fondo = fondo;
    props.medianil = medianil;
    if (imagen)
        props.imagenFondo = QByteArray::fromHex(fragmentos::kPng);
    Releer(doc, props, otro, otras);
    // The reread properties must equal the written ones as a whole.
    QCOMPARE(otras, props);
    QCOMPARE(otro.toPlainText(), QStringLiteral("text"));
}

QTEST_MAIN(TestEscritorRtf)
#include "tst_EscritorRtf.moc"
