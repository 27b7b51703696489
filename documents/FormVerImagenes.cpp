/*
 * Shows the picture stored in the current record of a dataset, in a window that follows the
 * dataset as it moves. On first show it swaps the dataset's after-scroll handler for Refrescar,
 * which reads the picture field, decodes it and lays it out by the current view mode. View mode,
 * zoom step, turning and panning all act on one label inside a black panel: Aplicar_Modo drops the
 * zoom step and places the label again, while Zoom and Mover work from the label's current frame.
 * Searches for records with pictures switch off the dataset's controls and handler while they
 * scan. Window placement, view mode and full screen are read from, and written back to, this
 * viewer's block in the program options.
 */
#include "documents/FormVerImagenes.h"

#include "core/Carpetas.h"
#include "core/Excepciones.h"
#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "documents/FormVerImagenesPrintDlg.h"
#include "documents/ModeloMiniaturas.h"
#include "engine/Dataset.h"
#include "formats/image/ImagenRegistro.h"
#include "formats/image/ZoomImagen.h"
#include "widgets/Acciones.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/VentanaGeometria.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The one open viewer. ShowImageViewer opens no second viewer while this is set; only the
// destructor of the same instance clears it.
TFormVerImagenes *g_visor = nullptr;

// Default save dialog: modal, filtered to JPEG, adding the jpg suffix when none is typed. Returns
// the first selected path, or an empty string when cancelled.
QString Dialogo_Sistema(QWidget *padre, const QString &carpeta)
{
    QFileDialog dialogo(padre, QStringLiteral("Salvar imagen en disco"), carpeta,
                        QStringLiteral("JPEG (*.jpg *.jpeg)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("jpg"));
    return dialogo.exec() == QDialog::Accepted ? dialogo.selectedFiles().value(0) : QString();
}

} // namespace

// Salvar asks this hook for the path, so the dialog can be replaced without changing Salvar.
std::function<QString(QWidget *, const QString &)> TFormVerImagenes::Dialogo_Guardar = Dialogo_Sistema;

TFormVerImagenes::TFormVerImagenes(Dataset &datos, const TParametros &param, QWidget *owner)
    : tFormBase(owner), datos_(datos), param_(param)
{
    setObjectName(QStringLiteral("FormVerImagenes"));
    setWindowTitle(QStringLiteral("Ver imágenes"));
    Poner_Contexto_Ayuda(kContextoAyuda);
    // The placement is kept in the viewer's settings block.
    Sin_Posicion(true);
    Crear_Disposicion();
    g_visor = this;
}

TFormVerImagenes::~TFormVerImagenes()
{
    // AfterScroll is replaced only on first show in Al_Mostrar, so a viewer that was never shown
    // has nothing to put back.
    if (!primeraVez_)
        datos_.AfterScroll = afterScrollPrevio_;
    if (g_visor == this)
        g_visor = nullptr;
}

void TFormVerImagenes::ShowImageViewer(Dataset &datos, const TParametros &param)
{
    if (g_visor)
        return;
    if (!datos.Buscar_Campo(param.CampoImagen)) {
        Avisar(QString(), QStringLiteral("Current database does not contain an image field"), 2);
        return;
    }
    // The viewer lives only inside the block below, so its destructor has run before this handler
    // is put back and called for the record the viewer left current.
    const auto previo = datos.AfterScroll;
    {
        TFormVerImagenes visor(datos, param);
        visor.Mostrar_Modal();
    }
    datos.AfterScroll = previo;
    if (previo)
        previo(datos);
}

void TFormVerImagenes::Crear_Disposicion()
{
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("PanelImagen"));
    panel_->setAutoFillBackground(true);
    QPalette paleta = panel_->palette();
    paleta.setColor(QPalette::Window, Qt::black);
    panel_->setPalette(paleta);
    // Wheel and mouse events of both the panel and the label go through eventFilter, for zooming
    // and dragging.
    panel_->installEventFilter(this);
    // The label carries the picture and is moved and resized inside the panel; the panel's black
    // background shows around it.
    lblImagen_ = new QLabel(panel_);
    lblImagen_->setObjectName(QStringLiteral("Imagen"));
    lblImagen_->installEventFilter(this);

    barra_ = addToolBar(QStringLiteral("Imágenes"));
    barra_->setObjectName(QStringLiteral("dxBarImagenes"));
    barra_->addAction(Crear_Accion(this, "AccAnterior", QStringLiteral("Imagen anterior"), QStringLiteral("go-previous"),
                             [this] { Navegar(false); }));
    barra_->addAction(Crear_Accion(this, "AccSiguiente", QStringLiteral("Imagen siguiente"), QStringLiteral("go-next"),
                             [this] { Navegar(true); }));
    barra_->addSeparator();
    // Exclusive group, so checking one view-mode action unchecks the other two. Poner_Modo looks
    // these actions up by TModoVista value, so the array order below must match the enum.
    auto *modos = new QActionGroup(this);
    const struct {
        const char *nombre;
        const char *texto;
        const char *icono;
        TModoVista modo;
    } vistas[] = {
        {"AccTamanoReal", "Ver imagen a tamaño real", "zoom-original", TamanoReal},
        {"AccAjustarVentana", "Ajustar imagen a la ventana", "zoom-fit-best", AjustarVentana},
        {"AccAjustarProporcion", "Ajustar manteniendo las proporciones", "zoom-fit-page", AjustarProporcional},
    };
    for (const auto &v : vistas) {
        QAction *a = Crear_Accion(this, v.nombre, QString::fromUtf8(v.texto), QLatin1String(v.icono), [this, m = v.modo] { Poner_Modo(m); });
        a->setCheckable(true);
        modos->addAction(a);
        barra_->addAction(a);
    }
    barra_->addAction(Crear_Accion(this, "AccAumentarZoom", QStringLiteral("Aumentar zoom"), QStringLiteral("zoom-in"),
                             [this] { Zoom(true); }));
    barra_->addAction(Crear_Accion(this, "AccReducirZoom", QStringLiteral("Reducir zoom"), QStringLiteral("zoom-out"),
                             [this] { Zoom(false); }));
    barra_->addAction(Crear_Accion(this, "AccEliminarZoom", QStringLiteral("Eliminar zoom"), QStringLiteral("zoom-original"),
                             [this] { Quitar_Zoom(); }));
    barra_->addAction(Crear_Accion(this, "AccGirarIzquierda", QStringLiteral("Girar a la izquierda"),
                             QStringLiteral("object-rotate-left"), [this] { Girar(false); }));
    barra_->addAction(Crear_Accion(this, "AccGirarDerecha", QStringLiteral("Girar a la derecha"),
                             QStringLiteral("object-rotate-right"), [this] { Girar(true); }));
    // Full screen and the slide show are added to the window as well as the toolbar, so their F11
    // and F5 shortcuts keep working when Pantalla_Completa hides the toolbars.
    QAction *completa = Crear_Accion(this, "AccPantallaCompleta", QStringLiteral("Full screen"), QStringLiteral("view-fullscreen"),
                               [this] { Pantalla_Completa(!completa_); });
    completa->setToolTip(QStringLiteral("View images in full screen"));
    completa->setShortcuts({QKeySequence(Qt::Key_F11)});
    addAction(completa);
    barra_->addAction(completa);
    QAction *show = Crear_Accion(this, "AccPresentacion", QStringLiteral("Presentación"), QStringLiteral("media-playback-start"),
                                 [this] { Presentacion(!En_Presentacion()); });
    show->setCheckable(true);
    show->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(show);
    barra_->addAction(show);
    barra_->addSeparator();
    barra_->addAction(Crear_Accion(this, "AccCopiar", QStringLiteral("Copiar imagen"), QStringLiteral("edit-copy"), [this] { Copiar(); }));
    barra_->addAction(Crear_Accion(this, "AccSalvar", QStringLiteral("Salvar imagen en disco"), QStringLiteral("document-save-as"),
                             [this] { Salvar(); }));
    barra_->addAction(Crear_Accion(this, "AccImprimir", QStringLiteral("Imprimir"), QStringLiteral("document-print"),
                             [this] { Imprimir(); }));
    barra_->addAction(Crear_Accion(this, "AccBorrar", QStringLiteral("Borrar imagen"), QStringLiteral("edit-delete"), [] {}));
    barra_->addAction(Crear_Accion(this, "AccCargar", QStringLiteral("Cargar imagen de disco"), QStringLiteral("document-open"), [] {}));
    barra_->addSeparator();
    barra_->addAction(Crear_Accion(this, "AccCerrar", QStringLiteral("Cerrar"), QStringLiteral("window-close"), [this] { close(); }));

    // The record navigator moves through every record, with or without a picture.
    navegador_ = addToolBar(QStringLiteral("Registros"));
    navegador_->setObjectName(QStringLiteral("dxBarNavegador"));
    // These move the dataset directly; the after-scroll handler set in Al_Mostrar then reloads the
    // picture.
    navegador_->addAction(Crear_Accion(this, "AccPrimero", QStringLiteral("Primer registro"), QStringLiteral("go-first"),
                                 [this] { datos_.Primero(); }));
    navegador_->addAction(Crear_Accion(this, "AccPrevio", QStringLiteral("Registro anterior"), QStringLiteral("go-previous"),
                                 [this] { datos_.Anterior(); }));
    navegador_->addAction(Crear_Accion(this, "AccProximo", QStringLiteral("Registro siguiente"), QStringLiteral("go-next"),
                                 [this] { datos_.Siguiente(); }));
    navegador_->addAction(Crear_Accion(this, "AccUltimo", QStringLiteral("Último registro"), QStringLiteral("go-last"),
                                 [this] { datos_.Ultimo(); }));

    // Status labels for byte size, format or read error, and zoom percentage. Only the format
    // label gets stretch 1, so it takes the spare width.
    for (auto [etiqueta, nombre] : {std::pair{&lblTamano_, "lblTamano"}, std::pair{&lblFormato_, "lblFormato"},
                                    std::pair{&lblZoom_, "lblZoom"}}) {
        *etiqueta = new QLabel(this);
        (*etiqueta)->setObjectName(QLatin1String(nombre));
        (*etiqueta)->setMinimumWidth(120);
        statusBar()->addWidget(*etiqueta, nombre == std::string_view("lblFormato") ? 1 : 0);
    }
    // Real size stays checked until Colocar applies a saved mode.
    findChild<QAction *>(QStringLiteral("AccTamanoReal"))->setChecked(true);
    presentacion_ = new QTimer(this);
    presentacion_->setObjectName(QStringLiteral("TimerPresentacion"));
    presentacion_->setInterval(kIntervaloPresentacion);
    // Every kIntervaloPresentacion milliseconds while running, the timer advances the show.
    connect(presentacion_, &QTimer::timeout, this, &TFormVerImagenes::Paso_Presentacion);
    // Must run after the toolbar is filled, since it inserts its action before AccPresentacion and
    // moves the panel into a new central widget.
    Crear_Miniaturas();
}

