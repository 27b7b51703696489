/*
 * Reads pictures from files, byte buffers and clipboard or drag data, shrinks them to a per-module
 * pixel limit, encodes them as JPEG and makes thumbnails. Leer is the shared decoding path: it
 * sets Qt's allocation limit for the read, rejects unreadable formats and oversized declared
 * dimensions, then decodes. Leer_Fichero, Leer_Mime and Jpeg_De_Fichero all feed a device into it,
 * and Jpeg shrinks through Reducir_Imagen before encoding. Failures return a null image or an
 * empty array, with the message placed in the optional error string.
 */
#include "formats/image/ImagenRegistro.h"

#include "core/Opciones.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {

// Decoded pictures are refused above this many megabytes, whatever the
// header claimed (a stream can expand past its declared size).
constexpr int kLimiteMemoriaMb = 512;

// Writes the message only when the caller passed a pointer, and always returns false so a caller
// can return or ignore it in one line.
bool Fallo(QString *error, const QString &mensaje)
{
    if (error)
        *error = mensaje;
    return false;
}

bool Tamano_Aceptable(const QSize &tamano, QString *error)
{
    if (!tamano.isValid())
        return true;  // unknown until decoded; the allocation limit guards it
    // The product is taken in 64 bits so that, for example, 70000 x 70000 cannot overflow int
    // before the comparison.
    if (qint64(tamano.width()) * tamano.height() <= TImagenRegistro::kMaximoPixeles)
        return true;
    return Fallo(error, QStringLiteral("The picture is too large (%1 x %2 pixels)")
                            .arg(tamano.width())
                            .arg(tamano.height()));
}

// Raises Qt's process-wide allocation limit for one read only.
class TLimiteMemoria {
public:
    TLimiteMemoria() { QImageReader::setAllocationLimit(kLimiteMemoriaMb); }
    ~TLimiteMemoria() { QImageReader::setAllocationLimit(anterior_); }
    TLimiteMemoria(const TLimiteMemoria &) = delete;
    TLimiteMemoria &operator=(const TLimiteMemoria &) = delete;

private:
    // A member initializer runs before the constructor body, so this captures the process-wide
    // limit before it is changed, and the destructor puts it back.
    const int anterior_ = QImageReader::allocationLimit();
};

} // namespace

QImage TImagenRegistro::Leer(QIODevice &origen, QString *error)
{
    // Declared first so the limit covers the whole read and is restored on every return path.
    const TLimiteMemoria limite;
    QImageReader lector(&origen);
    lector.setAutoTransform(true);
    if (!lector.canRead()) {
        Fallo(error, QStringLiteral("The file is not a picture or its format is not supported"));
        return {};
    }
    if (!Tamano_Aceptable(lector.size(), error))
        return {};
    QImage imagen = lector.read();
    if (imagen.isNull()) {
        Fallo(error, QStringLiteral("The picture is damaged and cannot be read (%1)").arg(lector.errorString()));
        return {};
    }
    return imagen;
}

QImage TImagenRegistro::Leer_Fichero(const QString &fichero, QString *error)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        Fallo(error, QStringLiteral("Cannot open %1: %2").arg(fichero, f.errorString()));
        return {};
    }
    return Leer(f, error);
}

QImage TImagenRegistro::Leer_Mime(const QMimeData &datos, QString *error)
{
    for (const QString &formato : datos.formats()) {
        if (!formato.startsWith(QLatin1String("image/")))
            continue;
        QByteArray bytes = datos.data(formato);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return Leer(buffer, error);
    }
    for (const QUrl &url : datos.urls()) {
        if (url.isLocalFile())
            return Leer_Fichero(url.toLocalFile(), error);
    }
    // A picture this program copied is already decoded.
    if (datos.hasImage()) {
        const QImage imagen = qvariant_cast<QImage>(datos.imageData());
        if (!imagen.isNull())
            return Tamano_Aceptable(imagen.size(), error) ? imagen : QImage();
    }
    Fallo(error, QStringLiteral("The clipboard holds no picture"));
    return {};
}

int TImagenRegistro::Limite(const TOpciones &opciones, TModulo modulo)
{
    switch (modulo) {
    case TModulo::Miembros:
        // Zero means no reduction; a negative option value is clamped to zero, and modules other
        // than these two always get zero.
        return opciones.ReducirImgMiembros ? qMax(0, qint32(opciones.NumaxPixelsImgMiembros)) : 0;
    case TModulo::Diario:
        return opciones.ReducirImgDiario ? qMax(0, qint32(opciones.NumaxPixelsImgDiario)) : 0;
    case TModulo::Otro:
        break;
    }
    return 0;
}

