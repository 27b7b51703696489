/*
 * Tests the RTF document editor window from end to end, on files and on a record held in memory.
 * TRegistroPrueba serves the single field "mDocRtf" and counts updates and posts; TEditor builds a
 * window that is shown and active. init points the base folder at the test's temporary folder,
 * removes any leftover auto-save file and restores the editor settings. Tests type through QTest,
 * trigger actions by object name and read the status panels. They check results by reading the RTF
 * back through Leer_Rtf and reading PDFs through the external pdftotext, pdfinfo and pdftoppm
 * tools. Modal dialogs are driven by a zero-delay single-shot timer queued just before the call
 * that opens them.
 */
#include "documents/FormEditarDocRtf.h"

#include "core/Carpetas.h"
#include "core/FicheroOpciones.h"
#include "documents/FuenteDocRtf.h"
#include "documents/ReglaDocRtf.h"
#include "formats/rtf/AnclaImagen.h"
#include "formats/rtf/ArchivoDocumento.h"
#include "formats/rtf/LectorRtf.h"
#include "tests/FicherosPrueba.h"
#include "tests/data/CarpetaPrueba.h"
#include "widgets/UtilControles.h"

#include "documents/PanelPaginasDocRtf.h"
#include "formats/rtf/PropiedadesDocRtf.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListView>
#include <QPushButton>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

namespace {

// A record in memory: its document field and its state.
class TRegistroPrueba : public TFuenteDocRtf {
public:
    // An empty optional means the field is null. Leer_Campo returns it only for "mDocRtf" and
    // reads null for any other name.
    std::optional<QByteArray> campo;
    // Reported by Editando. registro_solo_lectura sets it to false and expects no
    // Actualizar_Registro calls.
    bool editando = true;
    // Counts Actualizar_Registro calls; an editing window opened on the record makes exactly one.
    int actualizaciones = 0;
    // Counts Grabar calls. un_solo_editor expects 0: the editor writes the field but does not post
    // the record.
    int grabaciones = 0;

    bool Editando() const override { return editando; }
    void Actualizar_Registro() override { ++actualizaciones; }
    std::optional<QByteArray> Leer_Campo(const QString &nombre) const override
    {
        return nombre == u"mDocRtf" ? campo : std::nullopt;
    }
    // Writes made under any other name are dropped.
    void Escribir_Campo(const QString &nombre, const QByteArray &datos) override
    {
        if (nombre == u"mDocRtf")
            campo = datos;
    }
    void Grabar() override { ++grabaciones; }
    QString Nombre_Modulo() const override { return QStringLiteral("Diary"); }
    QString Valor_Descriptivo() const override { return QStringLiteral("Trip to Bilbao"); }
};

// qFatal stops the whole run when an action is missing, so a renamed action fails loudly instead
// of dereferencing null.
QAction *Accion(QWidget *ventana, const char *nombre)
{
    auto *a = ventana->findChild<QAction *>(QLatin1String(nombre));
    if (!a)
        qFatal("no action %s", nombre);
    return a;
}

// Status labels are named Panel0, Panel1, and so on. The tests read 0 as the zoom, 1 as the area,
// 2 as page/pages and 3 as the last message.
QString Panel(QWidget *ventana, int n)
{
    return ventana->findChild<QLabel *>(QStringLiteral("Panel%1").arg(n))->text();
}

// The read's result is ignored, so a document that fails to parse yields whatever text was read.
QString Texto_Rtf(const QByteArray &rtf)
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    Leer_Rtf(rtf, doc, props);
    return doc.toPlainText();
}

// With `primera` at 0 the whole PDF is extracted. Otherwise pages `primera` to `ultima`, counted
// from 1, are passed as -f/-l. "-" sends the text to standard output, read after up to 30 s; if
// the tool is missing the result is empty.
QString Texto_Pdf(const QString &pdf, int primera = 0, int ultima = 0)
{
    QStringList args;
    if (primera)
        args << QStringLiteral("-f") << QString::number(primera) << QStringLiteral("-l") << QString::number(ultima);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args << QStringLiteral("-layout") << pdf << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Finds the "Pages:" line in pdfinfo's output. `i + 6` skips those six characters, and the rest of
// the line is trimmed and parsed. Without the line, for example when the tool is absent, the
// result is -1.
int Paginas_Pdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype i = info.indexOf(QStringLiteral("Pages:"));
    return i < 0 ? -1 : info.mid(i + 6).section(u'\n', 0, 0).trimmed().toInt();
}

// A picture file of one colour.
QString Guardar_Imagen(const QTemporaryDir &tmp, const QString &nombre, QSize tamano, QColor color)
{
    // RGB32 has no alpha, so every pixel is exactly `color` and the tests can compare colours
    // directly.
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(color);
    const QString ruta = tmp.filePath(nombre);
    // An empty path on a failed save makes the later insertion fail, rather than linking to
    // nothing.
    return imagen.save(ruta) ? ruta : QString();
}

// A window shown and active, as the user sees it.
struct TEditor {
    TFormEditarDocRtf ventana;
    // The field name "mDocRtf" matches the only field TRegistroPrueba serves.
    TEditor(EditMode modo, TFuenteDocRtf *fuente) : ventana(modo, fuente, QStringLiteral("mDocRtf"), QString(), false)
    {
        ventana.Abrir_Visor_Pdf(false);
        ventana.show();
        // Activated so that key clicks reach the text control and qWaitForWindowActive succeeds.
        ventana.activateWindow();
    }
    QTextEdit *Texto() { return ventana.Texto(); }
    // Tests check this before typing, because input sent to an unexposed window can be lost.
    bool Listo() { return QTest::qWaitForWindowExposed(&ventana); }
};

} // namespace

class tst_FormEditarDocRtf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void abrir_documento();
    void escribir_formatear_y_leer();
    void registro_editar_y_grabar();
    void registro_solo_lectura_data();
    void registro_solo_lectura();
    void pregunta_al_cerrar_data();
    void pregunta_al_cerrar();
    void fichero_danado();
    void formato_ajeno_pide_permiso();
    void pdf_con_el_texto();
    void imprimir_paginas_elegidas();
    void auto_guardado();
    void auto_guardado_fallido();
    void estilos_de_esquema();
    void configuracion_guardada();
    void titulo_data();
    void titulo();
    void un_solo_editor();
    void tabla_de_contenido();
    void reglas_data();
    void reglas();
    void alineacion_de_celda_y_estilo();
    void campo_de_fusion();
    void vista_previa();
    void estilos_automaticos_y_editados();
    void fondo_y_medianil();
    void miniaturas_de_paginas();
    void imagen_vinculada();
    void imagen_anclada();
    void opciones_de_imagen_data();
    void opciones_de_imagen();
    void esquema_al_escribir();
    void imagenes_incrustadas_al_guardar();
    void cuadricula_y_marcadores_en_pantalla();
    void anclas_en_pantalla();

private:
    // A single temporary folder lives for the whole run and is shared by every test function; init
    // makes it the base folder.
    QTemporaryDir tmp_;
};

void tst_FormEditarDocRtf::init()
{
    // The auto-save file goes to the base folder: a folder of the test's own.
    QVERIFY(Fijar_Carpeta_Base(tmp_.path()));
    // Auto-save tests check whether this file exists, so each test starts without it.
    QFile::remove(TFormEditarDocRtf::Fichero_AutoGuardado());
    // configuracion_guardada changes these settings and turns ParamVentanas off. Resetting here
    // keeps that out of the other tests.
    Opciones_Programa().Registro().DocRtfEditorSettings.Asignar_Defecto();
    Opciones_Programa().Registro().ParamVentanas = true;
}

void tst_FormEditarDocRtf::abrir_documento()
{
    // KQ_CAPTURA_EDITOR names a file for a screenshot, with the desktop's icon theme.
    const QByteArray captura = qgetenv("KQ_CAPTURA_EDITOR");
    // Only when a screenshot is wanted, the icon theme is switched so the picture shows icons.
    if (!captura.isEmpty()) {
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("breeze"));
    }
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    const QString carta = QStringLiteral(KQ_TEST_DATA "/carta.rtf");
    QVERIFY(e.ventana.Abrir_Fichero(carta));
    // The title shows the file's absolute path in brackets.
    QCOMPARE(e.ventana.windowTitle(), QStringLiteral("Edit file document [%1]").arg(QFileInfo(carta).absoluteFilePath()));
    QVERIFY(e.Texto()->toPlainText().startsWith(QStringLiteral("Trip to Bilbao\n")));
    QVERIFY(e.Texto()->toPlainText().contains(QStringLiteral("Luis García")));
    QVERIFY(!e.ventana.Estado().Modificado());
    // A freshly opened file is unmodified, so Save is disabled.
    QVERIFY(!Accion(&e.ventana, "AccSave")->isEnabled());
    QCOMPARE(Panel(&e.ventana, 0), QStringLiteral("100%"));
    QCOMPARE(Panel(&e.ventana, 1), QStringLiteral("Body"));
    // Zoom 100%, body area, page 1 of 1.
    QCOMPARE(Panel(&e.ventana, 2), QStringLiteral("1/1"));

    // The header is edited in its own area and kept with the document.
    Accion(&e.ventana, "AccShowTabs")->trigger();
    e.ventana.Cambiar_Area(TFormEditarDocRtf::AreaCabecera);
    QCOMPARE(Panel(&e.ventana, 1), QStringLiteral("Header"));
    // The header area holds only the header's text, not the body's.
    QCOMPARE(e.Texto()->toPlainText(), QStringLiteral("Family diary"));
    e.ventana.Cambiar_Area(TFormEditarDocRtf::AreaCuerpo);
    QVERIFY(e.Texto()->toPlainText().startsWith(QStringLiteral("Trip to Bilbao")));

    if (!captura.isEmpty()) {
        // Resized and given a short wait so the layout settles before the grab.
        e.ventana.resize(1200, 800);
        QTest::qWait(200);
        QVERIFY(e.ventana.grab().save(QString::fromLocal8Bit(captura)));
    }
}

