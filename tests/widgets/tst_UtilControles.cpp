/*
 * Qt Test cases for the colour and control-state helpers: darkening by a percentage, banded
 * gradients, gradient painting of a toolbar, switching edit controls between states, and the
 * colours tied to each state. The oscurecer rows feed a single comparison, while the painting
 * tests fill images or grab widgets and compare single pixels. barra_degradada also checks the
 * modal developer warning and flips the shared Opciones_Visuales flag, restoring it on its last
 * line so later slots see gradients again.
 */
#include "widgets/OpcionesVisuales.h"
#include "widgets/UtilControles.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

class tst_UtilControles : public QObject
{
    Q_OBJECT

private slots:
    void oscurecer_data();
    void oscurecer();
    void degradado_bandas();
    void barra_degradada();
    void estado_edicion();
    void colores_por_estado();
};

void tst_UtilControles::oscurecer_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("porcentaje");
    QTest::addColumn<QColor>("resultado");
    // 0xF4 is 244, and 244 × 0.8 = 195.2, which rounds to 195 = 0xC3, the same darker colour the
    // toolbar gradient ends on below.
    QTest::newRow("0 means 20 %") << QColor(0xF4, 0xF4, 0xF4) << 0 << QColor(0xC3, 0xC3, 0xC3);
    // The percentage is capped at 99: 200 × 0.01 = 2, 100 × 0.01 = 1, and 255 × 0.01 = 2.55 rounds
    // to 3.
    QTest::newRow("150 darkens by 99 %") << QColor(200, 100, 255) << 150 << QColor(2, 1, 3);
    // A negative percentage is treated as 1: 200 × 0.99 = 198 and 100 × 0.99 = 99.
    QTest::newRow("negative is 1 %") << QColor(200, 100, 50) << -5 << QColor(198, 99, 50);  // 49.5 to even
    QTest::newRow("50 %") << QColor(255, 128, 1) << 50 << QColor(128, 64, 0);  // 127.5 up, 0.5 down
    // An invalid QColor goes through unchanged rather than being darkened into black.
    QTest::newRow("no colour stays") << QColor() << 20 << QColor();
}

void tst_UtilControles::oscurecer()
{
    QFETCH(QColor, color);
    QFETCH(int, porcentaje);
    QFETCH(QColor, resultado);
    QCOMPARE(Oscurecer_Color(color, porcentaje), resultado);
}

void tst_UtilControles::degradado_bandas()
{
    // 4 bands over 10 pixels: band size 2.5, each round(2.5) + 1 = 3 pixels, starting at 0, 2, 5, 8.
    QImage img(10, 3, QImage::Format_RGB32);
    // Magenta marks any pixel the gradient fails to paint, since no expected red value matches it.
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        Pintar_Degradado(p, QColor(0, 0, 0), QColor(200, 0, 0), true, img.rect(), 4);
    }
    // Each band's red is band × 200 / 4, so the last band stops at 150 and never reaches the end
    // colour. Bands overlap by one pixel and later bands paint over earlier ones, so pixel 2 takes
    // band 1's 50 and not band 0's 0.
    const int esperado[10] = {0, 0, 50, 50, 50, 100, 100, 100, 150, 150};
    for (int x = 0; x < 10; ++x)
        QCOMPARE(img.pixelColor(x, 1).red(), esperado[x]);

    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        // With a single band the whole rectangle gets the start colour, so white appears even on
        // the last row.
        Pintar_Degradado(p, Qt::white, Qt::black, false, img.rect(), 0);  // 0 bands count as 1
    }
    QCOMPARE(img.pixelColor(5, 2), QColor(Qt::white));
}

