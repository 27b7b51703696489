/*
 * Lays a copy of a text document out in fixed-height pages on a paged paint device and paints each
 * page with its background, body, header and footer. The constructor sizes the device's page from
 * the RTF page set-up, converts twips to device units, and gives the cloned body the text area as
 * its page size, so the layout itself cuts the pages. Dibujar shows one page by shifting the body
 * up by whole page heights, and Imprimir, Miniatura and the position lookups all rely on that same
 * slicing.
 */
#include "formats/rtf/PaginasDocumento.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include <QtMath>

namespace {
constexpr qreal kMinimo = 1440; // the narrowest text area, in twips

// Returns null for empty HTML, and callers test for that to know whether a header or footer
// exists. Fonts are measured on the device, and with no document margin the content starts exactly
// where it is drawn.
std::unique_ptr<QTextDocument> Documento_Html(const QString &html, QPaintDevice *dispositivo, qreal ancho)
{
    if (html.isEmpty())
        return nullptr;
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(dispositivo);
    doc->setHtml(html);
    doc->setDocumentMargin(0);
    doc->setTextWidth(ancho);
    return doc;
}
}

// Every length here is in device units, converted once in the constructor. ancho and alto are the
// text area, and the device is held by reference, so it must outlive the object.
struct TPaginasDocumento::TPrivado {
    explicit TPrivado(QPagedPaintDevice &d) : dispositivo(d) {}
    QPagedPaintDevice &dispositivo;
    std::unique_ptr<QTextDocument> cuerpo;
    std::unique_ptr<QTextDocument> cabecera;
    std::unique_ptr<QTextDocument> pie;
    QSizeF pagina;         // device units, as the rest
    qreal izquierda = 0;
    qreal derecha = 0;
    qreal arriba = 0;
    qreal ancho = 0;
    qreal alto = 0;
    qreal distanciaCabecera = 0;
    qreal distanciaPie = 0;
    QColor fondo;
    QImage imagenFondo;
};

