#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QByteArray>

class QTextDocument;

// Writes a document and its page properties as RTF: 7-bit text with \u
// escapes (Windows-1252 fallbacks), font, colour, style and list tables,
// tables, pictures as PNG or JPEG (metafiles as they were read), hyperlinks
// as HYPERLINK fields and bookmarks.
QByteArray Escribir_Rtf(const QTextDocument &doc, const TPropiedadesDocRtf &props);
