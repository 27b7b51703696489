/*
 * Draws a horizontal or vertical ruler beside a QTextEdit, in inches or centimetres. Page size and
 * margins arrive in twips through Poner_Pagina and become pixels through the screen's logical dpi
 * and the zoom percentage. The ruler's 0 is found from the text viewport's screen position, plus
 * the document margin, less the scroll offset. It repaints whenever the text scrolls or the caret
 * moves. The horizontal ruler also marks the current paragraph's indents.
 */
#include "documents/ReglaDocRtf.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <cmath>

namespace {

constexpr int kGrosor = 22;
constexpr qreal kTwipsPulgada = 1440;
constexpr qreal kTwipsCentimetro = 566.929;


}  // namespace

TReglaDocRtf::TReglaDocRtf(Qt::Orientation orientacion, QTextEdit *texto, QWidget *owner)
    : QWidget(owner), orientacion_(orientacion), texto_(texto)
{
    setObjectName(orientacion == Qt::Horizontal ? QStringLiteral("WPRulerHorz") : QStringLiteral("WPRulerVert"));
    if (orientacion == Qt::Horizontal)
        setFixedHeight(kGrosor);
    else
        setFixedWidth(kGrosor);
    // Scrolling moves the origin and a caret move may change the paragraph whose indents are
    // shown, so each one repaints the ruler.
    const auto repintar = [this] { update(); };
    connect(texto_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repintar);
    connect(texto_->verticalScrollBar(), &QScrollBar::valueChanged, this, repintar);
    connect(texto_, &QTextEdit::cursorPositionChanged, this, repintar);
}

void TReglaDocRtf::Poner_Pagina(int ancho, int alto, int margenIzquierdo, int margenDerecho, int margenSuperior,
                                int margenInferior)
{
    // The page size is kept at least 1 twip.
    ancho_ = qMax(1, ancho);
    alto_ = qMax(1, alto);
    izquierdo_ = margenIzquierdo;
    derecho_ = margenDerecho;
    superior_ = margenSuperior;
    inferior_ = margenInferior;
    update();
}

void TReglaDocRtf::Poner_Zoom(int zoom)
{
    // A zoom below 1 percent is raised to 1, which keeps Pixeles positive.
    zoom_ = qMax(1, zoom);
    update();
}

void TReglaDocRtf::Poner_Centimetros(bool centimetros)
{
    centimetros_ = centimetros;
    update();
}

QSize TReglaDocRtf::sizeHint() const
{
    return orientacion_ == Qt::Horizontal ? QSize(200, kGrosor) : QSize(kGrosor, 200);
}

QPoint TReglaDocRtf::Origen_Texto() const
{
    // The ruler is the text's sibling: map through the screen.
    return mapFromGlobal(texto_->viewport()->mapToGlobal(QPoint(0, 0)));
}

qreal TReglaDocRtf::Pixeles(qreal twips) const
{
    // At 96 dpi and 100% zoom, 1440 twips give 96 pixels; at 150% they give 144.
    return twips * logicalDpiX() * zoom_ / 100.0 / kTwipsPulgada;
}

QList<std::pair<int, bool>> TReglaDocRtf::Marcas(int hastaTwips) const
{
    // Quarter inches, or half centimetres.
    const qreal unidad = centimetros_ ? kTwipsCentimetro : kTwipsPulgada;
    const int partes = centimetros_ ? 2 : 4;
    QList<std::pair<int, bool>> marcas;
    // Tick i lies at i·unidad/partes twips, and every partes-th tick is a whole unit. In inches up
    // to 3000 twips, ticks fall at 0, 360, 720 … 2880, and the whole ones at 0, 1440 and 2880.
    for (int i = 0; i * unidad / partes <= hastaTwips; ++i)
        marcas.append({qRound(i * unidad / partes), i % partes == 0});
    return marcas;
}

