/*
 * Shows the model's rows as cards in a wrapping, left-to-right icon-mode list. The list uses model
 * column 1, so each card's index names a row, and the delegate asks the view for that row's text
 * lines to size and paint the card.
 */
#include "grids/TVistaTarjetas.h"

#include "grids/ModeloVista.h"
#include "grids/tInfocxGrid.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int AnchoTarjeta = 300;

class TDelegadoTarjeta : public QStyledItemDelegate {
public:
    explicit TDelegadoTarjeta(TVistaTarjetas *vista) : QStyledItemDelegate(vista), vista_(vista) {}

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &index) const override
    {
        const int filas = int(vista_->Filas_Tarjeta(index.row()).size());
        // Width is fixed and height grows with the line count: 4 lines at a 16-pixel font give 4 ×
        // 16 + 8 = 72.
        return {AnchoTarjeta, filas * opcion.fontMetrics.height() + 8};
    }
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override
    {
        const QRect marco = opcion.rect.adjusted(2, 2, -2, -2);
        pintor->save();
        const bool elegida = opcion.state & QStyle::State_Selected;
        pintor->fillRect(marco, opcion.palette.color(elegida ? QPalette::Highlight : QPalette::Base));
        pintor->setPen(opcion.palette.color(QPalette::Mid));
        pintor->drawRect(marco);
        pintor->setPen(opcion.palette.color(elegida ? QPalette::HighlightedText : QPalette::Text));
        const int alto = opcion.fontMetrics.height();
        const QStringList filas = vista_->Filas_Tarjeta(index.row());
        for (int i = 0; i < filas.size(); ++i) {
            QFont fuente = opcion.font;
            // The first line, the row's column 1 value, is the card's bold title.
            fuente.setBold(i == 0);
            pintor->setFont(fuente);
            pintor->drawText(QRect(marco.left() + 4, marco.top() + 2 + i * alto, marco.width() - 8, alto),
                             Qt::AlignLeft | Qt::AlignVCenter, opcion.fontMetrics.elidedText(filas[i], Qt::ElideRight, marco.width() - 8));
        }
        pintor->restore();
    }

private:
    TVistaTarjetas *vista_;
};

} // namespace

TVistaTarjetas::TVistaTarjetas(tInfocxGrid *info, QWidget *parent)
    : QListView(parent), info_(info), modelo_(new ModeloVista(info->Dataset_Vista(), &info->estado, this))
{
    setObjectName(QStringLiteral("cxGridCardView"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSpacing(4);
    setUniformItemSizes(false);
    setModel(modelo_);
    // Column 1 is used because column 0 is the row indicator.
    setModelColumn(1);
    setItemDelegate(new TDelegadoTarjeta(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
}

QStringList TVistaTarjetas::Filas_Tarjeta(int fila) const
{
    QStringList filas;
    for (int col = 1; col < modelo_->columnCount(); ++col) {
        const QVariant dato = modelo_->index(fila, col).data();
        // Date-times get a fixed minute-precision format; other values use their plain text.
        const QString valor = dato.typeId() == QMetaType::QDateTime
                                  ? dato.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                  : dato.toString();
        if (col == 1)
            filas << valor;
        else if (filasVacias || !valor.isEmpty())
            filas << QStringLiteral("%1: %2").arg(modelo_->Columna(col)->titulo, valor);
    }
    return filas;
}
