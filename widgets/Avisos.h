#pragma once
// The only way windows tell the user something or ask a question.
// Kinds: 0 error, 1 information, 2 warning, 3 confirmation.
// Button sets: 0 Yes/No, 1 Accept/Cancel, 2 Accept alone.

#include <QString>

void Avisar(const QString &titulo, const QString &texto, int tipo);
bool Preguntar(const QString &titulo, const QString &texto, bool noPorDefecto, int botones, int tipo);
