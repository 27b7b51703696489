/*
 * Tests picture anchoring, which can be inline as a character or floating beside its paragraph on
 * the left or right. Documento_Con_Imagen builds a document whose picture is placed with
 * Poner_Imagen, and Primera_Imagen reads the anchoring back through Ancla_Imagen. The slots check
 * that RTF writing and reading round-trip the anchoring, size and link byte for byte. They also
 * cover reading shapes written by other word processors, selecting and re-anchoring a picture with
 * undo, how LibreOffice places written shapes, and how the page model draws a floating picture.
 */
#include "formats/rtf/AnclaImagen.h"
#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/PaginasDocumento.h"
#include "tests/formats/TextoLibreOffice.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// Lets TAnclaImagen be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(TAnclaImagen)

namespace {
// Encodes a solid-colour image as PNG bytes in memory.
QByteArray Png(QSize tamano, QColor color)
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG");
    return datos;
}

// "Before " + a picture of 60 × 40 points + " after", and a long second
// sentence to wrap around a floating picture.
void Documento_Con_Imagen(QTextDocument &doc, TAnclaImagen ancla, const QString &vinculo = QString())
{
    // The resource is 80x53 pixels and is registered under the name the image format refers to.
    // The displayed size is set separately to 60x40 points.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("img:1")), Png(QSize(80, 53), Qt::red));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Before "));
    QTextImageFormat f;
    f.setName(QStringLiteral("img:1"));
    f.setWidth(60);
    f.setHeight(40);
    if (!vinculo.isEmpty())
        f.setProperty(PropVinculoImagen, vinculo);
    // The placeholder "x" is selected and handed to Poner_Imagen. seleccion_y_deshacer relies on
    // the picture being at position 7, right after the seven characters of "Before ".
    c.insertText(QStringLiteral("x"));
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    Poner_Imagen(c, f, ancla);
    // The cursor moves to the end first so that the long text follows the picture.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" after. ") + QStringLiteral("Words that wrap around the picture. ").repeated(20));
}

// The first picture of the document with its anchoring.
std::optional<std::pair<QTextImageFormat, TAnclaImagen>> Primera_Imagen(const QTextDocument &doc)
{
    // Scans blocks and fragments in document order. It returns nullopt when the document has no
    // picture.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                return std::pair{f, Ancla_Imagen(doc, f)};
            }
    return std::nullopt;
}

QString Texto_Sin_Objetos(const QTextDocument &doc)
{
    // Dropping object characters lets texts be compared however the picture is stored.
    return doc.toPlainText().remove(QChar::ObjectReplacementCharacter);
}
}

class tst_AnclaImagen : public QObject
{
    Q_OBJECT

private slots:
    void ida_y_vuelta_data();
    void ida_y_vuelta();
    void formas_de_otros_procesadores_data();
    void formas_de_otros_procesadores();
    void seleccion_y_deshacer();
    void libreoffice_lee_el_anclaje();
    void paginas_muestran_la_imagen_flotante();

private:
    // Lives as long as the test object and holds both the linked PNG and the PDF target.
    QTemporaryDir tmp_;
};

// Anchoring, size and link survive RTF: a picture linked to its character
// stays inline, one linked to its paragraph floats at the same side.
void tst_AnclaImagen::ida_y_vuelta_data()
{
    // The file is written in the data function, so linked rows point to a picture that exists when
    // the RTF is written and read back.
    const QString png = tmp_.filePath(QStringLiteral("foto.png"));
    Escribir(png, Png(QSize(80, 53), Qt::blue));
    QTest::addColumn<TAnclaImagen>("ancla");
    QTest::addColumn<QString>("vinculo");
    QTest::addColumn<QByteArray>("marca"); // what the RTF must hold
    // Each row's marker shows how the RTF must carry the picture. Inline pictures use a plain
    // \pict, floating ones a shape with posh 1 (left) or 3 (right). Links use an INCLUDEPICTURE
    // field inline or a pibName shape property.
    QTest::newRow("embedded, character") << TAnclaImagen::Caracter << QString() << QByteArray("{\\pict\\pngblip");
    QTest::newRow("embedded, paragraph left") << TAnclaImagen::ParrafoIzquierda << QString() << QByteArray("{\\sp{\\sn posh}{\\sv 1}}");
    QTest::newRow("embedded, paragraph right") << TAnclaImagen::ParrafoDerecha << QString() << QByteArray("{\\sp{\\sn posh}{\\sv 3}}");
    QTest::newRow("linked, character") << TAnclaImagen::Caracter << png << QByteArray("INCLUDEPICTURE");
    QTest::newRow("linked, paragraph right") << TAnclaImagen::ParrafoDerecha << png << QByteArray("{\\sn pibName}");
}

