/*
 * Tests the report preview window on a generated diary report. Informe_Diario builds the report
 * through TMaquetaInforme, and 120 rows give the three pages the tests expect. TVentana shows the
 * window as soon as it is built, and Visible waits until it is exposed. Each test drives the
 * window's actions, found by object name, and checks the page label, the page box, zoom, saving
 * and loading, text exports, PDF output read back with pdftotext, the enabling of actions under
 * different permission flags, and closing with Escape.
 */
#include "documents/FormQRepPreview.h"
#include "formats/report/ExportarInforme.h"
#include "formats/report/FicheroInforme.h"
#include "formats/report/MaquetaInforme.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Row i gets the date 1 January plus 3·i days, member i % 4, the description "Entry" plus i padded
// to three digits, and i % 8 + 0.5 hours. For example, i = 7 gives "Entry 007" and 7.5 hours.
// Fixed dates keep the output repeatable.
TInforme Informe_Diario(int filas)
{
    TMaquetaInforme maqueta(QStringLiteral("Diary"));
    maqueta.Poner_Fecha(QDate(2026, 12, 13), QStringLiteral("dd/MM/yyyy"));
    // [Fecha], [Pagina] and [Paginas] are placeholders filled in on each page; the PDF test later
    // finds "13/12/2026" and "Page 3 of 3" in the output.
    maqueta.Poner_Cabecera_Pagina({QStringLiteral("KweQuillbook"), QString(), QStringLiteral("[Fecha]")});
    maqueta.Poner_Pie_Pagina({QString(), QStringLiteral("Page [Pagina] of [Paginas]"), QString()});
    maqueta.Poner_Columnas({{QStringLiteral("Date"), 25, Qt::AlignLeft},
                            {QStringLiteral("Member"), 45, Qt::AlignLeft},
                            {QStringLiteral("Description"), 90, Qt::AlignLeft},
                            {QStringLiteral("Hours"), 25, Qt::AlignRight}});
    // The names are UTF-8 literals decoded with fromUtf8, so the accented "Ana Pérez" can be
    // checked in every export.
    static const char *const miembros[] = {"Ana Pérez", "Luis García", "Marta Ruiz", "Jon Etxeberria"};
    for (int i = 1; i <= filas; ++i)
        maqueta.Agregar_Fila({QDate(2026, 1, 1).addDays(i * 3).toString(QStringLiteral("dd/MM/yyyy")),
                              QString::fromUtf8(miembros[i % 4]), QStringLiteral("Entry %1").arg(i, 3, 10, QLatin1Char('0')),
                              QString::number(i % 8 + 0.5)});
    // The summary row counts the entries, for example "120 entries".
    maqueta.Agregar_Resumen({QStringLiteral("%1 entries").arg(filas), QString(), QString(), QStringLiteral("total")});
    return maqueta.Terminar();
}

QAction *Accion(QWidget *ventana, const char *nombre)
{
    return ventana->findChild<QAction *>(QLatin1String(nombre));
}

QString Panel(QWidget *ventana)
{
    // The label is dereferenced without a check, so a renamed label crashes the test.
    return ventana->findChild<QLabel *>(QStringLiteral("LblPaginas"))->text();
}

QString Leer_Texto(const QString &fichero)
{
    QFile f(fichero);
    // An unreadable file gives "<missing>", which makes the later comparison fail with a readable
    // value.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

struct TVentana {
    TFormQRepPreview ventana;
    // The flags go straight to the preview: imprimir enables printing, grabar enables saving, and
    // desligada detaches the window.
    explicit TVentana(const TInforme &informe, bool imprimir = true, bool grabar = true, bool desligada = false)
        : ventana(informe, imprimir, grabar, desligada)
    {
        ventana.show();
    }
    // Waiting for exposure makes the sizes and key handling checked later reflect a laid-out
    // window.
    bool Visible() { return QTest::qWaitForWindowExposed(&ventana); }
};

} // namespace

class tst_FormQRepPreview : public QObject
{
    Q_OBJECT

private slots:
    void apertura();
    void paginacion();
    void caja_de_pagina_data();
    void caja_de_pagina();
    void zoom();
    void grabar_y_cargar();
    void cargar_fichero_que_no_existe();
    void exportaciones_data();
    void exportaciones();
    void pdf();
    void permisos_y_desligada();
    void escape_cierra();
};

