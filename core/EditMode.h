#pragma once

#include <QtGlobal>

// The editing mode shared by the record editors and the document and
// spreadsheet editors. Edit and add are editable; view and delete are not.
enum class EditMode : quint8 { Ver = 0, Editar = 1, Anadir = 2, Borrar = 3 };

inline bool Modo_Editable(EditMode modo) { return modo == EditMode::Editar || modo == EditMode::Anadir; }