// A strip of the records' pictures under the picture; a click moves the dataset.
void TFormVerImagenes::Crear_Miniaturas()
{
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    // The panel, first parented to the window, moves into the column with stretch 1, so it sits
    // above the strip and takes all spare height.
    panel_->setParent(central);
    columna->addWidget(panel_, 1);
    modeloMiniaturas_ = new TModeloMiniaturas(datos_, param_.CampoImagen, param_.CampoTitulo, this);
    lvMiniaturas_ = new QListView(central);
    lvMiniaturas_->setObjectName(QStringLiteral("lvMiniaturas"));
    lvMiniaturas_->setViewMode(QListView::IconMode);
    lvMiniaturas_->setFlow(QListView::LeftToRight);
    lvMiniaturas_->setWrapping(false);
    lvMiniaturas_->setMovement(QListView::Static);
    // Only the rows on screen are asked for.
    lvMiniaturas_->setUniformItemSizes(true);
    lvMiniaturas_->setIconSize(QSize(TModeloMiniaturas::kLado, TModeloMiniaturas::kLado));
    // The strip's height is one thumbnail side plus 32 pixels, so it never grows with the window.
    lvMiniaturas_->setFixedHeight(TModeloMiniaturas::kLado + 32);
    lvMiniaturas_->setModel(modeloMiniaturas_);
    columna->addWidget(lvMiniaturas_);
    // The clicked row is taken as the record position; the after-scroll handler then refreshes the
    // picture.
    connect(lvMiniaturas_, &QListView::clicked, this, [this](const QModelIndex &i) { datos_.Mover_A(i.row()); });
    QAction *ver = Crear_Accion(this, "AccMiniaturas", QStringLiteral("Miniaturas"), QStringLiteral("view-preview"),
                                [this] { lvMiniaturas_->setHidden(!lvMiniaturas_->isHidden()); });
    ver->setCheckable(true);
    ver->setChecked(true);
    // The thumbnail toggle goes just before the slide-show action.
    barra_->insertAction(findChild<QAction *>(QStringLiteral("AccPresentacion")), ver);
    setCentralWidget(central);
}

