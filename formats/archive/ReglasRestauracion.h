#pragma once

#include <QString>

// Where a stored archive member goes on restore and whether it is written.

enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// The decision of a restore rule; dates are the packed 32-bit file dates.
bool Decidir_Restauracion(TRestoreMode modo, bool existe, qint32 fechaDestino, qint32 fechaGuardada);

// Target path of a stored name. Stored names are full paths in lower case,
// either of this platform ("/home/ana/datos/bdppal.dat") or with a drive
// letter and backslashes ("c:\datos\bdppal.dat").
// - With a target folder: the folder + the name's file part, or with
//   `rutaCompleta` the folder + the stored folders below the drive or root.
// - Without one: the stored path itself; names with a drive letter have no
//   place here and are refused.
// Names with ".." are refused, so nothing lands outside the folder. Paths
// here are case-sensitive while stored names are lower case: each part is
// matched without regard to case against what exists on disk, so a member
// replaces its namesake ("bdppal.dat" replaces "BdPpal.dat"); parts that do
// not exist keep the stored spelling.
// Gives an empty text when the name is refused.
QString Ruta_Destino(const QString &carpeta, const QString &almacenado, bool rutaCompleta);
