#include "services/Skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include "../FicherosPrueba.h"

class tst_Skins : public QObject {
    Q_OBJECT

private slots:
    // A skin colours the active and inactive groups only: disabled items keep
    // the style's disabled colours and so look disabled.
    void disabledQuedaDelEstilo()
    {
        QTemporaryDir dir;
        const QString fichero = dir.filePath(QStringLiteral("KweloreEng.skinres"));
        Escribir(fichero, "[Dark]\nStyle=Fusion\nWindow=#202020\nWindowText=#F0F0F0\nButtonText=#F0F0F0\nText=#F0F0F0\n");
        QCOMPARE(Skins::Nombres(fichero), (QStringList{"Default", "Dark"}));
        QVERIFY(Skins::Aplicar(fichero, QStringLiteral("Dark")));
        const QPalette p = QApplication::palette();
        const QPalette estilo = QApplication::style()->standardPalette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(p.color(g, QPalette::Window), QColor(0x20, 0x20, 0x20));
            QCOMPARE(p.color(g, QPalette::WindowText), QColor(0xF0, 0xF0, 0xF0));
        }
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::Window}) {
            QCOMPARE(p.color(QPalette::Disabled, r), estilo.color(QPalette::Disabled, r));
            QVERIFY(p.color(QPalette::Disabled, r) != p.color(QPalette::Active, r));
        }
        // Back to the platform's look.
        QVERIFY(!Skins::Aplicar(fichero, QStringLiteral("Default")));
        QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Window),
                 QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Window));
    }
};

QTEST_MAIN(tst_Skins)
#include "tst_Skins.moc"
