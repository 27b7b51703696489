#pragma once

#include <QString>

class QWidget;

// Where the program asks its access password.

// With a password set, asks it with the caption (two attempts, checked
// against the current one); on success the typed text becomes the current
// password. Always true when no password is set.
bool Pedir_Password_Programa(const QString &titulo, QWidget *owner = nullptr);

// The prompt of the start-up: no expected value, as the engine checks the
// text; empty when cancelled.
QString Pedir_Password_Arranque(const QString &titulo);
