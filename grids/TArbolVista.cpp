/*
 * Draws a tree view's rows with heights that follow their content. A delegate sizes each cell by
 * its wrapped text and reserves a band at the bottom of the row. The view's drawRow then paints
 * the row's notes into that band after the normal row painting. The delegate, the header and the
 * view all read the same options object, so Opciones_Cambiadas must be called after those options
 * change; it switches uniform heights and word wrap and makes the header and rows measure again.
 * Alto_Texto is the one measuring routine for both cell text and notes.
 */
#include "grids/TArbolVista.h"

#include "grids/EstadoVista.h"
#include "grids/ModeloVista.h"
#include "grids/TCabeceraVista.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Padding in pixels on each side of measured and painted text; the notes band also adds it once to
// its height.
constexpr int Margen = 4;

// Cells sized by their wrapped text, painted above the row's notes band.
class DelegadoFilas : public QStyledItemDelegate {
public:
    DelegadoFilas(TArbolVista *arbol, const TOpcionesVista *opciones)
        : QStyledItemDelegate(arbol), arbol_(arbol), opciones_(opciones) {}

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opcion, index);
        // Column 0 keeps the style's own height. For example, with a 13-pixel line and a cell
        // whose wrapped text measures 39 pixels, the hint grows by 26.
        if (opciones_->alturaAutomatica && index.column() > 0) {
            // The lines beyond the first add to the style's height of one line.
            const int ancho = arbol_->header()->sectionSize(index.column()) - 2 * Margen;
            const int alto = arbol_->Alto_Texto(index.data().toString(), ancho, opciones_->lineasCelda);
            s.rheight() += alto - arbol_->fontMetrics().height();
        }
        // Every column's hint carries the notes band, so whichever column sets the row's height,
        // the band fits inside it.
        s.rheight() += arbol_->Alto_Notas(index);
        return s;
    }
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(opcion);
        // The cell is painted only in the row's upper part; drawRow fills the strip taken off
        // here.
        o.rect.setHeight(o.rect.height() - arbol_->Alto_Notas(index));
        if (index.data(ModeloVista::RolPie).toBool()) {
            // A group's footer reads as a footer, not as one more record.
            pintor->fillRect(o.rect, arbol_->palette().button());
            o.font.setBold(true);
            // Clearing the selected state keeps the footer's button background instead of the
            // selection highlight.
            o.state.setFlag(QStyle::State_Selected, false);
        }
        QStyledItemDelegate::paint(pintor, o, index);
    }

private:
    TArbolVista *arbol_;
    const TOpcionesVista *opciones_;
};

} // namespace

// The options are read through this pointer on every measure and paint, so they must stay alive as
// long as the view.
TArbolVista::TArbolVista(const TOpcionesVista *opciones, QWidget *parent) : QTreeView(parent), opciones_(opciones)
{
    setHeader(new TCabeceraVista(opciones, this));
    setItemDelegate(new DelegadoFilas(this, opciones));
    Opciones_Cambiadas();
}

void TArbolVista::Opciones_Cambiadas()
{
    // Uniform heights let the view measure one row for all rows; either source of per-row height
    // (wrapped cells, or a notes band when lineasNotas is 0 or more) turns it off.
    const bool variable = opciones_->alturaAutomatica || opciones_->lineasNotas >= 0;
    setUniformRowHeights(!variable);
    setWordWrap(opciones_->alturaAutomatica);
    static_cast<TCabeceraVista *>(header())->Opciones_Cambiadas();
    // Heights are asked again for every row.
    if (model())
        scheduleDelayedItemsLayout();
}

int TArbolVista::Alto_Texto(const QString &texto, int ancho, int lineas) const
{
    const QFontMetrics fm = fontMetrics();
    if (texto.isEmpty() || ancho <= 0)
        return fm.height();
    // A box 2^20 pixels tall leaves the height free, so only the width limits where the text
    // wraps.
    const QRect r = fm.boundingRect(QRect(0, 0, ancho, 1 << 20), Qt::TextWordWrap, texto);
    const int alto = std::max(fm.height(), r.height());
    // For example, with a line spacing of 15, lineas 2 and text wrapping to 60 pixels, the result
    // is 30; lineas 0 or below returns the full height.
    return lineas > 0 ? std::min(alto, lineas * fm.lineSpacing()) : alto;
}

int TArbolVista::Alto_Notas(const QModelIndex &index) const
{
    if (opciones_->lineasNotas < 0)
        return 0;
    const QString notas = index.siblingAtColumn(0).data(ModeloVista::RolNotas).toString();
    if (notas.isEmpty())
        return 0;
    // The text is measured at the viewport width less both margins and one indentation, the same
    // amounts drawRow takes off the row's rectangle; the added Margen separates the band from the
    // cells above.
    return Alto_Texto(notas, viewport()->width() - 2 * Margen - indentation(), opciones_->lineasNotas) + Margen;
}

void TArbolVista::drawRow(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &index) const
{
    // The normal row is drawn first, so the notes paint over the strip the delegate left empty.
    QTreeView::drawRow(pintor, opcion, index);
    const int alto = Alto_Notas(index);
    if (alto <= 0)
        return;
    QRect banda = opcion.rect;
    // The band is the last alto pixels of the row's rectangle.
    banda.setTop(banda.bottom() - alto + 1);
    banda.adjust(Margen + indentation(), 0, -Margen, 0);
    pintor->save();
    pintor->setPen(palette().color(QPalette::Active, QPalette::Highlight));
    // Clipping keeps text beyond the band, such as lines past the lineasNotas limit, from spilling
    // into the next row.
    pintor->setClipRect(banda);
    pintor->drawText(banda, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     index.siblingAtColumn(0).data(ModeloVista::RolNotas).toString());
    pintor->restore();
}
