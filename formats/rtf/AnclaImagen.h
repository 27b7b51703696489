#pragma once

#include <QTextCursor>
#include <QTextFormat>

class QImage;
class QTextDocument;

// How a picture sits in the text: linked to its character (inline, it moves
// with the text like a letter) or to its paragraph (it floats at the left or
// right edge beside the paragraph and the text wraps around it).
enum class TAnclaImagen { Caracter, ParrafoIzquierda, ParrafoDerecha };

// The anchoring of the picture whose character format is `f`.
TAnclaImagen Ancla_Imagen(const QTextDocument &doc, const QTextFormat &f);

// The selection when it is exactly one picture, anchored before it; a null
// cursor otherwise.
QTextCursor Imagen_Seleccionada(const QTextCursor &c);

// The format of the picture a cursor from Imagen_Seleccionada selects, with
// the object its anchoring lives in (QTextCursor::charFormat() drops it).
QTextImageFormat Formato_Imagen(const QTextCursor &imagen);

// Puts `formato` anchored as `ancla` in place of the picture `imagen`
// selects, as one undo step, and leaves the new picture selected.
void Poner_Imagen(QTextCursor &imagen, QTextImageFormat formato, TAnclaImagen ancla);

// The picture a resource of the document holds, whatever form it takes
// (null for none or a metafile).
QImage Imagen_Recurso(const QTextDocument &doc, const QTextImageFormat &f);
