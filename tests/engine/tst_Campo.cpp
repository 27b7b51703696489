/*
 * Data-driven test of Campo::Normalizar on a date-time field, turning the stored date-time texts
 * of the back ends into QDateTime values. Full date-times, with or without milliseconds, come back
 * in local time. A date alone, a T separator or hour 24 all give the start of that day. An
 * impossible day or a text with letters gives an invalid QDateTime.
 */
#include "engine/Campo.h"
#include "engine/Dataset.h"

#include <QtTest>

// Raw values of the back ends brought to a field's kind.
class tst_Campo : public QObject {
    Q_OBJECT

private slots:
    // The stored date-time texts read as the general format parser reads them.
    void fechaHora_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDateTime>("esperado");
        const QDate d(2026, 8, 13);
        QTest::newRow("seconds") << "2026-08-13 21:05:09" << QDateTime(d, QTime(21, 5, 9));
        QTest::newRow("milliseconds") << "2026-08-13 21:05:09.120" << QDateTime(d, QTime(21, 5, 9, 120));
        QTest::newRow("leap day") << "2024-02-29 00:00:00" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        QTest::newRow("date only") << "2026-08-13" << d.startOfDay();
        // A T between date and time is not read as a time: only the date counts, giving midnight
        // of that day.
        QTest::newRow("ISO T separator: the day") << "2026-08-13T21:05:09" << d.startOfDay();
        // The 30th of February gives a null QDateTime rather than a rolled-over day.
        QTest::newRow("no such day") << "2026-02-30 10:00:00" << QDateTime();
        QTest::newRow("hour 24: the day") << "2026-08-13 24:00:00" << d.startOfDay();
        QTest::newRow("letters") << "2026-08-1x 10:00:00" << QDateTime();
    }
    void fechaHora()
    {
        QFETCH(QString, texto);
        QFETCH(QDateTime, esperado);
        // A Dataset with no session, used only to own the field; nothing is opened.
        Dataset ds(nullptr);
        const Campo *c = ds.Agregar_Campo(QStringLiteral("tAlta"), TipoCampo::FechaHora);
        const QVariant v = c->Normalizar(texto);
        QCOMPARE(v.toDateTime(), esperado);
        // Only valid results have their time spec checked; an invalid QDateTime carries none worth
        // comparing.
        if (esperado.isValid())
            QCOMPARE(v.toDateTime().timeSpec(), Qt::LocalTime);
    }
};

QTEST_GUILESS_MAIN(tst_Campo)
#include "tst_Campo.moc"