void tst_FormQRepPreview::apertura()
{
    // KQ_CAPTURA_PREVIEW names a file for a screenshot, with the desktop's icon theme.
    const QByteArray captura = qgetenv("KQ_CAPTURA_PREVIEW");
    // The icon theme is set only for screenshots, and before any window is built, so that the
    // toolbar shows icons in the capture.
    if (!captura.isEmpty()) {
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});  // the offscreen platform sets none
        QIcon::setThemeName(QStringLiteral("breeze"));
    }
    TVentana v(Informe_Diario(120));
    QVERIFY(v.Visible());
    // The title has one leading space and 15 trailing spaces around the report title.
    QCOMPARE(v.ventana.windowTitle(), QStringLiteral(" Diary") + QString(15, QLatin1Char(' ')));
    QCOMPARE(Panel(&v.ventana), QStringLiteral(" Page 1 of 3"));
    // Fitting the page to the width is the default mode.
    QVERIFY(Accion(&v.ventana, "AccAjustada")->isChecked());
    QVERIFY(Accion(&v.ventana, "AccCerrar")->isEnabled());
    QCOMPARE(Accion(&v.ventana, "AccPdf")->text(), QStringLiteral("Save the report in PDF format"));
    QCOMPARE(Accion(&v.ventana, "AccPdf")->toolTip(), QStringLiteral("Save the report to a file in PDF format"));
    // Page width: the page fills the view's width.
    auto *vista = v.ventana.findChild<QScrollArea *>(QStringLiteral("Vista"));
    const int ancho = v.ventana.findChild<QWidget *>(QStringLiteral("Hoja"))->width();
    // The sheet must fit inside the viewport yet take more than 90% of its width; on failure the
    // message prints both widths.
    QVERIFY2(ancho <= vista->viewport()->width() && ancho > vista->viewport()->width() * 9 / 10,
             qPrintable(QStringLiteral("%1 in %2").arg(ancho).arg(vista->viewport()->width())));

    // A report with no title and a single blank page falls back to "Report without title".
    TFormQRepPreview sinTitulo(TInforme{QString(), TInforme().Formato, {TPaginaInforme()}}, true, true, false);
    sinTitulo.show();
    QCOMPARE(sinTitulo.windowTitle(), QStringLiteral(" Report without title") + QString(15, QLatin1Char(' ')));
    QCOMPARE(Panel(&sinTitulo), QStringLiteral(" Page 1 of 1"));
    // On a one-page report, Next and Previous both leave the view on page 1.
    Accion(&sinTitulo, "AccSiguiente")->trigger();
    Accion(&sinTitulo, "AccAnterior")->trigger();
    QCOMPARE(Panel(&sinTitulo), QStringLiteral(" Page 1 of 1"));

    if (!captura.isEmpty()) {
        v.ventana.resize(1280, 800);
        // The screenshot is taken at a fixed size with the whole page fitted.
        v.ventana.Ajustar(TFormQRepPreview::TAjuste::Entera);
        QVERIFY(v.ventana.grab().save(QString::fromLocal8Bit(captura)));
    }
}

