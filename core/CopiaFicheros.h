#pragma once

#include <QString>

#include <functional>

// Copying and deleting files and folders. Failures come back as false plus,
// where there is one, the text the caller shows (a warning).
// widgets/CopiaFicherosAvisos adds the wait cursor and the message dialog.

// Asked before an existing target is overwritten; true for Yes.
using TPreguntaSobrescribir = std::function<bool(const QString &pregunta)>;

// False for a file onto itself, or when the question is answered No;
// otherwise copies over any target and tells whether the copy was done.
bool Copiar_Fichero(const QString &origen, const QString &destino, const TPreguntaSobrescribir &preguntar = {});

// Writes the contents of `origen` over `destino` in place: the target keeps
// its identity, so handles and locks held on it stay valid. A missing target
// is created.
bool Reescribir_Fichero(const QString &origen, const QString &destino);

// Copies the files of the folder that match the mask into the target folder.
bool Copiar_Ficheros(const QString &carpeta, const QString &mascara, const QString &destino);

// Recursive copy of the entries matching the mask, leaving out those that
// match any of the ";"-separated exclusion masks; an existing target file is
// replaced only with sobrescribir. A folder onto itself copies nothing and succeeds.
bool Copiar_Carpeta(const QString &origen, const QString &destino, const QString &mascara, bool sobrescribir,
                    const QString &exclusiones, QString &error);

// Deletes the plain files of the folder that match the mask, permanently;
// nothing (and true) when none match.
bool Borrar_Ficheros(const QString &carpeta, const QString &mascara);