// --- Opening and closing ---------------------------------------------------

void TFormVerImagenes::Al_Mostrar()
{
    // Done once: keep the dataset's handler for Al_Cerrar and the destructor to restore, route
    // every scroll to Refrescar, and place the window from saved options.
    if (primeraVez_) {
        primeraVez_ = false;
        afterScrollPrevio_ = datos_.AfterScroll;
        datos_.AfterScroll = [this](Dataset &) { Refrescar(); };
        Colocar();
    }
    // Each show reloads the picture of the current record.
    Refrescar();
}

void TFormVerImagenes::Colocar()
{
    const TOpciones &o = Opciones_Programa().Registro();
    const TImageViewerSettings &s = o.ImageViewerSettings;
    const bool cargado = Opciones_Programa().Cargado();
    // Saved geometry is used only when the options are loaded, window positions are kept, the
    // block was written and its size is positive; otherwise the window is centred.
    if (cargado && o.PosicionVentanas && s.Written && s.Width > 0 && s.Height > 0) {
        setGeometry(s.Left, s.Top, s.Width, s.Height);
        if (s.State == TPosicionVentana::Maximizada)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        Centrar_Ventana(this, 80);
    }
    if (cargado && o.ParamVentanas && s.Written) {
        // The stored mode is clamped to 0..2, so a bad value in the options cannot index past the
        // three mode actions in Poner_Modo.
        Poner_Modo(TModoVista(qBound(0, int(s.ViewMode), 2)));
        if (s.FullScreen)
            QMetaObject::invokeMethod(this, [this] { Pantalla_Completa(true); }, Qt::QueuedConnection);
    } else {
        Poner_Modo(TamanoReal);
    }
}

