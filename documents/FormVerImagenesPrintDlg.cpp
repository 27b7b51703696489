/*
 * Dialog for printing or previewing one picture. It lists the system's printers and the report's
 * paper sizes, offers orientation, three size modes and picture-only output, and draws a small
 * sketch of where the picture lands in the chosen mode. Settings are restored from the program
 * options on show and written back each time Visualizar or Imprimir runs. Both buttons build the
 * same report from Opciones through TFormVerImagenesQRep: printing sends it to the chosen printer,
 * previewing opens it in TFormQRepPreview.
 */
#include "documents/FormVerImagenesPrintDlg.h"

#include "core/FicheroOpciones.h"
#include "documents/FormQRepPreview.h"
#include "widgets/Avisos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sketch size in pixels, also used as the page size when placing the picture in it.
const QSize kMuestra(160, 120);

// A titled box with one radio button per text, added to grupo with ids 0, 1, 2 in order, so each
// button's id is its position.
QGroupBox *Grupo_Radios(const QString &titulo, QButtonGroup *grupo, const QStringList &textos, QWidget *padre)
{
    auto *caja = new QGroupBox(titulo, padre);
    auto *disposicion = new QVBoxLayout(caja);
    for (int i = 0; i < textos.size(); ++i) {
        auto *radio = new QRadioButton(textos[i], caja);
        grupo->addButton(radio, i);
        disposicion->addWidget(radio);
    }
    return caja;
}

} // namespace

TFormVerImagenesPrintDlg::TFormVerImagenesPrintDlg(const QImage &imagen, const QString &titulo,
                                                   const QString &cabecera, const QString &pie, QWidget *owner)
    : tFormBase(owner)
    , imagen_(imagen)
    , titulo_(titulo)
    , cabecera_(cabecera.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() : cabecera)
    , pie_(pie)
{
    setObjectName(QStringLiteral("FormVerImagenesPrintDlg"));
    Poner_Contexto_Ayuda(kContextoAyuda);
    Dialogo_Centrado(true);
    QString caption = QStringLiteral("Imprimir imagen");
    // The trimmed title follows the caption only when it is not blank.
    if (!titulo.trimmed().isEmpty())
        caption += QStringLiteral(": ") + titulo.trimmed();
    setWindowTitle(caption);
    Crear_Disposicion();
}

void TFormVerImagenesPrintDlg::ShowImagePrintDialog(const QImage &imagen, const QString &titulo,
                                                    const QString &cabecera, const QString &pie)
{
    TFormVerImagenesPrintDlg dialogo(imagen, titulo, cabecera, pie);
    dialogo.Mostrar_Modal();
}

