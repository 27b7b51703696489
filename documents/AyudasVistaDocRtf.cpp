#include "documents/AyudasVistaDocRtf.h"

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
    // The blocks on screen only.
    const QTextBlock ultimo = texto.cursorForPosition(texto.viewport()->rect().bottomRight()).block().next();
    for (QTextBlock b = texto.cursorForPosition(QPoint(0, 0)).block(); b.isValid() && b != ultimo; b = b.next()) {
        QStringList previas;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QStringList anclas = it.fragment().charFormat().anchorNames();
            if (!anclas.isEmpty() && anclas != previas) {
                QTextCursor c(texto.document());
                c.setPosition(it.fragment().position());
                // A bracket at the bookmark's start, as tall as the line.
                const QRect r = texto.cursorRect(c);
                pintor.fillRect(QRect(r.left() - 1, r.top(), 2, r.height()), color);
                pintor.fillRect(QRect(r.left() - 1, r.top(), 4, 2), color);
                pintor.fillRect(QRect(r.left() - 1, r.bottom() - 1, 4, 2), color);
            }
            previas = anclas;
        }
    }
}
