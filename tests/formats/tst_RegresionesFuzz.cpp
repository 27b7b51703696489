#include "fuzz/EntradaFuzzBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Every input the archive fuzzer keeps as a regression (tests/formats/data/fuzz)
// goes once more through the harness's routine: it must end, and write
// nothing outside the target folder.
class TstRegresionesFuzz : public QObject {
    Q_OBJECT

private slots:
    void regression_data();
    void regression();
};

void TstRegresionesFuzz::regression_data()
{
    QTest::addColumn<QString>("fichero");
    const QDir dir(QStringLiteral(KQ_FUZZ_REGRESIONES));
    const QStringList ficheros = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!ficheros.isEmpty());
    for (const QString &f : ficheros)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TstRegresionesFuzz::regression()
{
    QFETCH(QString, fichero);
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(Probar_Entrada_Backup(datos, base.path()));
}

QTEST_GUILESS_MAIN(TstRegresionesFuzz)
#include "tst_RegresionesFuzz.moc"
