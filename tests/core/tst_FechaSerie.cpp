/*
 * Checks the mapping in both directions between serial day numbers and QDateTime: whole days count
 * from 30 December 1899 and the fraction is the time of day.
 */
#include "core/FechaSerie.h"

#include <QtTest>

class TstFechaSerie : public QObject {
    Q_OBJECT
private slots:
    void conversion_data()
    {
        QTest::addColumn<double>("serie");
        QTest::addColumn<QDateTime>("fecha");
        const auto f = [](int a, int m, int d, int h = 0, int min = 0) {
            return QDateTime(QDate(a, m, d), QTime(h, min));
        };
        QTest::newRow("origin") << 0.0 << f(1899, 12, 30);
        QTest::newRow("1 January 1900") << 2.0 << f(1900, 1, 1);
        QTest::newRow("noon") << 46000.5 << f(2025, 12, 9, 12);
        QTest::newRow("quarter past six") << 45000.0 + 6.25 / 24 << f(2023, 3, 15, 6, 15);
        // The whole part picks the day (-1 is 29 December) and the fraction's size is added
        // forwards: 0.25 of a day is 06:00.
        QTest::newRow("before the origin, time forwards") << -1.25 << f(1899, 12, 29, 6);
    }
    void conversion()
    {
        QFETCH(double, serie);
        QFETCH(QDateTime, fecha);
        QCOMPARE(Serie_A_Fecha(serie), fecha);
        QVERIFY(qAbs(Fecha_A_Serie(fecha) - serie) < 1e-9);
    }

    void redondeoAMedianoche()
    {
        // A value a hair below 1 rounds up to the next midnight instead of ending just before it.
        QCOMPARE(Serie_A_Fecha(1.0 - 1e-12), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
        // -2 + 1e-12 keeps day -1 (29 December) plus almost a whole day, which rounds to midnight
        // of 30 December rather than 23:59:59.999.
        QCOMPARE(Serie_A_Fecha(-1.0 - (1.0 - 1e-12)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }
};

QTEST_GUILESS_MAIN(TstFechaSerie)
#include "tst_FechaSerie.moc"