void tst_FormEditarDocRtf::escribir_formatear_y_leer()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QVERIFY(e.ventana.windowTitle().startsWith(QStringLiteral("Edit file document")));
    QTest::keyClicks(e.Texto(), QStringLiteral("Plain start "));
    // Bold is toggled on and off around "strong", so only that fragment should be bold.
    Accion(&e.ventana, "AccBold")->trigger();
    QTest::keyClicks(e.Texto(), QStringLiteral("strong"));
    Accion(&e.ventana, "AccBold")->trigger();
    QTest::keyClick(e.Texto(), Qt::Key_Return);
    // After Return the new paragraph is centred; the first one keeps its alignment.
    Accion(&e.ventana, "AccAlignCenter")->trigger();
    QTest::keyClicks(e.Texto(), QStringLiteral("Centred a"));
    // Sent as a key event that carries its text, so the non-ASCII character reaches the control as
    // typed.
    QKeyEvent enye(QEvent::KeyPress, Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(e.Texto(), &enye);
    QTest::keyClicks(e.Texto(), QStringLiteral("o"));
    QVERIFY(e.ventana.Estado().Modificado());
    // While modified, the title ends in " - (modified)".
    QVERIFY(e.ventana.windowTitle().endsWith(QStringLiteral(" - (modified)")));

    const QString ruta = tmp_.filePath(QStringLiteral("escrito.rtf"));
    // Saving clears the modified state and puts the path in the title.
    QVERIFY(e.ventana.Guardar_Como(ruta));
    QVERIFY(!e.ventana.Estado().Modificado());
    QCOMPARE(e.ventana.windowTitle(), QStringLiteral("Edit file document [%1]").arg(ruta));
    QVERIFY(!Accion(&e.ventana, "AccSave")->isEnabled());
    QTest::keyClicks(e.Texto(), QStringLiteral("!"));
    // Any later keystroke makes the document saveable again.
    QVERIFY(Accion(&e.ventana, "AccSave")->isEnabled());

    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    // Read back from disk, with the reader's error shown if it fails.
    QVERIFY2(Leer_Rtf(Leer(ruta), doc, props, &error), qPrintable(error));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Plain start strong\nCentred año"));
    const QTextBlock primero = doc.begin();
    QStringList negritas;
    // Collects the bold fragments of the first paragraph; only "strong" may appear.
    for (auto it = primero.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
            negritas << it.fragment().text();
    QCOMPARE(negritas, QStringList{QStringLiteral("strong")});
    // The mask drops the vertical flags, leaving just the horizontal alignment to compare.
    QCOMPARE(primero.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void tst_FormEditarDocRtf::registro_editar_y_grabar()
{
    TAvisosGrabados avisos;
    TRegistroPrueba registro;  // mDocRtf null
    TEditor e(EditMode::Editar, &registro);
    QVERIFY(e.Listo());
    // Opening in edit mode calls Actualizar_Registro once before showing the document.
    QCOMPARE(registro.actualizaciones, 1);
    QVERIFY(e.Texto()->document()->isEmpty());
    QVERIFY(!e.ventana.Estado().Modificado());
    QCOMPARE(e.ventana.windowTitle(), QStringLiteral("Edit database document"));
    // Save and exit stays disabled until something changes.
    QVERIFY(!Accion(&e.ventana, "AccSaveExit")->isEnabled());

    QTest::keyClicks(e.Texto(), QStringLiteral("Dear diary"));
    QVERIFY(Accion(&e.ventana, "AccSaveExit")->isEnabled());
    // Save and exit hides the window with the accept result. It asks nothing and writes the RTF
    // into the field.
    Accion(&e.ventana, "AccSaveExit")->trigger();
    QVERIFY(!e.ventana.isVisible());
    QCOMPARE(e.ventana.Resultado_Modal(), int(tFormBase::mrAceptar));
    QVERIFY(avisos.preguntas.isEmpty());
    QVERIFY(registro.campo);
    QCOMPARE(Texto_Rtf(*registro.campo), QStringLiteral("Dear diary"));

    // Opened again, the stored document shows unmodified.
    TEditor otra(EditMode::Editar, &registro);
    QVERIFY(otra.Listo());
    QCOMPARE(otra.Texto()->toPlainText(), QStringLiteral("Dear diary"));
    QVERIFY(!otra.ventana.Estado().Modificado());
}

void tst_FormEditarDocRtf::registro_solo_lectura_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("estadoColor");
    // State colour 0 for view and 2 for delete, as in the button bar's tests.
    QTest::newRow("view") << int(EditMode::Ver) << 0;
    QTest::newRow("delete") << int(EditMode::Borrar) << 2;
}

void tst_FormEditarDocRtf::registro_solo_lectura()
{
    QFETCH(int, modo);
    QFETCH(int, estadoColor);
    TRegistroPrueba registro;
    // Raw RTF with one bold group; its plain text is "Kept as it was".
    registro.campo = QByteArray("{\\rtf1\\ansi Kept {\\b as} it was\\par}");
    registro.editando = false;
    TEditor e(EditMode(modo), &registro);
    QVERIFY(e.Listo());
    // A record not in editing is not updated on open.
    QCOMPARE(registro.actualizaciones, 0);
    QVERIFY(e.Texto()->isReadOnly());
    QCOMPARE(e.Texto()->toPlainText(), QStringLiteral("Kept as it was"));
    QCOMPARE(Color_Control(e.Texto()), Color_Estado(estadoColor));
    QCOMPARE(e.ventana.windowTitle(), QStringLiteral("View database document"));
    // Every action that saves, creates or loads content is disabled.
    for (const char *n : {"AccSave", "AccSaveExit", "AccNew", "AccOpen", "AccInsertFile", "AccHeaderLoad", "AccFooterLoad"})
        QVERIFY2(!Accion(&e.ventana, n)->isEnabled(), n);
    Accion(&e.ventana, "AccSaveExit")->trigger();
    // QAction::trigger does nothing on a disabled action, so the window stays open.
    QVERIFY(e.ventana.isVisible());
}

void tst_FormEditarDocRtf::pregunta_al_cerrar_data()
{
    QTest::addColumn<bool>("descartar");
    QTest::newRow("yes: discarded and closed") << true;
    QTest::newRow("no: the window stays") << false;
}

void tst_FormEditarDocRtf::pregunta_al_cerrar()
{
    QFETCH(bool, descartar);
    TAvisosGrabados avisos;
    // The single answer goes to the discard question asked on exit.
    avisos.respuestas = {descartar};
    TRegistroPrueba registro;
    registro.campo = QByteArray("{\\rtf1\\ansi Before\\par}");
    TEditor e(EditMode::Editar, &registro);
    QVERIFY(e.Listo());
    // The caret moves to the end so the typing appends.
    e.Texto()->moveCursor(QTextCursor::End);
    QTest::keyClicks(e.Texto(), QStringLiteral(" and after"));
    Accion(&e.ventana, "AccExit")->trigger();
    QCOMPARE(avisos.preguntas,
             QStringList{QStringLiteral("The document has been modified.\r\rDo you want to DISCARD the changes and exit?")});
    QCOMPARE(e.ventana.isVisible(), !descartar);
    // The result is Cancel either way, and the field still holds only "Before".
    QCOMPARE(e.ventana.Resultado_Modal(), int(tFormBase::mrCancelar));
    QCOMPARE(Texto_Rtf(*registro.campo), QStringLiteral("Before"));
    QCOMPARE(e.ventana.Estado().Modificado(), !descartar);
    // Unmodified, it closes without asking.
    if (!descartar) {
        // New still meets modified text, so it asks too; yes clears the document.
        avisos.respuestas = {true};
        Accion(&e.ventana, "AccNew")->trigger();
        QVERIFY(e.Texto()->document()->isEmpty());
        avisos.preguntas.clear();
        // With nothing modified, closing asks no question.
        e.ventana.close();
        QVERIFY(avisos.preguntas.isEmpty());
        QVERIFY(!e.ventana.isVisible());
    }
}

void tst_FormEditarDocRtf::fichero_danado()
{
    TAvisosGrabados avisos;
    const QString buena = tmp_.filePath(QStringLiteral("buena.rtf"));
    Escribir(buena, "{\\rtf1\\ansi Good text\\par}");
    const QString truncada = tmp_.filePath(QStringLiteral("truncada.rtf"));
    // Cut inside an open bold group, with its closing braces missing.
    const QByteArray bytes("{\\rtf1\\ansi Readable part {\\b bold");
    Escribir(truncada, bytes);
    const QString falsa = tmp_.filePath(QStringLiteral("falsa.rtf"));
    Escribir(falsa, "this is no RTF");

    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QVERIFY(e.ventana.Abrir_Fichero(buena));

    // Not RTF at all: the open document stays as it was.
    QVERIFY(!e.ventana.Abrir_Fichero(falsa));
    QCOMPARE(avisos.avisos, QStringList{QStringLiteral("Not an RTF document")});
    QCOMPARE(e.Texto()->toPlainText(), QStringLiteral("Good text"));
    QCOMPARE(e.ventana.Fichero(), QFileInfo(buena).absoluteFilePath());

    // Truncated: what could be read is shown, under no name.
    avisos.avisos.clear();
    // A truncated file returns false but shows what was readable, and it leaves the window with no
    // file name.
    QVERIFY(!e.ventana.Abrir_Fichero(truncada));
    QCOMPARE(avisos.avisos.size(), 1);
    QVERIFY2(avisos.avisos[0].startsWith(QStringLiteral("The RTF document is truncated")), qPrintable(avisos.avisos[0]));
    QCOMPARE(e.Texto()->toPlainText(), QStringLiteral("Readable part bold"));
    QVERIFY(e.ventana.Fichero().isEmpty());
    QTest::keyClicks(e.Texto(), QStringLiteral("x"));
    // With no file name, Save stays disabled even after typing, so the damaged file cannot be
    // overwritten.
    QVERIFY(!Accion(&e.ventana, "AccSave")->isEnabled());
    // The truncated file on disk is byte for byte what was written.
    QCOMPARE(Leer(truncada), bytes);
}

void tst_FormEditarDocRtf::formato_ajeno_pide_permiso()
{
    TAvisosGrabados avisos;
    const QString html = tmp_.filePath(QStringLiteral("pagina.htm"));
    // HTML is not one of the native formats, so saving asks before writing.
    const QByteArray original("<html><body><p>Web page</p></body></html>");
    Escribir(html, original);
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QVERIFY(e.ventana.Abrir_Fichero(html));
    QTest::keyClicks(e.Texto(), QStringLiteral("Changed "));
    avisos.respuestas = {false};
    Accion(&e.ventana, "AccSave")->trigger();
    QCOMPARE(avisos.preguntas.size(), 1);
    QVERIFY(avisos.preguntas[0].startsWith(QStringLiteral("The format of the file you are going to save is not one of")));
    // Answering no writes nothing and the document stays modified.
    QCOMPARE(Leer(html), original);
    QVERIFY(e.ventana.Estado().Modificado());

    avisos.respuestas = {true};
    Accion(&e.ventana, "AccSave")->trigger();
    QVERIFY(!e.ventana.Estado().Modificado());
    // The caret starts at the beginning, so the typed words come before the original text.
    QVERIFY(QString::fromUtf8(Leer(html)).contains(QStringLiteral("Changed Web page")));
}

void tst_FormEditarDocRtf::pdf_con_el_texto()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTest::keyClicks(e.Texto(), QStringLiteral("Printed words in a PDF"));
    const QString pdf = tmp_.filePath(QStringLiteral("salida.pdf"));
    // Crear_Pdf_En writes the file. Panel 3 then reports the time taken, starting "Created PDF
    // file in " and ending " seconds".
    QVERIFY(e.ventana.Crear_Pdf_En(pdf));
    QVERIFY(Leer(pdf).startsWith("%PDF-"));
    QVERIFY2(Texto_Pdf(pdf).contains(QStringLiteral("Printed words in a PDF")), qPrintable(Texto_Pdf(pdf)));
    QVERIFY(Panel(&e.ventana, 3).startsWith(QStringLiteral("Created PDF file in ")));
    QVERIFY(Panel(&e.ventana, 3).endsWith(QStringLiteral(" seconds")));
}

void tst_FormEditarDocRtf::imprimir_paginas_elegidas()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    // Three pages, with a page break action between their texts.
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            Accion(&e.ventana, "AccPageBreak")->trigger();
        QTest::keyClicks(e.Texto(), QStringLiteral("Text of page %1").arg(i));
    }
    const QString pdf = tmp_.filePath(QStringLiteral("impreso.pdf"));
    QPrinter &impresora = e.ventana.Impresora();
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);

    TOpcionesImpresion opciones;
    // Page numbers count from 0 and print in the order given, once per copy. Worked: {2, 0} with 2
    // copies gives 4 pages; page 1 is document page 3, page 2 is document page 1, and document
    // page 2 never appears.
    opciones.paginas = QList<int>{2, 0};
    opciones.copias = 2;
    QVERIFY(e.ventana.Imprimir(opciones));
    QCOMPARE(Paginas_Pdf(pdf), 4);
    QVERIFY(Texto_Pdf(pdf, 1, 1).contains(QStringLiteral("Text of page 3")));
    QVERIFY(Texto_Pdf(pdf, 2, 2).contains(QStringLiteral("Text of page 1")));
    QVERIFY2(!Texto_Pdf(pdf).contains(QStringLiteral("Text of page 2")), qPrintable(Texto_Pdf(pdf)));

    // Default options print all three pages once.
    QVERIFY(e.ventana.Imprimir(TOpcionesImpresion()));
    QCOMPARE(Paginas_Pdf(pdf), 3);
}

