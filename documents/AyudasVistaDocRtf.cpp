#include "documents/AyudasVistaDocRtf.h"

#include "formats/rtf/AnclaImagen.h"
#include "formats/rtf/PropiedadesDocRtf.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <limits>

namespace {

// Where a cell's content starts, in document coordinates: its first block's
// box less the cell's padding.
QPointF Origen_Celda(const QTextTableCell &celda, const QAbstractTextDocumentLayout &layout)
{
    const QTextTableCellFormat f = celda.format().toTableCellFormat();
    const QRectF bloque = layout.blockBoundingRect(celda.firstCursorPosition().block());
    return bloque.topLeft() - QPointF(f.leftPadding(), f.topPadding());
}

// The column and row edges of a table: where each one starts, then the
// table's inner right and bottom.
void Bordes_Tabla(QTextTable *t, const QAbstractTextDocumentLayout &layout, QList<qreal> &xs, QList<qreal> &ys)
{
    xs.fill(std::numeric_limits<qreal>::max(), t->columns());
    ys.fill(std::numeric_limits<qreal>::max(), t->rows());
    for (int fila = 0; fila < t->rows(); ++fila)
        for (int columna = 0; columna < t->columns(); ++columna) {
            const QTextTableCell celda = t->cellAt(fila, columna);
            if (celda.row() != fila || celda.column() != columna)
                continue;
            const QPointF origen = Origen_Celda(celda, layout);
            xs[columna] = qMin(xs[columna], origen.x());
            ys[fila] = qMin(ys[fila], origen.y());
        }
    const QTextTableFormat f = t->format();
    const QRectF marco = layout.frameBoundingRect(t).adjusted(0, 0, -f.margin() - f.border(), -f.margin() - f.border());
    xs.append(marco.right());
    ys.append(marco.bottom());
}

void Pintar_Tabla(QPainter &pintor, QTextTable *t, const QAbstractTextDocumentLayout &layout)
{
    QList<qreal> xs, ys;
    Bordes_Tabla(t, layout, xs, ys);
    for (int fila = 0; fila < t->rows(); ++fila)
        for (int columna = 0; columna < t->columns(); ++columna) {
            const QTextTableCell celda = t->cellAt(fila, columna);
            if (celda.row() != fila || celda.column() != columna)
                continue;
            pintor.drawRect(QRectF(QPointF(xs[columna], ys[fila]),
                                   QPointF(xs[columna + celda.columnSpan()], ys[fila + celda.rowSpan()])));
        }
}

// Every table of a frame and of the frames it holds.
void Tablas(QTextFrame *marco, QList<QTextTable *> &tablas)
{
    for (QTextFrame *hijo : marco->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(hijo))
            tablas.append(t);
        Tablas(hijo, tablas);
    }
}

// The blocks on screen: from the first up to, not including, the second.
std::pair<QTextBlock, QTextBlock> Bloques_Visibles(const QTextEdit &texto)
{
    return {texto.cursorForPosition(QPoint(0, 0)).block(),
            texto.cursorForPosition(texto.viewport()->rect().bottomRight()).block().next()};
}

// Where the text position `posicion` is drawn, in viewport coordinates.
QRect Rect_Posicion(const QTextEdit &texto, int posicion)
{
    QTextCursor c(texto.document());
    c.setPosition(posicion);
    return texto.cursorRect(c);
}

// An anchor in front of the paragraph a floating picture is linked to.
void Pintar_Ancla(QPainter &pintor, const QRect &linea, const QColor &color)
{
    // In the margin, clear of the paragraph's first letter.
    const int x = linea.left() - 4, alto = qMin(linea.height(), 12), y = linea.top() + 1;
    pintor.fillRect(QRect(x + 2, y, 2, alto), color);
    pintor.fillRect(QRect(x, y + 2, 6, 2), color);
    pintor.fillRect(QRect(x, y + alto - 2, 6, 2), color);
}

// A field code: a linked picture's or a hyperlink's.
bool Es_Campo(const QTextCharFormat &f)
{
    return (f.isAnchor() && !f.anchorHref().isEmpty()) || f.hasProperty(PropVinculoImagen);
}

} // namespace

void Pintar_Cuadricula(QPainter &pintor, const QTextEdit &texto)
{
    QList<QTextTable *> tablas;
    Tablas(texto.document()->rootFrame(), tablas);
    const QAbstractTextDocumentLayout &layout = *texto.document()->documentLayout();
    const QPointF desplazamiento(texto.horizontalScrollBar()->value(), texto.verticalScrollBar()->value());
    const QRectF visible(desplazamiento, QSizeF(texto.viewport()->size()));
    pintor.save();
    pintor.translate(-desplazamiento);
    pintor.setPen(QPen(Qt::gray, 0, Qt::DotLine));
    pintor.setBrush(Qt::NoBrush);
    for (QTextTable *t : tablas)
        if ((t->format().border() <= 0 || t->format().borderStyle() == QTextFrameFormat::BorderStyle_None)
            && layout.frameBoundingRect(t).intersects(visible))
            Pintar_Tabla(pintor, t, layout);
    pintor.restore();
}

void Pintar_Marcadores(QPainter &pintor, const QTextEdit &texto)
{
    const QColor color(0x00, 0x80, 0x80);
    const auto [primero, ultimo] = Bloques_Visibles(texto);
    for (QTextBlock b = primero; b.isValid() && b != ultimo; b = b.next()) {
        QStringList previas;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QStringList anclas = it.fragment().charFormat().anchorNames();
            if (!anclas.isEmpty() && anclas != previas) {
                // A bracket at the bookmark's start, as tall as the line.
                const QRect r = Rect_Posicion(texto, it.fragment().position());
                pintor.fillRect(QRect(r.left() - 1, r.top(), 2, r.height()), color);
                pintor.fillRect(QRect(r.left() - 1, r.top(), 4, 2), color);
                pintor.fillRect(QRect(r.left() - 1, r.bottom() - 1, 4, 2), color);
            }
            previas = anclas;
        }
    }
}

void Pintar_Anclas(QPainter &pintor, const QTextEdit &texto)
{
    const QColor color(0x80, 0x00, 0x80);
    const auto [primero, ultimo] = Bloques_Visibles(texto);
    for (QTextBlock b = primero; b.isValid() && b != ultimo; b = b.next()) {
        bool flotante = false, campoPrevio = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            flotante = flotante
                       || (f.isImageFormat() && Ancla_Imagen(*texto.document(), f) != TAnclaImagen::Caracter);
            const bool campo = Es_Campo(f);
            if (campo && !campoPrevio) {
                // A small box just before the field's result, which may be a
                // picture drawn over it.
                const QRect r = Rect_Posicion(texto, it.fragment().position());
                pintor.fillRect(QRect(r.left() - 4, r.top(), 4, 4), color);
            }
            campoPrevio = campo;
        }
        if (flotante)
            Pintar_Ancla(pintor, Rect_Posicion(texto, b.position()), color);
    }
}
