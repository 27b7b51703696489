#include "formats/rtf/PdfDocumento.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <memory>

namespace {
constexpr qreal kMinimo = 72; // the narrowest text area, in points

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

bool Escribir_Pdf(const QString &ruta, const QTextDocument &doc, const TPropiedadesDocRtf &props, QString *error)
{
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(ruta, archivo.errorString());
        return false;
    }
    {
        // Points throughout: the layout, the margins and the painter.
        QPdfWriter pdf(&archivo);
        pdf.setResolution(72);
        QSizeF pagina(qMax(props.anchoPagina / 20.0, 2 * kMinimo), qMax(props.altoPagina / 20.0, 2 * kMinimo));
        if (props.horizontal && pagina.width() < pagina.height())
            pagina.transpose();
        pdf.setPageLayout(QPageLayout(QPageSize(pagina, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        const qreal izquierda = qBound(0.0, props.margenIzquierdo / 20.0, pagina.width() - kMinimo);
        const qreal arriba = qBound(0.0, props.margenSuperior / 20.0, pagina.height() - kMinimo);
        const qreal ancho = qMax(kMinimo, pagina.width() - izquierda - props.margenDerecho / 20.0);
        const qreal alto = qMax(kMinimo, pagina.height() - arriba - props.margenInferior / 20.0);

        std::unique_ptr<QTextDocument> copia(doc.clone());
        copia->documentLayout()->setPaintDevice(&pdf);
        copia->setDocumentMargin(0);
        copia->setPageSize(QSizeF(ancho, alto));
        const auto cabecera = Documento_Html(props.cabeceraHtml, &pdf, ancho);
        const auto pie = Documento_Html(props.pieHtml, &pdf, ancho);

        QPainter pintor;
        if (!pintor.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("Cannot write %1").arg(ruta);
            return false;
        }
        const int paginas = copia->pageCount();
        for (int i = 0; i < paginas; ++i) {
            if (i > 0)
                pdf.newPage();
            pintor.save();
            pintor.translate(izquierda, arriba - i * alto);
            copia->drawContents(&pintor, QRectF(0, i * alto, ancho, alto));
            pintor.restore();
            if (cabecera) {
                pintor.save();
                pintor.translate(izquierda, props.distanciaCabecera / 20.0);
                cabecera->drawContents(&pintor);
                pintor.restore();
            }
            if (pie) {
                pintor.save();
                pintor.translate(izquierda, pagina.height() - props.distanciaPie / 20.0 - pie->size().height());
                pie->drawContents(&pintor);
                pintor.restore();
            }
        }
        pintor.end();
    }
    if (!archivo.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(ruta, archivo.errorString());
        return false;
    }
    if (error)
        error->clear();
    return true;
}
