#pragma once
// Paints a cell of the sheet grid with its own borders (thin, thick or
// double lines, in their colours) over what the view draws.

#include <QStyledItemDelegate>

class TDelegadoHojaCalc : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};
