#pragma once
// The only way windows tell the user something or ask a question.
// Kinds: 0 error, 1 information, 2 warning, 3 confirmation.
// Button sets: 0 Yes/No, 1 Accept/Cancel, 2 Accept alone.
// Avisar and Preguntar go through the program's message channel when one is
// installed, else straight to the message dialog.

#include <QString>

void Avisar(const QString &titulo, const QString &texto, int tipo);
bool Preguntar(const QString &titulo, const QString &texto, bool noPorDefecto, int botones, int tipo);

// The message dialog itself, as the program installs it in the channel.
bool Mostrar_Aviso(const QString &titulo, const QString &texto, bool noPorDefecto, int botones, int tipo);
