/*
 * Tests TInicioSesion, which writes and removes the session's autostart entries. Linea_Exec quotes
 * the executable for the Exec line, and Carpeta_Autostart picks the folder from XDG_CONFIG_HOME.
 * Aplicar(1) writes the session entry and 0 or 2 remove it. The run-once entry lives in a separate
 * file that is written and removed on its own. All files go under a temporary folder.
 */
#include "services/InicioSesion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_InicioSesion : public QObject {
    Q_OBJECT

    static QString Leer(const QString &fichero)
    {
        QFile f(fichero);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void lineaExec_data()
    {
        QTest::addColumn<QString>("ejecutable");
        QTest::addColumn<QString>("esperado");
        // The path is always wrapped in double quotes. Inside them, a quote, dollar, backtick or
        // backslash first gets a backslash, and then every backslash is doubled again, so a quote
        // ends as two backslashes and a quote, and a single backslash ends as four. A percent sign
        // is doubled, a newline becomes backslash-n, and a semicolon passes unchanged because it
        // is inside the quotes.
        QTest::newRow("plain") << "/usr/bin/kq" << "\"/usr/bin/kq\"";
        QTest::newRow("space") << "/opt/Kwe Quillbook/kq" << "\"/opt/Kwe Quillbook/kq\"";
        QTest::newRow("quote") << "/opt/a\"b/kq" << "\"/opt/a\\\\\"b/kq\"";
        QTest::newRow("shell chars") << "/opt/$HOME`id`/kq" << "\"/opt/\\\\$HOME\\\\`id\\\\`/kq\"";
        QTest::newRow("backslash") << "/opt/a\\b/kq" << "\"/opt/a\\\\\\\\b/kq\"";
        QTest::newRow("field code") << "/opt/100%u/kq" << "\"/opt/100%%u/kq\"";
        QTest::newRow("newline") << "/opt/a\nb/kq" << "\"/opt/a\\nb/kq\"";
        QTest::newRow("semicolon") << "/opt/a;rm -rf ~/kq" << "\"/opt/a;rm -rf ~/kq\"";
    }
    void lineaExec()
    {
        QFETCH(QString, ejecutable);
        QFETCH(QString, esperado);
        QCOMPARE(TInicioSesion::Linea_Exec(ejecutable), esperado);
    }

    void carpetaAutostart_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("set") << QByteArray("/tmp/cfg") << "/tmp/cfg/autostart";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config/autostart";
        // Only an absolute XDG_CONFIG_HOME counts: a relative value falls back to
        // .config/autostart under the home folder, just as an unset one does.
        QTest::newRow("relative ignored") << QByteArray("cfg") << QDir::homePath() + "/.config/autostart";
    }
    void carpetaAutostart()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, esperado);
        // The variable is saved and put back before QCOMPARE, because a failing compare returns at
        // once and would leave the environment changed for the later rows.
        const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
        if (xdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdg);
        const QString carpeta = TInicioSesion::Carpeta_Autostart();
        if (antes.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", antes);
        QCOMPARE(carpeta, esperado);
    }

    // 1 writes the entry into a missing folder; 0 and 2 remove it; removing twice is fine.
    void aplicar()
    {
        QTemporaryDir tmp;
        const TInicioSesion inicio(tmp.filePath("config/autostart"), "KweQuillbook", "/opt/Kwe Quillbook/kq");
        QVERIFY(inicio.Aplicar(1));
        const QString texto = Leer(inicio.Fichero());
        QVERIFY(texto.startsWith("[Desktop Entry]\n"));
        QVERIFY(texto.contains("\nType=Application\n"));
        QVERIFY(texto.contains("\nExec=\"/opt/Kwe Quillbook/kq\"\n"));
        // Aplicar writes only the session entry and never creates the run-once file.
        QVERIFY(!QFile::exists(inicio.Fichero_Una_Vez()));
        for (int valor : {0, 2}) {
            // Each value is tried on a freshly written entry, and the second removal must also
            // report success when the file is already gone.
            QVERIFY(inicio.Aplicar(1));
            QVERIFY(inicio.Aplicar(valor));
            QVERIFY(!QFile::exists(inicio.Fichero()));
            QVERIFY(inicio.Aplicar(valor));
        }
    }

    // The run-once entry is a file of its own: writing and removing it leaves the session entry alone.
    void unaVez()
    {
        QTemporaryDir tmp;
        const TInicioSesion inicio(tmp.path(), "KweQuillbook", "/usr/bin/kq");
        QVERIFY(inicio.Fichero_Una_Vez() != inicio.Fichero());
        QVERIFY(inicio.Aplicar(1));
        QVERIFY(inicio.Escribir_Una_Vez());
        QVERIFY(Leer(inicio.Fichero_Una_Vez()).contains("\nExec=\"/usr/bin/kq\"\n"));
        inicio.Borrar_Una_Vez();
        QVERIFY(!QFile::exists(inicio.Fichero_Una_Vez()));
        QVERIFY(QFile::exists(inicio.Fichero()));
        inicio.Borrar_Una_Vez();
    }

    void carpetaNoEscribible()
    {
        QTemporaryDir tmp;
        // A plain file sits where the autostart folder should be, so creating the folder fails and
        // both writes must report false.
        QFile bloqueo(tmp.filePath("autostart"));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        const TInicioSesion inicio(tmp.filePath("autostart"), "KweQuillbook", "/usr/bin/kq");
        QVERIFY(!inicio.Aplicar(1));
        QVERIFY(!inicio.Escribir_Una_Vez());
    }
};

QTEST_GUILESS_MAIN(tst_InicioSesion)
#include "tst_InicioSesion.moc"
