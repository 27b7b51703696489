#pragma once

#include <QByteArrayView>
#include <QString>

// Windows code pages of RTF text (\ansicpg, \fcharset, \cpg), decoded with the
// system's converters. Unknown code pages decode as Windows-1252.

// The code page of an RTF \fcharset value, or 0 when the charset names none.
int Codigo_Pagina_De_Charset(int charset);

QString Decodificar_Codigo_Pagina(int codigoPagina, QByteArrayView bytes);