void TFormVerImagenes::Al_Cerrar()
{
    TImageViewerSettings &s = Opciones_Programa().Registro().ImageViewerSettings;
    s.Written = true;
    s.FullScreen = completa_;
    // Geometry is written only from a normal window or, in full screen, from the frame saved on
    // entering it. A maximized or minimized window leaves the last normal size in the options and
    // only changes the stored state.
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    const QRect marco = completa_ ? marcoPrevio_ : geometry();
    // In full screen the state from before it counts, so a window maximized before F11 is saved as
    // maximized.
    const Qt::WindowStates estado = completa_ ? estadoPrevio_ : windowState();
    if (completa_ || normal) {
        s.Left = marco.x();
        s.Top = marco.y();
        s.Width = marco.width();
        s.Height = marco.height();
    }
    s.State = estado & Qt::WindowMaximized ? TPosicionVentana::Maximizada : TPosicionVentana::Normal;
    s.ViewMode = quint8(modo_);
    // Restored here as well as in the destructor, so the dataset stops calling Refrescar once the
    // window closes.
    datos_.AfterScroll = afterScrollPrevio_;
}

void TFormVerImagenes::changeEvent(QEvent *event)
{
    tFormBase::changeEvent(event);
    // Reloads whenever the window becomes active, so record changes made in another window show
    // up.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Refrescar();
}

// --- The picture ----------------------------------------------------------

QString TFormVerImagenes::Titulo() const
{
    const Campo *campo = datos_.Buscar_Campo(param_.CampoTitulo);
    QString formato = param_.FormatoTitulo;
    // Every %s in FormatoTitulo becomes the title field's text, or nothing when that field is
    // missing. Example: format "Photo %s" with text "A1" gives "Photo A1".
    return formato.replace(QStringLiteral("%s"), campo ? campo->Texto() : QString());
}

