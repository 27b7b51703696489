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
//   Names with ".." are refused, so nothing lands outside the folder.
// - Without one: the stored path itself, each part matched without regard to
//   case against what exists on disk (names are stored in lower case while
//   paths here are case-sensitive); parts that do not exist keep the stored
//   spelling. Drive-letter names and names with ".." are refused.
// Gives an empty text when the name is refused.
QString Ruta_Destino(const QString &carpeta, const QString &almacenado, bool rutaCompleta);