void tst_FormEditarDocRtf::auto_guardado()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QVERIFY(QTest::qWaitForWindowActive(&e.ventana));
    // The 2-minute choice starts the timer at 120000 ms and names itself in the menu title.
    Accion(&e.ventana, "AccAutoSave2")->trigger();
    auto *reloj = e.ventana.findChild<QTimer *>(QStringLiteral("TmrAutoSave"));
    QVERIFY(reloj->isActive());
    QCOMPARE(reloj->interval(), 120000);
    QCOMPARE(e.ventana.findChild<QMenu *>(QStringLiteral("MnuAutoSave"))->title(), QStringLiteral("Auto save (2 min)"));

    QTest::keyClicks(e.Texto(), QStringLiteral("Unsaved thoughts"));
    // Pendiente: there are changes not yet auto-saved.
    QVERIFY(e.ventana.Estado().Pendiente());
    // Restarting at 10 ms makes the save happen at once; QTRY then waits for the file.
    reloj->start(10);
    const QString copia = TFormEditarDocRtf::Fichero_AutoGuardado();
    QTRY_VERIFY(QFileInfo::exists(copia));
    // The auto-save file goes in the base folder, which init set to the temporary folder.
    QCOMPARE(QFileInfo(copia).absolutePath(), QFileInfo(tmp_.path()).absoluteFilePath());
    // After an auto-save the state is auto-saved and not pending, and the title ends in " -
    // (autosaved)".
    QVERIFY(e.ventana.Estado().AutoGuardado() && !e.ventana.Estado().Pendiente());
    QVERIFY(e.ventana.windowTitle().endsWith(QStringLiteral(" - (autosaved)")));
    QCOMPARE(Texto_Rtf(Leer(copia)), QStringLiteral("Unsaved thoughts"));
    // Once the save has run, the timer goes back to the 2-minute interval set from the menu.
    QTRY_COMPARE(reloj->interval(), 120000);

    // A normal close drops the auto-save file.
    TAvisosGrabados avisos;
    // Closing asks to discard; answering yes closes normally, and the auto-save file is removed.
    avisos.respuestas = {true};
    e.ventana.close();
    QVERIFY(!QFileInfo::exists(copia));
}

void tst_FormEditarDocRtf::auto_guardado_fallido()
{
    TAvisosGrabados avisos;
    const QString copia = TFormEditarDocRtf::Fichero_AutoGuardado();
    // A folder at the file's path makes the auto-save write fail.
    QVERIFY(QDir().mkpath(copia));  // a folder where the file should go
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QVERIFY(QTest::qWaitForWindowActive(&e.ventana));
    QTest::keyClicks(e.Texto(), QStringLiteral("Cannot be kept"));
    auto *reloj = e.ventana.findChild<QTimer *>(QStringLiteral("TmrAutoSave"));
    reloj->start(10);
    QTRY_COMPARE(avisos.avisos.size(), 1);
    // The warning names the native path, and the failure turns auto-save off. "disabled" is
    // checked, the timer stops and the changes stay pending.
    QCOMPARE(avisos.avisos[0], QStringLiteral("Cannot save %1\r\rAuto-Save disabled!").arg(QDir::toNativeSeparators(copia)));
    QVERIFY(Accion(&e.ventana, "AccAutoSave0")->isChecked());
    QVERIFY(!reloj->isActive());
    QCOMPARE(e.ventana.findChild<QMenu *>(QStringLiteral("MnuAutoSave"))->title(), QStringLiteral("Auto save (disabled)"));
    QVERIFY(e.ventana.Estado().Pendiente());
    avisos.respuestas = {true};
    e.ventana.close();
    // The disabled interval, 0, is what gets stored on close.
    QCOMPARE(qint32(Opciones_Programa().Registro().DocRtfEditorSettings.AutoSaveInterval), 0);
    // Removed so the next test starts clean; QFile::remove in init cannot delete a folder.
    QVERIFY(QDir(copia).removeRecursively());
}

void tst_FormEditarDocRtf::estilos_de_esquema()
{
    TAvisosGrabados avisos;
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTextCursor c = e.Texto()->textCursor();
    // Nine paragraphs, one per list indent from 1 to 9, each with a disc style.
    for (int nivel = 1; nivel <= 9; ++nivel) {
        if (nivel > 1)
            c.insertBlock();
        QTextListFormat f;
        f.setIndent(nivel);
        f.setStyle(QTextListFormat::ListDisc);
        c.createList(f);
        c.insertText(QStringLiteral("Level %1").arg(nivel));
    }
    // Gives the style of each paragraph's list, or 1 for a paragraph without one; 1 is none of
    // Qt's list styles.
    const auto estilos = [&] {
        QList<int> lista;
        for (QTextBlock b = e.Texto()->document()->begin(); b.isValid(); b = b.next())
            lista << (b.textList() ? int(b.textList()->format().style()) : 1);
        return lista;
    };
    avisos.respuestas = {true};
    Accion(&e.ventana, "AccDefaultOutline")->trigger();
    QCOMPARE(avisos.preguntas.last(), QStringLiteral("Do you want to restore the outline format to its default structure?"));
    using F = QTextListFormat;
    // The default outline cycles lower roman, lower alpha, decimal for indents 1 to 6; indents 7
    // to 9 have no style. Level 1 ends in "." and level 4 in ")".
    QCOMPARE(estilos(), (QList<int>{F::ListLowerRoman, F::ListLowerAlpha, F::ListDecimal, F::ListLowerRoman, F::ListLowerAlpha,
                                    F::ListDecimal, F::ListStyleUndefined, F::ListStyleUndefined, F::ListStyleUndefined}));
    QCOMPARE(e.Texto()->document()->firstBlock().textList()->format().numberSuffix(), QStringLiteral("."));
    QCOMPARE(e.Texto()->document()->findBlockByNumber(3).textList()->format().numberSuffix(), QStringLiteral(")"));

    avisos.respuestas = {true};
    // The legal outline makes every level decimal, with the parents' numbers in front: the fourth
    // paragraph reads "1.1.1.1.", and reads the same after an RTF round trip.
    Accion(&e.ventana, "AccLegalOutline")->trigger();
    QCOMPARE(estilos(), QList<int>(9, F::ListDecimal));
    const QTextBlock cuarto = e.Texto()->document()->findBlockByNumber(3);
    QCOMPARE(cuarto.textList()->itemText(cuarto), QStringLiteral("1.1.1.1."));
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(e.ventana.Documento_Rtf(), leido, props));
    QCOMPARE(leido.findBlockByNumber(3).textList()->itemText(leido.findBlockByNumber(3)), QStringLiteral("1.1.1.1."));
    // Answering no leaves the legal numbering as it is.
    avisos.respuestas = {false};
    Accion(&e.ventana, "AccDefaultOutline")->trigger();
    QCOMPARE(estilos(), QList<int>(9, F::ListDecimal));
}