void tst_UtilControles::barra_degradada()
{
    QToolBar barra;
    // The object name appears in the developer warning checked further down.
    barra.setObjectName(QStringLiteral("dxBarEdicion"));
    barra.setMovable(false);
    barra.resize(200, 40);
    Degradado_Barra(&barra);
    QImage img = barra.grab().toImage();
    // The top row is the light colour, and row 39 is step 39 of 40 towards 0xC3, so the gradient
    // runs top to bottom over the toolbar's height.
    QCOMPARE(img.pixelColor(100, 0), QColor(0xF4, 0xF4, 0xF4));
    QCOMPARE(img.pixelColor(100, 39), Color_Intermedio(QColor(0xF4, 0xF4, 0xF4), QColor(0xC3, 0xC3, 0xC3), 39, 40));

    barra.setOrientation(Qt::Vertical);  // docked left or right: left to right
    barra.resize(40, 200);
    img = barra.grab().toImage();
    QCOMPARE(img.pixelColor(0, 100), QColor(0xF4, 0xF4, 0xF4));
    QCOMPARE(img.pixelColor(39, 100), Color_Intermedio(QColor(0xF4, 0xF4, 0xF4), QColor(0xC3, 0xC3, 0xC3), 39, 40));

    // A second painter is refused with a developer's warning.
    QString aviso;
    // The zero-delay timer fires inside the modal loop of the warning dialog that the next call
    // opens. It reads the message label and closes the dialog so the call can return.
    QTimer::singleShot(0, [&aviso] {
        QWidget *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        aviso = dlg->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
        dlg->close();
    });
    // The toolbar already has a painter from the first call, so asking again with true raises the
    // warning.
    Degradado_Barra(&barra, true);
    QCOMPARE(aviso, QStringLiteral("Error: dxBarEdicion.OnCustomDraw ya está asignado"));
    // With false, the existing painter is kept and no dialog appears, so no timer is needed here.
    Degradado_Barra(&barra, false);  // silently kept

    // With the option off, the same toolbar no longer paints its gradient, so the bottom-edge
    // pixel differs from the gradient step.
    Opciones_Visuales().BarrasDegradadas = false;
    img = barra.grab().toImage();
    QVERIFY(img.pixelColor(39, 100) != Color_Intermedio(QColor(0xF4, 0xF4, 0xF4), QColor(0xC3, 0xC3, 0xC3), 39, 40));
    Opciones_Visuales().BarrasDegradadas = true;
}

void tst_UtilControles::estado_edicion()
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *memo = new QTextEdit(&panel);
    auto *combo = new QComboBox(&panel);
    combo->setEditable(true);

    // State 0 makes the controls read-only, frameless, grey 0xEE, focusable by click only, and it
    // disables the editable combo box.
    Estado_Edicion_Controles(&panel, 0);
    QVERIFY(edit->isReadOnly());
    QVERIFY(memo->isReadOnly());
    QVERIFY(!edit->hasFrame());
    QCOMPARE(Color_Control(edit), QColor(0xEE, 0xEE, 0xEE));
    QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!combo->isEnabled());
    QVERIFY(!combo->lineEdit()->isReadOnly());  // a combo box keeps its own read-only setting

    // State 1 reverses each of these: the controls become writable, framed, white, strongly
    // focusable and enabled.
    Estado_Edicion_Controles(&panel, 1);
    QVERIFY(!edit->isReadOnly());
    QVERIFY(edit->hasFrame());
    QCOMPARE(Color_Control(memo), QColor(Qt::white));
    QCOMPARE(edit->focusPolicy(), Qt::StrongFocus);
    QVERIFY(combo->isEnabled());

    // The last argument stops the frame from being changed, so the frame set by state 1 survives
    // the switch to state 0.
    Estado_Edicion(edit, 0, false);  // without border: the frame is left alone
    QVERIFY(edit->hasFrame());
}

void tst_UtilControles::colores_por_estado()
{
    QCOMPARE(Color_Estado(0), QColor(0xEE, 0xEE, 0xEE));
    QCOMPARE(Color_Estado(1), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(Color_Estado(2), QColor(0xDD, 0xDD, 0xDD));
    // A state outside 0 to 2 gets the same white as state 1.
    QCOMPARE(Color_Estado(5), QColor(0xFF, 0xFF, 0xFF));

    QWidget titulo;
    Colores_Panel_Titulo(&titulo, 0);
    // State 0 gives the title panel a light background and dark blue text through its palette.
    QCOMPARE(titulo.palette().color(QPalette::Window), QColor(0xFF, 0xE3, 0xFF));
    QCOMPARE(titulo.palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    Colores_Panel_Titulo(&titulo, 1);
    QCOMPARE(titulo.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(titulo.palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    // Bold is only checked after state 1, so this covers the font left by the last call.
    QVERIFY(titulo.font().bold());
}

QTEST_MAIN(tst_UtilControles)
#include "tst_UtilControles.moc"
