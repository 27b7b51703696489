#pragma once

// Entry points of the look-up lists (member groups 11, countries 13, event
// groups 14, contacts 15) for the main window and the record editors.

#include "data/Funcion.h"

#include <QtGlobal>

#include <memory>

class QString;
class QWidget;
class TFormEditarAuxiliar;
class TFormListaAuxiliar;

// The list window of a look-up function; null for any other function.
std::unique_ptr<TFormListaAuxiliar> Crear_Lista_Auxiliar(QWidget *owner, TFuncion funcion);
// Shows the list window of a look-up function modally, then frees it.
void Abrir_Lista_Auxiliar(QWidget *owner, TFuncion funcion);
// The editor of a look-up function over its shared dataset; null for any other function.
std::unique_ptr<TFormEditarAuxiliar> Crear_Editor_Auxiliar(QWidget *owner, TFuncion funcion);

// Adds a name typed in a record editor's look-up to its list (11, 14 or 15):
// the list's editor opens in add mode with the name filled in. The new row's
// Id, current in the list's dataset; -1 when the text is empty, the user may
// not change the lists, the editor was cancelled or failed.
qint64 Alta_Desde_Lista(QWidget *owner, TFuncion funcion, const QString &texto);

// Opens the contact `id` in the contact editor, mode 0 view or 1 edit, the
// contacts' and countries' datasets left as they were. True when the editor
// closed with OK.
bool Abrir_Contacto(QWidget *owner, qint64 id, int modo);

// Makes the module windows answer the associated-contact command with the
// contact editor and the shared look-up service use these editors.
void Instalar_Listas_Auxiliares();