void tst_FormQRepPreview::paginacion()
{
    TVentana v(Informe_Diario(120));
    QVERIFY(v.Visible());
    auto *edPagina = v.ventana.findChild<QLineEdit *>(QStringLiteral("edPagina"));
    const struct {
        const char *accion;
        int pagina;
    } pasos[] = {{"AccSiguiente", 2}, {"AccSiguiente", 3}, {"AccSiguiente", 3}, {"AccAnterior", 2},
                 {"AccPrimera", 1}, {"AccAnterior", 1}, {"AccUltima", 3}};
    for (const auto &paso : pasos) {
        Accion(&v.ventana, paso.accion)->trigger();
        // Pagina() counts from zero, while the box and the label count from one.
        QCOMPARE(v.ventana.Pagina() + 1, paso.pagina);
        QCOMPARE(edPagina->text(), QString::number(paso.pagina));
        QCOMPARE(Panel(&v.ventana), QStringLiteral(" Page %1 of 3").arg(paso.pagina));
    }
    // These keys act on release, so only keyRelease is sent.
    QTest::keyRelease(&v.ventana, Qt::Key_Home);
    QCOMPARE(v.ventana.Pagina(), 0);
    QTest::keyRelease(&v.ventana, Qt::Key_PageDown);
    QCOMPARE(v.ventana.Pagina(), 1);
    QTest::keyRelease(&v.ventana, Qt::Key_End);
    QCOMPARE(v.ventana.Pagina(), 2);
    QTest::keyRelease(&v.ventana, Qt::Key_PageUp);
    QCOMPARE(v.ventana.Pagina(), 1);
    // A click on the page box's label selects the box's text for typing.
    QTest::mouseClick(v.ventana.findChild<QLabel *>(QStringLiteral("LblPagina")), Qt::LeftButton);
    // The selection may only appear after events are processed, hence the retrying compare.
    QTRY_COMPARE(edPagina->selectedText(), QStringLiteral("2"));
}

void tst_FormQRepPreview::caja_de_pagina_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("pagina");
    QTest::newRow("accepted") << "3" << 3;
    // Any rejected entry puts back the current page (2) and rewrites the box with its number.
    QTest::newRow("zero puts the page back") << "0" << 2;
    QTest::newRow("beyond the last") << "4" << 2;
    QTest::newRow("empty") << "" << 2;
    QTest::newRow("not a number") << "x" << 2;
}

void tst_FormQRepPreview::caja_de_pagina()
{
    QFETCH(QString, texto);
    QFETCH(int, pagina);
    TVentana v(Informe_Diario(120));
    QVERIFY(v.Visible());
    // Ir_A_Pagina takes a zero-based index, so 1 starts every row on page 2.
    v.ventana.Ir_A_Pagina(1);
    auto *edPagina = v.ventana.findChild<QLineEdit *>(QStringLiteral("edPagina"));
    edPagina->setText(texto);
    // editingFinished is emitted directly, so no focus change or Enter key is needed.
    emit edPagina->editingFinished();
    QCOMPARE(v.ventana.Pagina() + 1, pagina);
    QCOMPARE(edPagina->text(), QString::number(pagina));
}