void TFormVerImagenesPrintDlg::Crear_Disposicion()
{
    auto *centro = new QWidget(this);
    auto *columnas = new QHBoxLayout(centro);
    auto *opciones = new QVBoxLayout;
    auto *formulario = new QFormLayout;

    cbImpresora_ = new QComboBox(centro);
    cbImpresora_->setObjectName(QStringLiteral("cbImpresora"));
    cbImpresora_->addItems(QPrinterInfo::availablePrinterNames());
    // Selects the default printer; when it is not listed the index is -1, and Habilitar_Botones
    // keeps both buttons off.
    cbImpresora_->setCurrentIndex(cbImpresora_->findText(QPrinterInfo::defaultPrinterName()));
    cbPapel_ = new QComboBox(centro);
    cbPapel_->setObjectName(QStringLiteral("cbPapel"));
    cbPapel_->addItems(TFormVerImagenesQRep::Papeles());
    cbPapel_->setCurrentIndex(kPapelA4);
    formulario->addRow(QStringLiteral("Im&presora"), cbImpresora_);
    formulario->addRow(QStringLiteral("&Papel"), cbPapel_);
    opciones->addLayout(formulario);

    grOrientacion_ = new QButtonGroup(this);
    opciones->addWidget(Grupo_Radios(QStringLiteral("Orientación"), grOrientacion_,
                                     {QStringLiteral("V&ertical"), QStringLiteral("&Horizontal")}, centro));
    // Id 0 is Vertical; Opciones treats only id 1 as landscape.
    grOrientacion_->button(0)->setChecked(true);
    grModo_ = new QButtonGroup(this);
    opciones->addWidget(Grupo_Radios(QStringLiteral("Tamaño"), grModo_,
                                     {QStringLiteral("Tamaño &real"), QStringLiteral("Ajustada al &máximo"),
                                      QStringLiteral("Aju&stada proporcional")},
                                     centro));
    // Button ids follow the order of the texts and are used directly as TOpcionesImagenQRep mode
    // values here and in Opciones, so that order must match the modes.
    grModo_->button(TOpcionesImagenQRep::AjustarProporcional)->setChecked(true);
    chSoloImagen_ = new QCheckBox(QStringLiteral("Imprimir sól&o la imagen"), centro);
    chSoloImagen_->setObjectName(QStringLiteral("chSoloImagen"));
    opciones->addWidget(chSoloImagen_);

    auto *derecha = new QVBoxLayout;
    muestra_ = new QLabel(centro);
    muestra_->setObjectName(QStringLiteral("imgMuestra"));
    muestra_->setFixedSize(kMuestra);
    muestra_->setFrameShape(QFrame::Box);
    derecha->addWidget(muestra_);
    btVisualizar_ = new QPushButton(QStringLiteral("&Visualizar"), centro);
    btImprimir_ = new QPushButton(QStringLiteral("&Imprimir"), centro);
    btCerrar_ = new QPushButton(QStringLiteral("&Cerrar"), centro);
    btVisualizar_->setObjectName(QStringLiteral("btVisualizar"));
    btImprimir_->setObjectName(QStringLiteral("btImprimir"));
    for (QPushButton *b : {btVisualizar_, btImprimir_, btCerrar_})
        derecha->addWidget(b);
    derecha->addStretch();
    columnas->addLayout(opciones);
    columnas->addLayout(derecha);
    setCentralWidget(centro);

    connect(btVisualizar_, &QPushButton::clicked, this, [this] { Ejecutar(false); });
    connect(btImprimir_, &QPushButton::clicked, this, [this] { Ejecutar(true); });
    connect(btCerrar_, &QPushButton::clicked, this, &QWidget::close);
    // The buttons follow whether a printer is selected.
    connect(cbImpresora_, &QComboBox::currentIndexChanged, this, &TFormVerImagenesPrintDlg::Habilitar_Botones);
    // The sketch is redrawn whenever a size mode is clicked.
    connect(grModo_, &QButtonGroup::idClicked, this, &TFormVerImagenesPrintDlg::Actualizar_Muestra);
    Habilitar_Botones();
}

void TFormVerImagenesPrintDlg::Al_Mostrar()
{
    // Saved settings first, so the sketch shows the mode they chose.
    Restaurar_Configuracion();
    Actualizar_Muestra();
}

void TFormVerImagenesPrintDlg::Restaurar_Configuracion()
{
    TFicheroOpciones &fichero = Opciones_Programa();
    const TOpciones &registro = fichero.Registro();
    const TImagePrintSettings &guardada = registro.ImagePrintSettings;
    // Nothing is restored unless the options are loaded, window parameters are kept and this block
    // was written.
    if (!fichero.Cargado() || !registro.ParamVentanas || !guardada.Written)
        return;
    // A saved position is used only inside the list's present range; otherwise the default stays.
    // Unknown orientation or mode ids find no button and are skipped too.
    const auto elegir = [](QComboBox *lista, int posicion) {
        if (posicion >= 0 && posicion < lista->count())
            lista->setCurrentIndex(posicion);
    };
    elegir(cbImpresora_, guardada.Printer);
    elegir(cbPapel_, guardada.PaperSize);
    if (QAbstractButton *b = grOrientacion_->button(guardada.Orientation))
        b->setChecked(true);
    if (QAbstractButton *b = grModo_->button(guardada.SizeMode))
        b->setChecked(true);
    chSoloImagen_->setChecked(guardada.OnlyImage);
}

