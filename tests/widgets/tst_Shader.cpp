/*
 * Tests TShader by grabbing it into an image. The default direction paints a vertical gradient as
 * bands between the from and to colours. The horizontal direction gives the right half the mirror
 * colours. An invalid from colour means nothing is painted. Version is fixed, and default steps
 * and colour are checked too.
 */
#include "widgets/Shader.h"

#include <QImage>
#include <QTest>

class tst_Shader : public QObject
{
    Q_OBJECT

private slots:
    void bandas_de_medio_pixel();
    void espejo_horizontal();
    void sin_color_no_pinta();
    void version();
};

static QImage Capturar(TShader &panel)
{
    return panel.grab().toImage();
}

void tst_Shader::bandas_de_medio_pixel()
{
    TShader panel;
    panel.setFromColor(Qt::white);
    panel.setToColor(Qt::black);
    panel.resize(10, 64);
    const QImage img = Capturar(panel);
    // Band n starts at round(n / 2), halves to even, and later bands paint over earlier ones.
    QCOMPARE(img.pixelColor(5, 0), QColor(253, 253, 253));   // band 1
    // Row 0 gets bands 0 and 1 (round(0.5) = 0) and shows band 1; row 1 shows band 2, because band
    // 3 starts at round(1.5) = 2.
    QCOMPARE(img.pixelColor(5, 1), QColor(251, 251, 251));   // band 2
    QCOMPARE(img.pixelColor(5, 32), QColor(126, 126, 126));  // band 65 (32.5 rounds to 32)
    // the last visible row shows band 126; band 127 (127/128 of the way) starts at 64, past the end
    QCOMPARE(img.pixelColor(5, 63), QColor(4, 4, 4));
}

void tst_Shader::espejo_horizontal()
{
    TShader panel;
    panel.setFromColor(Qt::red);
    panel.setToColor(Qt::red);
    panel.setFromColorMirror(Qt::green);
    panel.setToColorMirror(Qt::green);
    panel.setDirection(true);
    // Each half has equal from and to colours, so it is one flat colour; the split falls between
    // columns 127 and 128 of 256.
    panel.resize(256, 8);
    const QImage img = Capturar(panel);
    QCOMPARE(img.pixelColor(0, 4), QColor(Qt::red));
    QCOMPARE(img.pixelColor(127, 4), QColor(Qt::red));
    QCOMPARE(img.pixelColor(128, 4), QColor(Qt::green));
    QCOMPARE(img.pixelColor(255, 4), QColor(Qt::green));
}

void tst_Shader::sin_color_no_pinta()
{
    TShader panel;
    panel.setFromColor(QColor());
    panel.resize(20, 20);
    QPalette paleta = panel.palette();
    paleta.setColor(QPalette::Window, Qt::yellow);
    panel.setPalette(paleta);
    // The yellow palette background still showing proves nothing was painted over it.
    panel.setAutoFillBackground(true);
    QCOMPARE(Capturar(panel).pixelColor(10, 10), QColor(Qt::yellow));
}

void tst_Shader::version()
{
    TShader panel;
    QCOMPARE(panel.Version(), QStringLiteral("1.2.1.1"));
    // Setting the Version property leaves the reported value unchanged.
    panel.setProperty("Version", QStringLiteral("9.9"));
    QCOMPARE(panel.Version(), QStringLiteral("1.2.1.1"));
    // Defaults of 20 steps and a blue from colour.
    QCOMPARE(panel.Steps(), quint16(20));
    QCOMPARE(panel.FromColor(), QColor(Qt::blue));
}

QTEST_MAIN(tst_Shader)
#include "tst_Shader.moc"
