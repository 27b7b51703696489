#pragma once

class QBoxLayout;
class tFormBase;

// The "Ok" (default) and "Cancel" row of the spreadsheet editor's dialogs,
// added to `disposicion`; they end the dialog's modal run.
void Agregar_Botones_Ok_Cancelar(tFormBase *dialogo, QBoxLayout *disposicion);
