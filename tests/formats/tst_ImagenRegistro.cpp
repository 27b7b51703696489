/*
 * Tests TImagenRegistro, which reads pictures from files, buffers and clipboard MIME data and
 * applies EXIF orientation. It also reduces pictures to a pixel limit chosen per module,
 * re-encodes them as JPEG and makes thumbnails. Fixtures are built in memory: PNGs from
 * Imagen_Prueba, JPEGs written with a rotation tag, and hand-assembled PNG chunks whose header
 * declares a huge size. Hostile input must give an empty result plus an error text, and only the
 * start of that text is checked.
 */
#include "formats/image/ImagenRegistro.h"

#include "core/Opciones.h"
#include "tests/FicherosPrueba.h"
#include "tests/ImagenesPrueba.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// Encodes through Codificar from the test helpers.
QByteArray Png(const QImage &imagen)
{
    return Codificar(imagen, "PNG");
}

QImage Prueba(int ancho, int alto)
{
    return Imagen_Prueba(ancho, alto);
}

// Writes v big-endian, high byte first, as PNG lengths and CRCs require.
QByteArray Be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

// Builds one PNG chunk: the 4-byte length of the data, then type plus data, then the zlib CRC-32
// of type plus data. With a wrong CRC the reader would reject the chunk before reaching the size
// check.
QByteArray Trozo(const char *tipo, const QByteArray &contenido)
{
    const QByteArray cuerpo = QByteArray(tipo) + contenido;
    return Be32(quint32(contenido.size())) + cuerpo
           + Be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(cuerpo.constData()), uInt(cuerpo.size()))));
}

// A valid PNG whose header declares `ancho` x `alto` pixels of RGBA and whose
// data is a small deflate stream of zero rows (a decompression bomb).
QByteArray Png_Declarado(quint32 ancho, quint32 alto)
{
    // The IHDR body is width and height followed by the five bytes that the function comment
    // describes as 8-bit RGBA.
    const QByteArray ihdr = Be32(ancho) + Be32(alto) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // One MiB of zeros compresses to a few kilobytes, while 100000 × 100000 RGBA would need 4 ×
    // 10^10 bytes once decoded. The reader must reject it from the header alone.
    QByteArray ceros(1 << 20, 0);
    QByteArray comprimido(int(compressBound(uLong(ceros.size()))), 0);
    uLongf largo = uLongf(comprimido.size());
    compress(reinterpret_cast<Bytef *>(comprimido.data()), &largo,
             reinterpret_cast<const Bytef *>(ceros.constData()), uLong(ceros.size()));
    // compress writes the real length into largo, and the buffer is cut to that length so IDAT
    // holds only the stream.
    comprimido.truncate(int(largo));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Trozo("IHDR", ihdr) + Trozo("IDAT", comprimido)
           + Trozo("IEND", {});
}

QImage Desde_Jpeg(const QByteArray &jpeg)
{
    QImage imagen;
    // The JPEG format is forced, so bytes that are not JPEG give a null image.
    imagen.loadFromData(jpeg, "JPEG");
    return imagen;
}

} // namespace

class TestImagenRegistro : public QObject
{
    Q_OBJECT

private slots:
    void png_se_guarda_como_jpeg_reducido_data();
    void png_se_guarda_como_jpeg_reducido();
    void jpeg_sin_reducir_se_guarda_tal_cual();
    void limite_del_modulo();
    void orientacion_exif_aplicada();
    void portapapeles_con_datos_o_fichero();
    void imagen_hostil_rechazada_data();
    void imagen_hostil_rechazada();
    void miniatura_data();
    void miniatura();
};

void TestImagenRegistro::png_se_guarda_como_jpeg_reducido_data()
{
    QTest::addColumn<QSize>("origen");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QSize>("guardado");
    // The longer side is capped, so the shorter side is 2000 × 200 / 3000 = 133.3, cut to 133.
    QTest::newRow("3000 x 2000, limit 200 -> 200 x 133") << QSize(3000, 2000) << 200 << QSize(200, 133);
    QTest::newRow("portrait 100 x 400, limit 200 -> 50 x 200") << QSize(100, 400) << 200 << QSize(50, 200);
    QTest::newRow("within the limit stays") << QSize(120, 80) << 200 << QSize(120, 80);
    // A limit of 0 means no reduction.
    QTest::newRow("no reduction") << QSize(640, 480) << 0 << QSize(640, 480);
}