void tst_AnclaImagen::ida_y_vuelta()
{
    QFETCH(TAnclaImagen, ancla);
    QFETCH(QString, vinculo);
    QFETCH(QByteArray, marca);
    QTextDocument doc;
    Documento_Con_Imagen(doc, ancla, vinculo);
    const QByteArray rtf = Escribir_Rtf(doc, TPropiedadesDocRtf());
    QVERIFY2(rtf.contains(marca), rtf.left(2000).constData());
    // A \shp group must appear exactly when the picture is not anchored to its character.
    QCOMPARE(rtf.contains("\\shp"), ancla != TAnclaImagen::Caracter);

    QTextDocument leido;
    TPropiedadesDocRtf props;
    QString error;
    // The properties read here are passed back to the writer below, so the byte comparison uses
    // the same document settings.
    QVERIFY2(Leer_Rtf(rtf, leido, props, &error), qPrintable(error));
    QCOMPARE(Texto_Sin_Objetos(leido), Texto_Sin_Objetos(doc));
    const auto imagen = Primera_Imagen(leido);
    QVERIFY(imagen);
    QCOMPARE(imagen->second, ancla);
    QCOMPARE(imagen->first.width(), 60.0);
    QCOMPARE(imagen->first.height(), 40.0);
    QCOMPARE(imagen->first.stringProperty(PropVinculoImagen), vinculo);
    // Written again, the same RTF.
    QCOMPARE(Escribir_Rtf(leido, props), rtf);
}

// Picture shapes as Word and LibreOffice write them: the side from "posh" or
// from the shape's box, the size from the box, and the result copy skipped.
void tst_AnclaImagen::formas_de_otros_procesadores_data()
{
    // The goal sizes of 1200x800 twips would give 60x40 points. The shape rows below expect the
    // size of the shape's box instead.
    const QByteArray pict = "{\\pict\\pngblip\\picw80\\pich53\\picwgoal1200\\pichgoal800 " + Png(QSize(80, 53), Qt::red).toHex() + '}';
    // Builds a picture shape (shapeType 75) whose pib holds the picture, with caja giving the box
    // edges. Any extra properties and an optional \shprslt result follow the instance.
    const auto forma = [&](const QByteArray &caja, const QByteArray &propiedades, const QByteArray &resultado) {
        return "{\\rtf1\\ansi\\paperw11906\\margl1134\\margr1134 Text {\\shp{\\*\\shpinst" + caja
             + "\\shpwr2{\\sp{\\sn shapeType}{\\sv 75}}" + propiedades + "{\\sp{\\sn pib}{\\sv " + pict + "}}}" + resultado
             + "} more.\\par}";
    };
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("imagenes");
    QTest::addColumn<TAnclaImagen>("ancla");
    QTest::addColumn<QSizeF>("tamano");
    QTest::addColumn<QString>("texto");
    // A box of 2000x1000 twips gives 100x50 points. posh 3 puts the picture at the right although
    // the box starts at the left.
    QTest::newRow("posh right") << forma("\\shpleft0\\shptop0\\shpright2000\\shpbottom1000", "{\\sp{\\sn posh}{\\sv 3}}", "")
                                << 1 << TAnclaImagen::ParrafoDerecha << QSizeF(100, 50) << "Text  more.";
    // With no posh, the side comes from the box. It starts at 8000 twips, close to the 9638-twip
    // text width (11906 less two 1134 margins), and is read as right, 1600x800 twips giving 80x40.
    QTest::newRow("box at the right, no posh")
        << forma("\\shpleft8000\\shptop0\\shpright9600\\shpbottom800", "", "") << 1 << TAnclaImagen::ParrafoDerecha
        << QSizeF(80, 40) << "Text  more.";
    // The green picture in \shprslt is a copy of the shape and is skipped, so only the red one is
    // counted.
    QTest::newRow("box at the left, result copy skipped")
        << forma("\\shpleft0\\shptop0\\shpright1200\\shpbottom800", "", "{\\shprslt{\\pict\\pngblip " + Png(QSize(4, 4), Qt::green).toHex() + "}}")
        << 1 << TAnclaImagen::ParrafoIzquierda << QSizeF(60, 40) << "Text  more.";
    // A shapeType 202 shape holds no picture, and its result text "Boxed" stays in the paragraph.
    QTest::newRow("text box: its result kept")
        << QByteArray("{\\rtf1\\ansi Text {\\shp{\\*\\shpinst\\shpleft0\\shpright900{\\sp{\\sn shapeType}{\\sv 202}}}{\\shprslt Boxed}} more.\\par}")
        << 0 << TAnclaImagen::Caracter << QSizeF() << "Text Boxed more.";
    // Overwriting the PNG's leading bytes leaves data that is not kept as a picture, so only the
    // text remains.
    QTest::newRow("damaged picture left out")
        << forma("\\shpleft0\\shpright900\\shpbottom900", "", "").replace(QByteArray("89504e47"), QByteArray("0000"))
        << 0 << TAnclaImagen::Caracter << QSizeF() << "Text  more.";
}

