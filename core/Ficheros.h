#pragma once

#include <QFileInfoList>
#include <QString>
#include <QStringList>

// File tests and listings. They never raise: failures answer false, 0 or nothing.

// False for a blank path; true when an entry (of any kind, a dangling link
// included) exists, or, for a name with "*" or "?", when some entry matches it.
bool Existe_Fichero(const QString &ruta);

// The size of a file that can be opened for reading; 0 otherwise.
qint64 Tamano_Fichero(const QString &ruta);

// Plain, visible files of the folder that match the mask; 0 for a missing folder.
int Contar_Ficheros(const QString &carpeta, const QString &mascara);

// Appends the entries matching the mask of a path such as "/data/Bd*.dat"
// (hidden ones included; folders only when asked; "." and ".." never), sorted by name.
void Listar_Ficheros(const QString &rutaMascara, QStringList &lista, bool nombresCompletos,
                     bool incluirCarpetas, bool conExtensiones);

// Entries of the folder matching the mask (case-insensitive, "*.*" for all),
// hidden ones included, without "." and "..", sorted by name.
QFileInfoList Entradas_Carpeta(const QString &carpeta, const QString &mascara, bool incluirCarpetas);
