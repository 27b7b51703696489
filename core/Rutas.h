#pragma once

#include <QString>

// Path texts: joining a folder and a name, comparing paths, and file-name masks.

// Folder + "/" + name (name alone for an empty folder), trimmed, doubled "/"
// collapsed except a leading pair, and expanded to a full path.
QString Unir_Ruta(const QString &carpeta, const QString &nombre);

// The full path of a text, "." and ".." resolved; a leading "//" and a trailing "/" are kept.
QString Expandir_Ruta(const QString &ruta);

// The two expanded paths are equal.
bool Mismo_Fichero(const QString &a, const QString &b);

// Case-insensitive "*"/"?" match of a file name; "*.*" matches every name.
bool Coincide_Mascara(const QString &nombre, const QString &mascara);

// The mask as a name filter for QDir ("*.*" becomes "*").
QString Filtro_Mascara(const QString &mascara);
