#pragma once

#include <QString>

class Dataset;

// Live twins: a grid query "QryX" and the live query "QryXVivo" through which
// the editors write. The twin is built as a copy of the grid query, and what
// is posted or deleted through it is carried back into the grid query.
namespace Gemelos {

// "QryPpal" for "QryPpalVivo" (any case of "Vivo"); empty when the name is
// not a twin's (five characters or fewer, or another ending).
QString Nombre_Original(const QString &nombreGemelo);

// Replaces the target's fields with copies of the source's: names, kinds,
// sizes, look-ups, labels, widths and flags.
void Copiar_Campos(const Dataset &origen, Dataset &destino);

// Gives the twin the grid query's fields (names, kinds, sizes, look-ups,
// labels, widths, flags), its BeforePost and error handlers and its SQL, and
// makes it live.
void Copiar_Definicion(const Dataset &original, Dataset &gemelo);

// Brings the row with the key from one dataset into another: a live target
// is re-read and positioned on the key; a canned one gets the row copied
// (added when missing) or, when the source no longer has it, deleted.
void Replicar_Registro_Queries_Similares(Dataset &origen, Dataset &destino, const QString &campoClave,
                                         qint64 clave);

// Re-reads the dataset and returns to the row with the key, or to the current
// row's key when the key is negative.
void Refrescar_Manteniendo_Posicion(Dataset &dataset, const QString &campoClave, qint64 clave = -1);

} // namespace Gemelos
