#pragma once

class QObject;
class TTablaIdioma;

// Translates a window (once in its life) or a data module (every time) from the
// language table: rows of the component's class name set captions, hints,
// items, display labels and titles of its parts found by object name.
void Leer_Idioma(QObject *componente);
void Leer_Idioma(QObject *componente, const TTablaIdioma &tabla);
