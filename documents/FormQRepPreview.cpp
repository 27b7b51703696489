/*
 * Previews, prints, saves and loads a report. TVistaPagina paints one page at a given number of
 * pixels per millimetre; TFormQRepPreview keeps its own copy of the report, the current page, the
 * zoom and the fit mode, and Actualizar pushes them to the page view, the page box and the status
 * line. Closing and the key commands stay off until Al_Mostrar enables the close action.
 * imprimiendo_ disables the actions and refuses closing while a print runs. escapeArmado_ is
 * cleared when a dialog is cancelled, so the next Escape only re-arms it and a further one closes
 * the window.
 */
#include "documents/FormQRepPreview.h"

#include "core/Carpetas.h"
#include "documents/DialogoPdf.h"
#include "formats/report/ExportarInforme.h"
#include "formats/report/FicheroInforme.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>

// The page on screen at the preview's zoom.
class TVistaPagina : public QWidget
{
public:
    explicit TVistaPagina(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("Hoja")); }

    void Mostrar(const TInforme *informe, int pagina, double pxPorMm)
    {
        informe_ = informe;
        pagina_ = pagina;
        pxPorMm_ = pxPorMm;
        // The widget takes the page's size times pixels per millimetre. Example: a width of 210 at
        // 96 dpi and zoom 100 (3.78 px/mm) gives about 794 px.
        resize((informe->Tamano_Pagina() * pxPorMm).toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.fillRect(rect(), Qt::white);
        // Before the first Mostrar only the white background is painted.
        if (informe_)
            informe_->Dibujar_Pagina(pintor, pagina_, pxPorMm_);
    }

private:
    const TInforme *informe_ = nullptr;
    int pagina_ = 0;
    double pxPorMm_ = 1;
};

namespace {

// Same order as kFiltros: the save position (1 to 4) picks both the filter and the extension.
const QString kExtensiones[] = {QStringLiteral("qrp"), QStringLiteral("txt"), QStringLiteral("csv"),
                                QStringLiteral("htm")};
const QStringList kFiltros = {QStringLiteral("Report files (*.qrp)"), QStringLiteral("Text files (*.txt)"),
                              QStringLiteral("CSV files (*.csv)"), QStringLiteral("HTML files (*.htm)")};
// Pixels moved by each arrow key or wheel step.
constexpr int kPasoTeclas = 30;

} // namespace

TFormQRepPreview::TFormQRepPreview(const TInforme &informe, bool imprimir, bool grabar, bool desligada,
                                   QWidget *owner)
    : tFormBase(owner)
    , informe_(informe)
    , permiteImprimir_(imprimir)
    , permiteGrabar_(grabar)
    , desligada_(desligada)
{
    setObjectName(QStringLiteral("FormQRepPreview"));
    Sin_Posicion(true);
    Crear_Disposicion();
    // When the application was minimised or hidden the preview stays on top.
    if (desligada_)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    // Stays off until Al_Mostrar, and key releases and close requests are ignored until then.
    accCerrar_->setEnabled(false);
    setWindowTitle(Linea_Titulo() + QStringLiteral("(generating the report; please, wait...)"));
    Habilitar_Acciones();
}

// The page box loses the focus while the window is taken apart: its
// editing-finished signal must not reach a half-destroyed window.
TFormQRepPreview::~TFormQRepPreview()
{
    edPagina_->disconnect(this);
    edPagina_->removeEventFilter(this);
}

bool TFormQRepPreview::Aplicacion_Desligada()
{
    // Found by class name among the top-level windows; with no such window the application counts
    // as not detached.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "TFormPrincipal") == 0)
            return !w->isVisible() || w->isMinimized();
    }
    return false;
}

void TFormQRepPreview::ShowReportPreview(const TInforme &informe, bool imprimir, bool grabar)
{
    // Lives on the stack and returns only when the modal window has closed.
    TFormQRepPreview ventana(informe, imprimir, grabar, Aplicacion_Desligada());
    ventana.Mostrar_Modal();
}

QAction *TFormQRepPreview::Accion(const char *nombre, const QString &texto, const QString &icono,
                                  void (TFormQRepPreview::*metodo)())
{
    auto *accion = new QAction(QIcon::fromTheme(icono), texto, this);
    accion->setObjectName(QLatin1String(nombre));
    // The tooltip repeats the text unless set again afterwards, as for the PDF action.
    accion->setToolTip(texto);
    connect(accion, &QAction::triggered, this, metodo);
    return accion;
}

