#pragma once

#include "data/TablaIdioma.h"
#include "widgets/Idioma.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <QtTest>

// Saves a picture of `ventana` as the program shows it (its texts from the
// language table beside the program, the desktop's icon theme) into the file
// that the environment variable `variable` names; nothing when it is unset.
// The screenshot script sets it. A window drawn at the size it has keeps it
// (`ajustar` false); otherwise it takes its preferred size.
inline void Capturar_Si_Pedida(QWidget *ventana, const char *variable, bool ajustar = true)
{
    const QByteArray fichero = qgetenv(variable);
    if (fichero.isEmpty())
        return;
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")}); // the offscreen platform sets none
    QIcon::setThemeName(QStringLiteral("breeze"));
    TTablaIdioma tabla;
    QVERIFY2(tabla.Abrir(QStringLiteral(KQ_BIN_DIR "/KweQuillbook_eng.dat")), qPrintable(tabla.Error()));
    Leer_Idioma(ventana, tabla);
    if (ajustar)
        ventana->adjustSize();
    QApplication::processEvents();
    QVERIFY(ventana->grab().save(QString::fromLocal8Bit(fichero)));
}
