/*
 * Adds a cell's own borders on top of the default item painting. The sheet model's style for the
 * index gives each side a line type and a colour. One helper draws a single side and adds a
 * second, inward line for double borders. Cells whose model is not a TModeloHojaCalc get only the
 * default painting.
 */
#include "documents/DelegadoHojaCalc.h"

#include "documents/ModeloHojaCalc.h"

#include <QPainter>

namespace {

void Linea(QPainter &pintor, QLineF linea, TEstiloCelda::Linea tipo, TColor color, QPointF haciaDentro)
{
    if (tipo == TEstiloCelda::Linea::Ninguna)
        return;
    // kColorAuto is drawn as black. Thick lines are 2 px wide; thin and double lines are 1 px.
    QPen lapiz(color == kColorAuto ? QColor(Qt::black) : QColor::fromRgb(color));
    lapiz.setWidth(tipo == TEstiloCelda::Linea::Gruesa ? 2 : 1);
    pintor.setPen(lapiz);
    pintor.drawLine(linea);
    // The second line of a double border sits 2 px inward along haciaDentro: a left border at x
    // gets its twin at x + 2.
    if (tipo == TEstiloCelda::Linea::Doble)
        pintor.drawLine(linea.translated(haciaDentro * 2));
}

} // namespace

void TDelegadoHojaCalc::paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    QStyledItemDelegate::paint(pintor, opcion, indice);
    const auto *modelo = qobject_cast<const TModeloHojaCalc *>(indice.model());
    if (!modelo)
        return;
    const TEstiloCelda &e = modelo->Estilo(indice);
    // QRectF(rect).right() is one past the cell's last pixel. Taking one off puts the right and
    // bottom borders on the cell's own pixels instead of on the next cell.
    const QRectF r = QRectF(opcion.rect).adjusted(0, 0, -1, -1);
    // Saving and restoring the painter keeps the border pens from leaking into the view's later
    // painting.
    pintor->save();
    Linea(*pintor, {r.topLeft(), r.bottomLeft()}, e.bordes[TEstiloCelda::BordeIzquierdo],
          e.colorBordes[TEstiloCelda::BordeIzquierdo], {1, 0});
    Linea(*pintor, {r.topRight(), r.bottomRight()}, e.bordes[TEstiloCelda::BordeDerecho],
          e.colorBordes[TEstiloCelda::BordeDerecho], {-1, 0});
    Linea(*pintor, {r.topLeft(), r.topRight()}, e.bordes[TEstiloCelda::BordeSuperior],
          e.colorBordes[TEstiloCelda::BordeSuperior], {0, 1});
    Linea(*pintor, {r.bottomLeft(), r.bottomRight()}, e.bordes[TEstiloCelda::BordeInferior],
          e.colorBordes[TEstiloCelda::BordeInferior], {0, -1});
    pintor->restore();
}
