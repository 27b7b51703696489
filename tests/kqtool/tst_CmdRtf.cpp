/*
 * Runs the kqtool program's rtf command as a child process and checks its exit code, standard
 * output and standard error. Each test writes its input into a temporary folder owned by the test
 * object, then passes the subcommand and file paths to kqtool, which returns a TResultado for the
 * checks to compare. The text test and the conversion chain share one small RTF document with a
 * page header, a bold run, hex-escaped characters, a two-cell table row and a closing paragraph.
 * The PDF test is skipped when pdftotext is missing, and the error cases come from the
 * errores_data table.
 */
#include "tests/FicherosPrueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Outcome of one run: estado is the exit code, or -1 when the process did not exit normally;
// salida and errores are stdout and stderr decoded as UTF-8.
struct TResultado {
    int estado;
    QString salida;
    QString errores;
};

// `runtime`: a private folder for the desktop runtime files Qt looks for.
TResultado kqtool(const QStringList &args, const QString &runtime)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The variable is added to a copy of the whole system environment, so the child keeps PATH and
    // the rest and only its runtime folder changes.
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(KQ_BIN_DIR "/kqtool"), QStringList{QStringLiteral("rtf")} + args);
    // Waits at most 60 seconds and ignores the return value, so a timeout shows up only through
    // the fields checked afterwards.
    p.waitForFinished(60000);
    // A crash maps to -1, which never equals the expected codes 0, 1 or 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// One document holding every part the tests look for: a page header, a bold word, characters given
// as hex escapes under the code page named in the document header, one table row of two cells and
// a last paragraph.
const QByteArray kRtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838"
                        "{\\header Diary header\\par}\\pard{\\b Hello} \\'cc\\'e8\\'f0\\par"
                        "\\trowd\\cellx2000\\cellx4000\\intbl cell one\\cell cell two\\cell\\row\\pard Last line\\par}";
}

class TestCmdRtf : public QObject {
    Q_OBJECT

private slots:
    void texto();
    void convertir_entre_formatos();
    void convertir_a_pdf();
    void errores_data();
    void errores();

private:
    // Every run uses dir_ as its runtime folder, so the tests pass only the command arguments.
    TResultado kqtool(const QStringList &args) { return ::kqtool(args, dir_.path()); }
    // Holds the inputs and outputs of all the tests in this object and is removed with it.
    QTemporaryDir dir_;
};

void TestCmdRtf::texto()
{
    const QString rtf = dir_.filePath(QStringLiteral("doc.rtf"));
    Escribir(rtf, kRtf);
    const TResultado r = kqtool({QStringLiteral("text"), rtf});
    QCOMPARE(r.errores, QString());
    QCOMPARE(r.estado, 0);
    // The header's text is not printed by text, though the PDF test finds it on the page; each
    // table cell comes out on its own line.
    QCOMPARE(r.salida, QStringLiteral("Hello Мир\ncell one\ncell two\nLast line\n"));
}

// RTF → HTML → text → RTF keeps the text.
void TestCmdRtf::convertir_entre_formatos()
{
    const QString rtf = dir_.filePath(QStringLiteral("a.rtf"));
    Escribir(rtf, kRtf);
    const QString html = dir_.filePath(QStringLiteral("b.html")), txt = dir_.filePath(QStringLiteral("c.txt")),
                  rtf2 = dir_.filePath(QStringLiteral("d.rtf"));
    QCOMPARE(kqtool({QStringLiteral("convert"), rtf, html}).estado, 0);
    // Either form of bold is accepted, a b tag or a font-weight style on a span.
    QVERIFY(Leer(html).contains("<b>Hello</b>") || Leer(html).contains("font-weight:700;\">Hello"));
    QCOMPARE(kqtool({QStringLiteral("convert"), html, txt}).estado, 0);
    // Qt's HTML reading leaves an empty paragraph after a table.
    QCOMPARE(QString::fromUtf8(Leer(txt)), QStringLiteral("Hello Мир\ncell one\ncell two\n\nLast line"));
    QCOMPARE(kqtool({QStringLiteral("convert"), txt, rtf2}).estado, 0);
    QVERIFY(Leer(rtf2).startsWith("{\\rtf1"));
    // The text command ends its output with a newline that the txt file lacks; the empty line
    // after the table survives the trip through RTF.
    QCOMPARE(kqtool({QStringLiteral("text"), rtf2}).salida, QStringLiteral("Hello Мир\ncell one\ncell two\n\nLast line\n"));
}

