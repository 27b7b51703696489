#pragma once
// On-screen aids of the word processor, drawn on the text control's viewport
// behind the text and never printed: dotted gridlines for tables drawn
// without borders, a marker at each bookmark, and anchors: one in front of
// each paragraph a floating picture is linked to and one at each field code
// (linked pictures, hyperlinks).

class QPainter;
class QTextEdit;

void Pintar_Cuadricula(QPainter &pintor, const QTextEdit &texto);
void Pintar_Marcadores(QPainter &pintor, const QTextEdit &texto);
void Pintar_Anclas(QPainter &pintor, const QTextEdit &texto);
