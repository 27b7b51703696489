/*
 * Tests TFormVerImagenesQRep, which turns one picture plus TOpcionesImagenQRep into a one-page
 * TInforme whose elements carry frames in millimetres. Each test builds a picture of known
 * physical size with Imagen_Mm, then calls Informe, Papeles or Papel. It finds elements with
 * Buscar and compares frames within the Cerca tolerance. The band the picture must stay inside is
 * rebuilt from the header and footer line elements when they exist, and from the 10 mm margins
 * when SoloImagen removes them.
 */
#include "formats/report/FormVerImagenesQRep.h"

#include <QTest>

namespace {

// Millimetres per pixel at 96 dpi: 25.4 / 96 ≈ 0.2646 mm.
constexpr double kMmPorPixel = 25.4 / 96;
// Three pixels, about 0.79 mm. In the fit cases the expected picture top sits this far below the
// 10 mm margin, and the band-bottom check allows this much overrun.
constexpr double kHueco = 3 * kMmPorPixel;

// A picture of `ancho` x `alto` millimetres at 96 dpi.
QImage Imagen_Mm(double ancho, double alto)
{
    // Pixel counts are rounded from millimetres, e.g. 400 mm / 0.2646 ≈ 1512 px. The
    // dots-per-metre set below (96 / 0.0254 ≈ 3780) makes the picture report that same physical
    // size.
    QImage imagen(qRound(ancho / kMmPorPixel), qRound(alto / kMmPorPixel), QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    imagen.setDotsPerMeterX(qRound(96 / 0.0254));
    imagen.setDotsPerMeterY(qRound(96 / 0.0254));
    return imagen;
}

// Returns the first element on the first page with the given type, and with matching text when
// texto is not empty. The pointer points into informe, so it is only valid while informe lives,
// and the report must have at least one page.
const TElementoInforme *Buscar(const TInforme &informe, TTipoElemento tipo, const QString &texto = {})
{
    for (const TElementoInforme &e : informe.Paginas.first().Elementos)
        if (e.Tipo == tipo && (texto.isEmpty() || e.Texto == texto))
            return &e;
    return nullptr;
}

// A 0.3 mm tolerance is a little more than one 96 dpi pixel, so rounding to whole pixels still
// passes.
bool Cerca(double a, double b)
{
    return std::abs(a - b) < 0.3;
}

} // namespace

class TestFormVerImagenesQRep : public QObject
{
    Q_OBJECT

private slots:
    void marco_segun_opciones_data();
    void marco_segun_opciones();
    void tamano_real_mayor_que_la_banda_se_recorta();
    void bandas_de_cabecera_y_pie();
    void papeles_de_la_lista();
};

void TestFormVerImagenesQRep::marco_segun_opciones_data()
{
    QTest::addColumn<QSizeF>("imagen");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("soloImagen");
    QTest::addColumn<int>("orientacion");
    QTest::addColumn<QRectF>("esperado");  // x, y, w, h in mm, -1: centred in the band

    // On portrait A4 the band is 210 - 2 × 10 = 190 mm wide, so 400 × 200 scales to 190 × 95.
    QTest::newRow("landscape picture, proportional on portrait A4: band width, centred vertically")
        << QSizeF(400, 200) << 2 << false << 0 << QRectF(10, -1, 190, 95);
    // The band is 297 - 2 × 10 = 277 mm tall, so a 1:4 picture gets 277 / 4 = 69.25 mm of width.
    QTest::newRow("portrait picture, proportional: band height, centred horizontally")
        << QSizeF(100, 400) << 2 << true << 0 << QRectF(-1, 10 + kHueco, 277.0 / 4, 277);
    QTest::newRow("small picture, proportional, grows to the band width")
        << QSizeF(50.8, 25.4) << 2 << true << 0 << QRectF(10, -1, 190, 95);
    // Mode 1 stretches the picture to every side of the band, ignoring its 2:1 aspect.
    QTest::newRow("fit to maximum fills the band")
        << QSizeF(50, 25) << 1 << true << 0 << QRectF(10, 10 + kHueco, 190, 277);
    QTest::newRow("real size is centred and keeps its size")
        << QSizeF(100, 60) << 0 << false << 0 << QRectF(-1, -1, 100, 60);
    // Landscape A4 is 297 × 210, so centring 100 × 60 gives x = (297 - 100) / 2 = 98.5 and y =
    // (210 - 60) / 2 = 75.
    QTest::newRow("real size on landscape A4")
        << QSizeF(100, 60) << 0 << true << 1 << QRectF(98.5, 75, 100, 60);
}

void TestFormVerImagenesQRep::marco_segun_opciones()
{
    QFETCH(QSizeF, imagen);
    QFETCH(int, modo);
    QFETCH(bool, soloImagen);
    QFETCH(int, orientacion);
    QFETCH(QRectF, esperado);
    TOpcionesImagenQRep opciones;
    // The integer columns are cast straight to the enums, so the numbers in the data table must
    // match their declared values.
    opciones.Modo = TOpcionesImagenQRep::TModo(modo);
    opciones.SoloImagen = soloImagen;
    opciones.Orientacion = QPageLayout::Orientation(orientacion);
    const TInforme informe = TFormVerImagenesQRep::Informe(Imagen_Mm(imagen.width(), imagen.height()), opciones);

    QCOMPARE(informe.Paginas.size(), 1);
    const TElementoInforme *foto = Buscar(informe, TTipoElemento::Imagen);
    QVERIFY(foto);
    const QRectF m = foto->Marco;
    // The band: between the margins, or between the header and footer lines.
    const TElementoInforme *lineaCabecera = nullptr;
    const TElementoInforme *lineaPie = nullptr;
    for (const TElementoInforme &e : informe.Paginas.first().Elementos) {
        if (e.Tipo == TTipoElemento::Linea)
            (e.Banda == TBandaInforme::CabeceraPagina ? lineaCabecera : lineaPie) = &e;
    }
    // The header and footer furniture, with its line, must appear exactly when SoloImagen is
    // false.
    QCOMPARE(lineaCabecera != nullptr, !soloImagen);
    const QSizeF hoja = informe.Tamano_Pagina();
    // Without lines, the band is the sheet minus 10 mm at the top and 10 mm at the bottom.
    const double arriba = lineaCabecera ? lineaCabecera->Marco.top() : 10;
    const double abajo = lineaPie ? lineaPie->Marco.top() : hoja.height() - 10;
    // The picture's bottom may pass the footer line by up to kHueco.
    QVERIFY2(m.top() >= arriba && m.bottom() <= abajo + kHueco,
             qPrintable(QStringLiteral("%1..%2 outside %3..%4").arg(m.top()).arg(m.bottom()).arg(arriba).arg(abajo)));

    QVERIFY2(Cerca(m.width(), esperado.width()) && Cerca(m.height(), esperado.height()),
             qPrintable(QStringLiteral("%1 x %2").arg(m.width()).arg(m.height())));
    // An expected x of -1 means centred on the sheet, recomputed from the frame's actual width.
    const double x = esperado.x() >= 0 ? esperado.x() : (hoja.width() - m.width()) / 2;
    QVERIFY2(Cerca(m.x(), x), qPrintable(QString::number(m.x())));
    if (esperado.y() >= 0) {
        QVERIFY2(Cerca(m.y(), esperado.y()), qPrintable(QString::number(m.y())));
    } else {
        // Centred between the band's top and bottom (the bottom keeps a gap above the footer).
        const double libreArriba = m.top() - arriba;
        const double libreAbajo = abajo - m.bottom();
        // The check allows 3 mm of imbalance because the band bottom keeps a gap above the footer.
        QVERIFY2(std::abs(libreArriba - libreAbajo) < 3,
                 qPrintable(QStringLiteral("%1 above, %2 below").arg(libreArriba).arg(libreAbajo)));
    }
}

void TestFormVerImagenesQRep::tamano_real_mayor_que_la_banda_se_recorta()
{
    TOpcionesImagenQRep opciones;
    opciones.Modo = TOpcionesImagenQRep::TamanoReal;
    opciones.SoloImagen = true;
    const QImage grande = Imagen_Mm(400, 500);
    const TInforme informe = TFormVerImagenesQRep::Informe(grande, opciones);
    const TElementoInforme *foto = Buscar(informe, TTipoElemento::Imagen);
    QVERIFY(foto);
    // A 400 × 500 mm picture at real size is clipped to the 190 × 277 band, and its frame starts
    // at the 10 mm margins.
    QVERIFY(Cerca(foto->Marco.left(), 10) && Cerca(foto->Marco.top(), 10));
    QVERIFY(Cerca(foto->Marco.width(), 190) && Cerca(foto->Marco.height(), 277));
    // Not stretched: the printed part keeps the picture's scale.
    QVERIFY(std::abs(foto->Imagen.width() - 190 / kMmPorPixel) < 2);
    QVERIFY(std::abs(foto->Imagen.height() - 277 / kMmPorPixel) < 2);
}

void TestFormVerImagenesQRep::bandas_de_cabecera_y_pie()
{
    TOpcionesImagenQRep opciones;
    opciones.Titulo = QStringLiteral("Viaje a Roma");
    opciones.Cabecera = QStringLiteral("Mi diario");
    opciones.Pie = QStringLiteral("Pie de página");
    opciones.Fecha = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
    const QImage imagen = Imagen_Mm(50, 50);

    const TInforme informe = TFormVerImagenesQRep::Informe(imagen, opciones);
    // The report title is the picture title with an "Image: " prefix.
    QCOMPARE(informe.Titulo, QStringLiteral("Image: Viaje a Roma"));
    const TElementoInforme *titulo = Buscar(informe, TTipoElemento::Texto, informe.Titulo);
    const TElementoInforme *cabecera = Buscar(informe, TTipoElemento::Texto, opciones.Cabecera);
    const TElementoInforme *pie = Buscar(informe, TTipoElemento::Texto, opciones.Pie);
    // The date text is expected in the default locale's short format, so this comparison follows
    // the machine's locale.
    const TElementoInforme *fecha =
        Buscar(informe, TTipoElemento::Texto, QLocale().toString(opciones.Fecha, QLocale::ShortFormat));
    QVERIFY(titulo && cabecera && pie && fecha);
    QVERIFY(titulo->Alineacion & Qt::AlignLeft);
    QVERIFY(cabecera->Alineacion & Qt::AlignRight);
    QVERIFY(pie->Alineacion & Qt::AlignLeft);
    QVERIFY(fecha->Alineacion & Qt::AlignRight);
    QCOMPARE(titulo->Fuente.pointSizeF(), 8.0);
    // The title sits at the 10 mm top margin, and the footer ends at 297 - 10 = 287 mm.
    QVERIFY(Cerca(titulo->Marco.top(), 10));
    QVERIFY(Cerca(pie->Marco.bottom(), 287));

    opciones.SoloImagen = true;
    const TInforme solo = TFormVerImagenesQRep::Informe(imagen, opciones);
    // With SoloImagen the title, header, footer, date and lines all go, leaving only the picture.
    QCOMPARE(solo.Paginas.first().Elementos.size(), 1);
    QCOMPARE(solo.Paginas.first().Elementos.first().Tipo, TTipoElemento::Imagen);
}

void TestFormVerImagenesQRep::papeles_de_la_lista()
{
    const QStringList papeles = TFormVerImagenesQRep::Papeles();
    // There are 27 paper names. Index 9 is A4, 8 is A3 and 1 is Letter, and an index past the end
    // falls back to A4.
    QCOMPARE(papeles.size(), 27);
    QCOMPARE(papeles.indexOf(QStringLiteral("A4")), 9);
    QCOMPARE(TFormVerImagenesQRep::Papel(9).id(), QPageSize::A4);
    QCOMPARE(TFormVerImagenesQRep::Papel(8).id(), QPageSize::A3);
    QCOMPARE(TFormVerImagenesQRep::Papel(1).id(), QPageSize::Letter);
    QCOMPARE(TFormVerImagenesQRep::Papel(99).id(), QPageSize::A4);

    TOpcionesImagenQRep opciones;
    opciones.Papel = TFormVerImagenesQRep::Papel(8);
    opciones.Orientacion = QPageLayout::Landscape;
    // A3 turned to landscape gives a 420 × 297 mm page.
    QCOMPARE(TFormVerImagenesQRep::Informe(Imagen_Mm(10, 10), opciones).Tamano_Pagina().toSize(), QSize(420, 297));
}

QTEST_MAIN(TestFormVerImagenesQRep)
#include "tst_FormVerImagenesQRep.moc"
