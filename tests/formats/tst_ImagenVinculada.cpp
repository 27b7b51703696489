/*
 * Tests linked pictures in RTF. Ruta_Local_Vinculo maps a link target to a local path, and
 * Leer_Rtf and Escribir_Rtf carry INCLUDEPICTURE fields as images tagged with the original target.
 * Only a link that names a readable local file shows its pixels, and every other target shows a
 * placeholder. Writing emits the link and the size rather than the picture's bytes.
 */
#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/ImagenVinculada.h"
#include "formats/rtf/LectorRtf.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

class tst_ImagenVinculada : public QObject {
    Q_OBJECT

private slots:
    void ruta_local_data();
    void ruta_local();
    void leer_y_escribir_data();
    void leer_y_escribir();

private:
    // The directory lives as long as the test object, so the PNG written in leer_y_escribir_data
    // is still there when each row runs.
    QTemporaryDir tmp_;
};

void tst_ImagenVinculada::ruta_local_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("ruta");
    // Absolute and drive paths pass through unchanged. File URLs without a host are decoded to a
    // path, space included. Anything with a host, a network share or blank text gives an empty
    // path.
    QTest::newRow("absolute path") << "/tmp/a.png" << "/tmp/a.png";
    QTest::newRow("windows drive") << "C:\\fotos\\a.png" << "C:\\fotos\\a.png";
    QTest::newRow("file url") << "file:///tmp/a b.png" << "/tmp/a b.png";
    QTest::newRow("file url on a host") << "file://servidor/a.png" << "";
    QTest::newRow("web address") << "http://example.org/a.png" << "";
    QTest::newRow("ftp address") << "ftp://example.org/a.png" << "";
    QTest::newRow("UNC share") << "\\\\servidor\\fotos\\a.png" << "";
    QTest::newRow("network path") << "//servidor/fotos/a.png" << "";
    QTest::newRow("empty") << "  " << "";
}

void tst_ImagenVinculada::ruta_local()
{
    QFETCH(QString, destino);
    QFETCH(QString, ruta);
    QCOMPARE(Ruta_Local_Vinculo(destino), ruta);
}

// INCLUDEPICTURE fields: the file when it is here, a placeholder otherwise;
// written back as the same link, with no copy of the picture.
void tst_ImagenVinculada::leer_y_escribir_data()
{
    QImage imagen(40, 20, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    const QString png = tmp_.filePath(QStringLiteral("foto.png"));
    QVERIFY(imagen.save(png));
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QSizeF>("tamano"); // points
    QTest::addColumn<bool>("sustituta");
    // 40 × 20 pixels come out as 30 × 15 points, 0.75 point per pixel. Placeholders are 72 × 72.
    QTest::newRow("local file") << png << QSizeF(30, 15) << false;
    QTest::newRow("file url") << QUrl::fromLocalFile(png).toString() << QSizeF(30, 15) << false;
    QTest::newRow("missing file") << tmp_.filePath(QStringLiteral("no.png")) << QSizeF(72, 72) << true;
    // The directory exists but is not a picture.
    QTest::newRow("not a picture") << tmp_.path() << QSizeF(72, 72) << true;
    // A loopback address on port 9 means that even a fetch attempt would reach nothing.
    QTest::newRow("web address, never fetched") << "http://127.0.0.1:9/foto.png" << QSizeF(72, 72) << true;
    QTest::newRow("windows path") << "C:\\Mis fotos\\foto.jpg" << QSizeF(72, 72) << true;
}

void tst_ImagenVinculada::leer_y_escribir()
{
    QFETCH(QString, destino);
    QFETCH(QSizeF, tamano);
    QFETCH(bool, sustituta);
    QString campo = destino;
    // Each backslash becomes four: one doubling for the field's quoted string and one for RTF's
    // own escaping.
    campo.replace(u'\\', QStringLiteral("\\\\\\\\"));
    // The fldrslt holds a tiny embedded picture, and the link must take precedence over it.
    const QByteArray rtf = "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"" + campo.toUtf8()
        + "\" \\\\d}{\\fldrslt {\\pict\\pngblip 89504e47}}}b}";
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(rtf, doc, props));
    // The image is one object replacement character between a and b.
    QCOMPARE(doc.toPlainText(), QStringLiteral("a\uFFFCb"));
    QTextFragment imagen;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            imagen = it.fragment();
    }
    QVERIFY(imagen.isValid());
    const QTextImageFormat f = imagen.charFormat().toImageFormat();
    // PropVinculoImagen keeps the target exactly as it was written in the field.
    QCOMPARE(f.stringProperty(PropVinculoImagen), destino);
    QCOMPARE(QSizeF(f.width(), f.height()), tamano);
    const QImage mostrada = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    // A green pixel in the middle of the second row means the real file is shown. A placeholder
    // must not be green there.
    QCOMPARE(mostrada.pixelColor(mostrada.width() / 2, 1) == QColor(Qt::green), !sustituta);

    const QByteArray escrito = Escribir_Rtf(doc, props);
    // The link with its size, and no copy of the picture's bytes.
    QVERIFY2(!escrito.contains("blip") && escrito.contains("\\picwgoal"), escrito.constData());
    QTextDocument otro;
    TPropiedadesDocRtf otras;
    // Reading the output back and writing it again must give the same bytes.
    QVERIFY(Leer_Rtf(escrito, otro, otras));
    QCOMPARE(otro.toPlainText(), doc.toPlainText());
    QCOMPARE(Escribir_Rtf(otro, otras), escrito);
}

QTEST_MAIN(tst_ImagenVinculada)
#include "tst_ImagenVinculada.moc"
