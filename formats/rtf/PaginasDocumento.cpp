#include "formats/rtf/PaginasDocumento.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

namespace {
constexpr qreal kMinimo = 1440; // the narrowest text area, in twips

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

struct TPaginasDocumento::TPrivado {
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
};

TPaginasDocumento::TPaginasDocumento(const QTextDocument &doc, const TPropiedadesDocRtf &props,
                                     QPagedPaintDevice &dispositivo)
    : d(new TPrivado{dispositivo, {}, {}, {}, {}})
{
    QSizeF twips(qMax<qreal>(props.anchoPagina, 2 * kMinimo), qMax<qreal>(props.altoPagina, 2 * kMinimo));
    if (props.horizontal && twips.width() < twips.height())
        twips.transpose();
    dispositivo.setPageLayout(QPageLayout(QPageSize(twips / 20, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF()));
    const qreal izquierda = qBound<qreal>(0, props.margenIzquierdo, twips.width() - kMinimo);
    const qreal derecha = qBound<qreal>(0, props.margenDerecho, twips.width() - izquierda - kMinimo);
    const qreal arriba = qBound<qreal>(0, props.margenSuperior, twips.height() - kMinimo);
    const qreal abajo = qBound<qreal>(0, props.margenInferior, twips.height() - arriba - kMinimo);

    const qreal f = dispositivo.logicalDpiY() / 1440.0;
    d->pagina = twips * f;
    d->izquierda = izquierda * f;
    d->derecha = derecha * f;
    d->arriba = arriba * f;
    d->ancho = (twips.width() - izquierda - derecha) * f;
    d->alto = (twips.height() - arriba - abajo) * f;
    d->distanciaCabecera = props.distanciaCabecera * f;
    d->distanciaPie = props.distanciaPie * f;

    d->cuerpo.reset(doc.clone());
    d->cuerpo->documentLayout()->setPaintDevice(&dispositivo);
    d->cuerpo->setDocumentMargin(0);
    d->cuerpo->setPageSize(QSizeF(d->ancho, d->alto));
    d->cabecera = Documento_Html(props.cabeceraHtml, &dispositivo, d->ancho);
    d->pie = Documento_Html(props.pieHtml, &dispositivo, d->ancho);
}

TPaginasDocumento::~TPaginasDocumento() = default;

int TPaginasDocumento::Paginas() const
{
    return d->cuerpo->pageCount();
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
    pintor.save();
    pintor.translate(izquierda, d->arriba - pagina * d->alto);
    // The layout draws what touches the clip: a block that starts the next
    // page would go out (clipped, but as text) with this one.
    d->cuerpo->drawContents(&pintor, QRectF(0, pagina * d->alto, d->ancho, d->alto - 0.5));
    pintor.restore();
    if (!cabecera)
        return;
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

bool TPaginasDocumento::Imprimir(const TOpcionesImpresion &opciones, QString *error) const
{
    QList<int> paginas;
    if (opciones.paginas)
        paginas = *opciones.paginas;
    else
        for (int i = 0; i < Paginas(); ++i)
            paginas << i;
    paginas.removeIf([this](int p) { return p < 0 || p >= Paginas(); });
    if (paginas.isEmpty())
        return true;
    QPainter pintor;
    if (!pintor.begin(&d->dispositivo)) {
        if (error)
            *error = QStringLiteral("The document cannot be printed");
        return false;
    }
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
    static const QRegularExpression parte(QStringLiteral("^(\\d{1,9})(?:\\s*-\\s*(\\d{1,9}))?$"));
    QList<int> paginas;
    const QStringList partes = texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (const QString &p : partes) {
        const QRegularExpressionMatch m = parte.match(p.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        const int desde = m.captured(1).toInt();
        const int hasta = m.captured(2).isEmpty() ? desde : m.captured(2).toInt();
        if (desde < 1 || hasta < desde)
            return std::nullopt;
        for (int i = desde; i <= qMin(hasta, total); ++i)
            paginas << i - 1;
    }
    if (partes.isEmpty())
        return std::nullopt;
    return paginas;
}