void tst_FormEditarDocRtf::configuracion_guardada()
{
    TDocRtfEditorSettings &c = Opciones_Programa().Registro().DocRtfEditorSettings;
    // 45 minutes has no menu choice, so the editor shows "disabled", leaves the timer stopped and
    // stores 0 on close.
    c.AutoSaveInterval = 45 * 60000;  // not in the menu
    c.ShowHiddenText = true;           // a view this editor does not draw: kept, not offered
    c.EmbeddedGraphics = true;
    {
        TEditor e(EditMode::Editar, nullptr);
        QVERIFY(e.Listo());
        QVERIFY(Accion(&e.ventana, "AccAutoSave0")->isChecked());
        QVERIFY(!e.ventana.findChild<QTimer *>(QStringLiteral("TmrAutoSave"))->isActive());
        QVERIFY(Accion(&e.ventana, "AccLayoutFullPage")->isChecked());
        QVERIFY(Accion(&e.ventana, "AccShowHiddenText")->isChecked());
        // Hidden text stays checked from the settings, but the action is disabled.
        QVERIFY(!Accion(&e.ventana, "AccShowHiddenText")->isEnabled());
        QVERIFY(Accion(&e.ventana, "AccImgEmbedded")->isChecked());
        // With embedded graphics on, "Graphic (linked)" is unavailable.
        QVERIFY(!Accion(&e.ventana, "AccGraphicLinked")->isEnabled());
        // Turns embedded graphics off, so false is stored on close.
        Accion(&e.ventana, "AccImgEmbedded")->trigger();
        auto *regla = e.ventana.findChild<QWidget *>(QStringLiteral("WPRulerHorz"));
        QVERIFY(Accion(&e.ventana, "AccShowRulers")->isChecked());
        QVERIFY(regla->isVisible());
        // One action hides both rulers, the horizontal and the vertical.
        Accion(&e.ventana, "AccShowRulers")->trigger();
        QVERIFY(!regla->isVisible());
        QVERIFY(!e.ventana.findChild<QWidget *>(QStringLiteral("WPRulerVert"))->isVisible());
        Accion(&e.ventana, "AccBarra3")->trigger();  // the Links tool bar off
        // The settings are written back to the record as the window closes.
        e.ventana.close();
    }
    QCOMPARE(qint32(c.AutoSaveInterval), 0);
    QVERIFY(!c.ShowRulers);
    QVERIFY(c.ShowHiddenText);
    QVERIFY(!c.EmbeddedGraphics);
    // Only bar 3 was hidden; bar 2 keeps its visibility.
    QVERIFY(!c.Barras[3].Visible && c.Barras[2].Visible);

    // Without the remember-configuration switch the defaults apply.
    Opciones_Programa().Registro().ParamVentanas = false;
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QVERIFY(Accion(&e.ventana, "AccAutoSave5")->isChecked());
    QVERIFY(!Accion(&e.ventana, "AccShowPages")->isChecked());
    QVERIFY(Accion(&e.ventana, "AccShowRulers")->isChecked());
}

void tst_FormEditarDocRtf::titulo_data()
{
    QTest::addColumn<int>("pasos");  // 0 modified, 1 auto-saved, 2 auto-saved then changed
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("sufijo");
    QTest::newRow("modified, first minute") << 0 << 59 << QStringLiteral(" - (modified)");
    QTest::newRow("modified three minutes ago") << 0 << 180 << QStringLiteral(" - (modified 3 min. ago)");
    QTest::newRow("autosaved") << 1 << 300 << QStringLiteral(" - (autosaved)");
    QTest::newRow("autosaved, changed again at once") << 2 << 20 << QStringLiteral(" - (autosaved)");
    QTest::newRow("autosaved two minutes ago, changed") << 2 << 120 << QStringLiteral(" - (autosaved 2 min. ago)");
}

void tst_FormEditarDocRtf::titulo()
{
    QFETCH(int, pasos);
    QFETCH(int, segundos);
    QFETCH(QString, sufijo);
    // A fixed starting time, so each suffix depends only on the offset in seconds.
    const QDateTime t0(QDate(2026, 12, 14), QTime(10, 0));
    TEstadoDocRtf estado;
    // A fresh state has no suffix.
    QCOMPARE(estado.Sufijo_Titulo(t0), QString());
    QVERIFY(estado.Marcar_Cambiado(t0));
    // Marcar_Cambiado returns true only on the first change.
    QVERIFY(!estado.Marcar_Cambiado(t0));
    if (pasos >= 1)
        estado.Marcar_AutoGuardado(t0);
    if (pasos == 2)
        estado.Marcar_Cambiado(t0.addSecs(1));
    // Worked: modified for 59 s gives "(modified)", and at 180 s it gives "3 min. ago". When the
    // document was auto-saved at t0 and changed at t0+1, 20 s shows "(autosaved)" and 120 s shows
    // "(autosaved 2 min. ago)". Without a later change, 300 s still reads just "(autosaved)".
    QCOMPARE(estado.Sufijo_Titulo(t0.addSecs(segundos)), sufijo);
    estado.Marcar_No_Modificado();
    // Once marked unmodified, the title carries no suffix at any time.
    QCOMPARE(estado.Sufijo_Titulo(t0.addSecs(segundos)), QString());

    // The first flag picks a database or a file document. A database title puts the description in
    // brackets; a file title puts the name first and the path in brackets.
    QCOMPARE(TEstadoDocRtf::Titulo(true, false, QStringLiteral("Diary: Trip"), QString()),
             QStringLiteral("Edit database document [Diary: Trip]"));
    QCOMPARE(TEstadoDocRtf::Titulo(false, false, QStringLiteral("Notes"), QStringLiteral("/tmp/a.rtf")),
             QStringLiteral("Edit file document Notes [/tmp/a.rtf]"));
    // Only 2 and 30 minutes map to a count here; 45 minutes, 90 seconds and 0 all give 0, the
    // disabled choice.
    for (auto [ms, minutos] : {std::pair{120000, 2}, {1800000, 30}, {2700000, 0}, {0, 0}, {90000, 0}})
        QCOMPARE(TEstadoDocRtf::Minutos_AutoGuardado(ms), minutos);
}

void tst_FormEditarDocRtf::un_solo_editor()
{
    TRegistroPrueba registro;
    bool segundo = true;
    // Runs inside OpenRecordDocRtf's modal loop. It tries to open a second editor, expecting
    // false, then types into the open one and saves and exits it, which lets OpenRecordDocRtf
    // return.
    QTimer::singleShot(0, this, [&] {
        segundo = ShowDocRtfEditor(EditMode::Editar, nullptr, QString(), QString(), false, false);
        auto *abierto = qobject_cast<TFormEditarDocRtf *>(QApplication::activeWindow());
        // The active window may be null, so the visible top-level editor is looked up as well.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TFormEditarDocRtf *>(w); f && f->isVisible())
                abierto = f;
        QVERIFY(abierto);
        // The title joins the record's module and descriptive value.
        QCOMPARE(abierto->windowTitle(), QStringLiteral("Edit database document [Diary: Trip to Bilbao]"));
        QTest::keyClicks(abierto->Texto(), QStringLiteral("Posted"));
        Accion(abierto, "AccSaveExit")->trigger();
    });
    QVERIFY(OpenRecordDocRtf(EditMode::Editar, &registro, QStringLiteral("mDocRtf")));
    QVERIFY(!segundo);
    QCOMPARE(Texto_Rtf(*registro.campo), QStringLiteral("Posted"));
    QCOMPARE(registro.grabaciones, 0);  // the caller posts
}

void tst_FormEditarDocRtf::reglas_data()
{
    QTest::addColumn<bool>("centimetros");
    QTest::addColumn<QList<int>>("marcas");   // twips of the ticks up to 2 units
    QTest::addColumn<QList<int>>("enteras");  // the numbered ones
    // Twips: 1440 per inch, so a quarter inch is 360 and ticks run to 2880, numbered on whole
    // inches. In centimetres 1440/2.54 ≈ 567 per cm; half steps 283.46, 850.39 and 1133.86 round
    // to 283, 850 and 1134.
    QTest::newRow("inches: quarters") << false << QList<int>{0, 360, 720, 1080, 1440, 1800, 2160, 2520, 2880}
                                      << QList<int>{0, 1440, 2880};
    QTest::newRow("centimetres: halves") << true << QList<int>{0, 283, 567, 850, 1134} << QList<int>{0, 567, 1134};
}

void tst_FormEditarDocRtf::reglas()
{
    QFETCH(bool, centimetros);
    QFETCH(QList<int>, marcas);
    QFETCH(QList<int>, enteras);
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    auto *regla = e.ventana.findChild<TReglaDocRtf *>(QStringLiteral("WPRulerHorz"));
    // The units menu drives both rulers.
    Accion(&e.ventana, centimetros ? "AccUnitsCentimeters" : "AccUnitsInches")->trigger();
    QCOMPARE(regla->Centimetros(), centimetros);
    QCOMPARE(e.ventana.findChild<TReglaDocRtf *>(QStringLiteral("WPRulerVert"))->Centimetros(), centimetros);
    QList<int> vistas, numeradas;
    // Each mark is a position in twips plus whether it carries a number; the argument is the
    // limit, 2 units.
    for (const auto &[twips, entera] : regla->Marcas(centimetros ? 1134 : 2880)) {
        vistas << twips;
        if (entera)
            numeradas << twips;
    }
    QCOMPARE(vistas, marcas);
    QCOMPARE(numeradas, enteras);
}

