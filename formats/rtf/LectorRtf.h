#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Reads RTF into a QTextDocument and the properties it cannot hold. Damaged
// input gives false and an error text, with the document holding what could
// be read; nothing in the input can make reading loop, nest or grow without
// bound (groups, table cells and numbers are limited).
bool Leer_Rtf(QByteArrayView rtf, QTextDocument &doc, TPropiedadesDocRtf &props, QString *error = nullptr);

// True when the bytes start like an RTF document.
bool Es_Rtf(QByteArrayView datos);