void TestImagenRegistro::png_se_guarda_como_jpeg_reducido()
{
    QFETCH(QSize, origen);
    QFETCH(int, limite);
    QFETCH(QSize, guardado);
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("foto.png"));
    Escribir(fichero, Png(Prueba(origen.width(), origen.height())));

    QString error;
    // A non-empty result must start with the JPEG start-of-image marker.
    const QByteArray jpeg = TImagenRegistro::Jpeg_De_Fichero(fichero, limite, TImagenRegistro::kCalidadJpeg, &error);
    QVERIFY2(!jpeg.isEmpty(), qPrintable(error));
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    const QImage leida = Desde_Jpeg(jpeg);
    QCOMPARE(leida.size(), guardado);
    // The transparent half becomes white, the red half stays red.
    QVERIFY(qRed(leida.pixel(leida.width() - 1, 0)) > 200 && qGreen(leida.pixel(leida.width() - 1, 0)) > 200);
    QVERIFY(qRed(leida.pixel(0, 0)) > 200 && qGreen(leida.pixel(0, 0)) < 60);
}

void TestImagenRegistro::jpeg_sin_reducir_se_guarda_tal_cual()
{
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("foto.jpg"));
    // The file is saved at quality 95, so any re-encode at quality 25 would change its bytes.
    QVERIFY(Prueba(300, 200).convertToFormat(QImage::Format_RGB32).save(fichero, "JPEG", 95));
    const QByteArray original = Leer(fichero);

    QString error;
    // Within the limit, the JPEG file comes back byte for byte and the quality of 25 is not
    // applied.
    QCOMPARE(TImagenRegistro::Jpeg_De_Fichero(fichero, 500, 25, &error), original);
    const QByteArray reducido = TImagenRegistro::Jpeg_De_Fichero(fichero, 150, 25, &error);
    // Over the limit the picture is re-encoded: 300 × 200 capped at 150 gives 150 × 100.
    QCOMPARE(Desde_Jpeg(reducido).size(), QSize(150, 100));
}

void TestImagenRegistro::limite_del_modulo()
{
    // Value-initialised, so fields not set here start at zero.
    TOpciones opciones{};
    opciones.ReducirImgMiembros = true;
    opciones.NumaxPixelsImgMiembros = 200;
    opciones.ReducirImgDiario = false;
    opciones.NumaxPixelsImgDiario = 300;
    // A module's limit is its pixel count only while its Reducir flag is set. Otherwise, and for
    // Otro or a negative count, the limit is 0.
    QCOMPARE(TImagenRegistro::Limite(opciones, TImagenRegistro::TModulo::Miembros), 200);
    QCOMPARE(TImagenRegistro::Limite(opciones, TImagenRegistro::TModulo::Diario), 0);
    opciones.ReducirImgDiario = true;
    QCOMPARE(TImagenRegistro::Limite(opciones, TImagenRegistro::TModulo::Diario), 300);
    QCOMPARE(TImagenRegistro::Limite(opciones, TImagenRegistro::TModulo::Otro), 0);
    opciones.NumaxPixelsImgMiembros = -5;
    QCOMPARE(TImagenRegistro::Limite(opciones, TImagenRegistro::TModulo::Miembros), 0);
}

void TestImagenRegistro::orientacion_exif_aplicada()
{
    // A 4 x 2 JPEG tagged "rotate 90 clockwise" (orientation 6) reads as 2 x 4.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "jpeg");
    // The writer stores the quarter turn as orientation metadata, while the stored pixels stay 40
    // × 20.
    escritor.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(escritor.write(Prueba(40, 20).convertToFormat(QImage::Format_RGB32)));
    buffer.close();
    // The buffer is reopened read-only so that Leer starts at the first byte just written.
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const QImage imagen = TImagenRegistro::Leer(buffer, &error);
    QVERIFY2(!imagen.isNull(), qPrintable(error));
    // The 40 × 20 stored picture reads as 20 × 40, which shows the tag was applied.
    QCOMPARE(imagen.size(), QSize(20, 40));
}

