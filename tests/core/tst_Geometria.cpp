/*
 * Checks the window-placement helpers against one monitor offset to the right, so a helper that
 * ignores the monitor's origin fails. Rect_Centrado sizes and centres a window.
 * Rect_Dentro_Monitor and Rect_Accesible judge where a window lies. Rect_Ajustado_Principal moves
 * a window back onto the monitor, and its result is checked again with Rect_Dentro_Monitor.
 */
#include "core/Geometria.h"

#include <QtTest>

// A second monitor to the right of a first one, so offsets are not all zero.
static const QRect kMonitor(1920, 0, 1280, 1024);

class TstGeometria : public QObject {
    Q_OBJECT
private slots:
    void centrado_data()
    {
        QTest::addColumn<QRect>("ventana");
        QTest::addColumn<int>("porcentaje");
        QTest::addColumn<QRect>("esperado");
        // A percentage of 100 or more returns the monitor itself, whatever the window.
        QTest::newRow("100 fills") << QRect(0, 0, 300, 200) << 100 << kMonitor;
        QTest::newRow("above 100 fills") << QRect(0, 0, 300, 200) << 150 << kMonitor;
        // 50 percent of 1280x1024 is 640x512, centred by (1280-640)/2 = 320 and (1024-512)/2 =
        // 256.
        QTest::newRow("50 percent") << QRect(0, 0, 300, 200) << 50 << QRect(1920 + 320, 256, 640, 512);
        // 90 percent gives 1152 and 921.6, kept as 921. The offsets (1280-1152)/2 = 64 and
        // (1024-921)/2 = 51.5 are also truncated, and the window's own size plays no part.
        QTest::newRow("90 percent") << QRect(5, 5, 1, 1) << 90 << QRect(1920 + 64, 51, 1152, 921);
        // Percentage 0 keeps 300x200 and centres it at (1280-300)/2 = 490 and (1024-200)/2 = 412,
        // whatever the starting position.
        QTest::newRow("0 keeps size") << QRect(-500, 70, 300, 200) << 0 << QRect(1920 + 490, 412, 300, 200);
        // A width of 2000 is cut to the monitor's 1280, while the height is kept and centred.
        QTest::newRow("0 cuts to monitor") << QRect(0, 0, 2000, 200) << 0 << QRect(1920, 412, 1280, 200);
    }
    void centrado()
    {
        QFETCH(QRect, ventana);
        QFETCH(int, porcentaje);
        QFETCH(QRect, esperado);
        QCOMPARE(Rect_Centrado(ventana, kMonitor, porcentaje), esperado);
    }

    void dentroYAccesible_data()
    {
        QTest::addColumn<QRect>("ventana");
        QTest::addColumn<bool>("dentro");
        QTest::addColumn<bool>("accesible");
        QTest::newRow("whole monitor") << kMonitor << true << true;
        // Rect_Dentro_Monitor allows one pixel of overhang; the next row shows that two pixels are
        // too many.
        QTest::newRow("one pixel past right and bottom") << QRect(1921, 1, 1280, 1024) << true << true;
        QTest::newRow("two pixels past right") << QRect(1922, 0, 1280, 100) << false << true;
        // Rect_Accesible rejects any top above the monitor's top, even by one pixel.
        QTest::newRow("above the top") << QRect(2000, -1, 100, 100) << false << false;
        // Otherwise at least 50 pixels must show on each side: 1870+100-1920 = 50 here, and 49 in
        // the next row fails.
        QTest::newRow("left of the monitor, 50 px showing") << QRect(1870, 10, 100, 100) << false << true;
        QTest::newRow("left of the monitor, 49 px showing") << QRect(1869, 10, 100, 100) << false << false;
        // 1024-974 = 50 pixels of the window lie on the monitor.
        QTest::newRow("top 50 px above bottom") << QRect(2000, 974, 100, 100) << false << true;
        QTest::newRow("top 49 px above bottom") << QRect(2000, 975, 100, 100) << false << false;
        // The monitor's right edge is 1920+1280 = 3200, leaving 3200-3150 = 50 pixels.
        QTest::newRow("left 50 px before right edge") << QRect(3150, 10, 100, 100) << false << true;
        QTest::newRow("left 49 px before right edge") << QRect(3151, 10, 100, 100) << false << false;
        QTest::newRow("on the other monitor") << QRect(0, 0, 800, 600) << false << false;
    }
    void dentroYAccesible()
    {
        QFETCH(QRect, ventana);
        QFETCH(bool, dentro);
        QFETCH(bool, accesible);
        QCOMPARE(Rect_Dentro_Monitor(ventana, kMonitor), dentro);
        QCOMPARE(Rect_Accesible(ventana, kMonitor), accesible);
    }

    void ajustadoPrincipal_data()
    {
        QTest::addColumn<QRect>("ventana");
        QTest::addColumn<QRect>("esperado");
        QTest::newRow("inside stays") << QRect(2000, 100, 800, 600) << QRect(2000, 100, 800, 600);
        QTest::newRow("above and left raised") << QRect(1800, -40, 800, 600) << QRect(1920, 0, 800, 600);
        // An overflow is pulled back by the excess: 3200-800 = 2400 and 1024-600 = 424.
        QTest::newRow("below and right pulled in") << QRect(3000, 900, 800, 600) << QRect(2400, 424, 800, 600);
        // A side larger than the monitor is cut to it, and the window is then centred on both
        // axes: (1024-600)/2 = 212 here, (1280-800)/2 = 240 in the next row.
        QTest::newRow("too wide is centred") << QRect(1900, 0, 1300, 600) << QRect(1920, 212, 1280, 600);
        QTest::newRow("too high is centred") << QRect(2000, 0, 800, 1100) << QRect(2160, 0, 800, 1024);
    }
    void ajustadoPrincipal()
    {
        QFETCH(QRect, ventana);
        QFETCH(QRect, esperado);
        const QRect r = Rect_Ajustado_Principal(ventana, kMonitor);
        QCOMPARE(r, esperado);
        // Every adjusted rectangle must also pass the inside test.
        QVERIFY(Rect_Dentro_Monitor(r, kMonitor));
    }
};

QTEST_GUILESS_MAIN(TstGeometria)
#include "tst_Geometria.moc"