void TFormQRepPreview::Crear_Disposicion()
{
    accPrimera_ = Accion("AccPrimera", QStringLiteral("Primera página"), QStringLiteral("go-first"), &TFormQRepPreview::Primera);
    accAnterior_ = Accion("AccAnterior", QStringLiteral("Página anterior"), QStringLiteral("go-previous"), &TFormQRepPreview::Anterior);
    accSiguiente_ = Accion("AccSiguiente", QStringLiteral("Página siguiente"), QStringLiteral("go-next"), &TFormQRepPreview::Siguiente);
    accUltima_ = Accion("AccUltima", QStringLiteral("Última página"), QStringLiteral("go-last"), &TFormQRepPreview::Ultima);
    accEntera_ = Accion("AccPaginaEntera", QStringLiteral("Página entera en pantalla"), QStringLiteral("zoom-fit-best"), &TFormQRepPreview::Entera);
    accNormal_ = Accion("AccTamanoNormal", QStringLiteral("Página a tamaño normal"), QStringLiteral("zoom-original"), &TFormQRepPreview::Normal);
    accAncho_ = Accion("AccAjustada", QStringLiteral("Página ajustada a pantalla"), QStringLiteral("zoom-fit-width"), &TFormQRepPreview::Ancho);
    accMenosZoom_ = Accion("AccMenosZoom", QStringLiteral("Disminuir el zoom"), QStringLiteral("zoom-out"), &TFormQRepPreview::Menos_Zoom);
    accMasZoom_ = Accion("AccMasZoom", QStringLiteral("Aumentar el zoom"), QStringLiteral("zoom-in"), &TFormQRepPreview::Mas_Zoom);
    accImprimir_ = Accion("AccImprimir", QStringLiteral("Imprimir el informe"), QStringLiteral("document-print"), &TFormQRepPreview::Imprimir);
    accConfigurar_ = Accion("AccConfigurar", QStringLiteral("Configurar la impresora"), QStringLiteral("document-print-preview"), &TFormQRepPreview::Configurar);
    accGrabar_ = Accion("AccGrabar", QStringLiteral("Grabar el informe"), QStringLiteral("document-save"), &TFormQRepPreview::Grabar);
    accCargar_ = Accion("AccCargar", QStringLiteral("Cargar un informe"), QStringLiteral("document-open"), &TFormQRepPreview::Cargar);
    accPdf_ = Accion("AccPdf", QStringLiteral("Save the report in PDF format"), QStringLiteral("application-pdf"), &TFormQRepPreview::Pdf);
    accPdf_->setToolTip(QStringLiteral("Save the report to a file in PDF format"));
    accCerrar_ = Accion("AccCerrar", QStringLiteral("Cerrar la ventana"), QStringLiteral("window-close"), &TFormQRepPreview::Cerrar);
    // Actualizar keeps at most one of these checked, the one matching ajuste_; free zoom checks
    // none.
    for (QAction *a : {accEntera_, accNormal_, accAncho_})
        a->setCheckable(true);

    auto *barra = addToolBar(QStringLiteral("Vista previa"));
    barra->setObjectName(QStringLiteral("dxBarPreview"));
    barra->setMovable(false);
    barra->addActions({accPrimera_, accAnterior_});
    lblPagina_ = new QLabel(QStringLiteral("  &Página "), barra);
    lblPagina_->setObjectName(QStringLiteral("LblPagina"));
    edPagina_ = new QLineEdit(barra);
    edPagina_->setObjectName(QStringLiteral("edPagina"));
    edPagina_->setMaximumWidth(60);
    edPagina_->setEnabled(false);
    lblPagina_->setBuddy(edPagina_);
    // Clicks on the label and the box are caught in eventFilter to select the page number.
    lblPagina_->installEventFilter(this);
    edPagina_->installEventFilter(this);
    connect(edPagina_, &QLineEdit::editingFinished, this, &TFormQRepPreview::Pagina_Tecleada);
    barra->addWidget(lblPagina_);
    barra->addWidget(edPagina_);
    barra->addActions({accSiguiente_, accUltima_});
    barra->addSeparator();
    barra->addActions({accEntera_, accNormal_, accAncho_, accMenosZoom_, accMasZoom_});
    barra->addSeparator();
    barra->addActions({accImprimir_, accConfigurar_, accGrabar_, accCargar_, accPdf_});
    barra->addSeparator();
    barra->addAction(accCerrar_);

    vista_ = new QScrollArea(this);
    vista_->setObjectName(QStringLiteral("Vista"));
    vista_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    vista_->setBackgroundRole(QPalette::Dark);
    // Without focus the scroll area leaves the arrow and paging keys to the window's
    // keyReleaseEvent.
    vista_->setFocusPolicy(Qt::NoFocus);
    hoja_ = new TVistaPagina(vista_);
    vista_->setWidget(hoja_);
    // Wheel and mouse drags on the page are handled in eventFilter.
    vista_->viewport()->installEventFilter(this);
    setCentralWidget(vista_);

    lblPaginas_ = new QLabel(this);
    lblPaginas_->setObjectName(QStringLiteral("LblPaginas"));
    statusBar()->addWidget(lblPaginas_);
}

