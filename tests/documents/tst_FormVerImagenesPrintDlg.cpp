/*
 * Qt Test cases for the image print dialog, built over one landscape picture. initTestCase must
 * run first: it points the program options at a temporary folder and loads them, because every
 * dialog reads its defaults and remembered settings from Opciones_Programa(). The cases check the
 * defaults a fresh dialog shows, that choices made in its radio buttons, paper combo and check box
 * reach the report built by Informe(), and that settings stored in the options are taken up only
 * while ParamVentanas is set. The helpers in the anonymous namespace find widgets by their label
 * and the picture element of a built report.
 */
#include "documents/FormVerImagenesPrintDlg.h"

#include "core/FicheroOpciones.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An 800×400 picture, twice as wide as it is tall, so a frame fitted to the band width is half as
// high, as the 190×95 check shows.
QImage Apaisada()
{
    QImage imagen(800, 400, QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    return imagen;
}

// Matches the label exactly, including the & mnemonic marker; callers use the result without a
// null check, so the text must match the dialog's label character for character.
QRadioButton *Radio(QWidget &ventana, const QString &texto)
{
    for (QRadioButton *r : ventana.findChildren<QRadioButton *>())
        if (r->text() == texto)
            return r;
    return nullptr;
}

// Precondition: the report has at least one page, since first() is read without a check. Returns
// the first element of type Imagen, or nullptr when that page has no picture.
const TElementoInforme *Foto(const TInforme &informe)
{
    for (const TElementoInforme &e : informe.Paginas.first().Elementos)
        if (e.Tipo == TTipoElemento::Imagen)
            return &e;
    return nullptr;
}

} // namespace

class TestFormVerImagenesPrintDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valores_iniciales();
    void opciones_llegan_al_informe();
    void configuracion_recordada();

private:
    // Lives as long as the test object, so the options read in initTestCase stay in this folder
    // for every case and go away with it.
    QTemporaryDir dir_;
};

// Setting the base folder to the temporary directory keeps the run from reading or writing any
// options other than its own; the two flags Leer_Opciones reports back are not checked, only that
// options are loaded.
void TestFormVerImagenesPrintDlg::initTestCase()
{
    TEntornoOpciones entorno;
    entorno.carpetaBase = dir_.path();
    entorno.nombreEjecutable = QStringLiteral("KweQuillbook.exe");
    entorno.textoVersion = QStringLiteral("1.00");
    Opciones_Programa().Asignar_Entorno(entorno);
    bool nueva = false;
    bool obsoleta = false;
    Opciones_Programa().Leer_Opciones(nueva, obsoleta);
    QVERIFY(Opciones_Programa().Cargado());
}

