#pragma once

#include <QString>

// The archive attribute of a file. The platform has no such bit, so it is kept
// in the extended attribute "user.kwequillbook.archivado", which records the
// modification time the file had when it was last archived: the attribute is
// "set" while that record is missing or differs from the file's current
// modification time, so any write to the file sets it again, as the bit would.
bool Tiene_Atributo_Archivo(const QString &ruta);

// Records the current modification time; the file counts as archived until
// it changes. Other attributes and the file's dates are left as they are.
bool Quitar_Atributo_Archivo(const QString &ruta);
