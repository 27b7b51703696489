#pragma once

#include <QStyledItemDelegate>

class TMiniaturasFondo;

// Paints a picture column as its thumbnail, as large as fits in the cell
// with its proportions, centred; the thumbnails are decoded in the background
// and the view repaints when they arrive.
class TDelegadoMiniatura : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TDelegadoMiniatura(QAbstractItemView *vista);

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    // Every item's size (a card wall); invalid: the style's.
    void Poner_Tamano(const QSize &tamano) { tamano_ = tamano; }
    TMiniaturasFondo *Miniaturas() const { return miniaturas_; }
    // Where a picture of size `imagen` is drawn in `caja`.
    static QRect Rect_Ajustado(const QSize &imagen, const QRect &caja);

private:
    TMiniaturasFondo *miniaturas_;
    QSize tamano_;
};