void tst_FormQRepPreview::zoom()
{
    TVentana v(Informe_Diario(120));
    QVERIFY(v.Visible());
    auto *hoja = v.ventana.findChild<QWidget *>(QStringLiteral("Hoja"));
    Accion(&v.ventana, "AccTamanoNormal")->trigger();
    QCOMPARE(v.ventana.Zoom(), 100);
    // At 100% the sheet is an A4 width of 210 mm converted at the logical DPI: at 96 DPI, 210 × 96
    // / 25.4 = 793.7, which rounds to 794 pixels.
    QCOMPARE(hoja->width(), qRound(210 * v.ventana.logicalDpiX() / 25.4));  // A4 at actual size
    const int ancho100 = hoja->width();
    auto *vertical = v.ventana.findChild<QScrollArea *>(QStringLiteral("Vista"))->verticalScrollBar();
    // Scrolling to the middle first lets the test check that zooming keeps the relative scroll
    // position.
    vertical->setValue(vertical->maximum() / 2);
    Accion(&v.ventana, "AccMasZoom")->trigger();
    // One zoom-in step adds 20, taking 100 to 120, and the zoom no longer counts as normal size.
    QCOMPARE(v.ventana.Zoom(), 120);
    QVERIFY(!Accion(&v.ventana, "AccTamanoNormal")->isChecked());
    QVERIFY(qAbs(hoja->width() - ancho100 * 1.2) <= 1);
    QVERIFY(qAbs(vertical->value() - vertical->maximum() / 2) <= 1);  // relative position kept
    // Twelve more steps from 120 would reach 360; zoom stops at 300.
    for (int i = 0; i < 12; ++i)
        Accion(&v.ventana, "AccMasZoom")->trigger();
    QCOMPARE(v.ventana.Zoom(), 300);
    for (int i = 0; i < 12; ++i)
        Accion(&v.ventana, "AccMenosZoom")->trigger();
    QCOMPARE(v.ventana.Zoom(), 60);  // 300 - 12 × 20; the next step stops at 50
    Accion(&v.ventana, "AccMenosZoom")->trigger();
    QCOMPARE(v.ventana.Zoom(), 50);
    // The keypad plus and minus keys move zoom by the same 20-point steps as the actions.
    QTest::keyRelease(&v.ventana, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(v.ventana.Zoom(), 70);
    QTest::keyRelease(&v.ventana, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(v.ventana.Zoom(), 50);

    // A whole page smaller than 50 % (a long strip of paper) goes up to 50 on "Disminuir el zoom".
    TInforme tira;
    // A 100 × 1000 mm page with no margins is so tall that fitting the whole page needs a zoom
    // below 50.
    tira.Formato = QPageLayout(QPageSize(QSizeF(100, 1000), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    tira.Paginas.append(TPaginaInforme());
    TVentana larga(tira);
    QVERIFY(larga.Visible());
    Accion(&larga.ventana, "AccPaginaEntera")->trigger();
    QVERIFY(Accion(&larga.ventana, "AccPaginaEntera")->isChecked());
    QVERIFY2(larga.ventana.Zoom() < 50, qPrintable(QString::number(larga.ventana.Zoom())));
    Accion(&larga.ventana, "AccMenosZoom")->trigger();
    QCOMPARE(larga.ventana.Zoom(), 50);
}

void tst_FormQRepPreview::grabar_y_cargar()
{
    const TInforme informe = Informe_Diario(120);
    TVentana v(informe);
    QVERIFY(v.Visible());
    QTemporaryDir dir;
    // The name has no extension; position 1 writes the native .qrp file, and its extension is
    // added to the name.
    QVERIFY(v.ventana.Grabar_En(dir.filePath(QStringLiteral("diario")), 1));
    const QString fichero = dir.filePath(QStringLiteral("diario.qrp"));
    QVERIFY(QFileInfo::exists(fichero));

    TVentana otra(Informe_Diario(3));
    QVERIFY(otra.Visible());
    // otra starts with a one-page report, so a successful load must replace both the pages and the
    // title.
    otra.ventana.Ir_A_Pagina(0);
    QVERIFY(otra.ventana.Cargar_De(fichero));
    QVERIFY(otra.ventana.Informe() == informe);
    // After loading, the title shows the report title and its page count, and the view goes back
    // to page 1.
    QCOMPARE(otra.ventana.windowTitle(), QStringLiteral("Diary - 3 páginas"));
    QCOMPARE(Panel(&otra.ventana), QStringLiteral(" Page 1 of 3"));
    Accion(&otra.ventana, "AccUltima")->trigger();
    QCOMPARE(Panel(&otra.ventana), QStringLiteral(" Page 3 of 3"));

    // Without a title the file name becomes the title.
    TInforme sinTitulo = Informe_Diario(3);
    sinTitulo.Titulo.clear();
    const QString suelto = dir.filePath(QStringLiteral("suelto.qrp"));
    // The file is written directly with TFicheroInforme, with no window involved.
    QVERIFY(TFicheroInforme::Grabar(sinTitulo, suelto, nullptr));
    QVERIFY(otra.ventana.Cargar_De(suelto));
    QCOMPARE(otra.ventana.windowTitle(), QStringLiteral("suelto.qrp - 1 página"));
}

void tst_FormQRepPreview::cargar_fichero_que_no_existe()
{
    TVentana v(Informe_Diario(120));
    QVERIFY(v.Visible());
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("none.qrp"));
    QString aviso;
    // Loading blocks in a modal message box; this zero-delay timer runs inside it, keeps its text
    // and accepts it.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        aviso = modal->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
        modal->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
    });
    QVERIFY(!v.ventana.Cargar_De(fichero));
    QCOMPARE(aviso, QStringLiteral("This file can not be loaded: \"%1\"").arg(fichero));
    // A failed load keeps the report that was already showing, with its three pages.
    QCOMPARE(v.ventana.Informe().Paginas.size(), 3);
}

void tst_FormQRepPreview::exportaciones_data()
{
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("esperado");
    // The position picks the export format. Although the name ends in .pdf, the file is written
    // with the format's own extension, so no .pdf file appears.
    QTest::newRow("text") << 2 << "informe.txt" << "text";
    QTest::newRow("CSV whatever was typed") << 3 << "informe.csv" << "csv";
    QTest::newRow("HTML") << 4 << "informe.htm" << "html";
}

void tst_FormQRepPreview::exportaciones()
{
    QFETCH(int, posicion);
    QFETCH(QString, escrito);
    QFETCH(QString, esperado);
    const TInforme informe = Informe_Diario(120);
    TVentana v(informe);
    QVERIFY(v.Visible());
    QTemporaryDir dir;
    QVERIFY(v.ventana.Grabar_En(dir.filePath(QStringLiteral("informe.pdf")), posicion));
    const QString contenido = Leer_Texto(dir.filePath(escrito));
    // The expected content comes from the same export functions the window uses, so the file must
    // match their output exactly.
    const QString referencia = esperado == QLatin1String("text") ? Texto_Informe(informe)
                             : esperado == QLatin1String("csv")  ? Csv_Informe(informe)
                                                                 : Html_Informe(informe);
    QCOMPARE(contenido, referencia);
    QVERIFY(contenido.contains(QStringLiteral("Entry 120")));
    QVERIFY(contenido.contains(QStringLiteral("Ana Pérez")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("informe.pdf"))));
}