void TFormVerImagenes::Refrescar()
{
    // Nothing is loaded while hidden; Al_Mostrar calls this again on show.
    if (!isVisible())
        return;
    // Cleared first, so a null or unreadable field leaves nothing of the previous record's
    // picture.
    original_ = QImage();
    bytes_ = 0;
    errorImagen_.clear();
    const Campo *campo = datos_.Buscar_Campo(param_.CampoImagen);
    if (campo && !campo->Es_Nulo()) {
        QByteArray datos = campo->Bytes();
        // The stored byte count, shown in the size panel.
        bytes_ = datos.size();
        QBuffer buffer(&datos);
        buffer.open(QIODevice::ReadOnly);
        // A damaged picture shows nothing; the format panel says why.
        original_ = TImagenRegistro::Leer(buffer, &errorImagen_);
    }
    // Each record starts from the picture as read, so any earlier turning is dropped.
    imagen_ = original_;
    Aplicar_Modo();
    setWindowTitle(QStringLiteral("Image Viewer: %1").arg(Titulo()));
    Actualizar_Estados();
    // Keeps the thumbnail selection on the current record; skipped when the position is negative.
    if (lvMiniaturas_ && datos_.Fila() >= 0)
        lvMiniaturas_->setCurrentIndex(modeloMiniaturas_->index(datos_.Fila()));
}

void TFormVerImagenes::Actualizar_Estados()
{
    const auto a = [this](const char *n) { return findChild<QAction *>(QLatin1String(n)); };
    const Campo *campo = datos_.Buscar_Campo(param_.CampoImagen);
    const bool hay = campo && !campo->Es_Nulo();
    const int fila = datos_.Fila();
    // Previous and next picture depend only on record position, not on whether a picture lies that
    // way; Navegar beeps when none is found. Example: with 5 records, row 0 disables previous and
    // row 4 disables next.
    a("AccAnterior")->setEnabled(fila > 0);
    a("AccSiguiente")->setEnabled(fila >= 0 && fila < datos_.Num_Registros() - 1);
    for (const char *n : {"AccAumentarZoom", "AccReducirZoom", "AccEliminarZoom", "AccSalvar", "AccImprimir",
                          "AccCopiar", "AccGirarIzquierda", "AccGirarDerecha"})
        a(n)->setEnabled(hay);
    a("AccBorrar")->setEnabled(param_.Editable);
    a("AccCargar")->setEnabled(param_.Editable);
}

void TFormVerImagenes::Actualizar_Paneles()
{
    if (imagen_.isNull()) {
        lblTamano_->clear();
        // Without a picture the format label shows the read error, which is empty when the field
        // was null.
        lblFormato_->setText(errorImagen_);
        lblZoom_->clear();
        return;
    }
    lblTamano_->setText(QStringLiteral("%1 bytes").arg(bytes_));
    lblFormato_->setText(QStringLiteral("%1 x %2  %3")
                             .arg(imagen_.width())
                             .arg(imagen_.height())
                             .arg(imagen_.depth() <= 8 ? QStringLiteral("256") : QStringLiteral("16M")));
    // The percentage shows only while a zoom step is active.
    lblZoom_->setText(pasoZoom_ > 0 ? QStringLiteral("%1 %").arg(TZoomImagen::Paso(pasoZoom_)) : QString());
}

QSize TFormVerImagenes::Tamano_Panel() const
{
    return panel_->size();
}

QRect TFormVerImagenes::Marco_Imagen() const
{
    return lblImagen_->geometry();
}

void TFormVerImagenes::Colocar_Imagen(const QRect &marco)
{
    if (imagen_.isNull()) {
        lblImagen_->clear();
        lblImagen_->hide();
        return;
    }
    lblImagen_->setGeometry(marco);
    // Scaling is used only when the frame differs from the picture, so real size draws pixels as
    // they are.
    const bool estirar = marco.size() != imagen_.size();
    lblImagen_->setScaledContents(estirar);
    lblImagen_->setPixmap(QPixmap::fromImage(imagen_));
    lblImagen_->show();
}

void TFormVerImagenes::Poner_Modo(TModoVista modo)
{
    modo_ = modo;
    const char *nombres[] = {"AccTamanoReal", "AccAjustarVentana", "AccAjustarProporcion"};
    // Indexes the three action names by enum value, which is why Colocar clamps stored modes to
    // 0..2.
    findChild<QAction *>(QLatin1String(nombres[modo]))->setChecked(true);
    Aplicar_Modo();
}

