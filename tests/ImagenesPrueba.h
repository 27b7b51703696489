#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>

// Pictures the picture tests build: a half red, half transparent one and its encodings.

inline QImage Imagen_Prueba(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    QPainter(&imagen).fillRect(0, 0, ancho / 2, alto, Qt::red);
    return imagen;
}

inline QByteArray Codificar(const QImage &imagen, const char *formato)
{
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, formato);
    return datos;
}
