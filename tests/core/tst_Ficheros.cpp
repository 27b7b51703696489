/*
 * Checks the file helpers Existe_Fichero, Tamano_Fichero, Contar_Ficheros and Listar_Ficheros
 * against one temporary folder. initTestCase builds that folder once, and every test shares it.
 * The data-driven tests pair each path or mask with the expected answer, so a new case needs only
 * a new row.
 */
#include "core/Ficheros.h"
#include "tests/FicherosPrueba.h"

#include <QtTest>

// A folder with tables, a hidden file, a subfolder and a dangling link.
class TstFicheros : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        raiz_ = dir_.path();
        Escribir(raiz_ + "/BdPpal.dat", "12345");
        Escribir(raiz_ + "/BdMiembros.dat", "");
        Escribir(raiz_ + "/notas.txt", "x");
        Escribir(raiz_ + "/.oculto.dat", "x");
        // Writing a file under Sub.dat creates a folder whose name matches the *.dat masks, so the
        // tests show whether folders are counted or listed.
        Escribir(raiz_ + "/Sub.dat/dentro.txt", "x");
        // The link points at nothing, yet the row "dangling link" expects it to exist.
        QVERIFY(QFile::link(raiz_ + "/no-existe", raiz_ + "/roto"));
    }

    void existeFichero_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("existe");
        QTest::newRow("file") << "/BdPpal.dat" << true;
        QTest::newRow("folder") << "/Sub.dat" << true;
        QTest::newRow("hidden") << "/.oculto.dat" << true;
        QTest::newRow("dangling link") << "/roto" << true;
        QTest::newRow("missing") << "/nada.dat" << false;
        // Masks are matched without regard to case: bd*.DAT finds BdPpal.dat.
        QTest::newRow("mask with matches") << "/bd*.DAT" << true;
        QTest::newRow("mask without matches") << "/*.pak" << false;
    }
    void existeFichero()
    {
        QFETCH(QString, ruta);
        QTEST(Existe_Fichero(raiz_ + ruta), "existe");
    }

    void rutaEnBlanco()
    {
        QVERIFY(!Existe_Fichero(""));
        QVERIFY(!Existe_Fichero("   "));
    }

    void tamano()
    {
        QCOMPARE(Tamano_Fichero(raiz_ + "/BdPpal.dat"), 5);
        QCOMPARE(Tamano_Fichero(raiz_ + "/nada.dat"), 0);
        // With every permission removed the file cannot be opened, so its size reads as 0, as for
        // a missing file. A user who can still open it makes that check meaningless, hence the
        // skip.
        QFile::setPermissions(raiz_ + "/notas.txt", {});
        if (QFile(raiz_ + "/notas.txt").open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        QCOMPARE(Tamano_Fichero(raiz_ + "/notas.txt"), 0);
    }

    void contar_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<int>("cuenta");
        QTest::newRow("tables, any case, no hidden, no folder") << "BD*.dat" << 2;
        // Three: BdPpal.dat, BdMiembros.dat and notas.txt. The hidden .oculto.dat and the folder
        // Sub.dat are not counted.
        QTest::newRow("all visible files") << "*.*" << 3;
        QTest::newRow("none") << "*.pak" << 0;
    }
    void contar()
    {
        QFETCH(QString, mascara);
        QTEST(Contar_Ficheros(raiz_, mascara), "cuenta");
    }

    void contarCarpetaQueFalta()
    {
        QCOMPARE(Contar_Ficheros(raiz_ + "/falta", "*.*"), 0);
        QCOMPARE(Contar_Ficheros("", "*.*"), 0);
    }

    void listar()
    {
        QStringList lista{"previo"};
        // The list is appended to, not cleared, and the names come sorted. With these flags the
        // hidden file is listed but the folder Sub.dat is not.
        Listar_Ficheros(raiz_ + "/*.dat", lista, false, false, true);
        QCOMPARE(lista, (QStringList{"previo", ".oculto.dat", "BdMiembros.dat", "BdPpal.dat"}));

        QStringList sinExtension;
        // With these flags extensions are dropped, and the folder shows up as Sub.
        Listar_Ficheros(raiz_ + "/*.dat", sinExtension, false, true, false);
        QCOMPARE(sinExtension, (QStringList{".oculto", "BdMiembros", "BdPpal", "Sub"}));

        const QString antes = QDir::currentPath();
        QStringList completos;
        // With the first flag set the result is full paths, here also without extension. The
        // current folder must be unchanged afterwards.
        Listar_Ficheros(raiz_ + "/Bd*", completos, true, false, false);
        QCOMPARE(completos, (QStringList{raiz_ + "/BdMiembros", raiz_ + "/BdPpal"}));
        QCOMPARE(QDir::currentPath(), antes);
    }

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir dir_;
    QString raiz_;
};

QTEST_GUILESS_MAIN(TstFicheros)
#include "tst_Ficheros.moc"