void TestFormVerImagenesPrintDlg::valores_iniciales()
{
    // The caption has spaces on both sides; the title check below shows they are trimmed. The
    // third argument is empty and the footer is "pie".
    TFormVerImagenesPrintDlg dialogo(Apaisada(), QStringLiteral("  Roma  "), QString(), QStringLiteral("pie"));
    dialogo.show();
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Imprimir imagen: Roma"));
    QCOMPARE(dialogo.Contexto_Ayuda(), 47013);
    QCOMPARE(dialogo.findChild<QComboBox *>(QStringLiteral("cbPapel"))->currentText(), QStringLiteral("A4"));
    QVERIFY(Radio(dialogo, QStringLiteral("V&ertical"))->isChecked());
    QVERIFY(Radio(dialogo, QStringLiteral("Aju&stada proporcional"))->isChecked());
    QVERIFY(!dialogo.findChild<QCheckBox *>(QStringLiteral("chSoloImagen"))->isChecked());
    const TOpcionesImagenQRep opciones = dialogo.Opciones();
    // With an empty third argument, the header falls back to the running program's file name
    // without its extension.
    QCOMPARE(opciones.Cabecera, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCOMPARE(opciones.Pie, QStringLiteral("pie"));
    // Without a printer there is nothing to preview for or print on.
    const bool impresora = !QPrinterInfo::availablePrinterNames().isEmpty();
    // Both buttons follow printer availability, so the same assertion holds on machines with or
    // without a printer.
    QCOMPARE(dialogo.findChild<QPushButton *>(QStringLiteral("btVisualizar"))->isEnabled(), impresora);
    QCOMPARE(dialogo.findChild<QPushButton *>(QStringLiteral("btImprimir"))->isEnabled(), impresora);
    // The sample label already holds a scaled pixmap once the dialog is shown.
    QVERIFY(!dialogo.findChild<QLabel *>(QStringLiteral("imgMuestra"))->pixmap().isNull());
}

void TestFormVerImagenesPrintDlg::opciones_llegan_al_informe()
{
    // This time a header text is given and the footer is empty.
    TFormVerImagenesPrintDlg dialogo(Apaisada(), QStringLiteral("Roma"), QStringLiteral("Diario"), QString());
    dialogo.show();
    // Portrait A4, proportional: the landscape picture spans the band width.
    TInforme informe = dialogo.Informe();
    // The report title carries its own prefix, separate from the window title's.
    QCOMPARE(informe.Titulo, QStringLiteral("Image: Roma"));
    // Portrait A4 in millimetres.
    QCOMPARE(informe.Tamano_Pagina().toSize(), QSize(210, 297));
    // The frame is 20 mm narrower than the page (210 → 190), the same margin as the A3 case below
    // (420 → 400), and 95 is 190 halved by the picture's 2:1 shape.
    QVERIFY(std::abs(Foto(informe)->Marco.width() - 190) < 0.01);
    QVERIFY(std::abs(Foto(informe)->Marco.height() - 95) < 0.01);

    // Clicks as a user would, so the dialog reacts to its buttons' signals before Informe() is
    // called again.
    Radio(dialogo, QStringLiteral("&Horizontal"))->click();
    Radio(dialogo, QStringLiteral("Ajustada al &máximo"))->click();
    // With only the picture chosen, the first page holds a single element, as the size check of 1
    // shows.
    dialogo.findChild<QCheckBox *>(QStringLiteral("chSoloImagen"))->setChecked(true);
    // Index 8 is the paper that measures 420×297 in landscape, per the check that follows; a
    // reordered combo breaks this case.
    dialogo.findChild<QComboBox *>(QStringLiteral("cbPapel"))->setCurrentIndex(8);
    informe = dialogo.Informe();
    QCOMPARE(informe.Tamano_Pagina().toSize(), QSize(420, 297));
    QCOMPARE(informe.Paginas.first().Elementos.size(), 1);
    // Fitted to the maximum, the frame fills the whole band, 400×277, and no longer keeps the
    // picture's 2:1 shape.
    QVERIFY(std::abs(Foto(informe)->Marco.width() - 400) < 0.01);
    QVERIFY(std::abs(Foto(informe)->Marco.height() - 277) < 0.01);
}

void TestFormVerImagenesPrintDlg::configuracion_recordada()
{
    // Writes the remembered settings straight into the loaded options; the dialog reads them only
    // while ParamVentanas is true.
    TOpciones &registro = Opciones_Programa().Registro();
    registro.ParamVentanas = true;
    TImagePrintSettings &guardada = registro.ImagePrintSettings;
    guardada.Written = true;
    // Per the checks below, stored paper 11 comes back as A5, orientation 1 as landscape, and the
    // size mode and image-only flag as set here.
    guardada.Printer = -1;
    guardada.PaperSize = 11;
    guardada.Orientation = 1;
    guardada.SizeMode = TImagePrintSettings::TamanoReal;
    guardada.OnlyImage = true;
    {
        TFormVerImagenesPrintDlg dialogo(Apaisada(), QString(), QString(), QString());
        dialogo.show();
        // With an empty caption, the title is the bare text with no colon.
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Imprimir imagen"));
        const TOpcionesImagenQRep opciones = dialogo.Opciones();
        QCOMPARE(opciones.Papel.id(), QPageSize::A5);
        QCOMPARE(opciones.Orientacion, QPageLayout::Landscape);
        QCOMPARE(opciones.Modo, TOpcionesImagenQRep::TamanoReal);
        QVERIFY(opciones.SoloImagen);
    }
    // The same stored settings are still in place but now ignored, so the defaults of A4 and
    // proportional fit return.
    registro.ParamVentanas = false;
    TFormVerImagenesPrintDlg dialogo(Apaisada(), QString(), QString(), QString());
    dialogo.show();
    QCOMPARE(dialogo.Opciones().Papel.id(), QPageSize::A4);
    QCOMPARE(dialogo.Opciones().Modo, TOpcionesImagenQRep::AjustarProporcional);
}

// A QApplication is needed because the dialogs are widgets.
QTEST_MAIN(TestFormVerImagenesPrintDlg)
#include "tst_FormVerImagenesPrintDlg.moc"
