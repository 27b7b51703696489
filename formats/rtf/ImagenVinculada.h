#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures a document links to instead of holding them: only local files
// are read; addresses on the network (URLs, UNC shares) are never fetched.

// The local file a link names ("file:" URLs included); empty for a
// network address.
QString Ruta_Local_Vinculo(const QString &destino);

// The linked file's picture, or a placeholder when the file is missing,
// not local or not a picture.
QImage Imagen_Vinculada(const QString &destino);

// A framed grey box crossed from corner to corner, standing for a picture
// that cannot be shown.
QImage Imagen_Sustituta(QSize tamano);
