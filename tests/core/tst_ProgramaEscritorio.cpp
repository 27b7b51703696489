#include "core/ProgramaEscritorio.h"

#include "tests/ProgramasPrueba.h"

#include <QTemporaryDir>
#include <QtTest>

// The desktop program is the first of the list found on PATH; it starts once
// while it runs, and ends with the object that started it.
class tst_ProgramaEscritorio : public QObject {
    Q_OBJECT

private slots:
    void eleccion_data()
    {
        QTest::addColumn<QStringList>("instalados");
        QTest::addColumn<QStringList>("noEjecutables");
        QTest::addColumn<QString>("elegido");
        QTest::newRow("none installed") << QStringList() << QStringList() << QString();
        QTest::newRow("only the last of the list") << QStringList{"xcalc"} << QStringList() << "xcalc";
        QTest::newRow("the list's order, not the folder's") << QStringList{"xcalc", "kcalc"} << QStringList() << "kcalc";
        QTest::newRow("a file that cannot run is skipped")
            << QStringList{"xcalc"} << QStringList{"gnome-calculator"} << "xcalc";
        QTest::newRow("only a file that cannot run") << QStringList() << QStringList{"kcalc"} << QString();
    }
    void eleccion()
    {
        QFETCH(QStringList, instalados);
        QFETCH(QStringList, noEjecutables);
        QFETCH(QString, elegido);
        QTemporaryDir dir;
        for (const QString &n : instalados)
            Instalar_Programa_Prueba(dir.path(), n);
        for (const QString &n : noEjecutables)
            Instalar_Programa_Prueba(dir.path(), n, false);
        TPathPrueba path({dir.path()});
        TProgramaEscritorio p(TProgramaEscritorio::Calculadoras);
        QCOMPARE(p.Programa(), elegido.isEmpty() ? QString() : QDir(dir.path()).filePath(elegido));
        QCOMPARE(p.Iniciar(), !elegido.isEmpty());
    }

    void unaCopiaMientrasCorre()
    {
        QTemporaryDir dir, trabajo;
        Instalar_Programa_Prueba(dir.path(), QStringLiteral("mousepad"));
        TPathPrueba path({dir.path()});
        {
            TProgramaEscritorio p(TProgramaEscritorio::Editores, trabajo.path());
            QVERIFY(p.Iniciar());
            QTRY_COMPARE(Arranques_Programa_Prueba(dir.path(), "mousepad"), QStringList{trabajo.path()});
            // A second request while it runs starts nothing.
            QVERIFY(p.Iniciar());
            QTest::qWait(300);
            QCOMPARE(Arranques_Programa_Prueba(dir.path(), "mousepad").size(), 1);
            QVERIFY(p.En_Marcha());
            QTRY_VERIFY(Programa_Prueba_Vivo(dir.path(), "mousepad"));
            p.Cerrar();
            QVERIFY(!Programa_Prueba_Vivo(dir.path(), "mousepad"));
            QVERIFY(!p.En_Marcha());
            // Once it has ended, a request starts it again.
            QVERIFY(p.Iniciar());
            QTRY_COMPARE(Arranques_Programa_Prueba(dir.path(), "mousepad").size(), 2);
        }
        // The object took its program with it: no stand-in is left waiting.
        QVERIFY(!Programa_Prueba_Vivo(dir.path(), "mousepad"));
    }
};

QTEST_GUILESS_MAIN(tst_ProgramaEscritorio)
#include "tst_ProgramaEscritorio.moc"
