/*
 * Draws and sizes the cells of a vertical grid whose top-level rows are categories and whose child
 * rows hold a header in column 0 and a value in column 1. sizeHint and paint share Lineas, Fuente
 * and Ancho_Texto, so the height measured for a value cell matches the lines later painted into
 * it. The line limit comes from the grid's options (autoAltura, lineasCelda). Categories, headers
 * and value cells with an icon use the standard delegate painting, and every cell then gets its
 * bottom grid line in the options' colour.
 */
#include "grids/DelegadoVerticalGrid.h"

#include "grids/VerticalGrid.h"
#include "widgets/VariablesForma.h"

#include <QPainter>
#include <QTextLayout>

namespace {

// Padding in pixels on each side of the text. Measuring and painting both use it, so the two
// agree.
constexpr int kMargen = 3;

bool Es_Categoria(const QModelIndex &indice)
{
    // A top-level row, one without a parent, is a category row.
    return !indice.parent().isValid();
}

// A row tagged 1, when the display settings set important rows apart.
bool Resaltada(const QModelIndex &indice)
{
    // The tag is read from column 0, so the header and value cells of a row are highlighted
    // together.
    return indice.siblingAtColumn(0).data(TVerticalGrid::RolTag).toInt() == 1 && TVariablesForma::Global().GridsBold;
}

}  // namespace

TDelegadoVerticalGrid::TDelegadoVerticalGrid(TVerticalGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QStringList TDelegadoVerticalGrid::Lineas(const QString &texto, const QFont &fuente, int ancho, int maximo, bool puntos)
{
    QStringList lineas;
    QList<int> inicios;
    QTextLayout capa(texto, fuente);
    capa.beginLayout();
    for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
        // The width is clamped to at least one pixel, so a column narrower than its margins and
        // buttons still yields lines.
        l.setLineWidth(qMax(1, ancho));
        // Start positions are kept so the elided last line can be rebuilt from its start to the
        // end of the text.
        inicios << l.textStart();
        lineas << texto.mid(l.textStart(), l.textLength()).trimmed();
    }
    capa.endLayout();
    // With maximo 2 and five laid-out lines, two are kept. The second is replaced by all text from
    // its start onward, simplified so that newlines collapse, then elided to the width.
    if (maximo > 0 && lineas.size() > maximo) {
        lineas.resize(maximo);
        if (puntos)
            lineas.last() = QFontMetrics(fuente).elidedText(texto.mid(inicios[maximo - 1]).simplified(), Qt::ElideRight, ancho);
    }
    return lineas;
}

int TDelegadoVerticalGrid::Maximo_Lineas() const
{
    // Without automatic height each value gets a single line. A lineasCelda of 0 passes through as
    // "no limit" to Lineas.
    return grid_->Opciones().autoAltura ? grid_->Opciones().lineasCelda : 1;
}

QFont TDelegadoVerticalGrid::Fuente(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    QFont f = opcion.font;
    // A font from the model's FontRole replaces the view's font. Bold for highlighted rows is
    // applied on top of either.
    if (const QVariant v = indice.data(Qt::FontRole); v.isValid())
        f = v.value<QFont>();
    if (Resaltada(indice))
        f.setBold(true);
    return f;
}

// The value column less the margins and the row's buttons.
int TDelegadoVerticalGrid::Ancho_Texto(const QModelIndex &indice) const
{
    // Example: a 200-pixel column gives 194; with a button widget whose hint is 24 wide it gives
    // 170.
    int ancho = grid_->columnWidth(indice.column()) - 2 * kMargen;
    if (indice.column() == 1)
        if (const QWidget *botones = grid_->indexWidget(indice))
            ancho -= botones->sizeHint().width();
    return ancho;
}

QSize TDelegadoVerticalGrid::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    QSize base = QStyledItemDelegate::sizeHint(opcion, indice);
    // Only value cells are sized by their text. Categories and headers keep the standard height.
    if (Es_Categoria(indice) || indice.column() != 1)
        return base;
    const QString texto = indice.data(Qt::DisplayRole).toString();
    const QFont f = Fuente(opcion, indice);
    // Empty text counts as one line. Eliding is off here because it does not change the line
    // count.
    const int lineas = texto.isEmpty() ? 1 : int(Lineas(texto, f, Ancho_Texto(indice), Maximo_Lineas(), false).size());
    // Example: 3 lines at a spacing of 15 give 51 pixels, and never less than the base hint.
    base.setHeight(qMax(base.height(), lineas * QFontMetrics(f).lineSpacing() + 2 * kMargen));
    return base;
}

void TDelegadoVerticalGrid::paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const TOpcionesVerticalGrid &o = grid_->Opciones();
    QStyleOptionViewItem op(opcion);
    initStyleOption(&op, indice);
    op.font = Fuente(opcion, indice);
    if (Resaltada(indice))
        op.palette.setColor(QPalette::Text, TVariablesForma::Global().ColorResalte);
    // Category rows and row headers are shaded, values on the base colour.
    if (Es_Categoria(indice))
        pintor->fillRect(op.rect, op.palette.button());
    else if (indice.column() == 0)
        pintor->fillRect(op.rect, op.palette.window());
    // Only plain value text is painted by hand. Value cells with an icon take the standard path.
    const bool texto = !Es_Categoria(indice) && indice.column() == 1 && op.icon.isNull();
    if (!texto) {
        QStyledItemDelegate::paint(pintor, op, indice);
    } else {
        const bool marcada = op.state & QStyle::State_Selected;
        // The hand-painted path skips the base delegate, so the selection fill and the pen colour
        // are applied here.
        if (marcada)
            pintor->fillRect(op.rect, op.palette.highlight());
        pintor->save();
        pintor->setFont(op.font);
        pintor->setPen(op.palette.color(marcada ? QPalette::HighlightedText : QPalette::Text));
        const int alto = QFontMetrics(op.font).lineSpacing();
        // A one-line rectangle starts inside the margins and moves down by one line spacing per
        // line. Its width is the same one sizeHint measured with.
        QRect linea(op.rect.left() + kMargen, op.rect.top() + kMargen, Ancho_Texto(indice), alto);
        for (const QString &l : Lineas(op.text, op.font, linea.width(), Maximo_Lineas(), o.puntosSuspensivos)) {
            pintor->drawText(linea, Qt::AlignLeft | Qt::AlignVCenter, l);
            linea.translate(0, alto);
        }
        pintor->restore();
    }
    // Grid lines are drawn after the content so the fills cannot cover them. Category rows get no
    // vertical divider.
    pintor->save();
    pintor->setPen(o.colorLineas);
    pintor->drawLine(op.rect.bottomLeft(), op.rect.bottomRight());
    if (!Es_Categoria(indice))
        pintor->drawLine(op.rect.topRight(), op.rect.bottomRight());
    pintor->restore();
}