QString TFormQRepPreview::Linea_Titulo() const
{
    const QString titulo = informe_.Titulo.isEmpty() ? QStringLiteral("Report without title") : informe_.Titulo;
    // A leading space and 15 trailing spaces; the constructor adds the generating notice after
    // them.
    return QLatin1Char(' ') + titulo + QString(15, QLatin1Char(' '));
}

void TFormQRepPreview::Al_Mostrar()
{
    setWindowState(windowState() | Qt::WindowFullScreen);
    Preparar_Primera_Pagina();
    // The whole report exists before the window opens: generation has finished.
    setWindowTitle(Linea_Titulo());
    accCerrar_->setEnabled(true);
}

void TFormQRepPreview::Preparar_Primera_Pagina()
{
    pagina_ = 0;
    edPagina_->setEnabled(true);
    // Each new report starts on page 1 fitted to the width.
    Ajustar(TAjuste::Ancho);
    Habilitar_Acciones();
}

void TFormQRepPreview::Habilitar_Acciones()
{
    // Printing or saving is refused while printing. A detached window also loses printer setup,
    // saving, loading and PDF.
    const bool imprimir = permiteImprimir_ && !imprimiendo_;
    accImprimir_->setEnabled(imprimir);
    accConfigurar_->setEnabled(imprimir && !desligada_);
    const bool grabar = permiteGrabar_ && !desligada_ && !imprimiendo_;
    for (QAction *a : {accGrabar_, accCargar_, accPdf_})
        a->setEnabled(grabar);
}

void TFormQRepPreview::Actualizar()
{
    // Zoom turned into pixels per millimetre; at 150 % and 96 dpi that is 1.5 × 96 / 25.4 ≈ 5.67.
    hoja_->Mostrar(&informe_, pagina_, zoom_ / 100.0 * logicalDpiX() / 25.4);
    edPagina_->setText(QString::number(pagina_ + 1));
    lblPaginas_->setText(QStringLiteral(" Page %1 of %2").arg(pagina_ + 1).arg(informe_.Paginas.size()));
    accEntera_->setChecked(ajuste_ == TAjuste::Entera);
    accNormal_->setChecked(ajuste_ == TAjuste::Normal);
    accAncho_->setChecked(ajuste_ == TAjuste::Ancho);
}

void TFormQRepPreview::Ir_A_Pagina(int pagina)
{
    // Out-of-range pages are ignored, so with no pages nothing moves.
    if (pagina < 0 || pagina >= informe_.Paginas.size())
        return;
    pagina_ = pagina;
    Actualizar();
}

void TFormQRepPreview::Pagina_Tecleada()
{
    bool numero = false;
    // The box is 1-based: "3" shows index 2. Anything else, or a page out of range, puts the
    // current number back.
    const int n = edPagina_->text().trimmed().toInt(&numero);
    if (numero && n > 0 && n <= informe_.Paginas.size())
        Ir_A_Pagina(n - 1);
    else
        edPagina_->setText(QString::number(pagina_ + 1));
}

void TFormQRepPreview::Cerrar() { close(); }
void TFormQRepPreview::Primera() { Ir_A_Pagina(0); }
// With no pages this asks for -1, which Ir_A_Pagina rejects.
void TFormQRepPreview::Ultima() { Ir_A_Pagina(int(informe_.Paginas.size()) - 1); }

void TFormQRepPreview::Anterior()
{
    if (pagina_ > 0)
        Ir_A_Pagina(pagina_ - 1);
}