void TestCmdRtf::convertir_a_pdf()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    const QString rtf = dir_.filePath(QStringLiteral("p.rtf")), pdf = dir_.filePath(QStringLiteral("p.pdf"));
    Escribir(rtf, kRtf);
    const TResultado r = kqtool({QStringLiteral("convert"), rtf, pdf});
    QCOMPARE(r.errores, QString());
    QCOMPARE(r.estado, 0);
    QVERIFY(Leer(pdf).startsWith("%PDF"));
    QProcess p;
    // -layout keeps the page's line layout and '-' sends the text to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // Only containment is checked, since layout adds spacing; the failure message prints the whole
    // extracted text.
    for (const char *esperado : {"Diary header", "Hello Мир", "cell one", "cell two", "Last line"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(texto));
}

void TestCmdRtf::errores_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("error");
    // A truncated document still prints the text read so far on stdout, exits with 1 and names the
    // unclosed groups.
    QTest::newRow("damaged: the text read and the error")
        << QStringList{QStringLiteral("text"), QStringLiteral("IN.rtf")} << QByteArray("{\\rtf1 Half a {\\b document") << 1
        << QStringLiteral("Half a document\n")
        << QStringLiteral("kqtool rtf: The RTF document is truncated: some groups are not closed\n");
    // A missing file gives exit code 1 and an empty line on stdout; the file name after "Cannot
    // open " is left uncompared.
    QTest::newRow("missing file") << QStringList{QStringLiteral("text"), QStringLiteral("NOPE.rtf")} << QByteArray() << 1
                                  << QStringLiteral("\n") << QStringLiteral("kqtool rtf: Cannot open ");
    // An output extension the tool does not know gives code 2 and nothing on stdout.
    QTest::newRow("unknown output format") << QStringList{QStringLiteral("convert"), QStringLiteral("IN.rtf"), QStringLiteral("OUT.doc")}
                                           << QByteArray("{\\rtf1 x}") << 2 << QString()
                                           << QStringLiteral("kqtool rtf: unknown output format: ");
    // A subcommand other than text or convert prints the usage line and exits with 2.
    QTest::newRow("usage") << QStringList{QStringLiteral("print")} << QByteArray() << 2 << QString()
                           << QStringLiteral("usage: kqtool rtf text FILE | convert IN OUT\n");
}

void TestCmdRtf::errores()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, entrada);
    QFETCH(int, estado);
    QFETCH(QString, salida);
    QFETCH(QString, error);
    // IN.rtf is written for every row, even ones that never name it; an empty entrada gives an
    // empty file.
    Escribir(dir_.filePath(QStringLiteral("IN.rtf")), entrada);
    // Arguments containing a dot are file names and become paths inside dir_; subcommands such as
    // text or convert pass unchanged.
    for (QString &a : args) {
        if (a.contains(u'.'))
            a = dir_.filePath(a);
    }
    const TResultado r = kqtool(args);
    QCOMPARE(r.estado, estado);
    QCOMPARE(r.salida, salida);
    // Only the start of stderr is compared, so messages that end in a temporary path still match.
    QVERIFY2(r.errores.startsWith(error), qPrintable(r.errores));
}

QTEST_MAIN(TestCmdRtf)
#include "tst_CmdRtf.moc"