void tst_FormQRepPreview::pdf()
{
    TVentana v(Informe_Diario(120));
    QVERIFY(v.Visible());
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("diario.pdf"));
    QVERIFY(v.ventana.Pdf_En(fichero));
    QProcess texto;
    // pdftotext must be installed; the "-" argument sends the extracted text to standard output,
    // and the test waits up to 30 seconds.
    texto.start(QStringLiteral("pdftotext"), {fichero, QStringLiteral("-")});
    QVERIFY(texto.waitForFinished(30000));
    const QString salida = QString::fromUtf8(texto.readAllStandardOutput());
    for (const QString &parte : {QStringLiteral("Diary"), QStringLiteral("Entry 001"), QStringLiteral("Entry 120"),
                                 QStringLiteral("Ana Pérez"), QStringLiteral("Page 3 of 3"), QStringLiteral("13/12/2026")})
        QVERIFY2(salida.contains(parte), qPrintable(parte));
}

void tst_FormQRepPreview::permisos_y_desligada()
{
    const struct {
        bool imprimir, grabar, desligada;
        bool accImprimir, accConfigurar, accGrabar;
    } casos[] = {{true, true, false, true, true, true},
                 {true, true, true, true, false, false},
                 {false, true, false, false, false, true},
                 {true, false, false, true, true, false}};
    for (const auto &c : casos) {
        TVentana v(Informe_Diario(3), c.imprimir, c.grabar, c.desligada);
        QVERIFY(v.Visible());
        QCOMPARE(Accion(&v.ventana, "AccImprimir")->isEnabled(), c.accImprimir);
        QCOMPARE(Accion(&v.ventana, "AccConfigurar")->isEnabled(), c.accConfigurar);
        for (const char *nombre : {"AccGrabar", "AccCargar", "AccPdf"})
            QCOMPARE(Accion(&v.ventana, nombre)->isEnabled(), c.accGrabar);
        QCOMPARE(bool(v.ventana.windowFlags() & Qt::WindowStaysOnTopHint), c.desligada);
        // Navigation and zoom stay enabled in every case.
        QVERIFY(Accion(&v.ventana, "AccSiguiente")->isEnabled() && Accion(&v.ventana, "AccMasZoom")->isEnabled());
    }
}

void tst_FormQRepPreview::escape_cierra()
{
    TVentana v(Informe_Diario(3));
    QVERIFY(v.Visible());
    // Escape acts on release and hides the window rather than leaving it open.
    QTest::keyRelease(&v.ventana, Qt::Key_Escape);
    QVERIFY(!v.ventana.isVisible());
}

QTEST_MAIN(tst_FormQRepPreview)
#include "tst_FormQRepPreview.moc"
