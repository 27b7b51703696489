/*
 * Paints a QFrame's background as a gradient of kBandas bands, or as a gradient and its mirror in
 * two halves when FromColorMirror is valid, and then lets QFrame draw its border on top. Each
 * setter stores its value and calls update() to schedule a repaint.
 */
#include "widgets/Shader.h"

#include "widgets/UtilControles.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr quint32 kVersionEmpaquetada = 0x01020101;
}

TShader::TShader(QWidget *parent)
    : QFrame(parent)
{
}

QString TShader::Version() const
{
    // Each byte of the packed constant, highest first, becomes one dot-separated part.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(kVersionEmpaquetada >> 24).arg((kVersionEmpaquetada >> 16) & 0xFF)
        .arg((kVersionEmpaquetada >> 8) & 0xFF).arg(kVersionEmpaquetada & 0xFF);
}

void TShader::setFromColor(const QColor &c) { m_from = c; update(); }
void TShader::setToColor(const QColor &c) { m_to = c; update(); }
void TShader::setFromColorMirror(const QColor &c) { m_fromMirror = c; update(); }
void TShader::setToColorMirror(const QColor &c) { m_toMirror = c; update(); }
void TShader::setSteps(quint16 steps) { m_steps = steps; update(); }
void TShader::setDirection(bool horizontal) { m_direction = horizontal; update(); }

void TShader::Pintar_Area(QPainter &canvas, const QRect &area, const QColor &desde,
                          const QColor &hasta, bool horizontal)
{
    // Band starts are rounded from a fractional size and each band is one pixel thicker than the
    // truncated size, so no gaps appear; the clip keeps the overlap inside area. Width 300: size
    // 2.34375, thickness 3, starts 0, 2, 5.
    const double tam = double(horizontal ? area.width() : area.height()) / kBandas;
    const int grueso = static_cast<int>(std::trunc(tam)) + 1;
    canvas.save();
    canvas.setClipRect(area);
    for (int n = 0; n < kBandas; ++n) {
        const int inicio = Redondear(n * tam);
        const QRect banda = horizontal
            ? QRect(area.left() + inicio, area.top(), grueso, area.height())
            : QRect(area.left(), area.top() + inicio, area.width(), grueso);
        // n stops at 127, so the last band stops short of hasta: a channel going from 0 to 255
        // ends at round(127 × 255 / 128) = 253.
        canvas.fillRect(banda, Color_Intermedio(desde, hasta, n, kBandas));
    }
    canvas.restore();
}

void TShader::paintEvent(QPaintEvent *event)
{
    if (m_from.isValid()) {
        QPainter canvas(this);
        const QRect total = rect();
        if (!m_fromMirror.isValid()) {
            Pintar_Area(canvas, total, m_from, m_to, m_direction);
        } else {
            // Width 201 splits into a first half of 100 pixels and a second of 101.
            QRect primera = total, segunda = total;
            if (m_direction) {
                primera.setWidth(total.width() / 2);
                segunda.setLeft(primera.right() + 1);
            } else {
                primera.setHeight(total.height() / 2);
                segunda.setTop(primera.bottom() + 1);
            }
            Pintar_Area(canvas, primera, m_from, m_to, m_direction);
            Pintar_Area(canvas, segunda, m_fromMirror, m_toMirror, m_direction);
        }
    }
    QFrame::paintEvent(event);  // the bevel
}