void TFormVerImagenes::Aplicar_Modo()
{
    // Any zoom is dropped, and the current mode lays the picture out again for the panel's present
    // size.
    pasoZoom_ = 0;
    const QSize panel = Tamano_Panel();
    switch (modo_) {
    case TamanoReal: Colocar_Imagen(TZoomImagen::Centrado(imagen_.size(), panel)); break;
    // Fitting to the window stretches the picture over the whole panel, ignoring its proportions.
    case AjustarVentana: Colocar_Imagen(QRect(QPoint(), panel)); break;
    case AjustarProporcional: Colocar_Imagen(TZoomImagen::Proporcional(imagen_.size(), panel)); break;
    }
    Actualizar_Paneles();
}

void TFormVerImagenes::Zoom(bool aumentar)
{
    if (imagen_.isNull())
        return;
    // The first step starts from the scale now on screen: 100 in real size, otherwise frame width
    // over picture width in percent. Example: a 400-pixel-wide picture fitted into 300 pixels
    // gives 75.
    if (pasoZoom_ == 0) {
        const double escala = modo_ == TamanoReal ? 100 : std::round(Marco_Imagen().width() * 100.0 / imagen_.width());
        pasoZoom_ = TZoomImagen::Primer_Paso(escala, aumentar);
    } else {
        pasoZoom_ = TZoomImagen::Siguiente_Paso(pasoZoom_, aumentar);
    }
    const double factor = TZoomImagen::Paso(pasoZoom_) / 100.0;
    // Each side is kept at least 1 pixel, so a small step on a tiny picture still leaves a frame.
    const QSize tamano(std::max(1, int(std::lround(imagen_.width() * factor))),
                       std::max(1, int(std::lround(imagen_.height() * factor))));
    // The zoomed frame is centred in the panel; Mover shifts it from there.
    Colocar_Imagen(TZoomImagen::Centrado(tamano, Tamano_Panel()));
    Actualizar_Paneles();
}

void TFormVerImagenes::Quitar_Zoom()
{
    // Going back to original_ also undoes any turning, not just the zoom.
    imagen_ = original_;
    Aplicar_Modo();
}

void TFormVerImagenes::Girar(bool derecha)
{
    if (imagen_.isNull())
        return;
    // Turns the shown copy a quarter turn; Aplicar_Modo then drops the zoom and fits the swapped
    // width and height.
    imagen_ = imagen_.transformed(QTransform().rotate(derecha ? 90 : -90));
    Aplicar_Modo();
}

void TFormVerImagenes::Mover(int dx, int dy)
{
    QRect marco = Marco_Imagen();
    // The new corner passes through TZoomImagen::Limitar with the frame and panel sizes before the
    // label moves; only its position changes, never its size.
    marco.moveTopLeft(TZoomImagen::Limitar(marco.topLeft() + QPoint(dx, dy), marco.size(), Tamano_Panel()));
    lblImagen_->move(marco.topLeft());
}

void TFormVerImagenes::resizeEvent(QResizeEvent *event)
{
    tFormBase::resizeEvent(event);
    // While zoomed, the frame keeps its size and is centred again; otherwise the mode fits the
    // picture to the new panel.
    if (pasoZoom_ > 0)
        lblImagen_->move(TZoomImagen::Centrado(Marco_Imagen().size(), Tamano_Panel()).topLeft());
    else
        Aplicar_Modo();
}

void TFormVerImagenes::keyPressEvent(QKeyEvent *event)
{
    const QSize panel = Tamano_Panel();
    const QRect marco = Marco_Imagen();
    // Arrow keys pan only while zoomed and the frame is wider or taller than the panel.
    const bool desborda = pasoZoom_ > 0 && (marco.width() > panel.width() || marco.height() > panel.height());
    switch (event->key()) {
    case Qt::Key_Plus: Zoom(true); return;
    case Qt::Key_Minus: Zoom(false); return;
    // Each arrow moves the picture a quarter of the panel, opposite to the key: Left shifts it
    // right to bring its left side into view. Example: an 800-pixel-wide panel moves it 200
    // pixels.
    case Qt::Key_Left: if (desborda) Mover(panel.width() / 4, 0); return;
    case Qt::Key_Right: if (desborda) Mover(-panel.width() / 4, 0); return;
    case Qt::Key_Up: if (desborda) Mover(0, panel.height() / 4); return;
    case Qt::Key_Down: if (desborda) Mover(0, -panel.height() / 4); return;
    // Escape first ends a slide show, then leaves full screen; only when neither applies does the
    // key reach tFormBase.
    case Qt::Key_Escape:
        if (En_Presentacion()) {
            Presentacion(false);
            return;
        }
        if (completa_) {
            Pantalla_Completa(false);
            return;
        }
        break;
    default: break;
    }
    tFormBase::keyPressEvent(event);
}

