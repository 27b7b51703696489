/*
 * Turns a picture link into a local path and an image. Ruta_Local_Vinculo accepts plain paths,
 * drive paths and "file:" URLs with no host, and returns nothing for "\\" or "//" shares and for
 * any other URL scheme. Imagen_Vinculada reads that file with its orientation applied; anything
 * unreadable becomes a 96 × 96 placeholder drawn by Imagen_Sustituta.
 */
#include "formats/rtf/ImagenVinculada.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

namespace {
constexpr int kLadoSustituta = 96;
}

QString Ruta_Local_Vinculo(const QString &destino)
{
    const QString d = destino.trimmed();
    if (d.isEmpty() || d.startsWith(QStringLiteral("\\\\")) || d.startsWith(QStringLiteral("//")))
        return {};
    // "C:\…" is a Windows drive, not a URL scheme.
    const bool unidad = d.size() > 2 && d.at(1) == u':' && (d.at(2) == u'\\' || d.at(2) == u'/');
    const QUrl url(d);
    if (!unidad && url.isValid() && !url.scheme().isEmpty())
        return url.isLocalFile() && url.host().isEmpty() ? url.toLocalFile() : QString();
    return d;
}

QImage Imagen_Vinculada(const QString &destino)
{
    const QString ruta = Ruta_Local_Vinculo(destino);
    if (!ruta.isEmpty() && QFileInfo(ruta).isFile()) {
        QImageReader lector(ruta);
        lector.setAutoTransform(true);
        const QImage imagen = lector.read();
        if (!imagen.isNull())
            return imagen;
    }
    return Imagen_Sustituta(QSize(kLadoSustituta, kLadoSustituta));
}

QImage Imagen_Sustituta(QSize tamano)
{
    QImage marco(tamano, QImage::Format_RGB32);
    marco.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter pintor(&marco);
    pintor.setPen(Qt::gray);
    // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the image.
    pintor.drawRect(marco.rect().adjusted(0, 0, -1, -1));
    pintor.drawLine(marco.rect().topLeft(), marco.rect().bottomRight());
    pintor.drawLine(marco.rect().topRight(), marco.rect().bottomLeft());
    return marco;
}