QImage TImagenRegistro::Reducir_Imagen(int limite, const QImage &imagen)
{
    if (limite <= 0 || (imagen.width() <= limite && imagen.height() <= limite))
        return imagen;
    // Example with limit 800: 1600x1200 gives a ratio of 1.333 and a target of 800x600, while
    // 1200x1600 gives 0.75 and a target of 600x800. Square images take the second branch. qMax
    // keeps a side at 1 pixel for extreme ratios, so 10000x1 becomes 800x1 rather than 800x0.
    const double razon = imagen.height() > 0 ? double(imagen.width()) / imagen.height() : 1.0;
    const QSize destino = imagen.width() > imagen.height()
                              ? QSize(limite, qMax(1, qRound(limite / razon)))
                              : QSize(qMax(1, qRound(limite * razon)), limite);
    return imagen.scaled(destino, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray TImagenRegistro::Jpeg(const QImage &imagen, int limite, int calidad, QString *error)
{
    QImage reducida = Reducir_Imagen(limite, imagen);
    if (reducida.hasAlphaChannel()) {
        // JPEG has no transparency: transparent parts become white, not black.
        QImage fondo(reducida.size(), QImage::Format_RGB32);
        fondo.fill(Qt::white);
        // Copying the resolution keeps the picture's print size in the JPEG.
        fondo.setDotsPerMeterX(reducida.dotsPerMeterX());
        fondo.setDotsPerMeterY(reducida.dotsPerMeterY());
        QPainter(&fondo).drawImage(0, 0, reducida);
        reducida = fondo;
    }
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "jpeg");
    escritor.setQuality(calidad);
    if (!escritor.write(reducida)) {
        Fallo(error, QStringLiteral("The picture cannot be stored as JPEG (%1)").arg(escritor.errorString()));
        return {};
    }
    return datos;
}

// Unlike Leer, an unknown size is refused here, because the target size must be known before
// decoding. The image is decoded directly at the thumbnail size.
QImage TImagenRegistro::Miniatura(const QByteArray &datos, const QSize &caja, QString *error)
{
    QBuffer buffer;
    buffer.setData(datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    const QSize tamano = lector.size();
    if (!lector.canRead() || !tamano.isValid()) {
        Fallo(error, QStringLiteral("The file is not a picture or its format is not supported"));
        return {};
    }
    if (!Tamano_Aceptable(tamano, error))
        return {};
    // Turned a quarter, the stored size is read the other way round.
    const bool girada = lector.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize fuente = girada ? tamano.transposed() : tamano;
    // A picture that already fits the box keeps its size; otherwise it is fitted inside the box
    // keeping its proportions, so 4000x3000 in a 200x200 box becomes 200x150.
    const QSize destino = fuente.boundedTo(caja) == fuente ? fuente : fuente.scaled(caja, Qt::KeepAspectRatio);
    // The scaled size is given in stored orientation. A 4000x3000 image turned a quarter has a
    // source of 3000x4000, a target of 150x200 and is asked for as 200x150. expandedTo keeps each
    // side at least 1 pixel.
    lector.setScaledSize((girada ? destino.transposed() : destino).expandedTo(QSize(1, 1)));
    QImage imagen = lector.read();
    if (imagen.isNull())
        Fallo(error, QStringLiteral("The picture is damaged and cannot be read (%1)").arg(lector.errorString()));
    return imagen;
}

QByteArray TImagenRegistro::Jpeg_De_Fichero(const QString &fichero, int limite, int calidad, QString *error)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        Fallo(error, QStringLiteral("Cannot open %1: %2").arg(fichero, f.errorString()));
        return {};
    }
    const QImage imagen = Leer(f, error);
    if (imagen.isNull())
        return {};
    // A JPEG that needs neither reducing nor turning is kept as it is, without
    // losing quality to a second compression.
    f.seek(0);
    QImageReader original(&f);
    if (original.format() == "jpeg" && original.transformation() == QImageIOHandler::TransformationNone
        && Reducir_Imagen(limite, imagen).size() == imagen.size()) {
        // Reading the format and transformation moves the position again, so it is rewound before
        // the raw bytes are returned.
        f.seek(0);
        return f.readAll();
    }
    return Jpeg(imagen, limite, calidad, error);
}
