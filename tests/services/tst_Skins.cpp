/*
 * Tests Skins, which loads named colour sets from an INI-format skin file into the application
 * palette. A named skin sets the active and inactive groups and leaves the disabled group to the
 * style, while Default returns to the style's standard palette. Every skin in the program's file
 * is checked so that a marked row in an unfocused grid keeps enough contrast.
 * Asegurar_Contraste_Inactivo is checked to move only the inactive highlight.
 */
#include "services/Skins.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QSettings>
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
        // The file has one group, Dark, with Fusion as its style. Nombres lists Default first and
        // then each group in the file.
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
            // This check proves the disabled colours differ from the skin's active ones, so
            // disabled items still stand out.
            QVERIFY(p.color(QPalette::Disabled, r) != p.color(QPalette::Active, r));
        }
        // Back to the platform's look.
        QVERIFY(!Skins::Aplicar(fichero, QStringLiteral("Default")));
        // Applying Default reports false, yet it restores the style's standard palette.
        QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Window),
                 QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Window));
    }

    // The marked row of a grid without focus reads in every skin of the
    // program's file and in the platform's look; the focused look is kept.
    void resalteInactivoLegible_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("Default") << QStringLiteral("Default");
        // There is one row per group in the shipped skin file, plus Default, so a new skin is
        // tested without any change to this code.
        for (const QString &s : QSettings(Fichero_Skins(), QSettings::IniFormat).childGroups())
            QTest::newRow(qPrintable(s)) << s;
    }
    void resalteInactivoLegible()
    {
        QFETCH(QString, skin);
        // Aplicar reports true for each named skin and false for Default.
        QCOMPARE(Skins::Aplicar(Fichero_Skins(), skin), skin != QLatin1String("Default"));
        const QPalette p = QApplication::palette();
        const double contraste = Skins::Contraste(p.color(QPalette::Inactive, QPalette::HighlightedText),
                                                  p.color(QPalette::Inactive, QPalette::Highlight));
        QVERIFY2(contraste >= Skins::kContrasteMinimo, qPrintable(QString::number(contraste)));
        if (skin != QLatin1String("Default")) {
            QSettings ini(Fichero_Skins(), QSettings::IniFormat);
            // The active highlight comes from the file unchanged; only the inactive one may be
            // adjusted.
            QCOMPARE(p.color(QPalette::Active, QPalette::Highlight), QColor(ini.value(skin + "/Highlight").toString()));
        }
    }

    // A highlight already readable is left alone; one too close to its text
    // moves away from it, on either side.
    void ajusteDelResalte_data()
    {
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("texto");
        QTest::addColumn<bool>("igual");
        // A highlight that already meets the minimum contrast with its text stays as it is. The
        // others change whether the text is light or dark, even when the highlight and text
        // colours are equal.
        QTest::newRow("readable") << QColor("#1E6FA8") << QColor(Qt::white) << true;
        QTest::newRow("light text, light grey") << QColor("#C8C8C8") << QColor(Qt::white) << false;
        QTest::newRow("dark text, dark grey") << QColor("#505050") << QColor(Qt::black) << false;
        QTest::newRow("same colour") << QColor("#808080") << QColor("#808080") << false;
    }
    void ajusteDelResalte()
    {
        QFETCH(QColor, fondo);
        QFETCH(QColor, texto);
        QFETCH(bool, igual);
        QPalette p;
        p.setColor(QPalette::Inactive, QPalette::Highlight, fondo);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, texto);
        p.setColor(QPalette::Active, QPalette::Highlight, fondo);
        Skins::Asegurar_Contraste_Inactivo(p);
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight) == fondo, igual);
        QVERIFY(Skins::Contraste(texto, p.color(QPalette::Inactive, QPalette::Highlight)) >= Skins::kContrasteMinimo);
        // The active highlight stays as set, whatever happens to the inactive one.
        QCOMPARE(p.color(QPalette::Active, QPalette::Highlight), fondo);
    }

private:
    static QString Fichero_Skins()
    {
        // KQ_TEST_DATA is a macro holding a path; the skin file is reached three folders above it,
        // under app/Skins.
        return QDir::cleanPath(QStringLiteral(KQ_TEST_DATA "/../../../app/Skins/KweloreEng.skinres"));
    }
};

QTEST_MAIN(tst_Skins)
#include "tst_Skins.moc"
