/*
 * Checks TZoomImagen's static helpers with direct calls and no widgets: the ladder of zoom steps
 * and how to enter and walk it, the rectangle that fits a picture in a panel without changing its
 * shape, and how a scrolled picture's position is clamped.
 */
#include "formats/image/ZoomImagen.h"

#include <QtTest>

class TestZoomImagen : public QObject {
    Q_OBJECT

private slots:
    void primer_paso_data()
    {
        QTest::addColumn<double>("escala");
        QTest::addColumn<bool>("aumentar");
        QTest::addColumn<int>("porcentaje");
        // Primer_Paso picks a step index from the current scale and direction, and Paso turns that
        // index into a percentage. From 100 % the next steps are 150 up and 70 down; from a fitted
        // 33 % they are 50 up and 30 down.
        QTest::newRow("in from real size") << 100.0 << true << 150;
        QTest::newRow("out from real size") << 100.0 << false << 70;
        QTest::newRow("in from a fitted 33 %") << 33.0 << true << 50;
        QTest::newRow("out from a fitted 33 %") << 33.0 << false << 30;
        // Scales past either end clamp to the top step (10000) or the bottom step (5).
        QTest::newRow("in beyond the top") << 20000.0 << true << 10000;
        QTest::newRow("out below the bottom") << 3.0 << false << 5;
    }
    void primer_paso()
    {
        QFETCH(double, escala);
        QFETCH(bool, aumentar);
        QFETCH(int, porcentaje);
        QCOMPARE(TZoomImagen::Paso(TZoomImagen::Primer_Paso(escala, aumentar)), porcentaje);
    }

    void pasos_siguientes()
    {
        // Siguiente_Paso moves one index: 10 up gives 11, while 18 up and 1 down are expected to
        // stay where they are.
        QCOMPARE(TZoomImagen::Siguiente_Paso(10, true), 11);
        QCOMPARE(TZoomImagen::Siguiente_Paso(18, true), 18);
        QCOMPARE(TZoomImagen::Siguiente_Paso(1, false), 1);
    }

    void proporcional_data()
    {
        QTest::addColumn<QSize>("imagen");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("esperado");
        // Wide picture: the panel's width, one pixel less than the height ratio gives.
        QTest::newRow("landscape") << QSize(800, 400) << QSize(400, 400) << QRect(0, 100, 400, 199);
        // Portrait: the panel's height of 300 gives width 150 and height 299, centred at x = (400
        // - 150) / 2 = 125.
        QTest::newRow("portrait") << QSize(300, 600) << QSize(400, 300) << QRect(125, 0, 150, 299);
        // An empty picture gives a null rectangle.
        QTest::newRow("empty picture") << QSize() << QSize(400, 300) << QRect();
    }
    void proporcional()
    {
        QFETCH(QSize, imagen);
        QFETCH(QSize, panel);
        QFETCH(QRect, esperado);
        QCOMPARE(TZoomImagen::Proporcional(imagen, panel), esperado);
    }

    void limitar()
    {
        const QSize panel(200, 100);
        // Larger than the panel: between panel - picture and 0.
        QCOMPARE(TZoomImagen::Limitar(QPoint(50, -500), QSize(400, 300), panel), QPoint(0, -200));
        // The allowed range here is -200 to 0 on both axes (200 - 400 and 100 - 300), so -300
        // becomes -200 and 10 becomes 0.
        QCOMPARE(TZoomImagen::Limitar(QPoint(-300, 10), QSize(400, 300), panel), QPoint(-200, 0));
        // Smaller: the position stays.
        QCOMPARE(TZoomImagen::Limitar(QPoint(30, 20), QSize(50, 50), panel), QPoint(30, 20));
    }
};

QTEST_GUILESS_MAIN(TestZoomImagen)
#include "tst_ZoomImagen.moc"