void tst_AnclaImagen::formas_de_otros_procesadores()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, imagenes);
    QFETCH(TAnclaImagen, ancla);
    QFETCH(QSizeF, tamano);
    QFETCH(QString, texto);
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    QVERIFY2(Leer_Rtf(rtf, doc, props, &error), qPrintable(error));
    QCOMPARE(Texto_Sin_Objetos(doc), texto);
    QCOMPARE(doc.toPlainText().count(QChar::ObjectReplacementCharacter), imagenes);
    // Rows without a picture stop here, because Primera_Imagen would find nothing.
    if (!imagenes)
        return;
    const auto imagen = Primera_Imagen(doc);
    QCOMPARE(imagen->second, ancla);
    QCOMPARE(QSizeF(imagen->first.width(), imagen->first.height()), tamano);
}

// The picture is "selected" when the selection is exactly that one
// character; re-anchoring is one undo step and keeps it selected.
void tst_AnclaImagen::seleccion_y_deshacer()
{
    QTextDocument doc;
    Documento_Con_Imagen(doc, TAnclaImagen::Caracter);
    QTextCursor c(&doc);
    // An empty cursor before the picture, a two-character selection and a selection of the letter
    // 'B' are all rejected. Only the 7..8 range counts.
    c.setPosition(7);
    QVERIFY(Imagen_Seleccionada(c).isNull());
    c.setPosition(8, QTextCursor::KeepAnchor);
    QVERIFY(!Imagen_Seleccionada(c).isNull());
    c.setPosition(9, QTextCursor::KeepAnchor);
    QVERIFY(Imagen_Seleccionada(c).isNull());
    QTextCursor letra(&doc);
    letra.setPosition(0);
    letra.setPosition(1, QTextCursor::KeepAnchor);
    QVERIFY(Imagen_Seleccionada(letra).isNull());

    c.setPosition(8);
    // A backwards selection of the same character is accepted too.
    c.setPosition(7, QTextCursor::KeepAnchor); // selected backwards
    QTextCursor imagen = Imagen_Seleccionada(c);
    // The cursor returned by Imagen_Seleccionada is re-anchored, and it must still select the
    // picture afterwards.
    Poner_Imagen(imagen, imagen.charFormat().toImageFormat(), TAnclaImagen::ParrafoDerecha);
    QCOMPARE(Primera_Imagen(doc)->second, TAnclaImagen::ParrafoDerecha);
    QVERIFY(!Imagen_Seleccionada(imagen).isNull());
    const QString texto = doc.toPlainText();
    // One undo restores the inline anchoring and leaves the text unchanged, and redo brings the
    // right anchoring back.
    doc.undo();
    QCOMPARE(Primera_Imagen(doc)->second, TAnclaImagen::Caracter);
    QCOMPARE(doc.toPlainText(), texto);
    doc.redo();
    QCOMPARE(Primera_Imagen(doc)->second, TAnclaImagen::ParrafoDerecha);
}

