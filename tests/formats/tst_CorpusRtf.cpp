/*
 * Reads each RTF file of the corpus with Leer_Rtf and checks three things: that its plain text
 * matches the .txt beside it line by line, that the description of the read document holds the
 * given structural fragments, and that page size, orientation, margin, header and footer land in
 * TPropiedadesDocRtf. Leer_Corpus is the single reading path for every test. It turns a failed
 * read into the reader's error text, so each test compares it against an empty string and a
 * failure prints the reason.
 */
#include "formats/rtf/LectorRtf.h"
#include "tests/FicherosPrueba.h"
#include "tests/formats/DescribirDocumento.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

// RTF written by LibreOffice (scripts/make-rtf-corpus) from the .fodt files
// beside it; the .txt is LibreOffice's own text of the same document.
class TestCorpusRtf : public QObject {
    Q_OBJECT

private slots:
    void texto_data();
    void texto();
    void estructura_data();
    void estructura();
    void pagina_cabecera_y_pie();
};

namespace {
// Directory of the corpus files; each name below gets ".rtf" or ".txt" appended to this path.
const QString kCorpus = QStringLiteral(KQ_TEST_DATA "/rtf_corpus/");

// Non-empty lines without list labels, which LibreOffice's text carries and
// a document's plain text does not.
QStringList Lineas(QString texto)
{
    // Strips one leading label followed by whitespace: a bullet, a number and a dot, or a
    // lower-case letter and a parenthesis. For example "1. item" becomes "item" and "a) x" becomes
    // "x".
    static const QRegularExpression etiqueta(QStringLiteral("^(•|\\d+\\.|[a-z]\\))\\s+"));
    // Drops byte order marks, so a .txt that starts with one still compares equal.
    texto.remove(QChar(0xFEFF));
    QStringList r;
    for (QString l : texto.split(u'\n')) {
        // Trimming comes before the label removal because the pattern is anchored at the start of
        // the line.
        l = l.trimmed().remove(etiqueta);
        if (!l.isEmpty())
            r << l;
    }
    return r;
}

QString Leer_Corpus(const QString &nombre, QTextDocument &doc, TPropiedadesDocRtf &props)
{
    QString error;
    // A failed read returns the reader's message; success returns an empty string.
    if (!Leer_Rtf(Leer(kCorpus + nombre + QStringLiteral(".rtf")), doc, props, &error))
        return error;
    return {};
}
}

void TestCorpusRtf::texto_data()
{
    QTest::addColumn<QString>("nombre");
    // Each row name is also the corpus file name.
    for (const char *n : {"unicode", "listas", "tablas", "imagenes", "cabeceras", "enlaces"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestCorpusRtf::texto()
{
    QFETCH(QString, nombre);
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QCOMPARE(Leer_Corpus(nombre, doc, props), QString());
    QString texto = doc.toPlainText();
    // Images appear in the plain text as object replacement characters, and LibreOffice's text has
    // nothing for them.
    texto.remove(QChar::ObjectReplacementCharacter);
    // Both sides go through Lineas, so empty lines, indentation and list labels do not count. Only
    // the order and text of the remaining lines must match.
    QCOMPARE(Lineas(texto), Lineas(QString::fromUtf8(Leer(kCorpus + nombre + QStringLiteral(".txt")))));
}

void TestCorpusRtf::estructura_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("esperado");
    // Each row pairs a corpus file with fragments handed to Verificar_Descripcion. A fragment may
    // span several lines of the description, as the table ones do.
    QTest::newRow("formats") << QStringLiteral("unicode")
                             << QStringList{QStringLiteral("P align=c"), QStringLiteral("\"bold\"{b"),
                                            QStringLiteral("\"red italic\"{i,"), QStringLiteral("fg=#ff0000"),
                                            QStringLiteral("\"underlined\"{ul1"), QStringLiteral("\"2\"{sup"),
                                            QStringLiteral("\"struck\"{strike"), QStringLiteral("P align=r li=72")};
    QTest::newRow("lists") << QStringLiteral("listas")
                           << QStringList{QStringLiteral("list=-1/1#1"), QStringLiteral("list=-1/1#2"),
                                          QStringLiteral("list=-4/1#2"), QStringLiteral("list=-5/2#2"),
                                          QStringLiteral("list=-4/1#3")};
    QTest::newRow("tables") << QStringLiteral("tablas")
                            << QStringList{QStringLiteral("\"Before the table\"{fs=12,font=DejaVu Serif}\nTABLE 3x3\nCELL 0,0 1x2 bg=#ffff00"),
                                           QStringLiteral("CELL 1,0 2x1"), QStringLiteral("\"c3\"{fs=12,font=DejaVu Serif}\n  P align=l style=Normal | \"second line\""),
                                           QStringLiteral("END TABLE\nP align=l style=Normal | \"After the table\"")};
    QTest::newRow("pictures") << QStringLiteral("imagenes") << QStringList{QStringLiteral("\"#\"{img=72x36")};
    QTest::newRow("links and bookmarks") << QStringLiteral("enlaces")
                                         << QStringList{QStringLiteral("names=inicio"),
                                                        QStringLiteral("\"the web site\"{ul1,"), QStringLiteral("href=https://example.org/diary?x=1}"),
                                                        QStringLiteral("\"back to the top\"{ul1,"), QStringLiteral("href=#inicio}")};
    QTest::newRow("page break") << QStringLiteral("cabeceras") << QStringList{QStringLiteral("pagebreak style=Normal | \"Second page\"")};
}

void TestCorpusRtf::estructura()
{
    QFETCH(QString, nombre);
    QFETCH(QStringList, esperado);
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QCOMPARE(Leer_Corpus(nombre, doc, props), QString());
    Verificar_Descripcion(doc, esperado);
}

void TestCorpusRtf::pagina_cabecera_y_pie()
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QCOMPARE(Leer_Corpus(QStringLiteral("cabeceras"), doc, props), QString());
    // The corpus document is landscape, so the width read back is the larger of the two
    // dimensions.
    QVERIFY(props.horizontal);
    QCOMPARE(props.anchoPagina, 16838);
    QCOMPARE(props.altoPagina, 11906);
    QCOMPARE(props.margenIzquierdo, 1417);
    QTextDocument cabecera, pie;
    // Header and footer come back as HTML. Loading each into its own document lets the test
    // compare only their text.
    cabecera.setHtml(props.cabeceraHtml);
    pie.setHtml(props.pieHtml);
    QCOMPARE(cabecera.toPlainText(), QStringLiteral("Diary header"));
    QCOMPARE(pie.toPlainText(), QStringLiteral("Diary footer"));
}

QTEST_MAIN(TestCorpusRtf)
#include "tst_CorpusRtf.moc"