void TFormVerImagenesPrintDlg::Guardar_Configuracion() const
{
    TImagePrintSettings &guardada = Opciones_Programa().Registro().ImagePrintSettings;
    // The printer is stored by its position in the list, not by name.
    guardada.Printer = cbImpresora_->currentIndex();
    guardada.PaperSize = cbPapel_->currentIndex();
    guardada.Orientation = quint8(grOrientacion_->checkedId());
    guardada.SizeMode = quint8(grModo_->checkedId());
    guardada.OnlyImage = chSoloImagen_->isChecked();
    guardada.Written = true;
}

TOpcionesImagenQRep TFormVerImagenesPrintDlg::Opciones() const
{
    TOpcionesImagenQRep opciones;
    opciones.Titulo = titulo_;
    opciones.Cabecera = cabecera_;
    opciones.Pie = pie_;
    opciones.Papel = TFormVerImagenesQRep::Papel(cbPapel_->currentIndex());
    // Id 1 is Horizontal; any other id, including none, gives portrait.
    opciones.Orientacion = grOrientacion_->checkedId() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    opciones.Modo = TOpcionesImagenQRep::TModo(grModo_->checkedId());
    opciones.SoloImagen = chSoloImagen_->isChecked();
    return opciones;
}

TInforme TFormVerImagenesPrintDlg::Informe() const
{
    return TFormVerImagenesQRep::Informe(imagen_, Opciones());
}

void TFormVerImagenesPrintDlg::Actualizar_Muestra()
{
    QPixmap hoja(kMuestra);
    hoja.fill(Qt::white);
    if (!imagen_.isNull()) {
        // The sketch places the picture as the chosen mode would, one pixel for one.
        const QRectF marco = TFormVerImagenesQRep::Marco_Imagen(QSizeF(imagen_.size()), QSizeF(kMuestra),
                                                                 TOpcionesImagenQRep::TModo(grModo_->checkedId()));
        QPainter pintor(&hoja);
        // Clipped, so a real-size picture larger than the sketch stays inside it.
        pintor.setClipRect(QRect(QPoint(), kMuestra));
        // Real size is drawn unscaled from the frame's corner; the other modes stretch the picture
        // into the frame.
        if (grModo_->checkedId() == TOpcionesImagenQRep::TamanoReal)
            pintor.drawImage(marco.topLeft(), imagen_);
        else
            pintor.drawImage(marco, imagen_);
    }
    muestra_->setPixmap(hoja);
}

void TFormVerImagenesPrintDlg::Habilitar_Botones()
{
    // The index is -1 when the list is empty or nothing is selected.
    const bool impresora = cbImpresora_->currentIndex() >= 0;
    btVisualizar_->setEnabled(impresora);
    btImprimir_->setEnabled(impresora);
}

void TFormVerImagenesPrintDlg::Ejecutar(bool imprimir)
{
    // The dialog stays disabled while the report is built and printed or previewed, so the buttons
    // cannot start a second run.
    setEnabled(false);
    // Settings are saved before the report is built, so they are kept even when printing fails.
    Guardar_Configuracion();
    const TInforme informe = Informe();
    if (imprimir) {
        // The printer is looked up by the name shown in the list, at high resolution, with full
        // page so the report's page layout alone sets the margins.
        QPrinter impresora(QPrinterInfo::printerInfo(cbImpresora_->currentText()), QPrinter::HighResolution);
        impresora.setFullPage(true);
        impresora.setPageLayout(informe.Formato);
        impresora.setDocName(informe.Titulo);
        QString error;
        // A failed print shows the error text returned by the report.
        if (!informe.Imprimir(impresora, &error))
            Avisar(QString(), error, 0);
    } else {
        TFormQRepPreview::ShowReportPreview(informe, true, true);
    }
    setEnabled(true);
}