bool TFormVerImagenes::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Wheel:
        // The wheel zooms in when turned forward (positive y) and out otherwise; the event is
        // always consumed.
        Zoom(static_cast<QWheelEvent *>(evento)->angleDelta().y() > 0);
        return true;
    case QEvent::MouseButtonPress:
        // Dragging starts only with the left button on the label while zoomed.
        if (objeto == lblImagen_ && pasoZoom_ > 0 && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
            arrastrando_ = true;
            inicioArrastre_ = static_cast<QMouseEvent *>(evento)->globalPosition().toPoint();
            lblImagen_->setCursor(Qt::SizeAllCursor);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (arrastrando_) {
            const QPoint ahora = static_cast<QMouseEvent *>(evento)->globalPosition().toPoint();
            // Moves with the pointer outside the panel are consumed without panning, and the start
            // point stays where it was until the pointer returns.
            if (panel_->rect().contains(panel_->mapFromGlobal(ahora))) {
                Mover(ahora.x() - inicioArrastre_.x(), ahora.y() - inicioArrastre_.y());
                // The start point follows each move, so the small deltas add up to the whole drag.
                inicioArrastre_ = ahora;
            }
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (arrastrando_) {
            arrastrando_ = false;
            lblImagen_->unsetCursor();
            return true;
        }
        break;
    default:
        break;
    }
    return tFormBase::eventFilter(objeto, evento);
}

// --- Commands -------------------------------------------------------------

// Moves to the next (previous) record with a picture; back to the start when there is none.
bool TFormVerImagenes::Buscar_Imagen(bool siguiente, bool desdePrincipio)
{
    const Campo *campo = datos_.Buscar_Campo(param_.CampoImagen);
    // Bookmark of the starting record, for returning there when no picture is found.
    const QVariant inicio = datos_.Marcador();
    const auto handler = datos_.AfterScroll;
    bool encontrado = false;
    // Controls and the after-scroll handler stay off for the whole scan, so single steps refresh
    // neither the views nor this viewer. Both are put back below, also after an exception.
    datos_.Desactivar_Controles();
    datos_.AfterScroll = nullptr;
    {
        TCursorEspera espera;
        try {
            // With desdePrincipio the first step goes to the first record and tests it; every
            // later step moves one record in the chosen direction.
            for (bool primero = desdePrincipio;; primero = false) {
                if (primero)
                    datos_.Primero();
                else
                    siguiente ? datos_.Siguiente() : datos_.Anterior();
                // Stops on an empty dataset, or when a move ran past the end (Eof) or the start
                // (Bof); the jump to the first record is not checked for that.
                if (datos_.Vacio() || (!primero && (siguiente ? datos_.Eof() : datos_.Bof())))
                    break;
                if (!campo->Es_Nulo()) {
                    encontrado = true;
                    break;
                }
            }
            // A failed search goes back to the starting record when the bookmark is valid.
            if (!encontrado && inicio.isValid())
                datos_.Ir_A_Marcador(inicio);
        } catch (const std::exception &e) {
            // A failing move is reported under the command's name, and the search ends as not
            // found.
            Reportar_Excepcion(e, siguiente ? QStringLiteral("Imagen siguiente") : QStringLiteral("Imagen anterior"));
        }
    }
    datos_.AfterScroll = handler;
    datos_.Activar_Controles();
    return encontrado;
}

void TFormVerImagenes::Navegar(bool siguiente)
{
    // Refrescar is called directly because the after-scroll handler was off while the dataset
    // moved.
    if (Buscar_Imagen(siguiente, false)) {
        Refrescar();
        return;
    }
    lblFormato_->setText(siguiente ? QStringLiteral("There are no subsequent records with images")
                                   : QStringLiteral("There are no previous records with images"));
    QApplication::beep();
}