// LibreOffice reads our shapes as pictures anchored to the text flow beside
// their paragraph ("char", wrapping), and inline pictures as characters; a
// right-hand picture is placed at the right.
void tst_AnclaImagen::libreoffice_lee_el_anclaje()
{
    QByteArray rtf;
    for (TAnclaImagen ancla : {TAnclaImagen::Caracter, TAnclaImagen::ParrafoIzquierda, TAnclaImagen::ParrafoDerecha}) {
        QTextDocument doc;
        Documento_Con_Imagen(doc, ancla);
        const QByteArray uno = Escribir_Rtf(doc, TPropiedadesDocRtf());
        // One document with the three paragraphs.
        rtf += rtf.isEmpty() ? uno.left(uno.lastIndexOf('}')) : uno.mid(uno.indexOf("\\pard"), uno.lastIndexOf('}') - uno.indexOf("\\pard"));
    }
    // Closes the group left open by the first document.
    rtf += '}';
    const auto fodt = Convertir_LibreOffice(rtf, QStringLiteral("fodt"), QStringLiteral("fodt"));
    if (!fodt)
        QSKIP("LibreOffice is not installed");
    // Captures each frame's anchor type in document order.
    static const QRegularExpression marco(QStringLiteral("<draw:frame [^>]*text:anchor-type=\"([a-z-]+)\"[^>]*>"));
    QStringList anclas;
    QList<double> x;
    for (auto it = marco.globalMatch(QString::fromUtf8(*fodt)); it.hasNext();) {
        const auto m = it.next();
        anclas << m.captured(1);
        static const QRegularExpression svgX(QStringLiteral("svg:x=\"([\\d.]+)in\""));
        // A frame without an svg:x in inches captures an empty string, which gives 0.
        x << svgX.match(m.captured(0)).captured(1).toDouble();
    }
    // The inline picture must come back as a character, and both floating ones anchored to the
    // text beside their paragraph.
    QCOMPARE(anclas, (QStringList{QStringLiteral("as-char"), QStringLiteral("char"), QStringLiteral("char")}));
    QCOMPARE(x[1], 0.0);
    QVERIFY2(x[2] > 4, qPrintable(QString::number(x[2]))); // A4 column less the picture: about 5.3 in
}

// Printing, preview, thumbnails and PDF draw through the page model: the
// floating picture is at its side of the column and the text beside it.
void tst_AnclaImagen::paginas_muestran_la_imagen_flotante()
{
    for (TAnclaImagen ancla : {TAnclaImagen::ParrafoIzquierda, TAnclaImagen::ParrafoDerecha}) {
        QTextDocument doc;
        Documento_Con_Imagen(doc, ancla);
        TPropiedadesDocRtf props;
        QPdfWriter pdf(tmp_.filePath(QStringLiteral("ancla.pdf")));
        // The checks below take page 0's thumbnail to be 600 pixels across.
        const QImage pagina = TPaginasDocumento(doc, props, pdf).Miniatura(0, 600);
        // The red picture's columns and rows on the page.
        int primera = pagina.width(), ultima = -1, abajo = -1;
        // Only the top third of the page is scanned. abajo ends as the lowest row holding red.
        for (int y = 0; y < pagina.height() / 3; ++y)
            for (int x = 0; x < pagina.width(); ++x)
                if (pagina.pixelColor(x, y) == QColor(Qt::red)) {
                    primera = qMin(primera, x);
                    ultima = qMax(ultima, x);
                    abajo = y;
                }
        QVERIFY(ultima > primera);
        // Text beside the picture, on its other side.
        int tinta = 0;
        for (int x = 0; x < pagina.width(); ++x)
            if ((x < primera || x > ultima) && qGray(pagina.pixel(x, abajo - 2)) < 128)
                ++tinta;
        QVERIFY(tinta > 0);
        // The left margin scaled to 600 pixels, e.g. 1134 of 11906 twips gives 57. A left picture
        // must start there and a right one end at 600 less that, within 2 pixels.
        const int margen = qRound(600.0 * props.margenIzquierdo / props.anchoPagina);
        if (ancla == TAnclaImagen::ParrafoIzquierda)
            QVERIFY2(qAbs(primera - margen) <= 2, qPrintable(QStringLiteral("%1 %2").arg(primera).arg(margen)));
        else
            QVERIFY2(qAbs(ultima - (600 - margen)) <= 2, qPrintable(QStringLiteral("%1 %2").arg(ultima).arg(600 - margen)));
    }
}

QTEST_MAIN(tst_AnclaImagen)
#include "tst_AnclaImagen.moc"
