/*
 * Makes a horizontal header whose height can follow its wrapped captions. When the automatic
 * option is on, each section's size hint is measured from its caption wrapped to the section's
 * width, and resizing a section asks for the height again. Opciones_Cambiadas adds or removes the
 * word-wrap flag on the default alignment kept from construction, then forces the height to be
 * worked out again.
 */
#include "grids/TCabeceraVista.h"

#include "grids/EstadoVista.h"

#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

TCabeceraVista::TCabeceraVista(const TOpcionesVista *opciones, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), opciones_(opciones), alineacion_(defaultAlignment())
{
    // A narrower column can wrap its caption onto more lines, so the header's height must be
    // measured again.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (opciones_->cabeceraAutomatica)
            Recalcular_Alto();
    });
}

void TCabeceraVista::Opciones_Cambiadas()
{
    // The word-wrap flag travels with the alignment to the style's text drawing.
    setDefaultAlignment(opciones_->cabeceraAutomatica ? alineacion_ | Qt::Alignment::fromInt(Qt::TextWordWrap)
                                                      : alineacion_);
    Recalcular_Alto();
}

// The header's size hint is cached; announcing changed captions drops it.
void TCabeceraVista::Recalcular_Alto()
{
    if (count() > 0)
        headerDataChanged(Qt::Horizontal, 0, count() - 1);
    // geometriesChanged makes the owning view lay out the header again at its new height.
    emit geometriesChanged();
}

QSize TCabeceraVista::sectionSizeFromContents(int logicalIndex) const
{
    QSize tamano = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!opciones_->cabeceraAutomatica || !model())
        return tamano;
    const QString texto = model()->headerData(logicalIndex, orientation()).toString();
    QStyleOptionHeader opcion;
    initStyleOption(&opcion);
    const int margen = style()->pixelMetric(QStyle::PM_HeaderMargin, &opcion, this);
    const int ancho = sectionSize(logicalIndex) - 2 * margen;
    if (texto.isEmpty() || ancho <= 0)
        return tamano;
    // For example, a caption that wraps to two 15-pixel lines with a margin of 3 asks for 36
    // pixels, if that is more than the base hint.
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, ancho, 1 << 20), Qt::TextWordWrap, texto);
    tamano.setHeight(std::max(tamano.height(), r.height() + 2 * margen));
    return tamano;
}
