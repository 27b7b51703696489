#pragma once
// TImagenRegistro: turns a picture from a file, the clipboard or a drop into
// the JPEG data a record's `Imagen` field stores. Only what Qt's image
// plug-ins read is accepted; damaged pictures and pictures whose size would
// exhaust memory are refused with a message before they are decoded.

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;
class QMimeData;
struct TOpciones;

class TImagenRegistro {
public:
    static constexpr int kCalidadJpeg = 25;
    // The largest picture decoded, in pixels (a 10000 x 10000 photograph).
    static constexpr qint64 kMaximoPixeles = 100'000'000;

    // The picture read with its EXIF orientation applied; a null image and
    // `error` set when it cannot be read or is too large.
    static QImage Leer(QIODevice &origen, QString *error);
    static QImage Leer_Fichero(const QString &fichero, QString *error);
    // The picture of a clipboard or drop: raw picture data, else a local file.
    static QImage Leer_Mime(const QMimeData &datos, QString *error);

    enum class TModulo { Miembros, Diario, Otro };
    // The reduction limit of the module's pictures in the settings; 0 when
    // its pictures are not reduced.
    static int Limite(const TOpciones &opciones, TModulo modulo);

    // Neither side above `limite` pixels, proportions kept; 0 reduces nothing.
    static QImage Reducir_Imagen(int limite, const QImage &imagen);
    // JPEG data of the picture reduced to `limite`; empty with `error` set when
    // it cannot be encoded.
    static QByteArray Jpeg(const QImage &imagen, int limite, int calidad, QString *error);
    // The picture scaled to fit `caja`, decoded at that size where the format
    // allows; safe on any thread (it leaves the allocation limit alone).
    static QImage Miniatura(const QByteArray &datos, const QSize &caja, QString *error);
    // The whole path from a file to the field's data.
    static QByteArray Jpeg_De_Fichero(const QString &fichero, int limite, int calidad, QString *error);
};