TPaginasDocumento::TPaginasDocumento(const QTextDocument &doc, const TPropiedadesDocRtf &props,
                                     QPagedPaintDevice &dispositivo)
    : d(new TPrivado(dispositivo))
{
    // The page is at least 2880 twips in each direction, so the clamps below can always leave
    // kMinimo for the text. A landscape page that is given taller than wide is turned.
    QSizeF twips(qMax<qreal>(props.anchoPagina, 2 * kMinimo), qMax<qreal>(props.altoPagina, 2 * kMinimo));
    if (props.horizontal && twips.width() < twips.height())
        twips.transpose();
    // Twips divided by 20 are points. The orientation stays Portrait because the size is already
    // turned, and the device's own margins are zero because this class applies its own.
    dispositivo.setPageLayout(QPageLayout(QPageSize(twips / 20, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF()));
    // The gutter widens the inner (left) margin.
    const qreal izquierda = qBound<qreal>(0, qreal(props.margenIzquierdo) + qMax(0, props.medianil), twips.width() - kMinimo);
    // Each margin is clamped so the text area keeps at least kMinimo: on an 11906-twip page with a
    // 1880-twip left margin, the right margin can be at most 8586.
    const qreal derecha = qBound<qreal>(0, props.margenDerecho, twips.width() - izquierda - kMinimo);
    const qreal arriba = qBound<qreal>(0, props.margenSuperior, twips.height() - kMinimo);
    const qreal abajo = qBound<qreal>(0, props.margenInferior, twips.height() - arriba - kMinimo);

    // Device units per twip. A 72 dpi device gives 0.05, so an 11906-twip page becomes 595.3
    // units; the vertical resolution scales both axes.
    const qreal f = dispositivo.logicalDpiY() / 1440.0;
    d->pagina = twips * f;
    d->izquierda = izquierda * f;
    d->derecha = derecha * f;
    d->arriba = arriba * f;
    d->ancho = (twips.width() - izquierda - derecha) * f;
    d->alto = (twips.height() - arriba - abajo) * f;
    d->distanciaCabecera = props.distanciaCabecera * f;
    d->distanciaPie = props.distanciaPie * f;
    d->fondo = props.fondo;
    d->imagenFondo = QImage::fromData(props.imagenFondo);

    d->cuerpo.reset(doc.clone());
    d->cuerpo->documentLayout()->setPaintDevice(&dispositivo);
    d->cuerpo->setDocumentMargin(0);
    // This page size is what makes pageCount and the slicing in Dibujar line up with pages of
    // exactly the text area.
    d->cuerpo->setPageSize(QSizeF(d->ancho, d->alto));
    d->cabecera = Documento_Html(props.cabeceraHtml, &dispositivo, d->ancho);
    d->pie = Documento_Html(props.pieHtml, &dispositivo, d->ancho);
}

TPaginasDocumento::~TPaginasDocumento() = default;

int TPaginasDocumento::Paginas() const
{
    return d->cuerpo->pageCount();
}

QSizeF TPaginasDocumento::Tamano_Pagina() const
{
    return d->pagina;
}

bool TPaginasDocumento::Lleva_Cabecera(TCabeceraImpresion cabeceras, int pagina)
{
    switch (cabeceras) {
    case TCabeceraImpresion::Nunca: return false;
    case TCabeceraImpresion::TodasPaginas: return true;
    case TCabeceraImpresion::NoPrimera: return pagina > 0;
    case TCabeceraImpresion::SoloPrimera: return pagina == 0;
    }
    return true;
}

void TPaginasDocumento::Dibujar(QPainter &pintor, int pagina, bool espejo, bool cabecera) const
{
    // Page numbers count from 1 on paper: even pages are the odd indexes.
    const qreal izquierda = espejo && pagina % 2 == 1 ? d->derecha : d->izquierda;
    const QRectF hoja(QPointF(0, 0), d->pagina);
    if (d->fondo.isValid())
        pintor.fillRect(hoja, d->fondo);
    if (!d->imagenFondo.isNull())
        pintor.drawImage(hoja, d->imagenFondo);
    pintor.save();
    // Body y of pagina × alto lands on the top margin: for page 2 with alto 700, the content from
    // 1400 to 2100 is drawn downward from arriba.
    pintor.translate(izquierda, d->arriba - pagina * d->alto);
    // The layout draws what touches the clip: a block that starts the next
    // page would go out (clipped, but as text) with this one.
    d->cuerpo->drawContents(&pintor, QRectF(0, pagina * d->alto, d->ancho, d->alto - 0.5));
    pintor.restore();
    if (!cabecera)
        return;
    // The header hangs distanciaCabecera below the sheet's top. The footer's bottom sits
    // distanciaPie above the sheet's bottom. Both start at the page's left text edge.
    if (d->cabecera) {
        pintor.save();
        pintor.translate(izquierda, d->distanciaCabecera);
        d->cabecera->drawContents(&pintor);
        pintor.restore();
    }
    if (d->pie) {
        pintor.save();
        pintor.translate(izquierda, d->pagina.height() - d->distanciaPie - d->pie->size().height());
        d->pie->drawContents(&pintor);
        pintor.restore();
    }
}

int TPaginasDocumento::Pagina_De_Posicion(int posicion) const
{
    // The last page that starts at or before the position.
    int desde = 0, hasta = Paginas() - 1;
    // Page starts rise with the page number, so this is a binary search. The midpoint rounds up so
    // that desde always moves. With no pages hasta is -1 and the result is 0.
    while (desde < hasta) {
        const int medio = (desde + hasta + 1) / 2;
        if (Posicion_Pagina(medio) <= posicion)
            desde = medio;
        else
            hasta = medio - 1;
    }
    return desde;
}

int TPaginasDocumento::Posicion_Pagina(int pagina) const
{
    // The page number is clamped into range, and its first position is the fuzzy hit just inside
    // the page's top-left corner, kept at 0 or above.
    const qreal y = qBound(0, pagina, Paginas() - 1) * d->alto;
    return qMax(0, d->cuerpo->documentLayout()->hitTest(QPointF(1, y + 1), Qt::FuzzyHit));
}

QImage TPaginasDocumento::Miniatura(int pagina, int ancho) const
{
    // For a 595.3-unit page drawn 200 pixels wide, the scale is 0.336 and the image height is
    // ceil(841.9 × 0.336) = 283.
    const qreal escala = qMax(1, ancho) / d->pagina.width();
    QImage imagen(QSize(qMax(1, ancho), qMax(1, qCeil(d->pagina.height() * escala))), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    // Text laid out for the device is drawn at the device's resolution, scaled down.
    const int puntosPorMetro = qRound(d->dispositivo.logicalDpiX() / 0.0254);
    imagen.setDotsPerMeterX(puntosPorMetro);
    imagen.setDotsPerMeterY(puntosPorMetro);
    QPainter pintor(&imagen);
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    pintor.scale(escala, escala);
    Dibujar(pintor, pagina, false, true);
    return imagen;
}

bool TPaginasDocumento::Imprimir(const TOpcionesImpresion &opciones, QString *error) const
{
    QList<int> paginas;
    if (opciones.paginas)
        paginas = *opciones.paginas;
    else
        for (int i = 0; i < Paginas(); ++i)
            paginas << i;
    // When nothing is left, the function returns true without beginning the painter, so the device
    // gets no job.
    paginas.removeIf([this](int p) { return p < 0 || p >= Paginas(); });
    if (paginas.isEmpty())
        return true;
    QPainter pintor;
    if (!pintor.begin(&d->dispositivo)) {
        if (error)
            *error = QStringLiteral("The document cannot be printed");
        return false;
    }
    // Copies repeat the whole list, collated, and at least one copy is made. The device starts on
    // a page, so a new page is added only before each later page.
    bool primera = true;
    for (int copia = 0; copia < qMax(1, opciones.copias); ++copia)
        for (int pagina : paginas) {
            if (!primera)
                d->dispositivo.newPage();
            primera = false;
            Dibujar(pintor, pagina, opciones.espejo, Lleva_Cabecera(opciones.cabeceras, pagina));
        }
    pintor.end();
    return true;
}

std::optional<QList<int>> Lista_Paginas(const QString &texto, int total)
{
    // One page or one range, 1-based. Capping each number at nine digits keeps toInt inside int.
    static const QRegularExpression parte(QStringLiteral("^(\\d{1,9})(?:\\s*-\\s*(\\d{1,9}))?$"));
    QList<int> paginas;
    const QStringList partes = texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (const QString &p : partes) {
        const QRegularExpressionMatch m = parte.match(p.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        const int desde = m.captured(1).toInt();
        const int hasta = m.captured(2).isEmpty() ? desde : m.captured(2).toInt();
        // A zero page or a reversed range rejects the whole text, while pages past total are
        // dropped. With total 5, "2-4; 9" gives 1, 2, 3, and duplicates are kept.
        if (desde < 1 || hasta < desde)
            return std::nullopt;
        for (int i = desde; i <= qMin(hasta, total); ++i)
            paginas << i - 1;
    }
    // Empty text, or text with only separators, is not a list.
    if (partes.isEmpty())
        return std::nullopt;
    return paginas;
}
