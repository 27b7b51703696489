/*
 * Tests the main window's pure rules in ReglasPrincipal: the window title, the page opened at
 * start, when the backup reminder fires, how a hint carries its own display time, and which
 * maintenance actions a session's rights allow. Each rule takes plain values and returns a result,
 * so the rows feed their inputs straight in.
 */
#include "services/ReglasPrincipal.h"

#include <QtTest>

using namespace ReglasPrincipal;

class tst_ReglasPrincipal : public QObject {
    Q_OBJECT

private slots:
    void titulo_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("esperado");
        // The module name is appended in brackets only when it is not empty, and the bracketed
        // user-and-server part only when connected.
        QTest::newRow("no module") << "" << false << "Kwe Quillbook 1.00 build";
        QTest::newRow("diary") << "Diary" << false << "Kwe Quillbook 1.00 build [Diary]";
        QTest::newRow("connected") << "Members" << true << "Kwe Quillbook 1.00 build [Members] [ana connected to srv1]";
    }
    void titulo()
    {
        QFETCH(QString, modulo);
        QFETCH(bool, conectado);
        QFETCH(QString, esperado);
        QCOMPARE(Titulo(QStringLiteral("Kwe Quillbook 1.00 build"), modulo, conectado, QStringLiteral("ana"),
                        QStringLiteral("srv1")),
                 esperado);
    }

    void paginaInicio_data()
    {
        QTest::addColumn<int>("ventanaIni");
        QTest::addColumn<int>("paginaCierre");
        QTest::addColumn<int>("pagina");
        // Start values 0 to 2 name a page directly and ignore the page open at close, so photos
        // gives 2 even when 0 was open. Value 3 reopens the page open at last close, giving -1
        // when that was -1. Value 4 opens no page.
        QTest::newRow("members") << 0 << 2 << 0;
        QTest::newRow("diary") << 1 << -1 << 1;
        QTest::newRow("photos") << 2 << 0 << 2;
        QTest::newRow("last one open") << 3 << 2 << 2;
        QTest::newRow("last one, none was open") << 3 << -1 << -1;
        QTest::newRow("none") << 4 << 1 << -1;
    }
    void paginaInicio()
    {
        QFETCH(int, ventanaIni);
        QFETCH(int, paginaCierre);
        QFETCH(int, pagina);
        QCOMPARE(Pagina_Inicio(ventanaIni, paginaCierre), pagina);
    }

    void avisoBackup_data()
    {
        QTest::addColumn<bool>("avisar");
        QTest::addColumn<int>("haceDias");  // -1: never backed up
        QTest::addColumn<int>("esperado");
        // The reminder returns the setting's day count, 10 here, once the last backup is at least
        // that many days old: 25 days and exactly 10 days both give 10. Nine days, no backup ever
        // (an invalid date) or the reminder turned off all give 0.
        QTest::newRow("25 days ago asks with the setting's 10") << true << 25 << 10;
        QTest::newRow("exactly 10 days") << true << 10 << 10;
        QTest::newRow("9 days") << true << 9 << 0;
        QTest::newRow("never backed up") << true << -1 << 0;
        QTest::newRow("reminder off") << false << 25 << 0;
    }
    void avisoBackup()
    {
        QFETCH(bool, avisar);
        QFETCH(int, haceDias);
        QFETCH(int, esperado);
        const QDate hoy(2026, 3, 15);
        const QDate ultimo = haceDias < 0 ? QDate() : hoy.addDays(-haceDias);
        QCOMPARE(Dias_Aviso_Backup(avisar, ultimo, 10, hoy), esperado);
    }

    void hints_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ms");
        // Without a marker a hint shows for 3000 ms. A trailing {<N>} marker is cut from the text
        // and sets N seconds, so {<90>} gives 90000 ms. A marker in the middle stays in the text,
        // yet its time still applies.
        QTest::newRow("plain") << "Open the Diary database" << "Open the Diary database" << 3000;
        QTest::newRow("marker at the end") << "Long help{<90>}" << "Long help" << 90000;
        QTest::newRow("marker inside is kept") << "a{<90>}b" << "a{<90>}b" << 90000;
    }
    void hints()
    {
        QFETCH(QString, hint);
        QFETCH(QString, texto);
        QFETCH(int, ms);
        int duracion = 0;
        QCOMPARE(Texto_Hint(hint, &duracion), texto);
        QCOMPARE(duracion, ms);
    }

    void mantenimiento_data()
    {
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("compactarReparar");
        QTest::addColumn<bool>("configuraciones");
        // Working locally allows both actions. When connected, compacting and repairing needs bit
        // 0x01 and the settings need bit 0x10, so 0x8C, which has neither, allows nothing, and
        // 0xFF allows both.
        QTest::newRow("local work: everything") << false << 0 << true << true;
        QTest::newRow("connected, no rights") << true << 0 << false << false;
        QTest::newRow("connected administrator") << true << 0x01 << true << false;
        QTest::newRow("connected with bit 4") << true << 0x10 << false << true;
        QTest::newRow("connected with every right") << true << 0xFF << true << true;
        QTest::newRow("create, modify, print are not enough") << true << 0x8C << false << false;
    }
    void mantenimiento()
    {
        QFETCH(bool, conectado);
        QFETCH(int, bits);
        QFETCH(bool, compactarReparar);
        QFETCH(bool, configuraciones);
        const TMantenimiento m = Mantenimiento(conectado, TDerechos(std::uint8_t(bits)));
        QCOMPARE(m.compactarReparar, compactarReparar);
        QCOMPARE(m.configuraciones, configuraciones);
    }
};

QTEST_GUILESS_MAIN(tst_ReglasPrincipal)
#include "tst_ReglasPrincipal.moc"
