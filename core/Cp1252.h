#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The Windows-1252 code page of the settings file and other stored texts.
// Every byte maps to one character and back: the five bytes the code page
// leaves undefined map to the control characters of the same number.

QString Cp1252_A_Texto(QByteArrayView bytes);

// Characters outside the code page become "?".
QByteArray Texto_A_Cp1252(const QString &texto);

// True when every character of the text has a byte in the code page.
bool Cabe_En_Cp1252(const QString &texto);
