#pragma once

class QObject;
class QString;
class TTablaIdioma;

// Translates a window (once in its life) or a data module (every time) from the
// language table: rows of the component's class name set captions, hints,
// items, display labels and titles of its parts found by object name.
void Leer_Idioma(QObject *componente);
void Leer_Idioma(QObject *componente, const TTablaIdioma &tabla);
// Translates the parts of `raiz` from the rows of `forma`: one set of rows for
// a part that many windows share (a grid package's menus). Without an open
// table the parts keep their texts; the window's own translation reports it.
void Leer_Idioma_Compartido(QObject *raiz, const QString &forma);

// A text that shows data (a name, a date, a number, a title built from them)
// rather than a window text, so the language table has no row for it; on a
// window, its title.
void Marcar_Dato(QObject *objeto);
bool Es_Dato(const QObject *objeto);
