#pragma once

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QString>

class QTextDocument;

// Documents as files: RTF (recognised by its content whatever the name),
// HTML and plain text are read; RTF, HTML, plain text and PDF are written,
// chosen by the file's extension. Writing replaces a file only once the new
// copy is complete.

enum class TFormatoDocumento { Desconocido, Rtf, Html, Texto, Pdf };

TFormatoDocumento Formato_Por_Extension(const QString &ruta);

// False with an error text when the file cannot be read or is damaged; a
// damaged RTF file still leaves in `doc` the text that could be read.
bool Cargar_Documento(const QString &ruta, QTextDocument &doc, TPropiedadesDocRtf &props, QString *error);

bool Guardar_Documento(const QString &ruta, const QTextDocument &doc, const TPropiedadesDocRtf &props, QString *error);
