/*
 * Checks the path helpers Unir_Ruta, Mismo_Fichero and Coincide_Mascara with table-driven rows.
 * initTestCase makes /tmp the current folder, which every relative path in the rows resolves
 * against, so it must run before any slot.
 */
#include "core/Rutas.h"

#include <QtTest>

class TstRutas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QDir::setCurrent(QStringLiteral("/tmp")));
    }

    void unirRuta_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("separator added") << "/data" << "file" << "/data/file";
        QTest::newRow("no doubled separator") << "/data/" << "file" << "/data/file";
        QTest::newRow("name with doubled separators") << "/data/" << "/sub//file" << "/data/sub/file";
        // An empty folder leaves the name as it stands.
        QTest::newRow("empty folder") << "" << "/data/file" << "/data/file";
        // A relative result is made absolute against the current folder set in initTestCase.
        QTest::newRow("relative to the current folder") << "rel" << "file" << "/tmp/rel/file";
        QTest::newRow("blanks trimmed") << "  /data" << "file  " << "/data/file";
        QTest::newRow("dot dot resolved") << "/data/sub" << "../file" << "/data/file";
        // A leading double separator, as in a network share path, is kept while any later doubled
        // separator collapses.
        QTest::newRow("leading pair kept") << "//server/share" << "file" << "//server/share/file";
        QTest::newRow("leading pair kept, later pairs collapsed") << "//server//share/" << "/file"
                                                                  << "//server/share/file";
        // A trailing separator on the name survives normalising.
        QTest::newRow("trailing separator of a folder name kept") << "/data" << "sub/" << "/data/sub/";
    }
    void unirRuta()
    {
        QFETCH(QString, carpeta);
        QFETCH(QString, nombre);
        QTEST(Unir_Ruta(carpeta, nombre), "ruta");
    }

    void mismoFichero()
    {
        QVERIFY(Mismo_Fichero("/tmp/a", "/tmp/x/../a"));
        // A relative name is the same file as its absolute form under the current folder.
        QVERIFY(Mismo_Fichero("a", "/tmp/a"));
        // Comparison here keeps case, unlike Coincide_Mascara below.
        QVERIFY(!Mismo_Fichero("/tmp/a", "/tmp/A"));
    }

    void mascara_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<bool>("coincide");
        // "*.*" also matches a name with no extension.
        QTest::newRow("star dot star matches a name without dot") << "README" << "*.*" << true;
        QTest::newRow("case-insensitive") << "BdPpal.dat" << "BD*.DAT" << true;
        QTest::newRow("question mark") << "a1.txt" << "a?.txt" << true;
        QTest::newRow("other extension") << "BdPpal.idx" << "Bd*.dat" << false;
        // The mask must cover the whole name, not just a part of it.
        QTest::newRow("whole name") << "xBdPpal.dat" << "Bd*" << false;
    }
    void mascara()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, mascara);
        QTEST(Coincide_Mascara(nombre, mascara), "coincide");
    }
};

QTEST_GUILESS_MAIN(TstRutas)
#include "tst_Rutas.moc"