void tst_FormEditarDocRtf::alineacion_de_celda_y_estilo()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QAction *centrar = Accion(&e.ventana, "AccCellAlignCenter");
    QVERIFY(!centrar->isEnabled());  // outside a table
    QTextCursor c = e.Texto()->textCursor();
    // The table goes in at the caret, so setting the cursor puts the caret in cell (0,0).
    c.insertTable(1, 2);
    e.Texto()->setTextCursor(c);
    QVERIFY(centrar->isEnabled());
    centrar->trigger();
    QVERIFY(e.ventana.Estado().Modificado());
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(e.ventana.Documento_Rtf(), leido, props));
    // The first block may lie outside the table, so the following blocks are tried until one is
    // inside it.
    QTextTable *tabla = QTextCursor(&leido).currentTable();
    for (QTextBlock b = leido.begin(); !tabla && b.isValid(); b = b.next())
        tabla = QTextCursor(b).currentTable();
    QVERIFY(tabla);
    // Only the cell holding the caret is centred vertically.
    QCOMPARE(tabla->cellAt(0, 0).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QVERIFY(tabla->cellAt(0, 1).format().verticalAlignment() != QTextCharFormat::AlignMiddle);

    // A paragraph with a style can lose it.
    e.Texto()->moveCursor(QTextCursor::End);
    QAction *quitar = Accion(&e.ventana, "AccDeactivateStyle");
    QVERIFY(!quitar->isEnabled());
    auto *estilo = e.ventana.findChild<QComboBox *>(QStringLiteral("cbStyle"));
    // setCurrentIndex does not emit activated, so the user signal is emitted by hand.
    estilo->setCurrentIndex(1);
    emit estilo->activated(1);
    // Moving the caret makes the window re-check which actions apply.
    e.Texto()->moveCursor(QTextCursor::End);
    QVERIFY(quitar->isEnabled());
    quitar->trigger();
    QVERIFY(e.Texto()->textCursor().blockFormat().stringProperty(PropEstilo).isEmpty());
    QVERIFY(!quitar->isEnabled());
}

void tst_FormEditarDocRtf::campo_de_fusion()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTest::keyClicks(e.Texto(), QStringLiteral("Dear "));
    // The spaces and quotes are stripped from the name, leaving "Client name", which the RTF
    // stores as a MERGEFIELD.
    e.ventana.Insertar_Campo(QStringLiteral(" Client \"name\" "));
    QTest::keyClicks(e.Texto(), QStringLiteral(","));
    const QByteArray rtf = e.ventana.Documento_Rtf();
    QVERIFY(rtf.contains("{\\field{\\*\\fldinst MERGEFIELD \"Client name\"}{\\fldrslt "));
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(rtf, leido, props));
    // On screen the field shows its name between « and ».
    QCOMPARE(leido.toPlainText(), QStringLiteral("Dear \u00abClient name\u00bb,"));
    QStringList campos;
    for (auto it = leido.begin().begin(); !it.atEnd(); ++it)
        campos << it.fragment().charFormat().stringProperty(PropCampoFusion);
    // Three fragments: the text before, the field and the comma; only the middle one carries the
    // field property.
    QCOMPARE(campos, (QStringList{QString(), QStringLiteral("Client name"), QString()}));
}

void tst_FormEditarDocRtf::tabla_de_contenido()
{
    TAvisosGrabados avisos;
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    // Two headings, levels 1 and 2, each followed by a plain paragraph.
    e.Texto()->setHtml(QStringLiteral("<h1>Spring</h1><p>Walks.</p><h2>April</h2><p>Rain.</p>"));
    const auto saltos = [&] {
        int n = 0;
        for (QTextBlock b = e.Texto()->document()->begin(); b.isValid(); b = b.next())
            n += b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? 1 : 0;
        return n;
    };

    avisos.respuestas = {true};
    Accion(&e.ventana, "AccTOC")->trigger();
    QCOMPARE(avisos.preguntas.last(), QStringLiteral("Do you want to create the Table of Contents at the beginning of the document?"));
    // The table lists the headings in order and is followed by the original content, with one page
    // break before "Spring" (block 3).
    QCOMPARE(e.Texto()->toPlainText(),
             QStringLiteral("Table Of Contents:\nSpring\nApril\nSpring\nWalks.\nApril\nRain."));
    QCOMPARE(saltos(), 1);
    QVERIFY(e.Texto()->document()->findBlockByNumber(3).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QVERIFY(e.ventana.Estado().Modificado());

    // Stored and read again, the table is found and replaced, not added.
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(e.ventana.Documento_Rtf(), leido, props));
    const QString ruta = tmp_.filePath(QStringLiteral("indice.rtf"));
    QVERIFY(Guardar_Documento(ruta, leido, props, nullptr));
    QVERIFY(e.ventana.Abrir_Fichero(ruta));
    QTextCursor fin(e.Texto()->document());
    fin.movePosition(QTextCursor::End);
    QTextBlockFormat titulo;
    titulo.setHeadingLevel(1);
    fin.insertBlock(titulo);
    fin.insertText(QStringLiteral("Summer"));
    avisos.respuestas = {true};
    Accion(&e.ventana, "AccTOC")->trigger();
    // With a table already present, the question offers an update instead.
    QCOMPARE(avisos.preguntas.last(), QStringLiteral("Do you want to update the Table of Contents"));
    QVERIFY2(e.Texto()->toPlainText().startsWith(QStringLiteral("Table Of Contents:\nSpring\nApril\nSummer\nSpring\n")),
             qPrintable(e.Texto()->toPlainText()));
    // Updated in place: "Summer" is added, and there is still one table and one break.
    QCOMPARE(e.Texto()->toPlainText().count(QStringLiteral("Table Of Contents:")), 1);
    QCOMPARE(saltos(), 1);

    // No leaves the document as it is.
    const QString antes = e.Texto()->toPlainText();
    avisos.respuestas = {false};
    Accion(&e.ventana, "AccTOC")->trigger();
    // Answering no changes nothing.
    QCOMPARE(e.Texto()->toPlainText(), antes);
}

void tst_FormEditarDocRtf::vista_previa()
{
    TDocRtfEditorSettings &c = Opciones_Programa().Registro().DocRtfEditorSettings;
    // Window positions are remembered, so the preview's geometry is stored.
    Opciones_Programa().Registro().PosicionVentanas = true;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Previewed"));
    QString titulo;
    int paginas = -1;
    // Drives the modal preview. It records the title, waits for pages to render, sets a known
    // geometry and fits the view, then closes the dialog with reject.
    QTimer::singleShot(0, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QPrintPreviewDialog *>(w); d && d->isVisible()) {
                titulo = d->windowTitle();
                QTRY_VERIFY(d->findChild<QPrintPreviewWidget *>()->pageCount() > 0);
                paginas = d->findChild<QPrintPreviewWidget *>()->pageCount();
                d->setGeometry(40, 50, 700, 500);
                d->findChild<QPrintPreviewWidget *>()->fitInView();
                d->reject();
            }
    });
    ShowDocRtfPreview(&doc, TPropiedadesDocRtf());
    QCOMPARE(titulo, QStringLiteral("Print preview"));
    QCOMPARE(paginas, 1);
    // Only the stored size is compared, as 700×500.
    QCOMPARE(QRect(c.PreviewLeft, c.PreviewTop, c.PreviewWidth, c.PreviewHeight).size(), QSize(700, 500));
    QCOMPARE(qint32(c.PreviewZoom), 1);
}

// "Create autoStyles" names the paragraph formats; "Edit style" changes
// every paragraph of a style, and the sheet is stored with the document.
void tst_FormEditarDocRtf::estilos_automaticos_y_editados()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTextCursor c = e.Texto()->textCursor();
    c.insertText(QStringLiteral("one"));
    QTextBlockFormat centrado;
    centrado.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centrado);
    c.insertText(QStringLiteral("two"));
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("three"));
    QTextDocument *doc = e.Texto()->document();
    // Reads the style name set on paragraph `n`.
    const auto estilo = [doc](int n) { return doc->findBlockByNumber(n).blockFormat().stringProperty(PropEstilo); };
    e.Texto()->setTextCursor(QTextCursor(doc->firstBlock()));
    // Edit style needs a paragraph that has a style.
    QVERIFY(!Accion(&e.ventana, "AccEditStyle")->isEnabled());
    Accion(&e.ventana, "AccAutoStyles")->trigger();
    // Paragraphs with equal formats share one name: paragraphs 0 and 2 become AUTO1, the centred
    // one AUTO2, and the sheet has two styles.
    QCOMPARE(estilo(0), QStringLiteral("AUTO1"));
    QCOMPARE(estilo(1), QStringLiteral("AUTO2"));
    QCOMPARE(estilo(2), QStringLiteral("AUTO1"));
    QCOMPARE(e.ventana.Propiedades().estilos.size(), 2);
    QVERIFY(Accion(&e.ventana, "AccEditStyle")->isEnabled());

    // Sets size 20, bold, alignment entry 2 (right, per the checks below) and 12 points after,
    // then confirms.
    QTimer::singleShot(0, this, [] {
        QWidget *dialogo = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FormEstiloDocRtf" && w->isVisible())
                dialogo = w;
        QVERIFY(dialogo);
        dialogo->findChild<QDoubleSpinBox *>(QStringLiteral("sbStyleSize"))->setValue(20);
        dialogo->findChild<QCheckBox *>(QStringLiteral("chbStyleBold"))->setChecked(true);
        dialogo->findChild<QComboBox *>(QStringLiteral("cbStyleAlignment"))->setCurrentIndex(2);
        dialogo->findChild<QDoubleSpinBox *>(QStringLiteral("sbStyleSpaceAfter"))->setValue(12);
        dialogo->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    });
    Accion(&e.ventana, "AccEditStyle")->trigger();
    for (int n : {0, 2}) {
        const QTextBlock b = doc->findBlockByNumber(n);
        // Both AUTO1 paragraphs take every change from the dialog.
        QVERIFY(b.blockFormat().alignment() & Qt::AlignRight);
        QCOMPARE(b.blockFormat().bottomMargin(), 12.0);
        QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), 20.0);
        QVERIFY(b.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    }
    // The AUTO2 paragraph keeps its centring.
    QCOMPARE(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(e.ventana.Estado().Modificado());

    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(e.ventana.Documento_Rtf(), leido, props));
    // The edited sheet travels in the RTF, and paragraph 2 still names AUTO1.
    QCOMPARE(props.estilos.size(), 2);
    QCOMPARE(props.estilos[0].nombre, QStringLiteral("AUTO1"));
    QCOMPARE(props.estilos[0].formato.fontPointSize(), 20.0);
    QVERIFY(props.estilos[0].parrafo.alignment() & Qt::AlignRight);
    QCOMPARE(leido.findBlockByNumber(2).blockFormat().stringProperty(PropEstilo), QStringLiteral("AUTO1"));
}

