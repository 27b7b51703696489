/*
 * Paints the sample pictures in code and returns them as JPEG bytes. Each picture is drawn onto a
 * fixed-size RGB image with antialiasing and then handed to one shared encoder. The seed is the
 * only input: it picks hues, skin and hair tones, the sun's place and the hills' shape, so
 * different seeds give different pictures from the same drawing steps.
 */
#include "datagen/ImagenesMuestra.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ImagenesMuestra {

namespace {

// Encodes at JPEG quality 85 into a buffer that writes straight into the returned array, so
// nothing touches the disk.
QByteArray Jpeg(const QImage &imagen)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG", 85);
    return bytes;
}

// Each step of the seed turns the hue by 67 degrees around the circle: seed 1 gives 67, seed 2
// gives 134, seed 6 gives 402 % 360 = 42.
QColor Tono(int semilla, int saturacion, int valor)
{
    return QColor::fromHsv((semilla * 67) % 360, saturacion, valor);
}

} // namespace

QByteArray Retrato(int semilla)
{
    QImage imagen(240, 300, QImage::Format_RGB32);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fondo(0, 0, 0, 300);
    fondo.setColorAt(0, Tono(semilla, 60, 240));
    fondo.setColorAt(1, Tono(semilla, 120, 170));
    p.fillRect(imagen.rect(), fondo);

    // Skin keeps hue 25 and lets the seed vary saturation over 90..169 and value over 141..230;
    // seed 2 gives saturation 90 + 46 = 136 and value 230 - 62 = 168.
    const QColor piel = QColor::fromHsv(25, 90 + (semilla * 23) % 80, 230 - (semilla * 31) % 90);
    p.setPen(Qt::NoPen);
    p.setBrush(Tono(semilla + 3, 150, 120)); // shoulders
    p.drawEllipse(QRectF(30, 200, 180, 180));
    p.setBrush(piel);
    p.drawRect(QRectF(100, 170, 40, 40)); // neck
    // Shoulders, neck, then head: each shape covers the top of the one before, so the head hides
    // the neck's upper edge.
    p.drawEllipse(QRectF(70, 70, 100, 125));
    p.setBrush(QColor::fromHsv(30, 120, 40 + (semilla * 41) % 150)); // hair
    QPainterPath pelo;
    pelo.moveTo(66, 120);
    pelo.cubicTo(60, 40, 180, 40, 174, 120);
    // Two cubic curves, the upper one out and the lower one back, close a crescent cap over the
    // top of the head.
    pelo.cubicTo(160, 80, 80, 80, 66, 120);
    p.drawPath(pelo);
    p.setBrush(QColor(40, 40, 50)); // eyes
    p.drawEllipse(QRectF(95, 120, 10, 8));
    p.drawEllipse(QRectF(135, 120, 10, 8));
    p.setPen(QPen(QColor(150, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree: the arc starts at 200° and sweeps 140°, which keeps
    // only the lower part of the ellipse.
    p.drawArc(QRectF(100, 140, 40, 25), 200 * 16, 140 * 16); // smile
    p.end();
    return Jpeg(imagen);
}

QByteArray Paisaje(int semilla)
{
    QImage imagen(640, 420, QImage::Format_RGB32);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient cielo(0, 0, 0, 260);
    cielo.setColorAt(0, QColor(70, 130, 200));
    // The horizon's green falls by 20 per seed: seed 0 gives 200, seed 2 gives 160.
    cielo.setColorAt(1, QColor(250, 200 - semilla * 20, 150));
    p.fillRect(imagen.rect(), cielo);

    // The sun moves 120 px left per seed (centre x 460 for seed 0, 340 for seed 1). Its gradient
    // fades to full transparency at radius 60, which gives the disc a soft edge.
    QRadialGradient sol(QPointF(460 - semilla * 120, 120), 60);
    sol.setColorAt(0, QColor(255, 250, 200));
    sol.setColorAt(1, QColor(255, 200, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sol);
    p.drawEllipse(QPointF(460 - semilla * 120, 120), 60, 60);

    for (int capa = 0; capa < 3; ++capa) { // hills, back to front
        QPainterPath colina;
        const int base = 230 + capa * 50;
        colina.moveTo(0, 420);
        colina.lineTo(0, base);
        for (int x = 0; x <= 640; x += 160)
            colina.quadTo(x + 80, base - 60 + ((x / 160 + capa + semilla) % 3) * 30, x + 160, base);
        colina.lineTo(640, 420);
        // Nearer layers get more saturation and less value (160, 125, 90), so the front hills look
        // darker.
        p.setBrush(QColor::fromHsv(100 + capa * 10, 120 + capa * 30, 160 - capa * 35));
        p.drawPath(colina);
    }
    p.end();
    return Jpeg(imagen);
}

} // namespace ImagenesMuestra