void TFormVerImagenes::Presentacion(bool si)
{
    QAction *accion = findChild<QAction *>(QStringLiteral("AccPresentacion"));
    // Keeps the checkable action and its icon in step when the show is stopped by Escape or by
    // Paso_Presentacion, not only by the action.
    accion->setChecked(si);
    accion->setIcon(QIcon::fromTheme(si ? QStringLiteral("media-playback-stop") : QStringLiteral("media-playback-start")));
    if (si)
        presentacion_->start();
    else
        presentacion_->stop();
}

bool TFormVerImagenes::En_Presentacion() const
{
    return presentacion_->isActive();
}

// After the last picture the show starts again at the first; with none it stops.
void TFormVerImagenes::Paso_Presentacion()
{
    // Tries the next picture first, then the first record with one; Refrescar is called here
    // because the search runs with the handler off.
    if (Buscar_Imagen(true, false) || Buscar_Imagen(true, true))
        Refrescar();
    else
        Presentacion(false);
}

void TFormVerImagenes::Pantalla_Completa(bool si)
{
    // A call with the current state does nothing, so the saved frame and state are not
    // overwritten.
    if (si == completa_)
        return;
    QAction *accion = findChild<QAction *>(QStringLiteral("AccPantallaCompleta"));
    if (si) {
        const TImageViewerSettings &s = Opciones_Programa().Registro().ImageViewerSettings;
        estadoPrevio_ = windowState();
        // When maximized, the normal frame comes from the saved options if written, since
        // geometry() would give the maximized size.
        marcoPrevio_ = isMaximized() && s.Written ? QRect(s.Left, s.Top, s.Width, s.Height) : geometry();
        barra_->hide();
        navegador_->hide();
        statusBar()->hide();
        lvMiniaturas_->hide();
        setWindowState(Qt::WindowFullScreen);
        accion->setText(QStringLiteral("Normal screen"));
        accion->setToolTip(QStringLiteral("View images in normal screen"));
    } else {
        barra_->show();
        navegador_->show();
        statusBar()->show();
        // Thumbnails come back only if the Miniaturas action is still checked.
        lvMiniaturas_->setVisible(findChild<QAction *>(QStringLiteral("AccMiniaturas"))->isChecked());
        // The earlier state is restored without the full-screen flag; the normal frame is set
        // again only when the window was not maximized.
        setWindowState(estadoPrevio_ & ~Qt::WindowFullScreen);
        if (!(estadoPrevio_ & Qt::WindowMaximized))
            setGeometry(marcoPrevio_);
        accion->setText(QStringLiteral("Full screen"));
        accion->setToolTip(QStringLiteral("View images in full screen"));
    }
    completa_ = si;
}

bool TFormVerImagenes::Salvar_En(const QString &fichero)
{
    // Always written as JPEG, whatever the extension, from the shown picture with any turning.
    QImageWriter escritor(fichero, "jpg");
    if (!escritor.write(imagen_)) {
        Reportar_Excepcion(EKwe(QStringLiteral("%1: %2").arg(fichero, escritor.errorString())),
                           QStringLiteral("Salvar imagen en disco"));
        return false;
    }
    const QString carpeta = QFileInfo(fichero).absolutePath();
    // The folder is remembered for the next save only when it is at most 255 characters long.
    if (carpeta.size() <= 255)
        Opciones_Programa().Registro().CarpetaImagenes = carpeta;
    return true;
}

void TFormVerImagenes::Salvar()
{
    const QString ultima = Opciones_Programa().Registro().CarpetaImagenes.Texto();
    // The last folder is used if it still exists, else the data folder; an empty answer from the
    // dialog means cancelled.
    const QString carpeta = !ultima.isEmpty() && QDir(ultima).exists() ? ultima : Carpeta_Datos();
    const QString fichero = Dialogo_Guardar(this, carpeta);
    if (!fichero.isEmpty())
        Salvar_En(fichero);
}

void TFormVerImagenes::Imprimir()
{
    // Prints the shown picture, turning included but not zoom, with the title and with header and
    // footer from the parameters.
    TFormVerImagenesPrintDlg::ShowImagePrintDialog(imagen_, Titulo(), param_.Cabecera, param_.Pie);
}

void TFormVerImagenes::Copiar()
{
    if (!imagen_.isNull())
        QApplication::clipboard()->setImage(imagen_);
}