// The page colour and watermark show behind the text, print into the PDF
// and are stored with the gutter.
void tst_FormEditarDocRtf::fondo_y_medianil()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    e.Texto()->insertPlainText(QStringLiteral("Coloured page"));
    // Shown before the colour is set. An empty byte array gives no watermark; the gutter is 720
    // twips.
    Accion(&e.ventana, "AccShowBack")->setChecked(true);
    e.ventana.Poner_Fondo(QColor(255, 255, 0), QByteArray());
    e.ventana.Poner_Medianil(720);
    const QImage vista = e.Texto()->viewport()->grab().toImage();
    // A point near the viewport's lower-right corner shows the page colour.
    QCOMPARE(vista.pixelColor(vista.width() - 4, vista.height() - 4), QColor(255, 255, 0));
    // trigger toggles the action, so the background is now hidden.
    Accion(&e.ventana, "AccShowBack")->trigger();
    const QImage sinFondo = e.Texto()->viewport()->grab().toImage();
    QVERIFY(sinFondo.pixelColor(sinFondo.width() - 4, sinFondo.height() - 4) != QColor(255, 255, 0));

    const QByteArray rtf = e.ventana.Documento_Rtf();
    // The gutter is stored in the RTF as \gutter720.
    QVERIFY(rtf.contains("\\gutter720"));
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(rtf, leido, props));
    QCOMPARE(props.fondo, QColor(255, 255, 0));
    QCOMPARE(props.medianil, 720);

    const QString pdf = tmp_.filePath(QStringLiteral("fondo.pdf"));
    QVERIFY(e.ventana.Crear_Pdf_En(pdf));
    QVERIFY(Texto_Pdf(pdf).contains(QStringLiteral("Coloured page")));
    QProcess p;
    // Renders the first page at 10 dpi into a single PNG at the prefix "fondo". A point at the
    // page's lower-left edge is yellow, so the colour reaches the PDF.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                          pdf, tmp_.filePath(QStringLiteral("fondo"))});
    QVERIFY(p.waitForFinished(30000));
    const QImage pagina(tmp_.filePath(QStringLiteral("fondo.png")));
    QVERIFY(!pagina.isNull());
    QCOMPARE(pagina.pixelColor(1, pagina.height() - 2), QColor(255, 255, 0));
}

// "Show pages": a miniature per printed page; clicking one takes the caret there.
void tst_FormEditarDocRtf::miniaturas_de_paginas()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTextCursor c = e.Texto()->textCursor();
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) {
            QTextBlockFormat salto;
            // Each page after the first starts with a forced page break.
            salto.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(salto);
        }
        c.insertText(QStringLiteral("Page%1").arg(i));
    }
    e.Texto()->moveCursor(QTextCursor::Start);
    auto *panel = e.ventana.findChild<QListView *>(QStringLiteral("PanelPages"));
    // The page panel is hidden by default.
    QVERIFY(panel && !panel->isVisible());
    Accion(&e.ventana, "AccShowPages")->trigger();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->model()->rowCount(), 3);
    QVERIFY(!panel->model()->index(2, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    const QRect tercera = panel->visualRect(panel->model()->index(2, 0));
    QVERIFY(tercera.isValid());
    // Clicking the third miniature moves the caret to the third page's paragraph.
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, tercera.center());
    QCOMPARE(e.Texto()->textCursor().block().text(), QStringLiteral("Page3"));
    e.Texto()->moveCursor(QTextCursor::Start);
    // Pagina_Actual follows the caret and counts from 0.
    QCOMPARE(static_cast<TPanelPaginasDocRtf *>(panel)->Pagina_Actual(), 0);
}

void tst_FormEditarDocRtf::imagen_vinculada()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    const QString ruta = Guardar_Imagen(tmp_, QStringLiteral("vinculo.png"), QSize(20, 10), Qt::red);
    QVERIFY(e.ventana.Insertar_Imagen_Vinculada(ruta));
    const QByteArray rtf = e.ventana.Documento_Rtf();
    // A linked picture is written as an INCLUDEPICTURE field with its path and no embedded picture
    // data.
    QVERIFY2(rtf.contains("INCLUDEPICTURE \"" + ruta.toUtf8() + '"'), rtf.constData());
    QVERIFY(!rtf.contains("blip"));
}

namespace {
// The first picture of the document: its format and whether it floats.
std::pair<QTextImageFormat, TAnclaImagen> Imagen(const QTextDocument &doc)
{
    // Scans every fragment in document order. A default pair comes back when there is no picture.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return {it.fragment().charFormat().toImageFormat(), Ancla_Imagen(doc, it.fragment().charFormat())};
    return {};
}

// The middle of the first picture on the control's viewport.
QPoint Centro_Imagen(QTextEdit *texto)
{
    QTextCursor c(texto->document());
    // The picture is the object replacement character in the plain text.
    c.setPosition(texto->document()->toPlainText().indexOf(QChar::ObjectReplacementCharacter));
    const QRect antes = texto->cursorRect(c);
    const QTextImageFormat f = Imagen(*texto->document()).first;
    // Two thirds across the picture's width and 4 px above the line's bottom, a point inside the
    // picture.
    return antes.topLeft() + QPoint(qRound(f.width() * 2 / 3), antes.height() - 4);
}
}

// Clicking a picture selects it: the picture commands and its address
// follow; "Link to Paragraph" floats it, "Link To Character" puts it back in
// the line, each one undo step, and the RTF keeps what is shown.
void tst_FormEditarDocRtf::imagen_anclada()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    const QString ruta = Guardar_Imagen(tmp_, QStringLiteral("anclada.png"), QSize(80, 40), Qt::red);
    e.Texto()->insertPlainText(QStringLiteral("Before "));
    QVERIFY(e.ventana.Insertar_Imagen_Vinculada(ruta));
    e.Texto()->insertPlainText(QStringLiteral(" after. ") + QStringLiteral("Text to wrap around. ").repeated(30));
    const auto edUrl = e.ventana.findChild<QLineEdit *>(QStringLiteral("edGraphicURL"));
    // With no picture selected, the picture commands and the address box are disabled.
    for (const char *n : {"AccGraphicOptions", "AccLinkCharacter", "AccLinkParagraph"})
        QVERIFY2(!Accion(&e.ventana, n)->isEnabled(), n);
    QVERIFY(!edUrl->isEnabled());

    QTest::mouseClick(e.Texto()->viewport(), Qt::LeftButton, {}, Centro_Imagen(e.Texto()));
    // A click on the picture selects its single character.
    QCOMPARE(e.Texto()->textCursor().selectedText(), QString(QChar::ObjectReplacementCharacter));
    QVERIFY(Accion(&e.ventana, "AccGraphicOptions")->isEnabled());
    QVERIFY(Accion(&e.ventana, "AccLinkCharacter")->isChecked());
    QVERIFY(!Accion(&e.ventana, "AccLinkParagraph")->isChecked());
    QCOMPARE(edUrl->text(), ruta);

    QTextDocument *doc = e.Texto()->document();
    Accion(&e.ventana, "AccLinkParagraph")->trigger();
    // Linking to the paragraph floats the picture on the left, and the RTF keeps both that
    // anchoring and the link.
    QCOMPARE(Imagen(*doc).second, TAnclaImagen::ParrafoIzquierda);
    QVERIFY(Accion(&e.ventana, "AccLinkParagraph")->isChecked());
    QVERIFY(!Accion(&e.ventana, "AccLinkCharacter")->isChecked());
    QVERIFY(e.ventana.Estado().Modificado());
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(e.ventana.Documento_Rtf(), leido, props));
    QCOMPARE(Imagen(leido).second, TAnclaImagen::ParrafoIzquierda);
    QCOMPARE(Imagen(leido).first.stringProperty(PropVinculoImagen), ruta);

    // Selected again with the keyboard.
    e.Texto()->moveCursor(QTextCursor::Start);
    // With the caret away from the picture, the anchoring actions show unchecked.
    QVERIFY(!Accion(&e.ventana, "AccLinkParagraph")->isChecked());
    QTextCursor c(doc);
    // "Before " is 7 characters, so the picture occupies positions 7 to 8.
    c.setPosition(7);
    c.setPosition(8, QTextCursor::KeepAnchor);
    e.Texto()->setTextCursor(c);
    QVERIFY(Accion(&e.ventana, "AccLinkParagraph")->isChecked());
    Accion(&e.ventana, "AccLinkCharacter")->trigger();
    QCOMPARE(Imagen(*doc).second, TAnclaImagen::Caracter);
    // Each anchoring change is one undo step: two undos go back to inline.
    Accion(&e.ventana, "AccUndo")->trigger();
    QCOMPARE(Imagen(*doc).second, TAnclaImagen::ParrafoIzquierda);
    Accion(&e.ventana, "AccUndo")->trigger();
    QCOMPARE(Imagen(*doc).second, TAnclaImagen::Caracter);
    QVERIFY(doc->toPlainText().startsWith(QStringLiteral("Before \uFFFC after.")));
}

// "Graphic Options": the size in the ruler's units with the proportions
// kept, the anchoring and the address, applied as one undo step.
void tst_FormEditarDocRtf::opciones_de_imagen_data()
{
    QTest::addColumn<bool>("centimetros");
    QTest::addColumn<double>("ancho");  // typed, in the units
    QTest::addColumn<QSizeF>("tamano"); // points
    // Worked: the picture is 60×30 pt. 2 in = 144 pt wide, and the 2:1 ratio gives 72 high. 2.54
    // cm = 1 in = 72 pt, giving 72×36.
    QTest::newRow("inches") << false << 2.0 << QSizeF(144, 72);
    QTest::newRow("centimetres") << true << 2.54 << QSizeF(72, 36);
}

