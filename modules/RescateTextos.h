#pragma once

#include <QString>

#include <optional>

class QWidget;

// What the user typed into a window that has to close without saving it:
// the text of every labelled field, as shown, in a plain UTF-8 file of the
// given folder named after the moment ("Recuperado AAAAMMDD-hhmmss.txt").
// Password fields are left out.
namespace RescateTextos {

// The "label: text" lines of the window's labelled fields that hold text.
QString Textos(const QWidget &ventana);
// Writes the window's title and texts to a new file: none when the window
// holds no text, else the file's path, empty when it could not be written.
std::optional<QString> Guardar(const QWidget &ventana, const QString &carpeta);

}  // namespace RescateTextos
