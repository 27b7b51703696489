/*
 * Turns a finished report into drawing calls on any paint device. Each page stores its elements in
 * millimetres from the sheet's top-left corner. Dibujar_Pagina multiplies them by a
 * pixels-per-millimetre factor, so one page can be drawn on a preview at any zoom or on a printer.
 * Imprimir gives the device the report's paper with zero margins, opens one painter and draws each
 * page, starting a new device page between pages. Grabar_Pdf runs Imprimir on a PDF writer and
 * rewrites the error text when it fails.
 */
#include "formats/report/Informe.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Line and rectangle pens are this many millimetres wide, scaled per device, so they look equally
// thick at any resolution.
constexpr double kGrosorLineaMm = 0.25;

QRectF Escalar(const QRectF &marco, double pxPorMm)
{
    // Origin and size both scale: a frame at (10, 20) measuring 30×5 mm at 4 px/mm becomes (40,
    // 80) measuring 120×20 px.
    return QRectF(marco.topLeft() * pxPorMm, marco.size() * pxPorMm);
}

// The font with its point size turned into device pixels at this scale.
QFont Fuente_Escalada(const QFont &fuente, double pxPorMm, const QPaintDevice *dispositivo)
{
    QFont escalada(fuente);
    const double dpi = dispositivo ? dispositivo->logicalDpiY() : 72.0;
    // Point size times pxPorMm·25.4/dpi: at 7.56 px/mm on a 96 dpi device (twice 96/25.4), 10 pt
    // becomes about 20 pt. A painter with no device counts as 72 dpi, and the 0.5 floor keeps the
    // size positive at very small zooms.
    escalada.setPointSizeF(qMax(0.5, fuente.pointSizeF() * pxPorMm * 25.4 / dpi));
    return escalada;
}

} // namespace

QSizeF TInforme::Tamano_Pagina() const
{
    return Formato.fullRect(QPageLayout::Millimeter).size();
}

void TInforme::Dibujar_Pagina(QPainter &pintor, int indice, double pxPorMm) const
{
    // An index outside the page list draws nothing.
    if (indice < 0 || indice >= Paginas.size())
        return;
    // The save/restore pair keeps the pen, brush, hints and fonts set here from reaching the
    // caller's painter.
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.setPen(QPen(Qt::black, kGrosorLineaMm * pxPorMm));
    pintor.setBrush(Qt::NoBrush);
    for (const TElementoInforme &e : Paginas[indice].Elementos) {
        const QRectF marco = Escalar(e.Marco, pxPorMm);
        switch (e.Tipo) {
        case TTipoElemento::Texto:
            pintor.setFont(Fuente_Escalada(e.Fuente, pxPorMm, pintor.device()));
            pintor.drawText(marco, e.Alineacion, e.Texto);
            break;
        case TTipoElemento::Linea:
            pintor.drawLine(marco.topLeft(), marco.bottomRight());
            break;
        case TTipoElemento::Rectangulo:
            pintor.drawRect(marco);
            break;
        case TTipoElemento::Imagen:
            pintor.drawImage(marco, e.Imagen);
            break;
        }
    }
    pintor.restore();
}

bool TInforme::Imprimir(QPagedPaintDevice &dispositivo, QString *error) const
{
    if (Paginas.isEmpty()) {
        if (error)
            *error = QStringLiteral("The report has no pages");
        return false;
    }
    // Zero margins put the device origin at the sheet corner, which is where element positions are
    // measured from.
    dispositivo.setPageLayout(QPageLayout(Formato.pageSize(), Formato.orientation(), QMarginsF()));
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) {
        if (error)
            *error = QStringLiteral("The report could not be printed");
        return false;
    }
    // One factor from the horizontal dpi scales both axes.
    const double pxPorMm = dispositivo.logicalDpiX() / 25.4;
    for (int i = 0; i < Paginas.size(); ++i) {
        // A new page only between pages, so the first page is drawn on the device's initial page
        // and no blank sheet comes first.
        if (i > 0)
            dispositivo.newPage();
        Dibujar_Pagina(pintor, i, pxPorMm);
    }
    // Returns what end() reports, so a failure to finish the output counts as a failed print.
    return pintor.end();
}

bool TInforme::Grabar_Pdf(const QString &fichero, QString *error) const
{
    QPdfWriter pdf(fichero);
    pdf.setTitle(Titulo);
    pdf.setCreator(QStringLiteral("KweQuillbook"));
    QString detalle;
    if (Imprimir(pdf, &detalle))
        return true;
    if (error)
        *error = Paginas.isEmpty() ? detalle
                                   : QStringLiteral("The PDF file \"%1\" could not be written").arg(fichero);
    return false;
}