void tst_FormEditarDocRtf::opciones_de_imagen()
{
    QFETCH(bool, centimetros);
    QFETCH(double, ancho);
    QFETCH(QSizeF, tamano);
    TAvisosGrabados avisos;
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    Accion(&e.ventana, centimetros ? "AccUnitsCentimeters" : "AccUnitsInches")->trigger();
    const QString otra = Guardar_Imagen(tmp_, QStringLiteral("otra.png"), QSize(40, 20), Qt::blue);
    QTextDocument *doc = e.Texto()->document();
    QImage roja(80, 40, QImage::Format_RGB32);
    roja.fill(Qt::red);
    // An embedded picture known only as a document resource, with no link; its pixels are 80×40.
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("kq-imagen:prueba")), roja);
    QTextImageFormat f;
    f.setName(QStringLiteral("kq-imagen:prueba"));
    f.setWidth(60);
    f.setHeight(30);
    QTextCursor c = e.Texto()->textCursor();
    c.insertText(QStringLiteral("A "));
    c.insertImage(f);
    c.insertText(QStringLiteral(" B"));
    // "A " is two characters, so positions 2 to 3 select the picture.
    c.setPosition(2);
    c.setPosition(3, QTextCursor::KeepAnchor);
    e.Texto()->setTextCursor(c);
    const std::optional<TOpcionesImagen> antes = e.ventana.Opciones_Imagen();
    QVERIFY(antes);
    // The original size comes from the format (60×30), not from the image's pixels.
    QCOMPARE(antes->original, QSizeF(60, 30));
    QCOMPARE(antes->vinculo, QString());

    QTimer::singleShot(0, this, [&] {
        QWidget *dialogo = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FormOpcionesImagenDocRtf" && w->isVisible())
                dialogo = w;
        QVERIFY(dialogo);
        QCOMPARE(dialogo->findChild<QDoubleSpinBox *>(QStringLiteral("sbGraphicScaleX"))->value(), 100.0);
        dialogo->findChild<QDoubleSpinBox *>(QStringLiteral("sbGraphicWidth"))->setValue(ancho);
        // The height and both scales follow the width.
        QCOMPARE(dialogo->findChild<QDoubleSpinBox *>(QStringLiteral("sbGraphicHeight"))->value() * 2, ancho);
        QCOMPARE(dialogo->findChild<QDoubleSpinBox *>(QStringLiteral("sbGraphicScaleY"))->value(), tamano.width() / 60 * 100);
        dialogo->findChild<QRadioButton *>(QStringLiteral("rbLinkParagraphRight"))->setChecked(true);
        dialogo->findChild<QLineEdit *>(QStringLiteral("edGraphicURL"))->setText(otra);
        dialogo->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    });
    Accion(&e.ventana, "AccGraphicOptions")->trigger();
    const auto [despues, ancla] = Imagen(*doc);
    QCOMPARE(QSizeF(despues.width(), despues.height()), tamano);
    QCOMPARE(ancla, TAnclaImagen::ParrafoDerecha);
    QCOMPARE(despues.stringProperty(PropVinculoImagen), otra);
    // The resource now holds the linked file's blue picture.
    QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(despues.name())).value<QImage>().pixelColor(1, 1), QColor(Qt::blue));
    QCOMPARE(e.ventana.findChild<QLineEdit *>(QStringLiteral("edGraphicURL"))->text(), otra);
    const QByteArray rtf = e.ventana.Documento_Rtf();
    // The RTF names the picture by its link and holds no embedded picture data.
    QVERIFY2(rtf.contains("{\\sn pibName}") && !rtf.contains("blip"), rtf.constData());

    Accion(&e.ventana, "AccUndo")->trigger();
    const auto [deshecha, anclaDeshecha] = Imagen(*doc);
    // One undo restores the size, the anchoring and the missing link together.
    QCOMPARE(QSizeF(deshecha.width(), deshecha.height()), QSizeF(60, 30));
    QCOMPARE(anclaDeshecha, TAnclaImagen::Caracter);
    QVERIFY(!deshecha.hasProperty(PropVinculoImagen));
    QCOMPARE(doc->toPlainText(), QStringLiteral("A \uFFFC B"));

    // Back to embedded through the address box: the linked file's picture
    // is taken in; a file that cannot be read leaves the link as it was.
    Accion(&e.ventana, "AccRedo")->trigger();
    QCOMPARE(Imagen(*doc).second, TAnclaImagen::ParrafoDerecha);
    c.setPosition(2);
    c.setPosition(3, QTextCursor::KeepAnchor);
    e.Texto()->setTextCursor(c);
    // The file is moved away so it cannot be read. Clearing the link then fails with a warning and
    // leaves the link in place.
    QVERIFY(QFile::rename(otra, otra + QStringLiteral(".gone")));
    TOpcionesImagen o = *e.ventana.Opciones_Imagen();
    o.vinculo.clear();
    QVERIFY(!e.ventana.Aplicar_Opciones_Imagen(o));
    QCOMPARE(avisos.avisos, QStringList{QStringLiteral("Cannot read the picture %1").arg(otra)});
    QCOMPARE(Imagen(*doc).first.stringProperty(PropVinculoImagen), otra);
    QVERIFY(QFile::rename(otra + QStringLiteral(".gone"), otra));
    // Once the file is back, the picture is embedded and the RTF carries the PNG data.
    QVERIFY(e.ventana.Aplicar_Opciones_Imagen(o));
    QVERIFY(!Imagen(*doc).first.hasProperty(PropVinculoImagen));
    QVERIFY2(e.ventana.Documento_Rtf().contains("{\\sn pib}{\\sv {\\pict\\pngblip"), e.ventana.Documento_Rtf().left(1500).constData());
}

// Typing in an outline: Enter adds a numbered paragraph, Tab and Shift+Tab
// at its start change its level, deleting a paragraph renumbers the rest.
void tst_FormEditarDocRtf::esquema_al_escribir()
{
    TAvisosGrabados avisos;
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTextCursor c = e.Texto()->textCursor();
    QTextListFormat f;
    f.setIndent(1);
    // A single list at indent 1. The legal outline then numbers each level as "1.", "1.1." and so
    // on.
    c.createList(f);
    c.insertText(QStringLiteral("one"));
    avisos.respuestas = {true};
    Accion(&e.ventana, "AccLegalOutline")->trigger();
    QTextDocument *doc = e.Texto()->document();
    // Each paragraph's number and text joined, or "-" before a paragraph outside a list.
    const auto numeros = [doc] {
        QStringList r;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            r << (b.textList() ? b.textList()->itemText(b) : QStringLiteral("-")) + b.text();
        return r;
    };
    e.Texto()->moveCursor(QTextCursor::End);
    QTest::keyClick(e.Texto(), Qt::Key_Return);
    // Tab at the start of an empty numbered paragraph indents it one level. Two Backtabs take
    // level 3 back to level 1.
    QTest::keyClick(e.Texto(), Qt::Key_Tab);
    QTest::keyClicks(e.Texto(), QStringLiteral("sub"));
    QTest::keyClick(e.Texto(), Qt::Key_Return);
    QTest::keyClick(e.Texto(), Qt::Key_Tab);
    QTest::keyClicks(e.Texto(), QStringLiteral("deep"));
    QTest::keyClick(e.Texto(), Qt::Key_Return);
    QTest::keyClick(e.Texto(), Qt::Key_Backtab);
    QTest::keyClick(e.Texto(), Qt::Key_Backtab);
    QTest::keyClicks(e.Texto(), QStringLiteral("two"));
    QTest::keyClick(e.Texto(), Qt::Key_Return);
    QTest::keyClick(e.Texto(), Qt::Key_Tab);
    QTest::keyClicks(e.Texto(), QStringLiteral("under two"));
    QTRY_COMPARE(numeros(), (QStringList{"1.one", "1.1.sub", "1.1.1.deep", "2.two", "2.1.under two"}));

    // A new paragraph after "one" pushes the rest down.
    c = QTextCursor(doc->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    e.Texto()->setTextCursor(c);
    QTest::keyClick(e.Texto(), Qt::Key_Return);
    QTest::keyClicks(e.Texto(), QStringLiteral("new"));
    // Worked: "new" becomes 2, so the old "sub" becomes 2.1 and "two" becomes 3.
    QTRY_COMPARE(numeros(), (QStringList{"1.one", "2.new", "2.1.sub", "2.1.1.deep", "3.two", "3.1.under two"}));
    // Deleting it takes the numbers back.
    c = QTextCursor(doc->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    // Selects from the end of "one" to the end of "new", so Delete removes that paragraph.
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    e.Texto()->setTextCursor(c);
    QTest::keyClick(e.Texto(), Qt::Key_Delete);
    QTRY_COMPARE(numeros(), (QStringList{"1.one", "1.1.sub", "1.1.1.deep", "2.two", "2.1.under two"}));
    // Tab in the middle of a paragraph is a tab character.
    QTest::keyClick(e.Texto(), Qt::Key_Tab);
    QCOMPARE(doc->firstBlock().text(), QStringLiteral("one\t"));
    // The same numbers after storing.
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(e.ventana.Documento_Rtf(), leido, props));
    QStringList guardados;
    for (QTextBlock b = leido.begin(); b.isValid(); b = b.next())
        guardados << b.textList()->itemText(b);
    QCOMPARE(guardados, (QStringList{"1.", "1.1.", "1.1.1.", "2.", "2.1."}));
}

// "Embedded graphics" on: saving embeds each linked picture from its file,
// keeps a link whose file cannot be read (and says which) and takes
// "Graphic (linked)" away; off, links are saved as links.
void tst_FormEditarDocRtf::imagenes_incrustadas_al_guardar()
{
    TAvisosGrabados avisos;
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    const QString roja = Guardar_Imagen(tmp_, QStringLiteral("roja.png"), QSize(20, 10), Qt::red);
    const QString perdida = Guardar_Imagen(tmp_, QStringLiteral("perdida.png"), QSize(8, 8), Qt::blue);
    QVERIFY(e.ventana.Insertar_Imagen_Vinculada(roja));
    QVERIFY(e.ventana.Insertar_Imagen_Vinculada(perdida));
    // Deleted so its link cannot be embedded.
    QVERIFY(QFile::remove(perdida));
    // The first one floats beside its paragraph.
    QTextCursor c(e.Texto()->document());
    // Selects the first picture, at position 0.
    c.setPosition(1, QTextCursor::KeepAnchor);
    e.Texto()->setTextCursor(c);
    std::optional<TOpcionesImagen> o = e.ventana.Opciones_Imagen();
    QVERIFY(o.has_value());
    o->ancla = TAnclaImagen::ParrafoIzquierda;
    QVERIFY(e.ventana.Aplicar_Opciones_Imagen(*o));
    QAction *incrustar = Accion(&e.ventana, "AccImgEmbedded");
    QVERIFY(incrustar->isEnabled());
    QVERIFY(Accion(&e.ventana, "AccGraphicLinked")->isEnabled());
    // Turns embedded graphics on.
    incrustar->trigger();
    QVERIFY(!Accion(&e.ventana, "AccGraphicLinked")->isEnabled());

    const QString rtf = tmp_.filePath(QStringLiteral("incrustadas.rtf"));
    QVERIFY(e.ventana.Guardar_Como(rtf));
    QCOMPARE(avisos.avisos.size(), 1);
    // One warning, naming the lost file and not the readable one.
    QVERIFY2(avisos.avisos[0].contains(perdida) && !avisos.avisos[0].contains(roja), qPrintable(avisos.avisos[0]));
    QTextDocument leido;
    TPropiedadesDocRtf props;
    QString error;
    QVERIFY2(Cargar_Documento(rtf, leido, props, &error), qPrintable(error));
    QList<QTextImageFormat> imagenes;
    for (QTextBlock b = leido.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                imagenes << it.fragment().charFormat().toImageFormat();
    QCOMPARE(imagenes.size(), 2);
    QVERIFY(!imagenes[0].hasProperty(PropVinculoImagen));
    QCOMPARE(Ancla_Imagen(leido, imagenes[0]), TAnclaImagen::ParrafoIzquierda);
    const QImage guardada = Imagen_Recurso(leido, imagenes[0]);
    QCOMPARE(guardada.size(), QSize(20, 10));
    QCOMPARE(guardada.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(imagenes[1].stringProperty(PropVinculoImagen), perdida);
    // Saving leaves the document unmodified.
    QVERIFY(!e.ventana.Estado().Modificado());

    // Off: a new link stays a link, in a file as in the record.
    incrustar->trigger();
    QVERIFY(Accion(&e.ventana, "AccGraphicLinked")->isEnabled());
    const QString verde = Guardar_Imagen(tmp_, QStringLiteral("verde.png"), QSize(6, 6), Qt::green);
    QVERIFY(e.ventana.Insertar_Imagen_Vinculada(verde));
    QVERIFY(e.ventana.Guardar_Como(rtf));
    QFile f(rtf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("INCLUDEPICTURE \"" + verde.toUtf8() + '"'));

    // The record, saved with the switch on, gets the picture instead of the link.
    TRegistroPrueba registro;
    TEditor r(EditMode::Editar, &registro);
    QVERIFY(r.Listo());
    QVERIFY(r.ventana.Insertar_Imagen_Vinculada(verde));
    // With the switch on, saving to the record replaces the link with PNG data.
    Accion(&r.ventana, "AccImgEmbedded")->trigger();
    Accion(&r.ventana, "AccSaveExit")->trigger();
    QVERIFY(registro.campo.has_value());
    QVERIFY(!registro.campo->contains("INCLUDEPICTURE"));
    QVERIFY(registro.campo->contains("\\pngblip"));
}

namespace {
// How many pixels of the control's viewport have exactly `color`.
int Pixeles(QTextEdit *texto, QColor color)
{
    // Counts exact matches over the whole grabbed viewport.
    const QImage vista = texto->viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < vista.height(); ++y)
        for (int x = 0; x < vista.width(); ++x)
            n += vista.pixelColor(x, y) == color;
    return n;
}

// The first page of a PDF as a small picture.
QImage Pagina_Pdf(const QString &pdf)
{
    QProcess p;
    // The PDF path doubles as the output prefix, so the picture lands at the path plus ".png".
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, pdf});
    p.waitForFinished(30000);
    return QImage(pdf + QStringLiteral(".png"));
}
}