void TReglaDocRtf::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    p.setPen(palette().color(QPalette::Text));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    if (orientacion_ == Qt::Horizontal)
        Pintar_Horizontal(p);
    else
        Pintar_Vertical(p);
}

void TReglaDocRtf::Pintar_Horizontal(QPainter &p)
{
    // The ruler's 0 is the left margin, where the text starts in the viewport.
    const qreal origen = Origen_Texto().x() + texto_->document()->documentMargin()
                         - texto_->horizontalScrollBar()->value();
    // The light strip spans the text width between the margins and is never negative.
    const int textoTwips = qMax(0, ancho_ - izquierdo_ - derecho_);
    p.fillRect(QRectF(origen, 2, Pixeles(textoTwips), height() - 4), palette().color(QPalette::Base));
    const qreal unidad = centimetros_ ? kTwipsCentimetro : kTwipsPulgada;
    for (const auto &[twips, entera] : Marcas(textoTwips)) {
        const qreal x = origen + Pixeles(twips);
        p.drawLine(QPointF(x, height() - (entera ? 8 : 4)), QPointF(x, height() - 2));
        if (entera && twips > 0)
            p.drawText(QRectF(x - 10, 1, 20, 10), Qt::AlignCenter, QString::number(qRound(twips / unidad)));
    }
    // Indents of the current paragraph: left (with the first line) and right.
    const QTextBlockFormat b = texto_->textCursor().blockFormat();
    // The paragraph's margins and indent are already in document pixels, so they are scaled only
    // by zoom and not converted from twips.
    const qreal izquierda = b.leftMargin() + b.indent() * texto_->document()->indentWidth();
    const qreal zoom = zoom_ / 100.0;
    const auto triangulo = [&](qreal x, bool arriba) {
        const qreal y = arriba ? 2 : height() - 2;
        const qreal d = arriba ? 5 : -5;
        p.drawPolygon(QPolygonF{QPointF(x - 4, y), QPointF(x + 4, y), QPointF(x, y + d)});
    };
    p.setBrush(palette().color(QPalette::Highlight));
    // textIndent moves only the first line, so it affects just the top marker; a negative value
    // puts that marker left of the lower one.
    triangulo(origen + (izquierda + b.textIndent()) * zoom, true);
    triangulo(origen + izquierda * zoom, false);
    // The right indent is measured back from the end of the text width.
    triangulo(origen + Pixeles(textoTwips) - b.rightMargin() * zoom, false);
}

void TReglaDocRtf::Pintar_Vertical(QPainter &p)
{
    // Each page's text height starts again at 0 as the text scrolls.
    const int textoTwips = qMax(567, alto_ - superior_ - inferior_);
    const qreal alto = Pixeles(textoTwips);
    qreal inicio = Origen_Texto().y() + texto_->document()->documentMargin()
                   - texto_->verticalScrollBar()->value();
    // Pages scrolled far above are skipped in whole steps, leaving the start within one page above
    // the ruler. With a page height of 500 and a start of -1700, three pages are added, giving
    // -200.
    if (inicio < -alto)
        inicio += std::floor(-inicio / alto) * alto;
    const qreal unidad = centimetros_ ? kTwipsCentimetro : kTwipsPulgada;
    const auto marcas = Marcas(textoTwips);
    // Each page band restarts its ticks at 0, and bands are drawn until the ruler's bottom edge.
    for (qreal pagina = inicio; pagina < height(); pagina += alto) {
        p.fillRect(QRectF(2, pagina, width() - 4, alto - 1), palette().color(QPalette::Base));
        for (const auto &[twips, entera] : marcas) {
            const qreal y = pagina + Pixeles(twips);
            p.drawLine(QPointF(width() - (entera ? 8 : 4), y), QPointF(width() - 2, y));
            if (entera && twips > 0)
                p.drawText(QRectF(1, y - 5, 12, 10), Qt::AlignCenter, QString::number(qRound(twips / unidad)));
        }
    }
}