void TFormQRepPreview::Siguiente()
{
    if (pagina_ + 1 < informe_.Paginas.size())
        Ir_A_Pagina(pagina_ + 1);
}

int TFormQRepPreview::Zoom_Ajuste(TAjuste ajuste) const
{
    const QSizeF pagina = informe_.Tamano_Pagina() * (logicalDpiX() / 25.4);
    // Free space is the viewport less a vertical scroll bar and 4 px of margin each way.
    const QSize libre = vista_->maximumViewportSize() - QSize(vista_->verticalScrollBar()->sizeHint().width() + 4, 4);
    const double ancho = libre.width() / pagina.width();
    switch (ajuste) {
    // Example: 1000 px free and a 794 px wide page give 125 % for the width; the whole-page fit
    // takes the smaller of the width and height ratios. Any fit is at least 1 %.
    case TAjuste::Entera: return qMax(1, int(100 * qMin(ancho, libre.height() / pagina.height())));
    case TAjuste::Ancho: return qMax(1, int(100 * ancho));
    default: return 100;
    }
}

void TFormQRepPreview::Ajustar(TAjuste ajuste)
{
    ajuste_ = ajuste;
    Aplicar_Zoom(Zoom_Ajuste(ajuste));
}

void TFormQRepPreview::Entera() { Ajustar(TAjuste::Entera); }
void TFormQRepPreview::Normal() { Ajustar(TAjuste::Normal); }
void TFormQRepPreview::Ancho() { Ajustar(TAjuste::Ancho); }
void TFormQRepPreview::Menos_Zoom() { Cambiar_Zoom(false); }
void TFormQRepPreview::Mas_Zoom() { Cambiar_Zoom(true); }

void TFormQRepPreview::Cambiar_Zoom(bool aumentar)
{
    // Steps of 20 within kZoomMinimo and kZoomMaximo: 290 becomes 310, clamped to 300; at 300
    // nothing changes and the fit mode stays.
    int nuevo = aumentar ? (zoom_ < kZoomMaximo ? zoom_ + 20 : zoom_) : (zoom_ > kZoomMinimo ? zoom_ - 20 : zoom_);
    nuevo = qBound(kZoomMinimo, nuevo, kZoomMaximo);
    if (nuevo == zoom_)
        return;
    // Free zoom, so resizing the window no longer refits the page.
    ajuste_ = TAjuste::Libre;
    Aplicar_Zoom(nuevo);
}

// Each scroll bar keeps its relative position.
void TFormQRepPreview::Aplicar_Zoom(int zoom)
{
    QScrollBar *barras[] = {vista_->horizontalScrollBar(), vista_->verticalScrollBar()};
    double relativas[2];
    for (int i = 0; i < 2; ++i)
        relativas[i] = barras[i]->maximum() > 0 ? double(barras[i]->value()) / barras[i]->maximum() : 0;
    zoom_ = zoom;
    Actualizar();
    for (int i = 0; i < 2; ++i)
        barras[i]->setValue(qMin(barras[i]->maximum(), qRound(barras[i]->maximum() * relativas[i])));
}

void TFormQRepPreview::Mover_Barra(QScrollBar *barra, int paso)
{
    // Clamped so a step past either end stops at the end.
    barra->setValue(qBound(barra->minimum(), barra->value() + paso, barra->maximum()));
}

void TFormQRepPreview::keyPressEvent(QKeyEvent *event)
{
    // Any key pressed with Alt is accepted here and goes no further.
    if (event->modifiers() & Qt::AltModifier) {
        event->accept();
        return;
    }
    // A plain P jumps to the page box with its number selected.
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::NoModifier && !edPagina_->hasFocus()
        && edPagina_->isEnabled()) {
        edPagina_->setFocus();
        edPagina_->selectAll();
        return;
    }
    tFormBase::keyPressEvent(event);
}

