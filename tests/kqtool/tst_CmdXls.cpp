/*
 * Runs the kqtool program's xls command through Ejecutar_Kqtool on a sample workbook from the
 * format tests' data. One test dumps the workbook, converts it to a new file and requires the
 * copy's dump to equal the original's; the other checks exit codes and the message for a file that
 * is not a workbook and for a convert with no output path.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include "Kqtool.h"

#include <QtTest>

namespace {
using TResultado = TResultadoKqtool;

TResultado Kqtool(const QStringList &args)
{
    return Ejecutar_Kqtool(QStringLiteral("xls"), args);
}

// cleanPath folds the ../.. steps into a plain path.
const QString kCorpus = QDir::cleanPath(QStringLiteral(KQ_TEST_DATA "/../../formats/data/xls_lo/corpus.xls"));
}

class TstCmdXls : public QObject {
    Q_OBJECT
private slots:
    // A dump lists sheets, sizes and cells; a converted file dumps the same.
    void volcar_y_convertir()
    {
        const TResultado volcado = Kqtool({"dump", kCorpus});
        QCOMPARE(volcado.codigo, 0);
        QVERIFY(volcado.salida.startsWith(QStringLiteral("sheet Números\n")));
        QVERIFY(volcado.salida.contains(QStringLiteral("  D2\tnumber\t10000000038.6\t=SUM(A1:A4)\t")));
        QVERIFY(volcado.salida.contains(QStringLiteral("  merged B1:C2\n")));
        QTemporaryDir dir;
        const QString salida = dir.filePath(QStringLiteral("copia.xls"));
        const TResultado convertido = Kqtool({"convert", kCorpus, salida});
        QCOMPARE(convertido.codigo, 0);
        // Comparing whole dumps checks that sheets, sizes, formulas and merged ranges all survive
        // the write.
        QCOMPARE(Kqtool({"dump", salida}).salida, volcado.salida);
    }

    void errores()
    {
        QTemporaryDir dir;
        const QString malo = dir.filePath(QStringLiteral("malo.xls"));
        QFile f(malo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
        f.close();
        const TResultado r = Kqtool({"dump", malo});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.error, QStringLiteral("kqtool xls: ") + malo
                     + QStringLiteral(": Not an Excel 97-2003 workbook (no compound document)"));
        // A convert with no output path is a usage error, code 2.
        QCOMPARE(Kqtool({"convert", kCorpus}).codigo, 2);
        QCOMPARE(Kqtool({"convert", malo, dir.filePath(QStringLiteral("x.xls"))}).codigo, 1);
        // A failed convert leaves no output file behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
    }
};

QTEST_GUILESS_MAIN(TstCmdXls)
#include "tst_CmdXls.moc"
