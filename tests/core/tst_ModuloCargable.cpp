/*
 * Checks TModuloCargable, which loads name.so from a given folder on the first call to Funcion. It
 * compares the module's signature with the one passed in, then looks up the entry point, and Error
 * keeps the message of any failure. KQ_MODULOS_PRUEBA is the folder of the test modules, and the
 * expected messages embed the path that was tried. The last tests show that a relative folder is
 * taken as given, not searched, and that Carpeta_Modulos follows the executable.
 */
#include "core/ModuloCargable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A module is loaded from its folder on first use, only when its signature is
// the one expected; every failure names the module and says why.
class tst_ModuloCargable : public QObject {
    Q_OBJECT

private slots:
    void carga_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("firma");
        QTest::addColumn<QByteArray>("simbolo");
        QTest::addColumn<QString>("error"); // empty: the entry point is had
        // kq_prueba_firmado carries the signature "prueba 1" and exports kq_prueba_doble, which
        // the test calls with 21, expecting 42.
        QTest::newRow("signed as expected") << "kq_prueba_firmado" << QByteArray("prueba 1")
                                            << QByteArray("kq_prueba_doble") << QString();
        QTest::newRow("missing") << "kq_prueba_ausente" << QByteArray("prueba 1") << QByteArray("kq_prueba_doble")
                                 << "The program module kq_prueba_ausente is missing (" KQ_MODULOS_PRUEBA
                                    "/kq_prueba_ausente.so)";
        // A mismatch names both signatures: the module's first, then the expected one.
        QTest::newRow("another signature")
            << "kq_prueba_firmado" << QByteArray("prueba 2") << QByteArray("kq_prueba_doble")
            << "The program module kq_prueba_firmado does not match this program (prueba 1 instead of prueba 2): "
               KQ_MODULOS_PRUEBA "/kq_prueba_firmado.so";
        // kq_prueba_sin_firma carries no signature, and the message says so in place of the
        // module's signature.
        QTest::newRow("no signature")
            << "kq_prueba_sin_firma" << QByteArray("prueba 1") << QByteArray("kq_prueba_doble")
            << "The program module kq_prueba_sin_firma does not match this program (no signature instead of "
               "prueba 1): " KQ_MODULOS_PRUEBA "/kq_prueba_sin_firma.so";
        // The signature matches but the symbol is absent; this message carries no path.
        QTest::newRow("no such entry point") << "kq_prueba_firmado" << QByteArray("prueba 1")
                                             << QByteArray("kq_prueba_triple")
                                             << "The program module kq_prueba_firmado lacks the entry point kq_prueba_triple";
    }
    void carga()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, firma);
        QFETCH(QByteArray, simbolo);
        QFETCH(QString, error);
        TModuloCargable modulo(nombre, firma.constData(), QStringLiteral(KQ_MODULOS_PRUEBA));
        // The returned address is cast to the known type of kq_prueba_doble. A null pointer means
        // failure, and Error then holds the reason.
        const auto doble = reinterpret_cast<int (*)(int)>(modulo.Funcion(simbolo.constData()));
        QCOMPARE(modulo.Error(), error);
        // An entry point is returned exactly when the expected error is empty.
        QCOMPARE(doble != nullptr, error.isEmpty());
        if (doble)
            QCOMPARE(doble(21), 42);
        // A failed load is not retried, and says the same.
        QCOMPARE(modulo.Funcion(simbolo.constData()) != nullptr, error.isEmpty());
        QCOMPARE(modulo.Error(), error);
    }

    void noEsBiblioteca()
    {
        QTemporaryDir dir;
        // The name holds a non-ASCII letter, so paths with such letters are exercised too.
        QFile f(dir.filePath(QStringLiteral("kq_prueba_dañado.so")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file of the right name filled with 4096 equal bytes is no library, so only the fixed
        // prefix of the message is checked; the reason after it comes from the loader.
        f.write(QByteArray(4096, '\x7f'));
        f.close();
        TModuloCargable modulo(QStringLiteral("kq_prueba_dañado"), "prueba 1", dir.path());
        QVERIFY(!modulo.Funcion("kq_prueba_doble"));
        QVERIFY2(modulo.Error().startsWith(QStringLiteral("The program module kq_prueba_dañado cannot be loaded: ")),
                 qPrintable(modulo.Error()));
    }

    // A relative folder is never looked up, even where it would hold the module.
    void carpetaRelativa()
    {
        const QString antes = QDir::currentPath();
        // The parent of the test modules' folder is made current, so the relative name "modulos"
        // would reach the modules if it were looked up.
        QDir::setCurrent(QStringLiteral(KQ_MODULOS_PRUEBA "/.."));
        TModuloCargable modulo(QStringLiteral("kq_prueba_firmado"), "prueba 1", QStringLiteral("modulos"));
        const bool cargado = modulo.Funcion("kq_prueba_doble") != nullptr;
        // The current folder is restored before any check, so a failing check does not leave it
        // changed for later tests.
        QDir::setCurrent(antes);
        QVERIFY(!cargado);
        // The message repeats the relative path as it was given.
        QCOMPARE(modulo.Error(), QStringLiteral("The program module kq_prueba_firmado is missing (modulos/kq_prueba_firmado.so)"));
    }

    // The modules' folder follows the running executable, not the current
    // folder: the tests' programs find the build's modules.
    void carpetaJuntoAlEjecutable()
    {
        // canonicalFilePath is empty for a folder that does not exist, so the next check also
        // proves that the build's modules folder is there.
        const QString esperada = QFileInfo(QStringLiteral(KQ_MODULOS_BUILD)).canonicalFilePath();
        QVERIFY(!esperada.isEmpty());
        const QString antes = QDir::currentPath();
        QTemporaryDir otra;
        // A fresh, empty current folder shows that Carpeta_Modulos does not derive from it.
        QDir::setCurrent(otra.path());
        const QString carpeta = TModuloCargable::Carpeta_Modulos();
        QDir::setCurrent(antes);
        // Both sides are canonicalized, so links or ".." in either path cause no mismatch.
        QCOMPARE(QFileInfo(carpeta).canonicalFilePath(), esperada);
    }
};

QTEST_GUILESS_MAIN(tst_ModuloCargable)
#include "tst_ModuloCargable.moc"