void TFormQRepPreview::keyReleaseEvent(QKeyEvent *event)
{
    // Until Al_Mostrar enables closing, key releases do nothing.
    if (!accCerrar_->isEnabled())
        return;
    const bool teclado = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape closes only when armed, and always leaves it armed.
        if (escapeArmado_)
            close();
        escapeArmado_ = true;
        break;
    case Qt::Key_PageDown: Siguiente(); break;
    case Qt::Key_PageUp: Anterior(); break;
    case Qt::Key_End: Ultima(); break;
    case Qt::Key_Home: Primera(); break;
    // Only the keypad's minus and plus change the zoom.
    case Qt::Key_Minus: if (teclado) Cambiar_Zoom(false); break;
    case Qt::Key_Plus: if (teclado) Cambiar_Zoom(true); break;
    case Qt::Key_Up: Mover_Barra(vista_->verticalScrollBar(), -kPasoTeclas); break;
    case Qt::Key_Down: Mover_Barra(vista_->verticalScrollBar(), kPasoTeclas); break;
    case Qt::Key_Left: Mover_Barra(vista_->horizontalScrollBar(), -kPasoTeclas); break;
    case Qt::Key_Right: Mover_Barra(vista_->horizontalScrollBar(), kPasoTeclas); break;
    // Other keys go to the base class and are not accepted here.
    default: tFormBase::keyReleaseEvent(event); return;
    }
    event->accept();
}

bool TFormQRepPreview::eventFilter(QObject *objeto, QEvent *evento)
{
    // Clicks on the page label or box aren't consumed; they also focus the box and select its
    // number.
    if ((objeto == lblPagina_ || objeto == edPagina_) && evento->type() == QEvent::MouseButtonPress
        && edPagina_->isEnabled()) {
        edPagina_->setFocus();
        // After the line edit has placed its cursor for the click.
        QTimer::singleShot(0, edPagina_, &QLineEdit::selectAll);
    }
    // From here only events of the page viewport are handled.
    if (!vista_ || objeto != vista_->viewport())
        return tFormBase::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::Wheel:
        // The wheel scrolls the page vertically instead of zooming; wheel up moves up.
        Mover_Barra(vista_->verticalScrollBar(),
                    static_cast<QWheelEvent *>(evento)->angleDelta().y() > 0 ? -kPasoTeclas : kPasoTeclas);
        return true;
    case QEvent::MouseButtonPress:
        arrastrando_ = true;
        inicioArrastre_ = static_cast<QMouseEvent *>(evento)->position().toPoint();
        vista_->viewport()->setCursor(Qt::SizeAllCursor);
        return true;
    case QEvent::MouseMove:
        if (arrastrando_) {
            const QPoint punto = static_cast<QMouseEvent *>(evento)->position().toPoint();
            // The bars move opposite to the mouse: dragging 10 px down lowers the vertical bar by
            // 10, so the page follows the pointer.
            const QPoint delta = inicioArrastre_ - punto;
            Mover_Barra(vista_->horizontalScrollBar(), delta.x());
            Mover_Barra(vista_->verticalScrollBar(), delta.y());
            inicioArrastre_ = punto;
        }
        // Moves without a drag return false, so the viewport still gets them.
        return arrastrando_;
    case QEvent::MouseButtonRelease:
        arrastrando_ = false;
        vista_->viewport()->unsetCursor();
        return true;
    default:
        return tFormBase::eventFilter(objeto, evento);
    }
}

void TFormQRepPreview::closeEvent(QCloseEvent *event)
{
    // Closing is refused before the window is fully shown and while printing.
    if (!accCerrar_->isEnabled() || imprimiendo_) {
        event->ignore();
        return;
    }
    tFormBase::closeEvent(event);
}

void TFormQRepPreview::changeEvent(QEvent *event)
{
    tFormBase::changeEvent(event);
    // When the window loses activation while visible and not minimised it is put back to full
    // screen.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !isMinimized())
        setWindowState(windowState() | Qt::WindowFullScreen);
}

// The whole-page and page-width choices follow the window's size.
void TFormQRepPreview::resizeEvent(QResizeEvent *event)
{
    tFormBase::resizeEvent(event);
    if (ajuste_ == TAjuste::Entera || ajuste_ == TAjuste::Ancho)
        Aplicar_Zoom(Zoom_Ajuste(ajuste_));
}

bool TFormQRepPreview::Imprimir_En(QPrinter &impresora)
{
    // The flag disables the actions and blocks closing for the whole print; it is cleared before
    // any error is shown.
    imprimiendo_ = true;
    Habilitar_Acciones();
    impresora.setFullPage(true);
    impresora.setDocName(informe_.Titulo);
    QString error;
    const bool bien = informe_.Imprimir(impresora, &error);
    imprimiendo_ = false;
    Habilitar_Acciones();
    if (!bien)
        Avisar(QString(), error, 0);
    return bien;
}