// Gridlines of a borderless table and bookmark markers are drawn on screen
// when their switches are on, and never reach the PDF.
void tst_FormEditarDocRtf::cuadricula_y_marcadores_en_pantalla()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTextCursor c = e.Texto()->textCursor();
    QTextCharFormat marcador;
    marcador.setAnchor(true);
    marcador.setAnchorNames({QStringLiteral("Uno")});
    c.insertText(QStringLiteral("Mark"), marcador);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextTableFormat sinBordes;
    sinBordes.setBorder(0);
    QTextTable *tabla = c.insertTable(3, 3, sinBordes);
    tabla->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell"));
    e.Texto()->moveCursor(QTextCursor::End);
    // The tests expect gridlines drawn in exactly gray and bookmark markers in exactly this
    // colour.
    const QColor rejilla(Qt::gray), marca(0x00, 0x80, 0x80);
    // Gridlines are on by default.
    QVERIFY(Accion(&e.ventana, "AccShowGridlines")->isChecked());
    // Gridlines are off for the PDF and the baseline counts.
    Accion(&e.ventana, "AccShowGridlines")->trigger();
    const QString pdfSin = tmp_.filePath(QStringLiteral("sin_ayudas.pdf"));
    QVERIFY(e.ventana.Crear_Pdf_En(pdfSin));
    const int rejillaAntes = Pixeles(e.Texto(), rejilla);
    QCOMPARE(Pixeles(e.Texto(), marca), 0);

    Accion(&e.ventana, "AccShowGridlines")->trigger();
    // Gridlines on add more than 50 gray pixels, but no marker pixels.
    QVERIFY(Pixeles(e.Texto(), rejilla) > rejillaAntes + 50);
    QCOMPARE(Pixeles(e.Texto(), marca), 0);
    Accion(&e.ventana, "AccShowBookmarks")->trigger();
    QVERIFY(Pixeles(e.Texto(), marca) > 10);

    // A table with borders draws its own lines: no gridlines over them.
    QTextTableFormat conBordes = tabla->format();
    conBordes.setBorder(1);
    tabla->setFormat(conBordes);
    const int bordes = Pixeles(e.Texto(), rejilla);
    Accion(&e.ventana, "AccShowGridlines")->trigger();
    QCOMPARE(Pixeles(e.Texto(), rejilla), bordes);
    Accion(&e.ventana, "AccShowGridlines")->trigger();
    // Gridlines are back on and the table borderless again, so the second PDF is made with every
    // aid showing.
    tabla->setFormat(sinBordes);

    const QString pdfCon = tmp_.filePath(QStringLiteral("con_ayudas.pdf"));
    QVERIFY(e.ventana.Crear_Pdf_En(pdfCon));
    const QImage sin = Pagina_Pdf(pdfSin), con = Pagina_Pdf(pdfCon);
    QVERIFY(!sin.isNull());
    // The PDF with the aids on matches the one without, so no aid is printed.
    QCOMPARE(con, sin);
    // Both actions stay disabled.
    for (const char *n : {"AccShowHiddenText", "AccWysiwyg"})
        QVERIFY2(!Accion(&e.ventana, n)->isEnabled(), n);
}

// Anchors of floating pictures and markers of field codes are drawn on
// screen when their switch is on, and never reach the PDF.
void tst_FormEditarDocRtf::anclas_en_pantalla()
{
    TEditor e(EditMode::Editar, nullptr);
    QVERIFY(e.Listo());
    QTextCursor c = e.Texto()->textCursor();
    QTextCharFormat enlace;
    enlace.setAnchor(true);
    enlace.setAnchorHref(QStringLiteral("https://example.org"));
    c.insertText(QStringLiteral("Before "));
    c.insertText(QStringLiteral("link"), enlace);
    c.insertText(QStringLiteral(" after"), QTextCharFormat());
    e.Texto()->moveCursor(QTextCursor::End);
    const QColor ancla(0x80, 0x00, 0x80);
    QAction *anclas = Accion(&e.ventana, "AccShowAnchors");
    QVERIFY(anclas->isEnabled());
    // Starts with anchors off, whatever the stored setting.
    if (anclas->isChecked())
        anclas->trigger();
    QCOMPARE(Pixeles(e.Texto(), ancla), 0);
    anclas->trigger();
    const int campo = Pixeles(e.Texto(), ancla);
    // The link is one field code, so its marker is small: between 1 and 29 pixels.
    QVERIFY2(campo > 0 && campo < 30, qPrintable(QString::number(campo)));

    // A picture floating beside a paragraph puts an anchor in front of it;
    // one inline in the text does not.
    QImage azul(40, 40, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    e.Texto()->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("azul")), azul);
    QTextImageFormat imagen;
    imagen.setName(QStringLiteral("azul"));
    c.movePosition(QTextCursor::End);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Inline "));
    c.insertImage(imagen);
    // An inline picture adds no marker.
    QCOMPARE(Pixeles(e.Texto(), ancla), campo);
    // A picture linked to a file is a field code.
    QTextImageFormat vinculada = imagen;
    vinculada.setProperty(PropVinculoImagen, QStringLiteral("azul.png"));
    c.insertText(QStringLiteral(" linked "));
    c.insertImage(vinculada);
    // A linked picture counts as a field code, adding one more marker of the same size.
    QCOMPARE(Pixeles(e.Texto(), ancla), 2 * campo);
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Floating "));
    c.insertImage(imagen, QTextFrameFormat::FloatRight);
    // A floating picture adds an anchor marker larger than 20 pixels.
    QVERIFY(Pixeles(e.Texto(), ancla) > 2 * campo + 20);
    const QString pdfCon = tmp_.filePath(QStringLiteral("con_anclas.pdf"));
    QVERIFY(e.ventana.Crear_Pdf_En(pdfCon));

    // The "Show tags" switch turns anchors off with the other marks.
    Accion(&e.ventana, "AccShowTags")->trigger();
    // If "Show tags" left anchors on, because tags started off, a second trigger turns them off.
    if (anclas->isChecked())
        Accion(&e.ventana, "AccShowTags")->trigger();
    QCOMPARE(Pixeles(e.Texto(), ancla), 0);
    const QString pdfSin = tmp_.filePath(QStringLiteral("sin_anclas.pdf"));
    QVERIFY(e.ventana.Crear_Pdf_En(pdfSin));
    const QImage sin = Pagina_Pdf(pdfSin), con = Pagina_Pdf(pdfCon);
    QVERIFY(!sin.isNull());
    // The PDFs with and without anchors match, so anchors never print.
    QCOMPARE(con, sin);
}

QTEST_MAIN(tst_FormEditarDocRtf)
#include "tst_FormEditarDocRtf.moc"
