/*
 * Checks the program's own icon set under a desktop theme that lacks those names. Every name from
 * IconosPrograma::Nombres must render at 22 pixels with at least one non-transparent pixel, an
 * unknown name must give a null icon, and the closed and open padlocks must render to different
 * images.
 */
#include "services/IconosPrograma.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

class tst_IconosPrograma : public QObject {
    Q_OBJECT

private slots:
    // Every icon the program names is drawn, whatever the desktop's own theme.
    void todosDibujados()
    {
        QIcon::setThemeName(QStringLiteral("hicolor"));  // a desktop whose theme lacks them
        const QStringList nombres = IconosPrograma::Nombres();
        QVERIFY(nombres.size() > 30);
        QStringList vacios;
        for (const QString &n : nombres) {
            // Any pixel with alpha above zero counts as drawn, and both loops stop at the first
            // one, so an icon with any visible pixel passes.
            const QImage img = IconosPrograma::Icono(n).pixmap(22, 22).toImage();
            bool pintado = false;
            for (int y = 0; y < img.height() && !pintado; ++y) {
                for (int x = 0; x < img.width() && !pintado; ++x)
                    pintado = qAlpha(img.pixel(x, y)) > 0;
            }
            if (!pintado)
                vacios << n;
        }
        QCOMPARE(vacios, QStringList());
        QVERIFY(IconosPrograma::Icono(QStringLiteral("NoExiste")).isNull());
    }

    // The padlock's two states look different.
    void candados()
    {
        QVERIFY(IconosPrograma::Icono(QStringLiteral("Candado")).pixmap(22, 22).toImage()
                != IconosPrograma::Icono(QStringLiteral("CandadoAbierto")).pixmap(22, 22).toImage());
    }
};

QTEST_MAIN(tst_IconosPrograma)
#include "tst_IconosPrograma.moc"