void TFormQRepPreview::Imprimir()
{
    if (!Preguntar(QStringLiteral("Print"), QStringLiteral("Do you want to print %1?").arg(QStringLiteral("the report")),
                   false, 0, 3))
        return;
    QPrinter impresora(QPrinter::HighResolution);
    Imprimir_En(impresora);
}

void TFormQRepPreview::Configurar()
{
    QPrinter impresora(QPrinter::HighResolution);
    // The printer dialog starts from the report's page layout. Cancelling it disarms Escape.
    impresora.setPageLayout(informe_.Formato);
    QPrintDialog dialogo(&impresora, this);
    if (dialogo.exec() == QDialog::Accepted)
        Imprimir_En(impresora);
    else
        escapeArmado_ = false;
}

QString TFormQRepPreview::Fichero_Con_Extension(const QString &fichero, int posicion)
{
    const QFileInfo info(fichero);
    const QString nombre = info.fileName();
    // Only the last extension goes, and not a leading dot: "informe.old.txt" at position 3 gives
    // "informe.old.csv", ".perfil" at 1 gives ".perfil.qrp".
    const int punto = int(nombre.lastIndexOf(QLatin1Char('.')));
    const QString base = punto > 0 ? nombre.left(punto) : nombre;
    return info.dir().filePath(base + QLatin1Char('.') + kExtensiones[qBound(1, posicion, 4) - 1]);
}

bool TFormQRepPreview::Grabar_En(const QString &fichero, int posicion)
{
    posicion = qBound(1, posicion, 4);
    const QString destino = Fichero_Con_Extension(fichero, posicion);
    QString error;
    TCursorEspera cursor;
    // Position 1 writes the report file; 2 to 4 map to export formats 0 to 2.
    const bool bien = posicion == 1
                          ? TFicheroInforme::Grabar(informe_, destino, &error)
                          : Exportar_Informe(informe_, TFormatoExportacion(posicion - 2), destino, &error);
    if (!bien)
        Avisar(QString(), error, 0);
    return bien;
}

void TFormQRepPreview::Grabar()
{
    QString filtro = kFiltros.first();
    const QString fichero = QFileDialog::getSaveFileName(this, QString(), Carpeta_Datos(), kFiltros.join(QStringLiteral(";;")),
                                                         &filtro);
    if (fichero.isEmpty()) {
        escapeArmado_ = false;
        return;
    }
    // An unmatched filter gives index -1, so position 0, which Grabar_En raises to 1.
    Grabar_En(fichero, int(kFiltros.indexOf(filtro)) + 1);
}

bool TFormQRepPreview::Cargar_De(const QString &fichero)
{
    QString error;
    auto cargado = TFicheroInforme::Cargar(fichero, &error);
    if (!cargado) {
        Avisar(QString(), error, 0);
        return false;
    }
    // The loaded report replaces the shown one; an untitled report takes the file's name, and the
    // title shows the page count in singular or plural.
    informe_ = std::move(*cargado);
    if (informe_.Titulo.isEmpty())
        informe_.Titulo = QFileInfo(fichero).fileName();
    const qsizetype paginas = informe_.Paginas.size();
    setWindowTitle(QStringLiteral("%1 - %2%3").arg(informe_.Titulo).arg(paginas)
                       .arg(paginas == 1 ? QStringLiteral(" página") : QStringLiteral(" páginas")));
    Preparar_Primera_Pagina();
    return true;
}

void TFormQRepPreview::Cargar()
{
    // Only report files can be loaded; the export formats are write-only here.
    const QString fichero = QFileDialog::getOpenFileName(this, QString(), Carpeta_Datos(), kFiltros.first());
    if (fichero.isEmpty()) {
        escapeArmado_ = false;
        return;
    }
    Cargar_De(fichero);
}

bool TFormQRepPreview::Pdf_En(const QString &fichero)
{
    QString error;
    bool bien;
    {
        // The wait cursor ends with this block, before any warning is shown.
        TCursorEspera cursor;
        bien = informe_.Grabar_Pdf(fichero, &error);
    }
    if (!bien)
        Avisar(QString(), error, 0);
    return bien;
}

void TFormQRepPreview::Pdf()
{
    const QString fichero = Pedir_Fichero_Pdf(this);
    if (fichero.isEmpty()) {
        escapeArmado_ = false;
        return;
    }
    // A written PDF is opened with the desktop's default viewer.
    if (Pdf_En(fichero))
        QDesktopServices::openUrl(QUrl::fromLocalFile(fichero));
}
