#pragma once

#include <QByteArray>
#include <QString>

// Conversion between the program's texts and their bytes in the Windows-1252
// code page, the 8-bit form in which keys, passwords and titles are enciphered.
// Characters outside the code page become the substitute byte 0x1A.
QByteArray Texto_Ansi(const QString &texto);
QString Ansi_Texto(const QByteArray &bytes);
