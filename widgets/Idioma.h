#pragma once

class QObject;
class TTablaIdioma;

// Translates a window (once in its life) or a data module (every time) from the
// language table: rows of the component's class name set captions, hints,
// items, display labels and titles of its parts found by object name.
void Leer_Idioma(QObject *componente);
void Leer_Idioma(QObject *componente, const TTablaIdioma &tabla);

// A text that shows data (a name, a date, a number, a title built from them)
// rather than a window text, so the language table has no row for it; on a
// window, its title.
void Marcar_Dato(QObject *objeto);
bool Es_Dato(const QObject *objeto);
