/*
 * Tests the report pipeline. TMaquetaInforme lays out titles, page headers and footers, column
 * grids, paragraphs and pictures into TInforme pages of elements with millimetre frames and bands.
 * The exporters turn a TInforme into plain text, CSV, HTML, a file or a PDF. Informe_Rejilla and
 * Informe_Pequeno build the two fixtures, and Textos reads back one band's texts from a page in
 * element order. The PDF test runs the external pdfinfo and pdftotext tools and reads their
 * output.
 */
#include "formats/report/ExportarInforme.h"
#include "formats/report/Informe.h"
#include "formats/report/MaquetaInforme.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Fila(int i)
{
    // Zero-padded to three digits, so 7 gives Row 007.
    return QStringLiteral("Row %1").arg(i, 3, 10, QLatin1Char('0'));
}

// A grid-like print-out: three columns, page header and footer, `filas` rows.
TInforme Informe_Rejilla(int filas)
{
    TMaquetaInforme maqueta(QStringLiteral("Diary"));
    maqueta.Poner_Fecha(QDate(2026, 3, 5), QStringLiteral("dd/MM/yyyy"));
    // An empty header or footer cell produces no text element, so this page header reads back as
    // two texts.
    maqueta.Poner_Cabecera_Pagina({QStringLiteral("KweQuillbook"), QString(), QStringLiteral("[Fecha]")});
    // [Pagina] and [Paginas] become the page number and page count, e.g. Page 2 of 3.
    maqueta.Poner_Pie_Pagina({QString(), QStringLiteral("Page [Pagina] of [Paginas]"), QString()});
    maqueta.Poner_Columnas({{QStringLiteral("Date"), 25, Qt::AlignLeft},
                            {QStringLiteral("Description"), 100, Qt::AlignLeft},
                            {QStringLiteral("Amount"), 30, Qt::AlignRight}});
    for (int i = 1; i <= filas; ++i)
        maqueta.Agregar_Fila({QStringLiteral("05/03/2026"), Fila(i), QString::number(i * 10)});
    // The total is 10 × (1 + … + filas) = 5 × filas × (filas + 1), so 120 rows give 72600.
    maqueta.Agregar_Resumen({QString(), QStringLiteral("Total"), QString::number(filas * (filas + 1) * 5)});
    return maqueta.Terminar();
}

QStringList Textos(const TPaginaInforme &pagina, TBandaInforme banda)
{
    QStringList textos;
    // Only text elements count; lines and images in the band are skipped.
    for (const TElementoInforme &e : pagina.Elementos) {
        if (e.Tipo == TTipoElemento::Texto && e.Banda == banda)
            textos << e.Texto;
    }
    return textos;
}

// Title, two columns and a summary, small enough to compare exports whole.
TInforme Informe_Pequeno()
{
    TMaquetaInforme maqueta(QStringLiteral("Accounts"));
    maqueta.Poner_Columnas({{QStringLiteral("Name"), 40, Qt::AlignLeft}, {QStringLiteral("Amount"), 30, Qt::AlignRight}});
    maqueta.Agregar_Fila({QStringLiteral("Ann"), QStringLiteral("1.50")});
    // A comma, quotes, an ampersand, angle brackets and an empty cell exercise each exporter's
    // escaping.
    maqueta.Agregar_Fila({QStringLiteral("Smith, \"Bo\""), QStringLiteral("12.00")});
    maqueta.Agregar_Fila({QStringLiteral("A & <B>"), QString()});
    maqueta.Agregar_Resumen({QStringLiteral("Total"), QStringLiteral("13.50")});
    return maqueta.Terminar();
}

} // namespace

class tst_Informe : public QObject
{
    Q_OBJECT

private slots:
    void rejilla_en_varias_paginas();
    void paginas_llenas_y_dentro_del_area();
    void parrafos_y_salto_de_pagina();
    void imagen_en_una_pagina_data();
    void imagen_en_una_pagina();
    void exportacion_texto();
    void exportacion_csv();
    void exportacion_csv_cabecera_una_vez();
    void exportacion_html();
    void exportacion_a_fichero_sin_carpeta();
    void pdf_con_el_texto_del_informe();
    void informe_vacio();
};

