#pragma once
// On-screen aids of the word processor, drawn on the text control's viewport
// behind the text and never printed: dotted gridlines for tables drawn
// without borders, and a marker at each bookmark.

class QPainter;
class QTextEdit;

void Pintar_Cuadricula(QPainter &pintor, const QTextEdit &texto);
void Pintar_Marcadores(QPainter &pintor, const QTextEdit &texto);
