#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QString>

class QTextDocument;

// Prints a document into a PDF file on its own page set-up, with its header
// and footer on every page. Needs a QGuiApplication.
bool Escribir_Pdf(const QString &ruta, const QTextDocument &doc, const TPropiedadesDocRtf &props, QString *error);