void tst_Informe::rejilla_en_varias_paginas()
{
    const TInforme informe = Informe_Rejilla(120);
    QCOMPARE(informe.Paginas.size(), 3);
    QList<int> porPagina;
    QStringList filas;
    for (int p = 0; p < informe.Paginas.size(); ++p) {
        const TPaginaInforme &pagina = informe.Paginas[p];
        // The title appears on the first page only; the column headers and page header appear on
        // every page.
        QCOMPARE(Textos(pagina, TBandaInforme::Titulo), p == 0 ? QStringList{QStringLiteral("Diary")} : QStringList());
        QCOMPARE(Textos(pagina, TBandaInforme::CabeceraColumnas),
                 (QStringList{QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")}));
        QCOMPARE(Textos(pagina, TBandaInforme::CabeceraPagina),
                 (QStringList{QStringLiteral("KweQuillbook"), QStringLiteral("05/03/2026")}));
        QCOMPARE(Textos(pagina, TBandaInforme::PiePagina), QStringList{QStringLiteral("Page %1 of 3").arg(p + 1)});
        const QStringList detalle = Textos(pagina, TBandaInforme::Detalle);
        // Each row gives three detail texts, one per column, and the Description text sits at
        // offset 1 of each group of three.
        porPagina << int(detalle.size() / 3);
        for (int i = 1; i < detalle.size(); i += 3)
            filas << detalle[i];
    }
    // 10 mm margins on A4: the title takes room on the first page only.
    QCOMPARE(porPagina, (QList<int>{47, 48, 25}));
    // Every row must appear once, in order, across the page breaks.
    QStringList esperadas;
    for (int i = 1; i <= 120; ++i)
        esperadas << Fila(i);
    QCOMPARE(filas, esperadas);
    // Unlike the page header, the summary keeps its empty first cell, and it lands on the last
    // page.
    QCOMPARE(Textos(informe.Paginas.last(), TBandaInforme::Resumen),
             (QStringList{QString(), QStringLiteral("Total"), QStringLiteral("72600")}));
}

void tst_Informe::paginas_llenas_y_dentro_del_area()
{
    const TInforme informe = Informe_Rejilla(200);
    // The printable area in millimetres: the page minus its margins.
    const QRectF area = informe.Formato.paintRect(QPageLayout::Millimeter);
    for (int p = 0; p < informe.Paginas.size(); ++p) {
        // topePie starts at the area bottom for pages that have no footer.
        double fondoDetalle = 0, topePie = area.bottom(), alto = 0;
        for (const TElementoInforme &e : informe.Paginas[p].Elementos) {
            // A 0.001 mm slack absorbs floating-point rounding in frames that end exactly on the
            // area edge.
            const QRectF dentro = area.adjusted(-0.001, -0.001, 0.001, 0.001);
            QVERIFY2(dentro.contains(e.Marco.topLeft()) && dentro.contains(e.Marco.bottomRight()), qPrintable(e.Texto));
            if (e.Banda == TBandaInforme::Detalle) {
                fondoDetalle = qMax(fondoDetalle, e.Marco.bottom());
                alto = e.Marco.height();
            }
            if (e.Banda == TBandaInforme::PiePagina)
                topePie = e.Marco.top();
        }
        // Detail rows never run into the footer.
        QVERIFY(fondoDetalle <= topePie);
        if (p + 1 < informe.Paginas.size())  // one more row would not have fitted above the footer's gap
            QVERIFY(fondoDetalle + alto > topePie - 2.0);
    }
}

void tst_Informe::parrafos_y_salto_de_pagina()
{
    // With an empty title, the first element on page one is the first paragraph line.
    TMaquetaInforme maqueta{QString()};
    const QString largo = QStringLiteral("word ").repeated(200).trimmed();
    // The CRLF pair splits the text into lines, and the blank line between them produces no text
    // element.
    maqueta.Agregar_Parrafo(QStringLiteral("First line\r\n\r\n") + largo);
    maqueta.Saltar_Pagina();
    maqueta.Agregar_Parrafo(QStringLiteral("Second page"));
    const TInforme informe = maqueta.Terminar();
    QCOMPARE(informe.Paginas.size(), 2);
    const QStringList lineas = Textos(informe.Paginas[0], TBandaInforme::Parrafo);
    QVERIFY(lineas.size() > 3);
    QCOMPARE(lineas.first(), QStringLiteral("First line"));
    // Joining the wrapped lines with single spaces rebuilds the 200 words exactly, so wrapping
    // breaks only at spaces.
    QCOMPARE(lineas.mid(1).join(QLatin1Char(' ')), largo);  // wrapped, nothing lost
    QCOMPARE(Textos(informe.Paginas[1], TBandaInforme::Parrafo), QStringList{QStringLiteral("Second page")});
    // The empty line keeps its place: the wrapped text starts two lines down.
    const auto &e = informe.Paginas[0].Elementos;
    // e[0] is "First line", and e[1], the first wrapped line, sits two line heights lower.
    QCOMPARE(e[1].Marco.top() - e[0].Marco.top(), 2 * e[0].Marco.height());
}

void tst_Informe::imagen_en_una_pagina_data()
{
    QTest::addColumn<QSize>("pixeles");
    QTest::addColumn<QSizeF>("pedido");
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<QRectF>("marco");
    // A4 portrait, 10 mm margins, a 16 pt title and 2 mm below it: the free area runs
    // from x 10 to 200 and from y 20.4667 to 287.
    QTest::newRow("wide picture fills the width, centred") << QSize(400, 200) << QSizeF() << int(Qt::AlignHCenter)
                                                           << QRectF(10, 20.4667, 190, 95);
    // The free height is 287 - 20.4667 = 266.5333, which gives a width of 266.5333 / 4 = 66.6333,
    // centred at x = 10 + (190 - 66.6333) / 2 = 71.6833.
    QTest::newRow("tall picture fills the height") << QSize(100, 400) << QSizeF() << int(Qt::AlignHCenter)
                                                   << QRectF(71.6833, 20.4667, 66.6333, 266.5333);
    // A square picture asked for 50 × 80 keeps its aspect inside that box, so 50 × 50,
    // right-aligned at 200 - 50 = 150.
    QTest::newRow("asked size kept, right") << QSize(300, 300) << QSizeF(50, 80) << int(Qt::AlignRight)
                                            << QRectF(150, 20.4667, 50, 50);
    // An asked size larger than the free area is cut back to it: 190 wide and, being square, 190
    // high.
    QTest::newRow("asked size too big, left") << QSize(300, 300) << QSizeF(500, 500) << int(Qt::AlignLeft)
                                              << QRectF(10, 20.4667, 190, 190);
}

void tst_Informe::imagen_en_una_pagina()
{
    QFETCH(QSize, pixeles);
    QFETCH(QSizeF, pedido);
    QFETCH(int, alineacion);
    QFETCH(QRectF, marco);
    QImage imagen(pixeles, QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    TMaquetaInforme maqueta(QStringLiteral("Picture"));
    maqueta.Agregar_Imagen(imagen, pedido, Qt::Alignment(alineacion));
    const TInforme informe = maqueta.Terminar();
    QCOMPARE(informe.Paginas.size(), 1);
    // The picture is the last element, after the title.
    const TElementoInforme &e = informe.Paginas[0].Elementos.last();
    QCOMPARE(e.Tipo, TTipoElemento::Imagen);
    QVERIFY2(qAbs(e.Marco.x() - marco.x()) < 0.01 && qAbs(e.Marco.y() - marco.y()) < 0.01
                 && qAbs(e.Marco.width() - marco.width()) < 0.01 && qAbs(e.Marco.height() - marco.height()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(e.Marco.x()).arg(e.Marco.y()).arg(e.Marco.width()).arg(e.Marco.height())));
    // The picture goes into the HTML export inline; text and CSV keep the title only.
    QVERIFY(Html_Informe(informe).contains(QStringLiteral("<p><img src=\"data:image/png;base64,")));
    // For a picture-only report the CSV holds just the title line.
    QCOMPARE(Csv_Informe(informe), QStringLiteral("Picture\r\n"));
}

void tst_Informe::exportacion_texto()
{
    // Cells sit at their columns, 2 mm a character from the left margin.
    const QString esperado = QStringLiteral(
        "                                           Accounts\n"
        " Name                        Amount\n"
        " Ann                           1.50\n"
        " Smith, \"Bo\"                  12.00\n"
        " A & <B>\n"
        " Total                        13.50\n");
    // The Amount column ends 40 + 30 = 70 mm from the margin, i.e. 35 characters, where "Amount"
    // and each amount end. The empty cell adds no trailing spaces, and the title is centred in 95
    // characters.
    QCOMPARE(Texto_Informe(Informe_Pequeno()), esperado);
}

void tst_Informe::exportacion_csv()
{
    // CSV quotes a cell that contains a comma or quote and doubles its quotes. & and < pass
    // unchanged, an empty cell leaves a trailing comma, and lines end in CRLF.
    const QString esperado = QStringLiteral(
        "Accounts\r\n"
        "Name,Amount\r\n"
        "Ann,1.50\r\n"
        "\"Smith, \"\"Bo\"\"\",12.00\r\n"
        "A & <B>,\r\n"
        "Total,13.50\r\n");
    QCOMPARE(Csv_Informe(Informe_Pequeno()), esperado);
}

void tst_Informe::exportacion_csv_cabecera_una_vez()
{
    const QStringList lineas = Csv_Informe(Informe_Rejilla(120)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The title, one column-header line, 120 rows and the summary: the header repeated on each of
    // the three pages is written only once.
    QCOMPARE(lineas.size(), 1 + 1 + 120 + 1);
    QCOMPARE(lineas[1], QStringLiteral("Date,Description,Amount"));
    QCOMPARE(lineas[2], QStringLiteral("05/03/2026,Row 001,10"));
    QCOMPARE(lineas.last(), QStringLiteral(",Total,72600"));
}

void tst_Informe::exportacion_html()
{
    const QString html = Html_Informe(Informe_Pequeno());
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Accounts</title>")));
    const QString cuerpo = html.mid(html.indexOf(QStringLiteral("<body>")));
    // HTML escapes quotes, ampersands and angle brackets, right-aligns the Amount cells with a
    // style, and marks the summary row with class resumen.
    QCOMPARE(cuerpo, QStringLiteral("<body>\n<div class=\"pagina\">\n<h1>Accounts</h1>\n<table>\n"
                                    "<tr><th>Name</th><th style=\"text-align:right\">Amount</th></tr>\n"
                                    "<tr><td>Ann</td><td style=\"text-align:right\">1.50</td></tr>\n"
                                    "<tr><td>Smith, &quot;Bo&quot;</td><td style=\"text-align:right\">12.00</td></tr>\n"
                                    "<tr><td>A &amp; &lt;B&gt;</td><td style=\"text-align:right\"></td></tr>\n"
                                    "<tr class=\"resumen\"><td>Total</td><td style=\"text-align:right\">13.50</td></tr>\n"
                                    "</table>\n</div>\n</body>\n</html>\n"));
}

void tst_Informe::exportacion_a_fichero_sin_carpeta()
{
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("missing/out.csv"));
    QString error;
    // The missing folder is not created, and the export fails with a message naming the file.
    QVERIFY(!Exportar_Informe(Informe_Pequeno(), TFormatoExportacion::Csv, fichero, &error));
    QVERIFY2(error.startsWith(QStringLiteral("The file \"%1\" could not be written").arg(fichero)), qPrintable(error));
    const QString bueno = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(Exportar_Informe(Informe_Pequeno(), TFormatoExportacion::Csv, bueno, &error));
    QFile f(bueno);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds exactly the CSV text in UTF-8.
    QCOMPARE(QString::fromUtf8(f.readAll()), Csv_Informe(Informe_Pequeno()));
}

void tst_Informe::pdf_con_el_texto_del_informe()
{
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("diary.pdf"));
    QString error;
    QVERIFY2(Informe_Rejilla(120).Grabar_Pdf(fichero, &error), qPrintable(error));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {fichero});
    // If pdfinfo or pdftotext is missing or runs past 30 s, the wait fails and so does the test.
    QVERIFY(info.waitForFinished(30000));
    const QString datos = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(datos.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(datos));
    QVERIFY2(datos.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(datos));
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
    QVERIFY(texto.waitForFinished(30000));
    // pdftotext separates pages with a form feed, so splitting gives at least one part per page.
    const QStringList paginas = QString::fromUtf8(texto.readAllStandardOutput()).split(QLatin1Char('\f'));
    QVERIFY(paginas.size() >= 3);
    QVERIFY(paginas[0].contains(QStringLiteral("Diary")));
    for (int p = 0; p < 3; ++p) {
        QVERIFY2(paginas[p].contains(QStringLiteral("Page %1 of 3").arg(p + 1)), qPrintable(paginas[p]));
        QVERIFY(paginas[p].contains(QStringLiteral("Description")));
    }
    // Page one ends at Row 047, matching the 47 rows counted in rejilla_en_varias_paginas.
    QVERIFY(paginas[0].contains(QStringLiteral("Row 047")) && !paginas[0].contains(QStringLiteral("Row 048")));
    QVERIFY(paginas[2].contains(QStringLiteral("Row 120")) && paginas[2].contains(QStringLiteral("72600")));
}

void tst_Informe::informe_vacio()
{
    QTemporaryDir dir;
    QString error;
    // A default TInforme has no pages, and Grabar_Pdf refuses it.
    QVERIFY(!TInforme().Grabar_Pdf(dir.filePath(QStringLiteral("x.pdf")), &error));
    QCOMPARE(error, QStringLiteral("The report has no pages"));
    // The layout helper always gives at least one page.
    QCOMPARE(TMaquetaInforme(QString()).Terminar().Paginas.size(), 1);
}

QTEST_MAIN(tst_Informe)
#include "tst_Informe.moc"
