/*
 * Draws picture cells as thumbnails, scaled to fit and centred, using images that the
 * TMiniaturasFondo it owns supplies for the cell's size. paint first draws the style's item
 * background and then draws the image only when the helper returns a non-null one. When the helper
 * emits Lista, the view's viewport repaints, so paint runs again and asks once more.
 */
#include "modules/DelegadoMiniatura.h"

#include "modules/MiniaturasFondo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

TDelegadoMiniatura::TDelegadoMiniatura(QAbstractItemView *vista)
    : QStyledItemDelegate(vista), miniaturas_(new TMiniaturasFondo(this))
{
    // qOverload picks the update() that takes no arguments, which repaints the whole viewport.
    connect(miniaturas_, &TMiniaturasFondo::Lista, vista->viewport(), qOverload<>(&QWidget::update));
}

void TDelegadoMiniatura::paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    QStyleOptionViewItem fondo = opcion;
    initStyleOption(&fondo, indice);
    const QStyle *estilo = opcion.widget ? opcion.widget->style() : QApplication::style();
    estilo->drawPrimitive(QStyle::PE_PanelItemViewItem, &fondo, pintor, opcion.widget);
    // A one-pixel inset on every side keeps the picture off the cell's border.
    const QRect caja = opcion.rect.adjusted(1, 1, -1, -1);
    const QImage imagen = miniaturas_->Miniatura(indice.data(Qt::EditRole).toByteArray(), caja.size());
    if (!imagen.isNull())
        pintor->drawImage(Rect_Ajustado(imagen.size(), caja), imagen);
}

QRect TDelegadoMiniatura::Rect_Ajustado(const QSize &imagen, const QRect &caja)
{
    // Example: a 400x200 picture in the box (0,0,100,100) scales to 100x50, and moveCenter places
    // it at y 25 to 74.
    QRect r(QPoint(), imagen.scaled(caja.size(), Qt::KeepAspectRatio));
    r.moveCenter(caja.center());
    return r;
}

QSize TDelegadoMiniatura::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // Uses the fixed size once Poner_Tamano gave a valid one, otherwise the base class's hint.
    return tamano_.isValid() ? tamano_ : QStyledItemDelegate::sizeHint(opcion, indice);
}
