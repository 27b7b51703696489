/*
 * Tests the window placement helpers against the primary monitor, whose geometry initTestCase
 * reads once into monitor_ for the later slots. Most slots show a window and wait for it to be
 * exposed before calling a helper, so the frame geometry is the real one. The checks cover
 * centring at a percentage of the monitor, leaving the maximised state, pulling a window back
 * fully onto the screen, leaving a hidden window alone, and the screen width.
 */
#include "widgets/VentanaGeometria.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

// Drives real windows on the offscreen platform's single screen.
class TstVentanaGeometria : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every slot depends on a primary monitor, and one bigger than 200 × 200 gives room for
        // the test windows.
        QVERIFY(Monitor_Principal());
        monitor_ = Monitor_Principal()->geometry();
        QVERIFY(monitor_.width() > 200 && monitor_.height() > 200);
    }

    void centrarAlCincuentaPorCiento()
    {
        QWidget ventana;
        ventana.setGeometry(10, 10, 100, 100);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // 50 sizes the frame to half the monitor in each direction and then centres it.
        Centrar_Ventana(&ventana, 50);
        const QRect r = ventana.frameGeometry();
        QCOMPARE(r.size(), QSize(monitor_.width() / 2, monitor_.height() / 2));
        QCOMPARE(r.center(), monitor_.center());
        QVERIFY(Ventana_Dentro_Monitor(&ventana));
    }

    void centrarDesmaximiza()
    {
        QWidget ventana;
        ventana.resize(120, 80);
        ventana.showMaximized();
        // 0 keeps the window's own size, and centring also takes it out of the maximised state.
        Centrar_Ventana(&ventana, 0);
        QVERIFY(!(ventana.windowState() & Qt::WindowMaximized));
        QCOMPARE(ventana.size(), QSize(120, 80));
        QCOMPARE(ventana.frameGeometry().center(), monitor_.center());
    }

    void ajustarVentanaPrincipal()
    {
        QWidget ventana;
        // The window starts 30 pixels from the bottom-right corner, so most of its 150 × 120 lies
        // off screen.
        ventana.setGeometry(monitor_.right() - 30, monitor_.bottom() - 30, 150, 120);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QVERIFY(!Ventana_Dentro_Monitor(&ventana));
        QVERIFY(!Ventana_Accesible(&ventana));
        Ajustar_Ventana_Principal(&ventana);
        QVERIFY(Ventana_Dentro_Monitor(&ventana));
        QVERIFY(Ventana_Accesible(&ventana));
        QCOMPARE(ventana.size(), QSize(150, 120));
        // The window is moved just far enough for its frame to end at the monitor's bottom-right
        // corner, and its size is kept.
        QCOMPARE(ventana.frameGeometry().bottomRight(), monitor_.bottomRight());
    }

    void ajustarNoTocaUnaVentanaOculta()
    {
        QWidget ventana;
        // This window is never shown, so the adjustment must leave its off-screen position as it
        // is.
        ventana.setGeometry(-500, -500, 150, 120);
        Ajustar_Ventana_Principal(&ventana);
        QCOMPARE(ventana.geometry().topLeft(), QPoint(-500, -500));
    }

    void anchoPantalla()
    {
        QCOMPARE(Ancho_Pantalla(), monitor_.width());
    }

private:
    // Geometry of the primary monitor, filled in initTestCase.
    QRect monitor_;
};

QTEST_MAIN(TstVentanaGeometria)
#include "tst_VentanaGeometria.moc"
