#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class TVerticalGrid;

// Paints a vertical grid's rows as its options ask: shaded category rows and
// row headers, value text wrapped up to the line limit (the last line ending
// in "…" when cut), grid lines in their colour, and the important rows in
// bold in the highlight colour when the display settings say so.
class TDelegadoVerticalGrid : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDelegadoVerticalGrid(TVerticalGrid *grid);

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;

    // The lines a text takes at a width: at most `maximo` (0 no limit), the
    // last one elided when the text goes on and `puntos` is set.
    static QStringList Lineas(const QString &texto, const QFont &fuente, int ancho, int maximo, bool puntos);

private:
    QFont Fuente(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const;
    int Ancho_Texto(const QModelIndex &indice) const;
    int Maximo_Lineas() const;

    TVerticalGrid *grid_;
};