void TestImagenRegistro::portapapeles_con_datos_o_fichero()
{
    QString error;
    QMimeData datos;
    // Leer_Mime is checked in turn with raw image/png bytes, a dropped local file URL, Qt image
    // data and plain text.
    datos.setData(QStringLiteral("image/png"), Png(Prueba(30, 10)));
    QCOMPARE(TImagenRegistro::Leer_Mime(datos, &error).size(), QSize(30, 10));

    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("arrastrada.png"));
    QVERIFY(Prueba(12, 34).save(fichero));
    QMimeData soltado;
    soltado.setUrls({QUrl::fromLocalFile(fichero)});
    QCOMPARE(TImagenRegistro::Leer_Mime(soltado, &error).size(), QSize(12, 34));

    QMimeData copiada;
    copiada.setImageData(Prueba(5, 6));
    QCOMPARE(TImagenRegistro::Leer_Mime(copiada, &error).size(), QSize(5, 6));

    QMimeData texto;
    texto.setText(QStringLiteral("hola"));
    // Text alone gives a null image and the clipboard message.
    QVERIFY(TImagenRegistro::Leer_Mime(texto, &error).isNull());
    QCOMPARE(error, QStringLiteral("The clipboard holds no picture"));
}

void TestImagenRegistro::imagen_hostil_rechazada_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("mensaje");
    const QByteArray png = Png(Prueba(200, 200));
    QByteArray azar(4096, 0);
    // The fixed seed 14 makes the random bytes the same on every run.
    QRandomGenerator generador(14);
    for (char &c : azar)
        c = char(generador.bounded(256));
    // Half a PNG keeps its signature and header, so it is recognised but fails to decode.
    QTest::newRow("truncated PNG") << png.left(png.size() / 2)
                                   << QStringLiteral("The picture is damaged and cannot be read");
    QTest::newRow("header of 100000 x 100000") << Png_Declarado(100000, 100000)
                                               << QStringLiteral("The picture is too large (100000 x 100000 pixels)");
    QTest::newRow("random bytes") << azar
                                  << QStringLiteral("The file is not a picture or its format is not supported");
    QTest::newRow("empty") << QByteArray()
                           << QStringLiteral("The file is not a picture or its format is not supported");
}

void TestImagenRegistro::imagen_hostil_rechazada()
{
    QFETCH(QByteArray, datos);
    QFETCH(QString, mensaje);
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("hostil.png"));
    // The file is named .png whatever its contents, so detection cannot rest on the extension.
    Escribir(fichero, datos);
    QString error;
    QVERIFY(TImagenRegistro::Jpeg_De_Fichero(fichero, 0, 25, &error).isEmpty());
    // startsWith leaves room for extra detail after the fixed message.
    QVERIFY2(error.startsWith(mensaje), qPrintable(error));
}

// A JPEG of 40 x 20 pixels stored turned a quarter (it reads as 20 x 40).
QByteArray Jpeg_Girado()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "jpeg");
    escritor.setTransformation(QImageIOHandler::TransformationRotate90);
    escritor.write(Prueba(40, 20).convertToFormat(QImage::Format_RGB32));
    return jpeg;
}

void TestImagenRegistro::miniatura_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QSize>("caja");
    QTest::addColumn<QSize>("esperado");
    QTest::addColumn<QString>("mensaje");
    // The box keeps the aspect ratio, so 3000 × 1500 into 96 × 96 gives 96 × 48. A smaller picture
    // is not enlarged.
    QTest::newRow("wide PNG into 96") << Png(Prueba(3000, 1500)) << QSize(96, 96) << QSize(96, 48) << QString();
    QTest::newRow("small one not enlarged") << Png(Prueba(40, 80)) << QSize(96, 96) << QSize(40, 80) << QString();
    // The turned JPEG reads as 20 × 40 and fits a 10 × 10 box as 5 × 10, so orientation is applied
    // before fitting.
    QTest::newRow("turned JPEG") << Jpeg_Girado() << QSize(10, 10) << QSize(5, 10) << QString();
    // A failure gives a null image, whose size is 0 × 0, plus the error text. A success leaves the
    // error empty.
    QTest::newRow("header of 100000 x 100000") << Png_Declarado(100000, 100000) << QSize(96, 96) << QSize(0, 0)
                                               << QStringLiteral("The picture is too large (100000 x 100000 pixels)");
    QTest::newRow("no picture") << QByteArray("text") << QSize(96, 96) << QSize(0, 0)
                                << QStringLiteral("The file is not a picture or its format is not supported");
}

void TestImagenRegistro::miniatura()
{
    QFETCH(QByteArray, datos);
    QFETCH(QSize, caja);
    QFETCH(QSize, esperado);
    QFETCH(QString, mensaje);
    QString error;
    const QImage imagen = TImagenRegistro::Miniatura(datos, caja, &error);
    QCOMPARE(imagen.size(), esperado);
    QCOMPARE(error, mensaje);
}

QTEST_GUILESS_MAIN(TestImagenRegistro)
#include "tst_ImagenRegistro.moc"
