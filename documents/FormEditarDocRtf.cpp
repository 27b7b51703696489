/*
 * Implements the rich-text document editor window. The window edits a body, a header and a footer,
 * each a separate QTextDocument that is swapped in and out of the one QTextEdit. The document
 * comes from a record field through TFuenteDocRtf or from a file, and goes back to the field, to
 * files, to PDF or to the printer through TPaginasDocumento. The constructor builds the actions,
 * which everything else finds by object name, then the menus, tool bars and status bar, and then a
 * blank document. Al_Mostrar applies the saved settings, loads the record and clears the modified
 * flag. The first paint offers to recover an auto-save copy, and closeEvent stores the settings
 * and deletes that copy. Almost every view toggle ends in Aplicar_Vista, which re-reads every
 * checked action and refreshes the wrapping, timers, rulers, title and status bar. estado_ holds
 * the modified and pending-auto-save state shared by the title timer, the auto-save timer and the
 * prompts that ask before discarding changes.
 */
#include "documents/FormEditarDocRtf.h"

#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/Rutas.h"
#include "documents/AyudasVistaDocRtf.h"
#include "documents/DialogoPdf.h"
#include "documents/FormEditarDocRtfPages.h"
#include "documents/FormEstiloDocRtf.h"
#include "documents/FuenteDocRtf.h"
#include "documents/PanelPaginasDocRtf.h"
#include "documents/ReglaDocRtf.h"
#include "formats/rtf/AnclaImagen.h"
#include "formats/rtf/ArchivoDocumento.h"
#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/EsquemaNumeracion.h"
#include "formats/rtf/EstilosDocumento.h"
#include "formats/rtf/ImagenVinculada.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/RenumeradorEsquema.h"
#include "widgets/Avisos.h"
#include "widgets/CopiaFicherosAvisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/UtilControles.h"
#include "widgets/VentanaGeometria.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPainter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Interval of the repeating title timer. Marcar_Cambiado starts it and Marcar_No_Modificado stops
// it, so the title suffix, built from the current time, is refreshed once a minute while there are
// unsaved changes.
constexpr int kCaptionMs = 60000;
// Retry delay used when the auto-save timer fires while the window is inactive. changeEvent
// recognises a pending retry by finding this value still set as the timer's interval.
constexpr int kReintentoMs = 10000;
// Debounce for the page-thumbnail panel. Each text change restarts the single-shot timer, so the
// panel is rebuilt only 500 ms after the last keystroke.
constexpr int kRepintarPaginasMs = 500;
// Auto-save choices in minutes, each turned into an action named AccAutoSave<m> (for example
// AccAutoSave5), next to AccAutoSave0 for "Disabled". Aplicar_Configuracion and
// Elegir_AutoGuardado look these names up, so the minute values they produce must be 0 or one of
// these entries.
constexpr int kMinutosAutoGuardado[] = {2, 5, 10, 15, 20, 25, 30};
// Object names of the tool bars, indexed like the settings' Barras array and like kTitulosBarras,
// accBarras_ and barras_.
const char *const kBarras[TDocRtfEditorSettings::NumBarras] = {
    "dxBarFile", "dxBarEdit", "dxBarView", "dxBarLinks", "dxBarTables",
    "dxBarStyle", "dxBarFont", "dxBarFontStyle", "dxBarParagraph", "dxBarBookmark"};
// Menu and tool bar titles in the same order. Crear_Barras relies on this order: bar 3 gets the
// picture-URL edit, bar 5 the style combo, bar 6 the font and size combos, and bar 9 the bookmark
// combo.
const char *const kTitulosBarras[TDocRtfEditorSettings::NumBarras] = {
    "File", "Edit", "View", "Links", "Tables", "Style", "Font", "Font style", "Paragraph", "Bookmark"};
// Dock rows are kept as the tool bar area (top, bottom, left, right) times
// 100 plus the break count before the bar.
constexpr int kFilasPorArea = 100;

// Guard that allows only one editor at a time. The QPointer goes back to null when the editor is
// destroyed, and ShowDocRtfEditor refuses to open a second editor while it points to a live
// window.
QPointer<TFormEditarDocRtf> &Editor_Abierto()
{
    static QPointer<TFormEditarDocRtf> editor;
    return editor;
}

// Counter for the default names "Book<N>" offered by Insertar_Marcador. It lives for the whole
// process, is shared by every editor, and only advances when a bookmark is actually inserted.
int &Contador_Marcadores()
{
    static int contador = 0;
    return contador;
}

// Page set-up of a new document: the default printer's paper when it has one.
void Pagina_Impresora(TPropiedadesDocRtf &props)
{
    // Without a default printer, or without a usable paper size, the page size stays at whatever
    // TPropiedadesDocRtf starts with.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;
    const QSizeF mm = info.defaultPageSize().size(QPageSize::Millimeter);
    if (mm.isEmpty())
        return;
    // Converts millimetres to twips: divided by 10 gives centimetres, and 566.929 is 1440 / 2.54
    // twips per centimetre. For A4 paper, 210 mm becomes 21 × 566.929 = 11905.5, which rounds to
    // 11906 twips.
    props.anchoPagina = qRound(mm.width() / 10 * 566.929);
    props.altoPagina = qRound(mm.height() / 10 * 566.929);
}

// Returned by reference, so Guardar_Configuracion and ShowDocRtfPreview write straight into the
// stored program options.
TDocRtfEditorSettings &Configuracion()
{
    return Opciones_Programa().Registro().DocRtfEditorSettings;
}

// When this is off, Aplicar_Configuracion starts from the default settings instead of the stored
// ones. Guardar_Configuracion still writes the stored ones back.
bool Recordar_Configuracion()
{
    return Opciones_Programa().Registro().ParamVentanas;
}

} // namespace

// An empty field name falls back to "mDocRtf". The header and footer documents exist from the
// start, so Documento_Area can always return a valid reference.
TFormEditarDocRtf::TFormEditarDocRtf(EditMode modo, TFuenteDocRtf *fuente, const QString &campo, const QString &titulo,
                                     bool dobleClicCierra, QWidget *owner)
    : tFormBase(owner)
    , modo_(modo)
    , fuente_(fuente)
    , campo_(campo.isEmpty() ? QStringLiteral("mDocRtf") : campo)
    , titulo_(titulo)
    , dobleClicCierra_(dobleClicCierra)
    , cabecera_(new QTextDocument)
    , pie_(new QTextDocument)
{
    setObjectName(QStringLiteral("FormEditarDocRtf"));
    Poner_Contexto_Ayuda(470);
    Sin_Posicion(true);
    fIgnorarIdioma = true;

    auto *centro = new QWidget(this);
    auto *caja = new QVBoxLayout(centro);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->setSpacing(0);
    tabsArea_ = new QTabBar(centro);
    tabsArea_->setObjectName(QStringLiteral("TabsArea"));
    // The tab order must match the TArea values. currentChanged passes the tab index cast to
    // TArea, and Cambiar_Area and Poner_Cuerpo set the current tab from the area.
    for (const char *t : {"Body", "Header", "Footer"})
        tabsArea_->addTab(QLatin1String(t));
    texto_ = new QTextEdit(centro);
    texto_->setObjectName(QStringLiteral("WPRichText"));
    // The viewport filter handles painting and mouse clicks. The filter on the control itself
    // catches Tab and Backtab for outline levels before QTextEdit can insert a tab character.
    texto_->viewport()->installEventFilter(this);
    texto_->installEventFilter(this);
    renumerador_ = new TRenumeradorEsquema(this);
    reglaH_ = new TReglaDocRtf(Qt::Horizontal, texto_, centro);
    reglaV_ = new TReglaDocRtf(Qt::Vertical, texto_, centro);
    panelPaginas_ = new TPanelPaginasDocRtf(centro);
    panelPaginas_->setFixedWidth(140);
    panelPaginas_->hide();
    // The grid puts the page panel down the whole of column 0, the horizontal ruler above the text
    // in column 2, and the vertical ruler to the left of the text in column 1.
    auto *rejilla = new QGridLayout;
    rejilla->setSpacing(0);
    rejilla->addWidget(panelPaginas_, 0, 0, 2, 1);
    rejilla->addWidget(reglaH_, 0, 2);
    rejilla->addWidget(reglaV_, 1, 1);
    rejilla->addWidget(texto_, 1, 2);
    caja->addWidget(tabsArea_);
    caja->addLayout(rejilla);
    connect(panelPaginas_, &TPanelPaginasDocRtf::Pagina_Elegida, this, &TFormEditarDocRtf::Ir_A_Pagina_Impresa);
    tmrPaginas_ = new QTimer(this);
    // The timer is single-shot and restarted on every change (see kRepintarPaginasMs).
    tmrPaginas_->setSingleShot(true);
    tmrPaginas_->setInterval(kRepintarPaginasMs);
    connect(tmrPaginas_, &QTimer::timeout, this, &TFormEditarDocRtf::Actualizar_Paginas);
    setCentralWidget(centro);
    // Switching tabs swaps which of the three documents the control shows.
    connect(tabsArea_, &QTabBar::currentChanged, this, [this](int i) { Cambiar_Area(TArea(i)); });

    tmrTitulo_ = new QTimer(this);
    tmrTitulo_->setObjectName(QStringLiteral("TmrCaption"));
    tmrTitulo_->setInterval(kCaptionMs);
    connect(tmrTitulo_, &QTimer::timeout, this, &TFormEditarDocRtf::Actualizar_Titulo);
    tmrAutoGuardado_ = new QTimer(this);
    tmrAutoGuardado_->setObjectName(QStringLiteral("TmrAutoSave"));
    // The timer is single-shot. Aplicar_Vista sets its interval from the checked auto-save action
    // and re-arms it, and Tick_AutoGuardado uses start(kReintentoMs) for retries.
    tmrAutoGuardado_->setSingleShot(true);
    connect(tmrAutoGuardado_, &QTimer::timeout, this, &TFormEditarDocRtf::Tick_AutoGuardado);

    // Order matters. The actions must exist before the menus and bars, which find them by object
    // name. grpCabeceras_ must exist before Documento_Nuevo checks the default header mode. The
    // text signals are connected only after the blank document is in place, so building it marks
    // nothing as changed.
    Crear_Acciones();
    Crear_Menus();
    Crear_Barras();
    Crear_Barra_Estado();
    Documento_Nuevo();

    // cargando_ is true while Poner_Cuerpo or Cambiar_Area swap documents, so those swaps do not
    // count as edits. The page panel still gets its delayed refresh.
    connect(texto_, &QTextEdit::textChanged, this, [this] {
        if (!cargando_)
            Marcar_Cambiado();
        if (panelPaginas_->isVisible())
            tmrPaginas_->start();
    });
    // Each caret move re-syncs the format buttons and the page counter. The page panel follows the
    // caret only in the body, since header and footer positions do not map to printed pages.
    connect(texto_, &QTextEdit::cursorPositionChanged, this, [this] {
        Actualizar_Formato();
        Actualizar_Barra_Estado();
        if (panelPaginas_->isVisible() && area_ == AreaCuerpo)
            panelPaginas_->Poner_Pagina_Actual(panelPaginas_->Pagina_De_Posicion(texto_->textCursor().position()));
    });
    connect(texto_, &QTextEdit::selectionChanged, this, &TFormEditarDocRtf::Actualizar_Imagen);
    connect(texto_, &QTextEdit::currentCharFormatChanged, this, [this] { Actualizar_Formato(); });
}

TFormEditarDocRtf::~TFormEditarDocRtf() = default;

// ---- building the window ---------------------------------------------------

QAction *TFormEditarDocRtf::Accion(const char *nombre, const QString &texto, const QString &icono,
                                   std::function<void()> hacer)
{
    // Every action is a child of the window, so findChild<QAction *>(name) can reach it anywhere
    // in this class. When no handler is given, triggered is left unconnected and the caller wires
    // it itself.
    auto *a = new QAction(QIcon::fromTheme(icono), texto, this);
    a->setObjectName(QLatin1String(nombre));
    if (hacer)
        connect(a, &QAction::triggered, this, std::move(hacer));
    return a;
}

QAction *TFormEditarDocRtf::Conmutador(const char *nombre, const QString &texto, const QString &icono)
{
    // Every view toggle simply re-runs Aplicar_Vista, which reads all the toggles again. So the
    // handler needs no knowledge of which toggle changed.
    QAction *a = Accion(nombre, texto, icono, [this] { Aplicar_Vista(); });
    a->setCheckable(true);
    return a;
}

void TFormEditarDocRtf::Crear_Acciones()
{
    // File
    Accion("AccNew", QStringLiteral("New"), QStringLiteral("document-new"), [this] { Nuevo(); })->setShortcut(QKeySequence::New);
    Accion("AccOpen", QStringLiteral("Open..."), QStringLiteral("document-open"), [this] { Abrir(); })->setShortcut(QKeySequence::Open);
    Accion("AccInsertFile", QStringLiteral("Insert file..."), QStringLiteral("insert-text"), [this] { Insertar_Fichero(); });
    Accion("AccSave", QStringLiteral("Save"), QStringLiteral("document-save"), [this] { Guardar(); })->setShortcut(QKeySequence::Save);
    Accion("AccSaveAs", QStringLiteral("Save As..."), QStringLiteral("document-save-as"), [this] { Guardar_Como_Dialogo(); });
    Accion("AccSaveExit", QStringLiteral("Save and exit"), QStringLiteral("document-save-all"), [this] { Guardar_Y_Salir(); });
    QAction *pdf = Accion("AccCreatePdf", QStringLiteral("Create PDF"), QStringLiteral("application-pdf"), [this] { Crear_Pdf(); });
    pdf->setToolTip(QStringLiteral("Create PDF file"));
    pdf->setStatusTip(pdf->toolTip());
    Accion("AccPreview", QStringLiteral("Preview"), QStringLiteral("document-print-preview"), [this] { Vista_Previa(); });
    Accion("AccPrinterSetup", QStringLiteral("Printer Setup..."), QStringLiteral("configure"), [this] { Configurar_Impresora(); });
    Accion("AccPrint", QStringLiteral("Print"), QStringLiteral("document-print"), [this] { Imprimir_Todo(); })->setShortcut(QKeySequence::Print);
    Accion("AccPrintPages", QStringLiteral("Print selected pages..."), QStringLiteral("document-print"), [this] { Imprimir_Paginas(); });
    Accion("AccExit", QStringLiteral("Exit"), QStringLiteral("application-exit"), [this] { close(); });
    // Header and footer load and save act on that area's own document, whichever tab is on screen.
    Accion("AccHeaderLoad", QStringLiteral("Load"), QString(), [this] { Fichero_Cabecera(AreaCabecera, false); });
    Accion("AccHeaderSave", QStringLiteral("Save"), QString(), [this] { Fichero_Cabecera(AreaCabecera, true); });
    Accion("AccFooterLoad", QStringLiteral("Load"), QString(), [this] { Fichero_Cabecera(AreaPie, false); });
    Accion("AccFooterSave", QStringLiteral("Save"), QString(), [this] { Fichero_Cabecera(AreaPie, true); });

    // Edit
    Accion("AccUndo", QStringLiteral("Undo"), QStringLiteral("edit-undo"), [this] { texto_->undo(); })->setShortcut(QKeySequence::Undo);
    Accion("AccRedo", QStringLiteral("Redo"), QStringLiteral("edit-redo"), [this] { texto_->redo(); })->setShortcut(QKeySequence::Redo);
    Accion("AccSelectAll", QStringLiteral("Select All"), QStringLiteral("edit-select-all"), [this] { texto_->selectAll(); });
    // Hiding the selection only drops the anchor, so the caret stays where it was.
    Accion("AccHideSelection", QStringLiteral("Hide Selection"), QString(), [this] {
        QTextCursor c = texto_->textCursor();
        c.clearSelection();
        texto_->setTextCursor(c);
    });
    Accion("AccCopy", QStringLiteral("Copy"), QStringLiteral("edit-copy"), [this] { texto_->copy(); });
    Accion("AccCut", QStringLiteral("Cut"), QStringLiteral("edit-cut"), [this] { texto_->cut(); });
    Accion("AccPaste", QStringLiteral("Paste"), QStringLiteral("edit-paste"), [this] { texto_->paste(); });
    // The copy returned by textCursor() edits the same document, so deleting through it removes
    // the visible selection.
    Accion("AccDeleteText", QStringLiteral("Delete Text"), QStringLiteral("edit-delete"),
           [this] { texto_->textCursor().removeSelectedText(); });
    Accion("AccFind", QStringLiteral("Find..."), QStringLiteral("edit-find"), [this] { Buscar(false); })->setShortcut(QKeySequence::Find);
    Accion("AccReplace", QStringLiteral("Replace..."), QStringLiteral("edit-find-replace"), [this] { Buscar(true); });

    // View toggles, in the order of the settings block.
    Conmutador("AccShowBookmarks", QStringLiteral("Show bookmarks"));
    Conmutador("AccShowGridlines", QStringLiteral("Show gridlines"));
    Conmutador("AccShowSpecialChars", QStringLiteral("Show special characters"), QStringLiteral("format-text-symbol"));
    Conmutador("AccShowAnchors", QStringLiteral("Show anchors"));
    Conmutador("AccWordWrap", QStringLiteral("Word wrap"), QStringLiteral("format-text-wrap"));
    Conmutador("AccShowWatermark", QStringLiteral("Show watermark"));
    Conmutador("AccShowBack", QStringLiteral("Show background"));
    Conmutador("AccShowRulers", QStringLiteral("Show rulers"));
    Conmutador("AccShowPages", QStringLiteral("Show pages"));
    Conmutador("AccShowGutter", QStringLiteral("Show gutter"));
    Conmutador("AccShowTabs", QStringLiteral("Show edition-area tabs"));
    // Show Tags sets or clears the three marker toggles together. Aplicar_Vista then re-derives
    // its own check as the AND of those three, so it stays in step when they are changed one by
    // one.
    QAction *tags = Accion("AccShowTags", QStringLiteral("Show tags"), QStringLiteral("view-visible"), {});
    tags->setCheckable(true);
    tags->setToolTip(QStringLiteral("Show special characters, bookmarks and anchors"));
    connect(tags, &QAction::triggered, this, [this](bool marcado) {
        for (const char *n : {"AccShowSpecialChars", "AccShowBookmarks", "AccShowAnchors"})
            findChild<QAction *>(QLatin1String(n))->setChecked(marcado);
        Aplicar_Vista();
    });
    Conmutador("AccShowHiddenText", QStringLiteral("Show hidden text"));
    Conmutador("AccImgEmbedded", QStringLiteral("Embedded graphics"));
    Conmutador("AccWysiwyg", QStringLiteral("WYSIWYG"));
    // Views this word processor does not draw: their switches are kept in the
    // settings but cannot be changed here.
    for (const char *n : {"AccShowHiddenText", "AccWysiwyg"})
        findChild<QAction *>(QLatin1String(n))->setEnabled(false);

    // Each QActionGroup makes its checkable actions mutually exclusive. The order of the entries
    // is meaningful: settings store the index for layout and zoom, and Imprimir turns the header
    // group's index into a TCabeceraImpresion.
    const auto grupo = [this](std::initializer_list<std::pair<const char *, const char *>> entradas) {
        auto *g = new QActionGroup(this);
        for (const auto &[nombre, texto] : entradas)
            g->addAction(Conmutador(nombre, QLatin1String(texto)));
        return g;
    };
    // Indexes 0 to 3 are what c.Layout holds. Aplicar_Vista treats the last two as page layouts
    // that wrap at the page's text width.
    grpLayout_ = grupo({{"AccLayoutNormal", "Normal layout"}, {"AccLayoutPageBreaks", "Normal layout with page breaks"},
                        {"AccLayoutPage", "Page layout"}, {"AccLayoutFullPage", "Full page layout"}});
    grpZoom_ = grupo({{"AccZoom100", "Zoom 100%"}, {"AccZoomPageWidth", "Zoom page width"}, {"AccZoomFullPage", "Zoom full page"}});
    // Index 1 is centimetres. Aplicar_Configuracion relies on this when it checks an action by
    // position.
    grpUnidades_ = grupo({{"AccUnitsInches", "Inches"}, {"AccUnitsCentimeters", "Centimeters"}});
    // Documento_Nuevo checks the entry at index TCabeceraImpresion::TodasPaginas, so this order
    // must follow that enumeration.
    grpCabeceras_ = grupo({{"AccHFNever", "Never"}, {"AccHFAll", "On all pages"}, {"AccHFNotFirst", "Not on first page"},
                           {"AccHFOnlyFirst", "Only on first page"}});
    // Changing how headers and footers print counts as an edit of the document.
    for (QAction *a : grpCabeceras_->actions())
        connect(a, &QAction::triggered, this, &TFormEditarDocRtf::Marcar_Cambiado);
    // Zoom steps by 10 percentage points. Cambiar_Zoom clamps the result to the range 10 to 500.
    Accion("AccZoomIn", QStringLiteral("Zoom In"), QStringLiteral("zoom-in"), [this] { Cambiar_Zoom(zoom_ + 10); });
    Accion("AccZoomOut", QStringLiteral("Zoom Out"), QStringLiteral("zoom-out"), [this] { Cambiar_Zoom(zoom_ - 10); });
    Accion("AccPriorPage", QStringLiteral("Prior Page"), QStringLiteral("go-previous"), [this] { Cambiar_Pagina(-1); });
    Accion("AccNextPage", QStringLiteral("Next Page"), QStringLiteral("go-next"), [this] { Cambiar_Pagina(1); });

    // Auto-save
    grpAutoGuardado_ = new QActionGroup(this);
    QAction *no = Accion("AccAutoSave0", QStringLiteral("Disabled"), QString(), [this] { Elegir_AutoGuardado(0); });
    no->setCheckable(true);
    grpAutoGuardado_->addAction(no);
    for (int m : kMinutosAutoGuardado) {
        // The temporary Latin-1 buffer lives until the end of this full expression, and Accion
        // copies the name into the object before then.
        QAction *a = Accion(QStringLiteral("AccAutoSave%1").arg(m).toLatin1().constData(), QStringLiteral("%1 min").arg(m),
                            QString(), [this, m] { Elegir_AutoGuardado(m); });
        a->setCheckable(true);
        a->setData(m);
        grpAutoGuardado_->addAction(a);
    }

    // Insert
    Accion("AccPageBreak", QStringLiteral("Page break"), QStringLiteral("insert-page-break"), [this] {
        QTextCursor c = texto_->textCursor();
        QTextBlockFormat f = c.blockFormat();
        c.insertBlock();
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(f);
    });
    Accion("AccHorzLine", QStringLiteral("Horizontal line"), QStringLiteral("insert-horizontal-rule"),
           [this] { texto_->textCursor().insertHtml(QStringLiteral("<hr/>")); });
    Accion("AccBookmark", QStringLiteral("Bookmark..."), QStringLiteral("bookmark-new"), [this] { Insertar_Marcador(); });
    // An empty name can be confirmed here, but Insertar_Campo ignores it.
    Accion("AccInsertField", QStringLiteral("Field..."), QStringLiteral("insert-text"), [this] {
        bool ok = false;
        const QString nombre = QInputDialog::getText(this, QStringLiteral("Field"), QStringLiteral("Merge field name"),
                                                     QLineEdit::Normal, QString(), &ok);
        if (ok)
            Insertar_Campo(nombre);
    });
    Accion("AccGraphicEmbedded", QStringLiteral("Graphic (embedded)..."), QStringLiteral("insert-image"), [this] { Insertar_Imagen(); });
    Accion("AccGraphicLinked", QStringLiteral("Graphic (linked)..."), QStringLiteral("insert-link"), [this] {
        const QString ruta = Elegir_Imagen();
        if (!ruta.isEmpty())
            Insertar_Imagen_Vinculada(ruta);
    });
    Accion("AccGraphicOptions", QStringLiteral("Graphic Options..."), QStringLiteral("configure"),
           [this] { Opciones_Imagen_Dialogo(); });
    // The checked state of both link actions is not kept by the click. Actualizar_Imagen sets it
    // from the selected picture's anchor.
    Accion("AccLinkCharacter", QStringLiteral("Link To Character"), QString(), [this] { Anclar_Imagen(false); })
        ->setCheckable(true);
    Accion("AccLinkParagraph", QStringLiteral("Link to Paragraph"), QString(), [this] { Anclar_Imagen(true); })
        ->setCheckable(true);
    Accion("AccInsertTable", QStringLiteral("Insert table..."), QStringLiteral("insert-table"), [this] { Insertar_Tabla(); });
    // op receives the row or the column of the caret's cell, with a count of 1. With the caret in
    // row 2, insertRows(2, 1) puts a new row at index 2 and pushes the caret's row down, while
    // removeRows(2, 1) deletes the caret's row. With no table at the caret, nothing happens.
    const auto tabla = [this](const char *nombre, const char *texto, void (QTextTable::*op)(int, int), bool filas) {
        Accion(nombre, QLatin1String(texto), QString(), [this, op, filas] {
            QTextTable *t = texto_->textCursor().currentTable();
            if (!t)
                return;
            const QTextTableCell celda = t->cellAt(texto_->textCursor());
            (t->*op)(filas ? celda.row() : celda.column(), 1);
        });
    };
    tabla("AccInsertRow", "Insert row", &QTextTable::insertRows, true);
    tabla("AccDeleteRow", "Delete row", &QTextTable::removeRows, true);
    tabla("AccInsertColumn", "Insert column", &QTextTable::insertColumns, false);
    tabla("AccDeleteColumn", "Delete column", &QTextTable::removeColumns, false);
    // The QTextCharFormat vertical-alignment value travels as an int and is cast back in
    // Alinear_Celda.
    for (const auto &[nombre, texto, alineacion] :
         {std::tuple{"AccCellAlignTop", "Align top", QTextCharFormat::AlignTop},
          std::tuple{"AccCellAlignCenter", "Align center", QTextCharFormat::AlignMiddle},
          std::tuple{"AccCellAlignBottom", "Align bottom", QTextCharFormat::AlignBottom}})
        Accion(nombre, QLatin1String(texto), QString(), [this, v = alineacion] { Alinear_Celda(v); });
    Accion("AccDeactivateStyle", QStringLiteral("Dectivate style"), QString(), [this] { Quitar_Estilo(); });
    Accion("AccEditStyle", QStringLiteral("Edit style..."), QStringLiteral("format-text-code"), [this] { Editar_Estilo(); });
    Accion("AccAutoStyles", QStringLiteral("Create autoStyles"), QString(), [this] {
        // Crear_Estilos_Auto reports how many styles it created, and only a non-zero count marks
        // the document changed.
        if (!Solo_Lectura() && Crear_Estilos_Auto(*cuerpo_, props_.estilos) > 0)
            Marcar_Cambiado();
        Actualizar_Formato();
    });
    // Page background and gutter
    Accion("AccPageColor", QStringLiteral("Background colour..."), QStringLiteral("color-fill"), [this] {
        // The dialog starts from the current page colour, or from white when there is none. The
        // watermark bytes are passed on unchanged.
        const QColor color = QColorDialog::getColor(props_.fondo.isValid() ? props_.fondo : QColor(Qt::white), this);
        if (color.isValid())
            Poner_Fondo(color, props_.imagenFondo);
    });
    Accion("AccPagePicture", QStringLiteral("Background picture (watermark)..."), QStringLiteral("insert-image"), [this] {
        const QString ruta = Elegir_Imagen();
        if (ruta.isEmpty())
            return;
        QByteArray datos;
        // The picture is stored as the bytes Imagen_Png_O_Jpeg returns, not as a path. A file that
        // cannot be decoded leaves the background unchanged.
        if (!Imagen_Png_O_Jpeg(ruta, datos))
            Avisar(windowTitle(), QStringLiteral("Cannot read the picture %1").arg(ruta), 0);
        else
            Poner_Fondo(props_.fondo, datos);
    });
    Accion("AccPageNoBack", QStringLiteral("No background"), QString(), [this] { Poner_Fondo(QColor(), QByteArray()); });
    // The gutter is kept in twips and shown in the chosen unit: 1440 per inch, or about 566.93 per
    // centimetre. A gutter of 720 twips shows as 0.50 inches or 1.27 cm. The entry is capped at 4
    // in or 10 cm with two decimals, and Poner_Medianil clamps again to half the page width.
    Accion("AccGutter", QStringLiteral("Gutter..."), QString(), [this] {
        const bool cm = findChild<QAction *>(QStringLiteral("AccUnitsCentimeters"))->isChecked();
        const double twipsUnidad = cm ? 1440 / 2.54 : 1440;
        bool ok = false;
        const double valor = QInputDialog::getDouble(this, QStringLiteral("Gutter"), cm ? QStringLiteral("Gutter (cm)") : QStringLiteral("Gutter (inches)"),
                                                     props_.medianil / twipsUnidad, 0, cm ? 10 : 4, 2, &ok);
        if (ok)
            Poner_Medianil(qRound(valor * twipsUnidad));
    });
    Accion("AccMergeCells", QStringLiteral("Merge cells"), QString(), [this] {
        if (QTextTable *t = texto_->textCursor().currentTable())
            t->mergeCells(texto_->textCursor());
    });
    // Targets starting with '#' are treated as bookmark names when clicked (see eventFilter);
    // anything else is opened as an address. The link is styled blue and underlined.
    Accion("AccLink", QStringLiteral("Hyperlink..."), QStringLiteral("insert-link"), [this] {
        bool ok = false;
        const QString destino = QInputDialog::getText(this, QStringLiteral("Hyperlink"), QStringLiteral("Address or #bookmark"),
                                                      QLineEdit::Normal, QString(), &ok);
        if (ok && !destino.isEmpty())
            Pasar_Formato([&](QTextCharFormat &f) {
                f.setAnchor(true);
                f.setAnchorHref(destino);
                f.setForeground(Qt::blue);
                f.setFontUnderline(true);
            });
    });

    // Format
    const auto formato = [this](const char *nombre, const char *texto, const char *icono,
                                std::function<void(QTextCharFormat &, bool)> poner) {
        QAction *a = Accion(nombre, QLatin1String(texto), QLatin1String(icono), {});
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, poner](bool marcado) {
            Pasar_Formato([&](QTextCharFormat &f) { poner(f, marcado); });
        });
    };
    formato("AccBold", "Bold", "format-text-bold", [](QTextCharFormat &f, bool m) { f.setFontWeight(m ? QFont::Bold : QFont::Normal); });
    formato("AccItalic", "Italic", "format-text-italic", [](QTextCharFormat &f, bool m) { f.setFontItalic(m); });
    formato("AccUnderline", "Underline", "format-text-underline", [](QTextCharFormat &f, bool m) { f.setFontUnderline(m); });
    formato("AccStrikeOut", "Strike out", "format-text-strikethrough", [](QTextCharFormat &f, bool m) { f.setFontStrikeOut(m); });
    formato("AccSuperscript", "Superscript", "format-text-superscript", [](QTextCharFormat &f, bool m) {
        f.setVerticalAlignment(m ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    });
    formato("AccSubscript", "Subscript", "format-text-subscript", [](QTextCharFormat &f, bool m) {
        f.setVerticalAlignment(m ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    });
    // FontPropertiesSpecifiedOnly merges only the properties the chosen font actually sets,
    // leaving the others as they are in the text.
    Accion("AccFont", QStringLiteral("Font..."), QStringLiteral("preferences-desktop-font"), [this] {
        bool ok = false;
        const QFont fuente = QFontDialog::getFont(&ok, texto_->currentFont(), this);
        if (ok)
            Pasar_Formato([&](QTextCharFormat &f) { f.setFont(fuente, QTextCharFormat::FontPropertiesSpecifiedOnly); });
    });
    Accion("AccTextColor", QStringLiteral("Text colour..."), QStringLiteral("format-text-color"), [this] {
        const QColor color = QColorDialog::getColor(texto_->textColor(), this);
        if (color.isValid())
            Pasar_Formato([&](QTextCharFormat &f) { f.setForeground(color); });
    });
    Accion("AccHighlight", QStringLiteral("Highlight..."), QStringLiteral("format-fill-color"), [this] {
        const QColor color = QColorDialog::getColor(Qt::yellow, this);
        if (color.isValid())
            Pasar_Formato([&](QTextCharFormat &f) { f.setBackground(color); });
    });
    // AlignAbsolute makes left and right literal sides, not ones that flip with the layout
    // direction. Justify and Center have no such variant.
    auto *alineacion = new QActionGroup(this);
    for (const auto &[nombre, texto, icono, valor] :
         {std::tuple{"AccAlignLeft", "Align left", "format-justify-left", Qt::AlignLeft | Qt::AlignAbsolute},
          std::tuple{"AccAlignCenter", "Center", "format-justify-center", Qt::Alignment(Qt::AlignHCenter)},
          std::tuple{"AccAlignRight", "Align right", "format-justify-right", Qt::AlignRight | Qt::AlignAbsolute},
          std::tuple{"AccAlignJustify", "Justify", "format-justify-fill", Qt::Alignment(Qt::AlignJustify)}}) {
        QAction *a = Accion(nombre, QLatin1String(texto), QLatin1String(icono), [this, v = valor] { texto_->setAlignment(v); });
        a->setCheckable(true);
        alineacion->addAction(a);
    }
    // Pressing the same list kind again removes the paragraph from the list (see Poner_Lista).
    Accion("AccBullets", QStringLiteral("Bullets"), QStringLiteral("format-list-unordered"), [this] { Poner_Lista(QTextListFormat::ListDisc); });
    Accion("AccNumbers", QStringLiteral("Numbering"), QStringLiteral("format-list-ordered"), [this] { Poner_Lista(QTextListFormat::ListDecimal); });
    Accion("AccIndent", QStringLiteral("Increase indent"), QStringLiteral("format-indent-more"), [this] { Sangria(1); });
    Accion("AccOutdent", QStringLiteral("Decrease indent"), QStringLiteral("format-indent-less"), [this] { Sangria(-1); });
    Accion("AccTOC", QStringLiteral("Create/update Table of Contents"), QStringLiteral("format-list-ordered"),
           [this] { Tabla_Contenido(); });
    // Outline
    Accion("AccLegalOutline", QStringLiteral("Legal outline style"), QString(), [this] { Estilo_Esquema(true); });
    Accion("AccDefaultOutline", QStringLiteral("Default outline style"), QString(), [this] { Estilo_Esquema(false); });

    // Tool bars on and off.
    for (int i = 0; i < TDocRtfEditorSettings::NumBarras; ++i) {
        QAction *a = new QAction(QLatin1String(kTitulosBarras[i]), this);
        a->setObjectName(QStringLiteral("AccBarra%1").arg(i));
        a->setCheckable(true);
        accBarras_ << a;
    }
}

void TFormEditarDocRtf::Crear_Menus()
{
    const auto acc = [this](const char *n) { return findChild<QAction *>(QLatin1String(n)); };
    // A name starting with '-' stands for a separator. Every other name must be an action created
    // in Crear_Acciones.
    const auto poner = [&](QMenu *menu, std::initializer_list<const char *> nombres) {
        for (const char *n : nombres)
            if (n[0] == '-')
                menu->addSeparator();
            else
                menu->addAction(acc(n));
    };
    // The Auto save submenu keeps a pointer so that Aplicar_Vista can write the current interval
    // into its title.
    QMenu *fichero = menuBar()->addMenu(QStringLiteral("&File"));
    poner(fichero, {"AccNew", "AccOpen", "AccInsertFile", "-"});
    QMenu *cabecera = fichero->addMenu(QStringLiteral("Header"));
    poner(cabecera, {"AccHeaderLoad", "AccHeaderSave"});
    QMenu *pie = fichero->addMenu(QStringLiteral("Footer"));
    poner(pie, {"AccFooterLoad", "AccFooterSave"});
    poner(fichero, {"-", "AccSave", "AccSaveAs", "AccSaveExit", "AccCreatePdf", "-"});
    mnuAutoGuardado_ = fichero->addMenu(QStringLiteral("Auto save"));
    mnuAutoGuardado_->setObjectName(QStringLiteral("MnuAutoSave"));
    mnuAutoGuardado_->addActions(grpAutoGuardado_->actions());
    poner(fichero, {"-", "AccPreview", "AccPrinterSetup", "AccPrint", "AccPrintPages", "-", "AccExit"});

    QMenu *edicion = menuBar()->addMenu(QStringLiteral("&Edit"));
    poner(edicion, {"AccUndo", "AccRedo", "-", "AccSelectAll", "AccHideSelection", "-", "AccCopy", "AccCut", "AccPaste",
                    "AccDeleteText", "-", "AccFind", "AccReplace"});

    QMenu *vista = menuBar()->addMenu(QStringLiteral("&View"));
    poner(vista, {"AccShowTags", "AccShowSpecialChars", "AccShowBookmarks", "AccShowAnchors", "AccShowGridlines",
                  "AccShowHiddenText", "AccShowWatermark", "AccShowBack", "AccWordWrap", "AccWysiwyg", "AccImgEmbedded",
                  "-", "AccShowRulers", "AccShowPages", "AccShowGutter", "AccShowTabs", "-"});
    vista->addMenu(QStringLiteral("Layout"))->addActions(grpLayout_->actions());
    QMenu *zoom = vista->addMenu(QStringLiteral("Zoom"));
    zoom->addActions(grpZoom_->actions());
    poner(zoom, {"-", "AccZoomIn", "AccZoomOut"});
    vista->addMenu(QStringLiteral("Header and footer printing"))->addActions(grpCabeceras_->actions());
    vista->addMenu(QStringLiteral("Units"))->addActions(grpUnidades_->actions());
    vista->addMenu(QStringLiteral("Toolbars"))->addActions(accBarras_);
    poner(vista, {"-", "AccPriorPage", "AccNextPage"});

    QMenu *insertar = menuBar()->addMenu(QStringLiteral("&Insert"));
    poner(insertar, {"AccPageBreak", "AccHorzLine", "AccBookmark", "AccInsertField", "AccLink", "AccGraphicEmbedded",
                     "AccGraphicLinked", "-", "AccTOC"});
    QMenu *formato = menuBar()->addMenu(QStringLiteral("F&ormat"));
    poner(formato, {"AccFont", "AccTextColor", "AccHighlight", "-", "AccBold", "AccItalic", "AccUnderline", "AccStrikeOut",
                    "AccSuperscript", "AccSubscript", "-", "AccAlignLeft", "AccAlignCenter", "AccAlignRight",
                    "AccAlignJustify", "-", "AccBullets", "AccNumbers", "AccIndent", "AccOutdent", "-",
                    "AccEditStyle", "AccDeactivateStyle", "AccAutoStyles", "-"});
    poner(formato->addMenu(QStringLiteral("Graphic")), {"AccGraphicOptions", "-", "AccLinkCharacter", "AccLinkParagraph"});
    poner(formato->addMenu(QStringLiteral("Page")), {"AccPageColor", "AccPagePicture", "AccPageNoBack", "-", "AccGutter"});
    QMenu *esquema = menuBar()->addMenu(QStringLiteral("O&utline"));
    poner(esquema, {"AccLegalOutline", "AccDefaultOutline"});
    QMenu *tablas = menuBar()->addMenu(QStringLiteral("&Tables"));
    poner(tablas, {"AccInsertTable", "-", "AccInsertRow", "AccDeleteRow", "AccInsertColumn", "AccDeleteColumn", "AccMergeCells", "-"});
    poner(tablas->addMenu(QStringLiteral("Cell alignment")), {"AccCellAlignTop", "AccCellAlignCenter", "AccCellAlignBottom"});
}

// Builds one tool bar per settings slot, in kBarras order. Bars 5, 6 and 9 start empty and get
// their combo boxes below, and bar 3 also gets the URL edit.
void TFormEditarDocRtf::Crear_Barras()
{
    const auto acc = [this](const char *n) { return findChild<QAction *>(QLatin1String(n)); };
    const std::initializer_list<const char *> contenido[TDocRtfEditorSettings::NumBarras] = {
        {"AccNew", "AccOpen", "AccSave", "AccSaveExit", "AccCreatePdf", "AccPreview", "AccPrint"},
        {"AccUndo", "AccRedo", "AccCut", "AccCopy", "AccPaste", "AccFind", "AccReplace"},
        {"AccShowTags", "AccZoomOut", "AccZoomIn", "AccPriorPage", "AccNextPage"},
        {"AccLink", "AccBookmark", "AccGraphicEmbedded", "AccHorzLine", "AccPageBreak", "AccGraphicOptions",
         "AccLinkCharacter", "AccLinkParagraph"},
        {"AccInsertTable", "AccInsertRow", "AccInsertColumn", "AccMergeCells"},
        {},
        {},
        {"AccBold", "AccItalic", "AccUnderline", "AccStrikeOut", "AccSuperscript", "AccSubscript", "AccTextColor", "AccHighlight"},
        {"AccAlignLeft", "AccAlignCenter", "AccAlignRight", "AccAlignJustify", "AccBullets", "AccNumbers", "AccOutdent", "AccIndent"},
        {}};
    for (int i = 0; i < TDocRtfEditorSettings::NumBarras; ++i) {
        QToolBar *b = addToolBar(QLatin1String(kTitulosBarras[i]));
        b->setObjectName(QLatin1String(kBarras[i]));
        for (const char *n : contenido[i])
            b->addAction(acc(n));
        barras_ << b;
        // Toggling the menu entry shows or hides the bar. Aplicar_Configuracion sets both the
        // action and the bar, so their states match from the start.
        connect(accBarras_[i], &QAction::toggled, b, &QWidget::setVisible);
        // A break after bar 4 puts bars 5 onward on a second tool bar row.
        if (i == 4)
            addToolBarBreak();
    }
    auto *estilo = new QComboBox(barras_[5]);
    estilo->setObjectName(QStringLiteral("cbStyle"));
    estilo->addItems({QStringLiteral("Normal"), QStringLiteral("Heading 1"), QStringLiteral("Heading 2"), QStringLiteral("Heading 3")});
    barras_[5]->addWidget(estilo);
    // The combo index is the heading level, 0 being Normal. The paragraph gets that level and the
    // style name "heading N" (no name for Normal). Its text becomes bold at 20 − 3N points: level
    // 1 gives 17, level 2 gives 14, level 3 gives 11, and Normal gives plain 11. The edit block
    // makes it a single undo step.
    connect(estilo, &QComboBox::activated, this, [this](int nivel) {
        QTextCursor c = texto_->textCursor();
        c.beginEditBlock();
        QTextBlockFormat b = c.blockFormat();
        b.setHeadingLevel(nivel);
        b.setProperty(PropEstilo, nivel ? QStringLiteral("heading %1").arg(nivel) : QString());
        c.setBlockFormat(b);
        c.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat f;
        f.setFontWeight(nivel ? QFont::Bold : QFont::Normal);
        f.setFontPointSize(nivel ? 20 - 3 * nivel : 11);
        c.mergeCharFormat(f);
        c.endEditBlock();
        Actualizar_Formato();
    });
    cbFuente_ = new QFontComboBox(barras_[6]);
    cbFuente_->setObjectName(QStringLiteral("cbFont"));
    barras_[6]->addWidget(cbFuente_);
    // Only a family that differs from the caret's is applied. Actualizar_Formato also sets this
    // combo, though under a signal blocker.
    connect(static_cast<QFontComboBox *>(cbFuente_), &QFontComboBox::currentFontChanged, this, [this](const QFont &fuente) {
        if (fuente.family() != texto_->currentFont().family())
            Pasar_Formato([&](QTextCharFormat &f) { f.setFontFamilies({fuente.family()}); });
    });
    cbTamano_ = new QComboBox(barras_[6]);
    cbTamano_->setObjectName(QStringLiteral("cbFontSize"));
    cbTamano_->setEditable(true);
    for (int t : QFontDatabase::standardSizes())
        cbTamano_->addItem(QString::number(t));
    barras_[6]->addWidget(cbTamano_);
    // Accepts sizes above 0 and up to 1638 points. Text that is not a number converts to 0 and is
    // ignored.
    connect(cbTamano_, &QComboBox::textActivated, this, [this](const QString &t) {
        const double puntos = t.toDouble();
        if (puntos > 0 && puntos <= 1638)
            Pasar_Formato([&](QTextCharFormat &f) { f.setFontPointSize(puntos); });
    });
    edURL_ = new QLineEdit(barras_[3]);
    edURL_->setObjectName(QStringLiteral("edGraphicURL"));
    edURL_->setPlaceholderText(QStringLiteral("Graphic URL"));
    edURL_->setToolTip(QStringLiteral("The file the selected graphic links to (empty: embedded)"));
    edURL_->setMinimumWidth(160);
    barras_[3]->addWidget(edURL_);
    // Enter applies the typed link only when a picture is selected and the text differs from its
    // current link. An empty text turns a linked picture into an embedded one (see
    // Aplicar_Opciones_Imagen).
    connect(edURL_, &QLineEdit::returnPressed, this, [this] {
        if (std::optional<TOpcionesImagen> o = Opciones_Imagen(); o && o->vinculo != edURL_->text().trimmed()) {
            o->vinculo = edURL_->text().trimmed();
            Aplicar_Opciones_Imagen(*o);
        }
    });
    cbMarcadores_ = new QComboBox(barras_[9]);
    cbMarcadores_->setObjectName(QStringLiteral("cbBookmarks"));
    cbMarcadores_->setMinimumContentsLength(16);
    // The event filter fills this list with the bookmarks found in the current document each time
    // the combo is pressed.
    cbMarcadores_->installEventFilter(this);
    barras_[9]->addWidget(cbMarcadores_);
    connect(cbMarcadores_, &QComboBox::activated, this, &TFormEditarDocRtf::Ir_A_Marcador);
}

void TFormEditarDocRtf::Crear_Barra_Estado()
{
    // Panels: 0 shows the zoom, 1 the edit area, 2 the page number, and 3, the stretching one
    // (width 0), takes messages.
    const int anchos[] = {50, 75, 75, 0};
    for (int i = 0; i < 4; ++i) {
        paneles_[i] = new QLabel(this);
        paneles_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (anchos[i]) {
            paneles_[i]->setFixedWidth(anchos[i]);
            paneles_[i]->setAlignment(Qt::AlignCenter);
            statusBar()->addWidget(paneles_[i]);
        } else {
            statusBar()->addWidget(paneles_[i], 1);
        }
    }
    // Long hints go to the last panel.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &m) {
        if (!m.isEmpty()) {
            paneles_[3]->setText(m);
            statusBar()->clearMessage();
        }
    });
}

void TFormEditarDocRtf::Documento_Nuevo()
{
    TPropiedadesDocRtf props;
    Pagina_Impresora(props);
    Poner_Cuerpo(new QTextDocument(this), props);
    // A new document prints its header and footer on all pages. Poner_Cuerpo has already deleted
    // the previous body.
    grpCabeceras_->actions()[int(TCabeceraImpresion::TodasPaginas)]->setChecked(true);
}

// ---- opening ----------------------------------------------------------------

void TFormEditarDocRtf::Al_Mostrar()
{
    // The settings come first so that the view actions are checked before Aplicar_Vista reads
    // them. In edit modes the source refreshes its record before the field is read.
    Aplicar_Configuracion();
    if (fuente_) {
        if (Modo_Editable(modo_))
            fuente_->Actualizar_Registro();
        Cargar_Registro();
    }
    const bool soloLectura = Solo_Lectura();
    texto_->setReadOnly(soloLectura);
    // View and delete modes get a state colour from Color_Estado, so the read-only control looks
    // different from an editable one. Other modes get white.
    Poner_Color_Control(texto_, modo_ == EditMode::Ver ? Color_Estado(0) : modo_ == EditMode::Borrar ? Color_Estado(2) : Qt::white);
    Centrar_Ventana(this, 90);
    texto_->moveCursor(QTextCursor::Start);
    // The argument true keeps the auto-save file, which Recuperar_AutoGuardado offers once the
    // window has first been painted.
    Marcar_No_Modificado(true);
    Aplicar_Vista();
    texto_->setFocus();
}

// A missing or empty field leaves the blank document in place. Data recognised as RTF is parsed,
// and anything else is taken as UTF-8 plain text. A parse error still shows what was read,
// followed by a warning.
void TFormEditarDocRtf::Cargar_Registro()
{
    const std::optional<QByteArray> datos = fuente_->Leer_Campo(campo_);
    if (!datos || datos->isEmpty())
        return;
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    bool bien = true;
    if (Es_Rtf(*datos))
        bien = Leer_Rtf(*datos, doc, props, &error);
    else
        doc.setPlainText(QString::fromUtf8(*datos));
    // The body must belong to the window, while the local document dies at return, so a clone
    // parented to this window is handed over.
    Poner_Cuerpo(doc.clone(this), props);
    if (!bien)
        Avisar(windowTitle(), error, 2);
}

bool TFormEditarDocRtf::Solo_Lectura() const
{
    return !Modo_Editable(modo_);
}

void TFormEditarDocRtf::paintEvent(QPaintEvent *event)
{
    tFormBase::paintEvent(event);
    // Recovery is offered once, queued after the first paint, so its question appears over an
    // editor that is already visible.
    if (!primeraPintura_) {
        primeraPintura_ = true;
        QTimer::singleShot(0, this, &TFormEditarDocRtf::Recuperar_AutoGuardado);
    }
}

void TFormEditarDocRtf::Recuperar_AutoGuardado()
{
    const QString copia = Fichero_AutoGuardado();
    if (!QFileInfo::exists(copia))
        return;
    // Asks again each time choosing a file or copying fails, until the user says no or the copy
    // succeeds. The copy is removed in either case.
    while (Preguntar(windowTitle(),
                     QStringLiteral("There is a previous text document not saved.\r\rDo you want to save it to disk in "
                                    "order to edit it later?"),
                     false, 0, 3)) {
        const QString destino = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("RTF Files (*.rtf)"),
                                                             nullptr, QFileDialog::DontConfirmOverwrite);
        if (!destino.isEmpty() && Copiar_Fichero(copia, destino, true))
            break;
    }
    QFile::remove(copia);
}

// ---- settings -----------------------------------------------------------------

void TFormEditarDocRtf::Aplicar_Configuracion()
{
    TDocRtfEditorSettings defecto;
    defecto.Asignar_Defecto();
    const TDocRtfEditorSettings &c = Recordar_Configuracion() ? Configuracion() : defecto;
    for (int i = 0; i < TDocRtfEditorSettings::NumBarras; ++i) {
        const int fila = c.Barras[i].Fila, posicion = c.Barras[i].Posicion;
        // A slot whose row and position are both zero was never stored, and that bar keeps its
        // default place. Otherwise only the dock area is restored from the row. For example, a
        // Fila of 201 gives 201 / 100 = 2, the left area.
        if (fila + posicion > 0) {
            const int area = qBound(0, fila / kFilasPorArea, 3);
            const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                             Qt::RightToolBarArea};
            addToolBar(areas[area], barras_[i]);
        }
        accBarras_[i]->setChecked(c.Barras[i].Visible);
        barras_[i]->setVisible(c.Barras[i].Visible);
    }
    const auto marcar = [this](const char *n, bool v) { findChild<QAction *>(QLatin1String(n))->setChecked(v); };
    marcar("AccShowBookmarks", c.ShowBookmarks);
    marcar("AccShowGridlines", c.ShowGridlines);
    marcar("AccShowSpecialChars", c.ShowSpecialChars);
    marcar("AccShowAnchors", c.ShowAnchors);
    marcar("AccWordWrap", c.WordWrap);
    marcar("AccShowWatermark", c.ShowWatermark);
    marcar("AccShowBack", c.ShowBackground);
    marcar("AccShowRulers", c.ShowRulers);
    marcar("AccShowPages", c.ShowPages);
    marcar("AccShowGutter", c.ShowGutter);
    marcar("AccShowTabs", c.ShowTabs);
    marcar("AccShowHiddenText", c.ShowHiddenText);
    marcar("AccImgEmbedded", c.EmbeddedGraphics);
    marcar("AccWysiwyg", c.Wysiwyg);
    // Minutos_AutoGuardado turns the stored interval into a minute value. That value must name an
    // existing AccAutoSave action, or findChild finds none.
    const int minutos = TEstadoDocRtf::Minutos_AutoGuardado(c.AutoSaveInterval);
    findChild<QAction *>(QStringLiteral("AccAutoSave%1").arg(minutos))->setChecked(true);
    // Only the low seven bits are used. Values 4 and above leave the layout group as it is.
    const int layout = qint32(c.Layout) & 0x7f;
    if (layout < 4)
        grpLayout_->actions()[layout]->setChecked(true);
    const int zoom = c.Zoom;
    const int zooms[] = {0, 1, 2};  // 100 %, page width, full page: the menu's order
    if (zoom >= 0 && zoom < 3)
        grpZoom_->actions()[zooms[zoom]]->setChecked(true);
    grpUnidades_->actions()[c.Units == TDocRtfEditorSettings::UnidadCentimetros ? 1 : 0]->setChecked(true);
}

// Writes the current window state into the stored settings. Fila becomes area × 100 plus 1 when a
// break precedes the bar, so a bar on the bottom after a break is stored as 101. Posicion is x +
// y, so a bar exactly at 0,0 on the top row with no break stores 0 and 0, which
// Aplicar_Configuracion reads as "no stored place".
void TFormEditarDocRtf::Guardar_Configuracion()
{
    TDocRtfEditorSettings &c = Configuracion();
    for (int i = 0; i < TDocRtfEditorSettings::NumBarras; ++i) {
        const Qt::ToolBarArea area = toolBarArea(barras_[i]);
        const int indice = area == Qt::BottomToolBarArea ? 1 : area == Qt::LeftToolBarArea ? 2 : area == Qt::RightToolBarArea ? 3 : 0;
        c.Barras[i].Visible = accBarras_[i]->isChecked();
        c.Barras[i].Fila = indice * kFilasPorArea + (toolBarBreak(barras_[i]) ? 1 : 0);
        c.Barras[i].Posicion = barras_[i]->pos().x() + barras_[i]->pos().y();
    }
    const auto marcado = [this](const char *n) { return findChild<QAction *>(QLatin1String(n))->isChecked(); };
    c.ShowBookmarks = marcado("AccShowBookmarks");
    c.ShowGridlines = marcado("AccShowGridlines");
    c.ShowSpecialChars = marcado("AccShowSpecialChars");
    c.ShowAnchors = marcado("AccShowAnchors");
    c.WordWrap = marcado("AccWordWrap");
    c.ShowWatermark = marcado("AccShowWatermark");
    c.ShowBackground = marcado("AccShowBack");
    c.ShowRulers = marcado("AccShowRulers");
    c.ShowPages = marcado("AccShowPages");
    c.ShowGutter = marcado("AccShowGutter");
    c.ShowTabs = marcado("AccShowTabs");
    c.ShowTags = marcado("AccShowTags");
    c.ShowHiddenText = marcado("AccShowHiddenText");
    c.EmbeddedGraphics = marcado("AccImgEmbedded");
    c.Wysiwyg = marcado("AccWysiwyg");
    const QAction *auto_ = grpAutoGuardado_->checkedAction();
    // The interval is stored in milliseconds: 5 minutes becomes 300000. "Disabled" stores 0.
    c.AutoSaveInterval = auto_ ? auto_->data().toInt() * 60000 : 0;
    const QAction *layout = grpLayout_->checkedAction();
    if (layout)
        c.Layout = int(grpLayout_->actions().indexOf(layout));
    const QAction *zoom = grpZoom_->checkedAction();
    if (zoom)
        c.Zoom = int(grpZoom_->actions().indexOf(zoom));
    c.Units = marcado("AccUnitsCentimeters") ? TDocRtfEditorSettings::UnidadCentimetros : TDocRtfEditorSettings::UnidadPulgadas;
}

// ---- view and states -------------------------------------------------------------

void TFormEditarDocRtf::Aplicar_Vista()
{
    const auto marcado = [this](const char *n) { return findChild<QAction *>(QLatin1String(n))->isChecked(); };
    // The flags are rebuilt from scratch, so turning special characters off clears every flag in
    // the default text option, not just these three.
    QTextOption opcion = texto_->document()->defaultTextOption();
    QTextOption::Flags flags;
    if (marcado("AccShowSpecialChars"))
        flags |= QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators
                 | QTextOption::ShowDocumentTerminator;
    opcion.setFlags(flags);
    texto_->document()->setDefaultTextOption(opcion);
    // Show Tags is checked only while all three of its parts are checked (see its handler in
    // Crear_Acciones).
    findChild<QAction *>(QStringLiteral("AccShowTags"))
        ->setChecked(marcado("AccShowSpecialChars") && marcado("AccShowBookmarks") && marcado("AccShowAnchors"));
    tabsArea_->setVisible(marcado("AccShowTabs"));
    panelPaginas_->setVisible(marcado("AccShowPages"));
    if (panelPaginas_->isVisible())
        Actualizar_Paginas();
    texto_->viewport()->update();
    paneles_[1]->setText(tabsArea_->tabText(area_));

    // Layouts with pages wrap at the page's text width, the others at the window.
    const bool paginas = marcado("AccLayoutPage") || marcado("AccLayoutFullPage");
    if (!marcado("AccWordWrap") && !paginas) {
        texto_->setLineWrapMode(QTextEdit::NoWrap);
    } else if (paginas) {
        const qreal anchoTexto = Ancho_Texto() / 1440.0;
        texto_->setLineWrapMode(QTextEdit::FixedPixelWidth);
        texto_->setLineWrapColumnOrWidth(qMax(72, qRound(anchoTexto * logicalDpiX() * zoom_ / 100.0)));
    } else {
        texto_->setLineWrapMode(QTextEdit::WidgetWidth);
    }

    // The timer is re-armed only when it is idle, so view changes do not restart a running
    // countdown. Elegir_AutoGuardado stops it first so that a new choice takes effect. When
    // "Disabled" is checked, the interval becomes 0 and the timer stays stopped.
    if (!tmrAutoGuardado_->isActive()) {
        const QAction *a = grpAutoGuardado_->checkedAction();
        const int minutos = a ? a->data().toInt() : 0;
        tmrAutoGuardado_->setInterval(minutos * 60000);
        if (minutos)
            tmrAutoGuardado_->start();
    }
    // The menu title shows minutes only while the timer is running with an interval of at least a
    // minute. Otherwise it reads "disabled".
    const int minutos = tmrAutoGuardado_->interval() / 60000;
    mnuAutoGuardado_->setTitle(QStringLiteral("Auto save") + (minutos && tmrAutoGuardado_->isActive()
                                                                   ? QStringLiteral(" (%1 min)").arg(minutos)
                                                                   : QStringLiteral(" (disabled)")));

    // A checked "Zoom 100%" forces the zoom back to 100, after which Cambiar_Zoom re-checks only
    // that entry.
    if (marcado("AccZoom100"))
        Cambiar_Zoom(100);
    Actualizar_Reglas();
    Actualizar_Formato();
    Actualizar_Estados();
    Actualizar_Titulo();
    Actualizar_Barra_Estado();
}

// The gutter is always inside the page's margins. When shown, it is added to the left margin; when
// hidden, it is added to the right margin instead. The text width is therefore the same both ways:
// a gutter of 360 gives left + 360 and right + 0 when shown, and left + 0 and right + 360 when
// hidden.
void TFormEditarDocRtf::Actualizar_Reglas()
{
    const bool ver = findChild<QAction *>(QStringLiteral("AccShowRulers"))->isChecked();
    const bool centimetros = findChild<QAction *>(QStringLiteral("AccUnitsCentimeters"))->isChecked();
    for (TReglaDocRtf *regla : {reglaH_, reglaV_}) {
        regla->setVisible(ver);
        // The gutter is shown as part of the inner margin.
        const int medianil = findChild<QAction *>(QStringLiteral("AccShowGutter"))->isChecked() ? props_.medianil : 0;
        regla->Poner_Pagina(props_.anchoPagina, props_.altoPagina, props_.margenIzquierdo + medianil,
                            props_.margenDerecho + props_.medianil - medianil, props_.margenSuperior, props_.margenInferior);
        regla->Poner_Zoom(zoom_);
        regla->Poner_Centimetros(centimetros);
    }
}

// Save is for file documents only: no record source, editable, a file that exists, and unsaved
// changes. "Save and exit" on a record needs only an editable window with changes; on a file it
// follows Save.
void TFormEditarDocRtf::Actualizar_Estados()
{
    const bool soloLectura = Solo_Lectura();
    const bool existe = !fichero_.isEmpty() && QFileInfo::exists(fichero_);
    const bool guardar = !fuente_ && !soloLectura && existe && estado_.Modificado();
    const auto habilitar = [this](const char *n, bool v) { findChild<QAction *>(QLatin1String(n))->setEnabled(v); };
    habilitar("AccSave", guardar);
    habilitar("AccSaveExit", fuente_ ? !soloLectura && estado_.Modificado() : guardar);
    for (const char *n : {"AccNew", "AccOpen", "AccInsertFile", "AccHeaderLoad", "AccFooterLoad", "AccAutoStyles",
                          "AccPageColor", "AccPagePicture", "AccPageNoBack", "AccGutter"})
        habilitar(n, !soloLectura);
    // While "Embedded graphics" is on, new linked pictures cannot be inserted, since a save would
    // embed them anyway.
    habilitar("AccGraphicLinked", !soloLectura && !findChild<QAction *>(QStringLiteral("AccImgEmbedded"))->isChecked());
}

void TFormEditarDocRtf::Actualizar_Titulo()
{
    setWindowTitle(TEstadoDocRtf::Titulo(fuente_, Solo_Lectura(), titulo_, fichero_)
                   + estado_.Sufijo_Titulo(QDateTime::currentDateTime()));
}

void TFormEditarDocRtf::Actualizar_Barra_Estado()
{
    paneles_[0]->setText(QStringLiteral("%1%").arg(zoom_));
    const int total = Numero_Paginas();
    paneles_[2]->setText(QStringLiteral("%1/%2").arg(Pagina_Actual() + 1).arg(qMax(1, total)));
}

// Mirrors the caret's character format in the check states. Bold counts any weight at or above
// Bold. The signal blocker keeps setting the font combo from applying that font back to the text.
void TFormEditarDocRtf::Actualizar_Formato()
{
    const QTextCharFormat f = texto_->currentCharFormat();
    const auto marcar = [this](const char *n, bool v) { findChild<QAction *>(QLatin1String(n))->setChecked(v); };
    marcar("AccBold", f.fontWeight() >= QFont::Bold);
    marcar("AccItalic", f.fontItalic());
    marcar("AccUnderline", f.fontUnderline());
    marcar("AccStrikeOut", f.fontStrikeOut());
    marcar("AccSuperscript", f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    marcar("AccSubscript", f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    const QTextCursor c = texto_->textCursor();
    const bool editable = !Solo_Lectura();
    findChild<QAction *>(QStringLiteral("AccDeactivateStyle"))
        ->setEnabled(editable && !c.blockFormat().stringProperty(PropEstilo).isEmpty());
    findChild<QAction *>(QStringLiteral("AccEditStyle"))
        ->setEnabled(editable && (!c.blockFormat().stringProperty(PropEstilo).isEmpty()
                                  || !c.charFormat().stringProperty(PropEstiloCaracter).isEmpty()));
    for (const char *n : {"AccCellAlignTop", "AccCellAlignCenter", "AccCellAlignBottom"})
        findChild<QAction *>(QLatin1String(n))->setEnabled(editable && c.currentTable());
    Actualizar_Imagen();
    const QSignalBlocker bloqueo(cbFuente_);
    static_cast<QFontComboBox *>(cbFuente_)->setCurrentFont(texto_->currentFont());
    cbTamano_->setEditText(QString::number(texto_->currentFont().pointSizeF()));
}

// Scales the printed page's text area to the control. The text-area height in twips is multiplied
// by the document's layout width over the text-area width in twips. With a text area of 9026 ×
// 13958 twips and a layout width of 602, the result is 602 × 13958 / 9026 ≈ 931. Before any layout
// width exists it returns 1, and the qMax calls keep the division away from zero.
qreal TFormEditarDocRtf::Alto_Pagina_Pantalla() const
{
    // The page's text area at the control's wrapping width.
    const qreal anchoPagina = qMax(1, Ancho_Texto());
    const qreal altoPagina = qMax(1, props_.altoPagina - props_.margenSuperior - props_.margenInferior);
    const qreal ancho = texto_->document()->textWidth();
    return ancho > 0 ? ancho * altoPagina / anchoPagina : 1;
}

int TFormEditarDocRtf::Numero_Paginas() const
{
    const qreal alto = texto_->document()->documentLayout()->documentSize().height();
    // Rounds up and never returns less than 1. A layout 2000 high with pages of 931 gives
    // ceil(2.15) = 3.
    return qMax(1, int(std::ceil(alto / Alto_Pagina_Pantalla())));
}

int TFormEditarDocRtf::Pagina_Actual() const
{
    const QRectF bloque = texto_->document()->documentLayout()->blockBoundingRect(texto_->textCursor().block());
    // The caret's page is the one containing the top of its paragraph, clamped to the existing
    // pages.
    return qBound(0, int(bloque.top() / Alto_Pagina_Pantalla()), Numero_Paginas() - 1);
}

// Moves by whole pages, staying within the first and last page. The step is the document height
// divided equally by the page count. The caret goes to the text nearest a point just inside the
// top-left of the target slice, and a failed hit test falls back to position 0.
void TFormEditarDocRtf::Cambiar_Pagina(int paso)
{
    const QTextDocument *doc = texto_->document();
    const int destino = qBound(0, Pagina_Actual() + paso, Numero_Paginas() - 1);
    const qreal alto = doc->documentLayout()->documentSize().height() / Numero_Paginas();
    const int pos = doc->documentLayout()->hitTest(QPointF(1, destino * alto + 1), Qt::FuzzyHit);
    QTextCursor c = texto_->textCursor();
    c.setPosition(qMax(0, pos));
    texto_->setTextCursor(c);
    texto_->ensureCursorVisible();
}

// Zoom is a percentage clamped to the range 10 to 500. QTextEdit::zoomIn changes the font size by
// whole points, so each 10 % is one point: going from 100 to 150 calls zoomIn(5). The zoom menu
// keeps "Zoom 100%" checked only at exactly 100.
void TFormEditarDocRtf::Cambiar_Zoom(int zoom)
{
    zoom = qBound(10, zoom, 500);
    if (zoom != zoom_) {
        texto_->zoomIn(qRound((zoom - zoom_) / 10.0));
        zoom_ = zoom;
    }
    const bool cien = zoom_ == 100;
    for (QAction *a : grpZoom_->actions())
        a->setChecked(cien && a->objectName() == u"AccZoom100");
    paneles_[0]->setText(QStringLiteral("%1%").arg(zoom_));
    Actualizar_Reglas();
}

// ---- modified bookkeeping ------------------------------------------------------

void TFormEditarDocRtf::Marcar_Cambiado()
{
    // Only when estado_ reports true are the title timer, the title and the action states
    // refreshed.
    if (estado_.Marcar_Cambiado(QDateTime::currentDateTime())) {
        tmrTitulo_->start();
        Actualizar_Titulo();
        Actualizar_Estados();
    }
}

// The argument true is for opening, where a leftover auto-save file must survive for recovery.
// Every other call deletes it, because the saved document has made the copy obsolete.
void TFormEditarDocRtf::Marcar_No_Modificado(bool abriendo)
{
    estado_.Marcar_No_Modificado();
    tmrTitulo_->stop();
    texto_->document()->setModified(false);
    Actualizar_Titulo();
    if (!abriendo)
        QFile::remove(Fichero_AutoGuardado());
}

void TFormEditarDocRtf::Tick_AutoGuardado()
{
    // With nothing pending, the single-shot timer is simply re-armed through Aplicar_Vista.
    if (!estado_.Pendiente()) {
        Aplicar_Vista();
        return;
    }
    // No auto-save while another window is active. It is retried every 10 s, and changeEvent
    // restarts the retry when this window becomes active again.
    if (!isActiveWindow()) {
        tmrAutoGuardado_->start(kReintentoMs);
        Actualizar_Titulo();
        return;
    }
    TCursorEspera espera;
    const QString copia = Fichero_AutoGuardado();
    paneles_[3]->setText(QStringLiteral("Saving file %1").arg(QFileInfo(copia).fileName()));
    QString error;
    // The copy's name has no known document extension, so Escribir_Fichero writes it as RTF.
    if (Escribir_Fichero(copia, &error)) {
        estado_.Marcar_AutoGuardado(QDateTime::currentDateTime());
    } else {
        Avisar(windowTitle(), QStringLiteral("Cannot save %1\r\rAuto-Save disabled!").arg(QDir::toNativeSeparators(copia)), 2);
        findChild<QAction *>(QStringLiteral("AccAutoSave0"))->setChecked(true);
    }
    Aplicar_Vista();
    paneles_[3]->clear();
}

void TFormEditarDocRtf::Elegir_AutoGuardado(int minutos)
{
    tmrAutoGuardado_->stop();
    // The requested minutes are normalised through Minutos_AutoGuardado before the matching action
    // is checked.
    findChild<QAction *>(QStringLiteral("AccAutoSave%1").arg(TEstadoDocRtf::Minutos_AutoGuardado(minutos * 60000)))
        ->setChecked(true);
    Aplicar_Vista();
}

QString TFormEditarDocRtf::Fichero_AutoGuardado()
{
    // The base folder: the program's own folder is read-only once installed.
    return Unir_Ruta(Carpeta_Base(), QStringLiteral("DocRtf.tmp"));
}

QString TFormEditarDocRtf::Titulo_Impresion()
{
    const QString producto = Nombre_Producto();
    return producto.isEmpty() ? QStringLiteral("Text document") : QStringLiteral("%1 document").arg(producto);
}

// ---- documents in and out ----------------------------------------------------------

void TFormEditarDocRtf::Poner_Cuerpo(QTextDocument *doc, const TPropiedadesDocRtf &props)
{
    cargando_ = true;
    props_ = props;
    imagenFondo_ = QImage::fromData(props.imagenFondo);
    cabecera_->setHtml(props.cabeceraHtml);
    pie_->setHtml(props.pieHtml);
    doc->setDefaultFont(QFont(QStringLiteral("Times New Roman"), 12));
    doc->setUndoRedoEnabled(true);
    if (area_ != AreaCuerpo) {
        area_ = AreaCuerpo;
        tabsArea_->setCurrentIndex(AreaCuerpo);
    }
    texto_->setDocument(doc);
    delete cuerpo_;
    cuerpo_ = doc;
    renumerador_->Poner_Documento(doc);
    cargando_ = false;
}

QTextDocument &TFormEditarDocRtf::Documento_Area(TArea area) const
{
    return area == AreaCabecera ? *cabecera_ : area == AreaPie ? *pie_ : *cuerpo_;
}

// Swapping the shown document resets the control's view of the text but edits nothing. cargando_
// keeps the textChanged emitted by setDocument from marking the document changed.
void TFormEditarDocRtf::Cambiar_Area(TArea area)
{
    if (area == area_)
        return;
    cargando_ = true;
    texto_->setDocument(&Documento_Area(area));
    area_ = area;
    tabsArea_->setCurrentIndex(area);
    cargando_ = false;
    Aplicar_Vista();
}

TPropiedadesDocRtf TFormEditarDocRtf::Propiedades_Completas() const
{
    TPropiedadesDocRtf props = props_;
    // An empty header or footer is stored as an empty string, not as the HTML of an empty
    // document.
    props.cabeceraHtml = cabecera_->isEmpty() ? QString() : cabecera_->toHtml();
    props.pieHtml = pie_->isEmpty() ? QString() : pie_->toHtml();
    return props;
}

// Always the body, whichever area is on screen, together with the current header and footer.
QByteArray TFormEditarDocRtf::Documento_Rtf() const
{
    const TPropiedadesDocRtf props = Propiedades_Completas();
    return Escribir_Rtf(Documento_Area(AreaCuerpo), props);
}

// Names without a recognised document extension are written as RTF through QSaveFile, which
// replaces the target only when commit succeeds after a full write. Recognised extensions go to
// Guardar_Documento, which picks the format.
bool TFormEditarDocRtf::Escribir_Fichero(const QString &ruta, QString *error) const
{
    const TPropiedadesDocRtf props = Propiedades_Completas();
    if (Formato_Por_Extension(ruta) == TFormatoDocumento::Desconocido) {
        // Any other name (the auto-save file among them) holds RTF.
        QSaveFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(Escribir_Rtf(Documento_Area(AreaCuerpo), props)) < 0 || !f.commit()) {
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(ruta, f.errorString());
            return false;
        }
        return true;
    }
    return Guardar_Documento(ruta, Documento_Area(AreaCuerpo), props, error);
}

// A total failure (an error and nothing read) warns and leaves the current document untouched. A
// partial read is still shown. The unique_ptr owns the document until Poner_Cuerpo takes it.
bool TFormEditarDocRtf::Abrir_Fichero(const QString &ruta)
{
    auto doc = std::make_unique<QTextDocument>();
    TPropiedadesDocRtf props;
    QString error;
    const bool bien = Cargar_Documento(ruta, *doc, props, &error);
    if (!bien && doc->isEmpty()) {
        Avisar(windowTitle(), error, 0);
        return false;
    }
    doc->setParent(this);
    Poner_Cuerpo(doc.release(), props);
    fichero_ = QFileInfo(ruta).absoluteFilePath();
    carpetaActual_ = QFileInfo(ruta).absolutePath();
    texto_->moveCursor(QTextCursor::Start);
    Marcar_No_Modificado();
    Aplicar_Vista();
    if (!bien) {
        // What could be read is shown under no name, so that saving never
        // overwrites the damaged file with a part of it.
        fichero_.clear();
        Actualizar_Titulo();
        Actualizar_Estados();
        Avisar(windowTitle(), QStringLiteral("%1\r\r%2").arg(error, QStringLiteral("Only the text that could be read is shown.")), 2);
    }
    return bien;
}

// Saving always happens from the body, with linked pictures embedded first when that option is on.
// For a record editor the file is only an export, so the document stays marked as changed until
// the field is written.
bool TFormEditarDocRtf::Guardar_Como(const QString &ruta)
{
    TCursorEspera espera;
    QString error;
    if (area_ != AreaCuerpo)
        Cambiar_Area(AreaCuerpo);
    Incrustar_Vinculadas();
    if (!Escribir_Fichero(ruta, &error)) {
        Avisar(windowTitle(), error, 0);
        return false;
    }
    fichero_ = QFileInfo(ruta).absoluteFilePath();
    carpetaActual_ = QFileInfo(ruta).absolutePath();
    if (!fuente_)
        Marcar_No_Modificado();
    Aplicar_Vista();
    return true;
}

bool TFormEditarDocRtf::Preguntar_Descartar(const QString &accion)
{
    // True when there is nothing to lose or the user agrees to discard the changes.
    return !estado_.Modificado()
        || Preguntar(windowTitle(),
                     QStringLiteral("The document has been modified.\r\rDo you want to DISCARD the changes and %1?").arg(accion),
                     true, 0, 2);
}

void TFormEditarDocRtf::Nuevo()
{
    if (Solo_Lectura() || !Preguntar_Descartar(QStringLiteral("edit a new document")))
        return;
    Documento_Nuevo();
    fichero_.clear();
    Marcar_No_Modificado();
    Aplicar_Vista();
    Poner_Color_Control(texto_, Qt::white);
    texto_->setFocus();
}

void TFormEditarDocRtf::Abrir()
{
    if (Solo_Lectura() || !Preguntar_Descartar(QStringLiteral("load a document from disk")))
        return;
    const QString ruta = QFileDialog::getOpenFileName(
        this, QString(), carpetaActual_,
        QStringLiteral("Documents (*.rtf *.txt *.htm *.html);;RTF Files (*.rtf);;Text Files (*.txt);;HTML Files (*.htm *.html);;All files (*)"));
    if (!ruta.isEmpty())
        Abrir_Fichero(ruta);
}

// The file's text is inserted at the caret, and its page and style properties are dropped. A
// partial read is inserted without a warning. Only a read that yields nothing reports the error.
void TFormEditarDocRtf::Insertar_Fichero()
{
    if (Solo_Lectura())
        return;
    const QString ruta = QFileDialog::getOpenFileName(this, QString(), carpetaActual_,
                                                      QStringLiteral("Documents (*.rtf *.txt *.htm *.html);;All files (*)"));
    if (ruta.isEmpty())
        return;
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    if (!Cargar_Documento(ruta, doc, props, &error) && doc.isEmpty()) {
        Avisar(windowTitle(), error, 0);
        return;
    }
    texto_->textCursor().insertFragment(QTextDocumentFragment(&doc));
    Aplicar_Vista();
}

void TFormEditarDocRtf::Guardar()
{
    // Save can also arrive by its shortcut, so the enabled state is checked again here.
    if (!findChild<QAction *>(QStringLiteral("AccSave"))->isEnabled())
        return;
    const QString ext = QFileInfo(fichero_).suffix().toLower();
    // A file whose extension is neither rtf nor txt, such as .htm, is saved only after the user
    // confirms the possible change of format.
    if (ext != u"rtf" && ext != u"txt"
        && !Preguntar(windowTitle(),
                      QStringLiteral("The format of the file you are going to save is not one of the default formats of this "
                                     "wordprocessor (Rtf or Txt):\r%1\r\rIt is advisable to save the document to another file "
                                     "using the option \"Save As\".\r\rDo you want to save the document to current file "
                                     "although the format of the information could be changed?")
                          .arg(fichero_),
                      true, 0, 3))
        return;
    Guardar_Como(fichero_);
}

void TFormEditarDocRtf::Guardar_Como_Dialogo()
{
    // The chosen extension decides the format through Escribir_Fichero, so ".pdf" produces a PDF.
    const QString ruta = QFileDialog::getSaveFileName(
        this, QString(), fichero_.isEmpty() ? carpetaActual_ : fichero_,
        QStringLiteral("RTF Files (*.rtf);;Text Files (*.txt);;HTML Files (*.htm *.html);;PDF Files (*.pdf)"));
    if (!ruta.isEmpty())
        Guardar_Como(ruta);
}

void TFormEditarDocRtf::Guardar_Y_Salir()
{
    // For a file, the window closes only when the save left an existing file and no unsaved
    // changes. A declined prompt or a failed write keeps it open.
    if (!fuente_) {
        Guardar();
        if (QFileInfo::exists(fichero_) && !estado_.Modificado())
            Aceptar_Modal();
        return;
    }
    // For a record, the field must be in edit state. The RTF of the body goes into the field, and
    // ShowDocRtfEditor stores the record afterwards when the caller asked for it.
    if (Solo_Lectura() || !fuente_->Editando())
        return;
    if (area_ != AreaCuerpo)
        Cambiar_Area(AreaCuerpo);
    Incrustar_Vinculadas();
    fuente_->Escribir_Campo(campo_, Documento_Rtf());
    Marcar_No_Modificado();
    Aceptar_Modal();
}

// Saving an area works even when read-only, and writes that area with default page properties.
// Loading replaces the area's content by way of HTML, even after a partial read. A file that
// yields no text leaves the area unchanged.
void TFormEditarDocRtf::Fichero_Cabecera(TArea area, bool guardar)
{
    const QString filtro = QStringLiteral("RTF Files (*.rtf)");
    if (guardar) {
        QFileDialog dialogo(this);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setNameFilter(filtro);
        dialogo.setDefaultSuffix(QStringLiteral("rtf"));
        QString error;
        if (dialogo.exec() == QDialog::Accepted
            && !Guardar_Documento(dialogo.selectedFiles().value(0), Documento_Area(area), TPropiedadesDocRtf(), &error))
            Avisar(windowTitle(), error, 0);
        return;
    }
    if (Solo_Lectura())
        return;
    const QString ruta = QFileDialog::getOpenFileName(this, QString(), carpetaActual_, filtro);
    if (ruta.isEmpty())
        return;
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QString error;
    if (!Cargar_Documento(ruta, doc, props, &error))
        Avisar(windowTitle(), error, 0);
    if (!doc.isEmpty()) {
        Documento_Area(area).setHtml(doc.toHtml());
        Marcar_Cambiado();
    }
}

// ---- printing and PDF ----------------------------------------------------------------

QPrinter &TFormEditarDocRtf::Impresora()
{
    // Created on first use and kept for the window's lifetime, so the choices made in Printer
    // Setup persist between prints.
    if (!impresora_) {
        impresora_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impresora_->setDocName(Titulo_Impresion());
    }
    return *impresora_;
}

bool TFormEditarDocRtf::Imprimir(const TOpcionesImpresion &opciones)
{
    TCursorEspera espera;
    const TPropiedadesDocRtf props = Propiedades_Completas();
    TOpcionesImpresion o = opciones;
    // The checked header-printing entry's index becomes the TCabeceraImpresion value. With no
    // entry checked, indexOf gives −1 and qMax turns it into 0.
    const int cabeceras = int(grpCabeceras_->actions().indexOf(grpCabeceras_->checkedAction()));
    o.cabeceras = TCabeceraImpresion(qMax(0, cabeceras));
    QPrinter &impresora = Impresora();
    impresora.setCopyCount(1);
    QString error;
    if (!TPaginasDocumento(*cuerpo_, props, impresora).Imprimir(o, &error)) {
        Avisar(windowTitle(), error, 0);
        return false;
    }
    return true;
}

void TFormEditarDocRtf::Imprimir_Todo()
{
    QPrintDialog dialogo(&Impresora(), this);
    if (dialogo.exec() == QDialog::Accepted)
        Imprimir(TOpcionesImpresion());
}

void TFormEditarDocRtf::Imprimir_Paginas()
{
    TFormEditarDocRtfPages dialogo(this);
    dialogo.Poner_Paginas(Pagina_Actual(), Numero_Paginas());
    if (dialogo.Ejecutar_Modal() == mrAceptar)
        Imprimir(dialogo.Opciones());
}

void TFormEditarDocRtf::Configurar_Impresora()
{
    QPrintDialog dialogo(&Impresora(), this);
    dialogo.setOption(QAbstractPrintDialog::PrintToFile);
    dialogo.exec();
}

// Guardar_Documento chooses the format from the path's extension. The time taken is shown with one
// decimal, as in "Created PDF file in 1.3 seconds", and the file is opened in the system viewer
// when abrirVisor_ is set.
bool TFormEditarDocRtf::Crear_Pdf_En(const QString &ruta)
{
    TCursorEspera espera;
    paneles_[3]->setText(QStringLiteral("Creating PDF file: %1").arg(ruta));
    QElapsedTimer reloj;
    reloj.start();
    QString error;
    const TPropiedadesDocRtf props = Propiedades_Completas();
    if (!Guardar_Documento(ruta, *cuerpo_, props, &error)) {
        paneles_[3]->clear();
        Avisar(windowTitle(), error, 0);
        return false;
    }
    paneles_[3]->setText(QStringLiteral("Created PDF file in %1 seconds").arg(reloj.elapsed() / 1000.0, 0, 'f', 1));
    if (abrirVisor_)
        QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    return true;
}

void TFormEditarDocRtf::Crear_Pdf()
{
    const QString ruta = Pedir_Fichero_Pdf(this);
    if (!ruta.isEmpty())
        Crear_Pdf_En(ruta);
}

void TFormEditarDocRtf::Vista_Previa()
{
    const TPropiedadesDocRtf props = Propiedades_Completas();
    ShowDocRtfPreview(cuerpo_, props, this);
}

// ---- insert, find, outline ----------------------------------------------------------

void TFormEditarDocRtf::Pasar_Formato(const std::function<void(QTextCharFormat &)> &cambio)
{
    // The format starts empty, so only what cambio sets is merged.
    QTextCharFormat f;
    cambio(f);
    // The selection, or what is typed next.
    texto_->mergeCurrentCharFormat(f);
}

// Does nothing outside a table or in read-only mode. Only the caret's cell gets the new vertical
// alignment.
void TFormEditarDocRtf::Alinear_Celda(int alineacion)
{
    QTextCursor c = texto_->textCursor();
    QTextTable *tabla = c.currentTable();
    if (!tabla || Solo_Lectura())
        return;
    QTextTableCell celda = tabla->cellAt(c);
    QTextTableCellFormat f = celda.format().toTableCellFormat();
    f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(alineacion));
    celda.setFormat(f);
    Marcar_Cambiado();
}

// Removes the paragraph's style name and heading level. The character formatting already on the
// text stays.
void TFormEditarDocRtf::Quitar_Estilo()
{
    QTextCursor c = texto_->textCursor();
    QTextBlockFormat f = c.blockFormat();
    if (Solo_Lectura() || f.stringProperty(PropEstilo).isEmpty())
        return;
    f.clearProperty(PropEstilo);
    f.setHeadingLevel(0);
    c.setBlockFormat(f);
    Actualizar_Formato();
    Marcar_Cambiado();
}

void TFormEditarDocRtf::Poner_Lista(int estilo)
{
    QTextCursor c = texto_->textCursor();
    // Pressing the same list kind removes the paragraph from the list and resets its indent. Any
    // other case creates a new list of the chosen kind, even for a paragraph that is in a list of
    // another kind.
    if (QTextList *lista = c.currentList(); lista && lista->format().style() == estilo) {
        lista->remove(c.block());
        QTextBlockFormat b = c.blockFormat();
        b.setIndent(0);
        c.setBlockFormat(b);
        return;
    }
    QTextListFormat f;
    f.setStyle(QTextListFormat::Style(estilo));
    c.createList(f);
}

void TFormEditarDocRtf::Insertar_Marcador()
{
    bool ok = false;
    const QString nombre = QInputDialog::getText(this, QStringLiteral("Insert Bookmark"), QStringLiteral("Bookmark name"),
                                                 QLineEdit::Normal, QStringLiteral("Book%1").arg(Contador_Marcadores()), &ok);
    if (!ok || nombre.trimmed().isEmpty())
        return;
    QTextCursor c = texto_->textCursor();
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorNames({nombre.trimmed()});
    // Without a selection, a zero-width space is inserted to carry the anchor, because a bookmark
    // name needs at least one character to sit on.
    if (!c.hasSelection())
        c.insertText(QStringLiteral("\u200b"), f);
    else
        c.mergeCharFormat(f);
    ++Contador_Marcadores();
}

// The name is collapsed to single spaces and stripped of double quotes, so ` Total "Amount" `
// becomes `Total Amount`. It is shown as «Total Amount» on grey, with the name kept in a character
// property.
void TFormEditarDocRtf::Insertar_Campo(const QString &nombre)
{
    const QString limpio = nombre.simplified().remove(u'"');
    if (Solo_Lectura() || limpio.isEmpty())
        return;
    QTextCursor c = texto_->textCursor();
    const QTextCharFormat anterior = c.charFormat();
    QTextCharFormat f = anterior;
    f.setProperty(PropCampoFusion, limpio);
    f.setBackground(QColor(0xe0, 0xe0, 0xe0));
    c.insertText(QStringLiteral("\u00ab%1\u00bb").arg(limpio), f);
    // What is typed next is plain text again.
    c.setCharFormat(anterior);
    texto_->setTextCursor(c);
}

// Jumps to the first fragment that carries the name in the current area. An unknown name leaves
// the caret where it is.
void TFormEditarDocRtf::Ir_A_Marcador(int indice)
{
    const QString nombre = cbMarcadores_->itemText(indice);
    for (QTextBlock b = texto_->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(nombre)) {
                QTextCursor c(texto_->document());
                c.setPosition(it.fragment().position());
                texto_->setTextCursor(c);
                texto_->ensureCursorVisible();
                texto_->setFocus();
                return;
            }
}

void TFormEditarDocRtf::Insertar_Imagen()
{
    if (Solo_Lectura())
        return;
    const QString ruta = Elegir_Imagen();
    if (ruta.isEmpty())
        return;
    QImageReader lector(ruta);
    const QImage imagen = lector.read();
    if (imagen.isNull()) {
        Avisar(windowTitle(), QStringLiteral("Cannot read the picture %1: %2").arg(ruta, lector.errorString()), 0);
        return;
    }
    // The resource name takes its uniqueness from the current time in milliseconds. The picture's
    // pixel size becomes its display size.
    const QUrl nombre(QStringLiteral("kq-imagen:%1").arg(QDateTime::currentMSecsSinceEpoch()));
    texto_->document()->addResource(QTextDocument::ImageResource, nombre, imagen);
    QTextImageFormat f;
    f.setName(nombre.toString());
    f.setWidth(imagen.width());
    f.setHeight(imagen.height());
    texto_->textCursor().insertImage(f);
}

void TFormEditarDocRtf::Insertar_Tabla()
{
    if (Solo_Lectura())
        return;
    bool ok = false;
    const QString medida = QInputDialog::getText(this, QStringLiteral("Insert table"), QStringLiteral("Columns x rows"),
                                                 QLineEdit::Normal, QStringLiteral("3x2"), &ok);
    // Expects "columns x rows" with a lowercase x. For example, "4x3" gives 4 columns and 3 rows.
    // Parts that are not numbers read as 0 and are raised to 1, and the sizes are capped at 64
    // columns and 500 rows.
    const QStringList partes = medida.split(u'x');
    if (!ok || partes.size() != 2)
        return;
    const int columnas = qBound(1, partes[0].trimmed().toInt(), 64);
    const int filas = qBound(1, partes[1].trimmed().toInt(), 500);
    QTextTableFormat f;
    f.setBorder(1);
    f.setCellPadding(3);
    f.setBorderCollapse(true);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    texto_->textCursor().insertTable(filas, columnas, f);
}

void TFormEditarDocRtf::Buscar(bool reemplazar)
{
    bool ok = false;
    const QString buscado = QInputDialog::getText(this, reemplazar ? QStringLiteral("Replace") : QStringLiteral("Find"),
                                                  QStringLiteral("Text to find"), QLineEdit::Normal,
                                                  texto_->textCursor().selectedText(), &ok);
    if (!ok || buscado.isEmpty())
        return;
    QString nuevo;
    if (reemplazar) {
        nuevo = QInputDialog::getText(this, QStringLiteral("Replace"), QStringLiteral("Replace with"), QLineEdit::Normal,
                                      QString(), &ok);
        if (!ok || Solo_Lectura())
            return;
        // The edit block makes every replacement a single undo step. Each search resumes after the
        // text just inserted, so a replacement that contains the searched text is not matched
        // again. Replace-all gives no "not found" message; it reports "0 replaced".
        QTextCursor c(texto_->document());
        c.beginEditBlock();
        int cambios = 0;
        for (QTextCursor h = texto_->document()->find(buscado); !h.isNull(); h = texto_->document()->find(buscado, h)) {
            h.insertText(nuevo);
            ++cambios;
        }
        c.endEditBlock();
        paneles_[3]->setText(QStringLiteral("%1 replaced").arg(cambios));
        return;
    }
    // Find searches forward from the caret and wraps once to the start before reporting that
    // nothing was found.
    if (!texto_->find(buscado)) {
        texto_->moveCursor(QTextCursor::Start);
        if (!texto_->find(buscado))
            paneles_[3]->setText(QStringLiteral("\"%1\" not found").arg(buscado));
    }
}

void TFormEditarDocRtf::Estilo_Esquema(bool legal)
{
    if (Solo_Lectura())
        return;
    const QString pregunta = legal
        ? QStringLiteral("Do you want to change the outline format to a legal structure (eg: 1.2.1.4)?")
        : QStringLiteral("Do you want to restore the outline format to its default structure?");
    if (!Preguntar(windowTitle(), pregunta, false, 0, 3))
        return;
    Aplicar_Esquema(*texto_->document(), legal ? Esquema_Legal() : Esquema_Defecto());
    Marcar_Cambiado();
}

// The table of contents is a run of paragraphs with the styles "toc" (its
// heading) and "toc N" (an entry of level N), so it is found again after the
// document has been stored.
void TFormEditarDocRtf::Tabla_Contenido()
{
    if (Solo_Lectura())
        return;
    const auto de_tabla = [](const QTextBlock &b) {
        const QString estilo = b.blockFormat().stringProperty(PropEstilo);
        return estilo == u"toc" || estilo.startsWith(QStringLiteral("toc "));
    };
    QTextBlock primera, ultima;
    QList<std::pair<int, QString>> titulos;
    for (QTextBlock b = cuerpo_->begin(); b.isValid(); b = b.next()) {
        if (de_tabla(b)) {
            if (!primera.isValid())
                primera = b;
            ultima = b;
        } else if (const int nivel = b.blockFormat().headingLevel(); nivel > 0 && !b.text().trimmed().isEmpty()) {
            titulos.append({nivel, b.text().trimmed()});
        }
    }
    const bool crear = !primera.isValid();
    if (!Preguntar(windowTitle(),
                   crear ? QStringLiteral("Do you want to create the Table of Contents at the beginning of the document?")
                         : QStringLiteral("Do you want to update the Table of Contents"),
                   false, 0, 3))
        return;
    if (area_ != AreaCuerpo)
        Cambiar_Area(AreaCuerpo);
    QTextCursor c(cuerpo_);
    c.beginEditBlock();
    // The new empty first block takes the table. The block that now holds the old first paragraph
    // gets a page break before it.
    if (crear) {
        // The old start goes to a page of its own after the table.
        c.insertBlock();
        QTextCursor siguiente(c.block());
        QTextBlockFormat salto = siguiente.blockFormat();
        salto.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        siguiente.setBlockFormat(salto);
        c.movePosition(QTextCursor::Start);
    } else {
        c.setPosition(primera.position());
        c.setPosition(ultima.position() + ultima.length() - 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    QTextBlockFormat cabecera;
    cabecera.setProperty(PropEstilo, QStringLiteral("toc"));
    c.setBlockFormat(cabecera);
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    c.setCharFormat(negrita);
    c.insertText(QStringLiteral("Table Of Contents:"));
    for (const auto &[nivel, titulo] : titulos) {
        QTextBlockFormat entrada;
        entrada.setProperty(PropEstilo, QStringLiteral("toc %1").arg(nivel));
        entrada.setIndent(nivel - 1);
        // 2880 twips at 20 twips per point gives a 144-point right margin. Each entry is indented
        // one step per level below 1.
        entrada.setRightMargin(2880 / 20.0);
        // Entries are inserted with an empty character format, so they do not inherit the bold of
        // the heading line.
        c.insertBlock(entrada, QTextCharFormat());
        c.insertText(titulo);
    }
    c.endEditBlock();
    texto_->moveCursor(QTextCursor::Start);
    Marcar_Cambiado();
}

QString TFormEditarDocRtf::Elegir_Imagen()
{
    return QFileDialog::getOpenFileName(this, QString(), carpetaActual_,
                                        QStringLiteral("Graphic Files (*.bmp *.jpg *.jpeg *.emf *.wmf *.gif *.png)"));
}

// A picture file as stored in a document: JPEG as it is, anything else as PNG.
bool TFormEditarDocRtf::Imagen_Png_O_Jpeg(const QString &ruta, QByteArray &datos)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    datos = f.readAll();
    // Data that cannot be decoded as a picture fails, and datos may then hold the raw file bytes.
    // Data that already starts with either of the two checked prefixes is kept byte for byte.
    // Anything else is re-encoded as PNG.
    const QImage imagen = QImage::fromData(datos);
    if (imagen.isNull())
        return false;
    if (datos.startsWith("\xFF\xD8") || datos.startsWith("\x89PNG"))
        return true;
    datos.clear();
    QBuffer b(&datos);
    return b.open(QIODevice::WriteOnly) && imagen.save(&b, "PNG");
}

bool TFormEditarDocRtf::Insertar_Imagen_Vinculada(const QString &ruta)
{
    if (Solo_Lectura() || ruta.isEmpty())
        return false;
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    const QImage imagen = Imagen_Vinculada(absoluta);
    // Linked pictures take a fresh resource name from a counter kept by the window. Their display
    // size is three quarters of the pixel size, so 400 × 300 pixels shows as 300 × 225.
    const QUrl nombre(QStringLiteral("kq-vinculo:%1").arg(++imagenesVinculadas_));
    texto_->document()->addResource(QTextDocument::ImageResource, nombre, imagen);
    QTextImageFormat f;
    f.setName(nombre.toString());
    f.setWidth(imagen.width() * 0.75);
    f.setHeight(imagen.height() * 0.75);
    f.setProperty(PropVinculoImagen, absoluta);
    texto_->textCursor().insertImage(f);
    return true;
}

// With "Embedded graphics" on, the body's linked pictures are embedded from
// their files before a save, as one undo step; a link whose file cannot be
// read as a picture is kept, and the user told which.
void TFormEditarDocRtf::Incrustar_Vinculadas()
{
    if (!findChild<QAction *>(QStringLiteral("AccImgEmbedded"))->isChecked())
        return;
    QList<int> posiciones;
    for (QTextBlock b = cuerpo_->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(PropVinculoImagen))
                for (int i = 0; i < it.fragment().length(); ++i)
                    posiciones.append(it.fragment().position() + i);
    QStringList sinLeer;
    QTextCursor bloque(cuerpo_);
    bloque.beginEditBlock();
    for (int posicion : posiciones) {
        QTextCursor imagen(cuerpo_);
        imagen.setPosition(posicion);
        imagen.setPosition(posicion + 1, QTextCursor::KeepAnchor);
        QTextImageFormat f = Formato_Imagen(imagen);
        const QString vinculo = f.stringProperty(PropVinculoImagen);
        const QString ruta = Ruta_Local_Vinculo(vinculo);
        QByteArray datos;
        if (ruta.isEmpty() || !Imagen_Png_O_Jpeg(ruta, datos)) {
            sinLeer.append(vinculo);
            continue;
        }
        const TAnclaImagen ancla = Ancla_Imagen(*cuerpo_, f);
        const QUrl nombre(QStringLiteral("kq-vinculo:%1").arg(++imagenesVinculadas_));
        cuerpo_->addResource(QTextDocument::ImageResource, nombre, datos);
        f.setName(nombre.toString());
        f.clearProperty(PropVinculoImagen);
        Poner_Imagen(imagen, f, ancla);
    }
    bloque.endEditBlock();
    if (!sinLeer.isEmpty())
        Avisar(windowTitle(),
               QStringLiteral("These linked pictures cannot be read and stay linked:\r%1").arg(sinLeer.join(u'\r')), 2);
}

// Setting a colour or a watermark, or clearing both, is an edit of the document and repaints at
// once.
void TFormEditarDocRtf::Poner_Fondo(const QColor &color, const QByteArray &imagen)
{
    if (Solo_Lectura())
        return;
    props_.fondo = color;
    props_.imagenFondo = imagen;
    imagenFondo_ = QImage::fromData(imagen);
    Marcar_Cambiado();
    Aplicar_Vista();
}

void TFormEditarDocRtf::Poner_Medianil(int twips)
{
    if (Solo_Lectura())
        return;
    // The gutter stays between 0 and half the page width; on an A4 page of 11906 twips the maximum
    // is 5953.
    props_.medianil = qBound(0, twips, props_.anchoPagina / 2);
    Marcar_Cambiado();
    Aplicar_Vista();
}

int TFormEditarDocRtf::Ancho_Texto() const
{
    // The result is in twips and can be zero or negative with odd margins. Alto_Pagina_Pantalla
    // guards its use against that.
    return props_.anchoPagina - props_.margenIzquierdo - props_.margenDerecho - props_.medianil;
}

// Behind the text: the page colour and, page by page, the watermark picture.
void TFormEditarDocRtf::Pintar_Fondo()
{
    const auto marcado = [this](const char *n) { return findChild<QAction *>(QLatin1String(n))->isChecked(); };
    const bool color = props_.fondo.isValid() && marcado("AccShowBack");
    const bool marca = !imagenFondo_.isNull() && marcado("AccShowWatermark");
    if (!color && !marca)
        return;
    QPainter pintor(texto_->viewport());
    if (color)
        pintor.fillRect(texto_->viewport()->rect(), props_.fondo);
    if (!marca)
        return;
    const qreal alto = Alto_Pagina_Pantalla();
    const qreal ancho = texto_->document()->textWidth();
    const QPointF desplazamiento(texto_->horizontalScrollBar()->value(), texto_->verticalScrollBar()->value());
    const int primera = int(desplazamiento.y() / alto);
    const int ultima = int((desplazamiento.y() + texto_->viewport()->height()) / alto);
    for (int pagina = primera; pagina <= ultima; ++pagina)
        pintor.drawImage(QRectF(QPointF(0, pagina * alto) - desplazamiento, QSizeF(ancho, alto)), imagenFondo_);
}

// Painted after the background and before the text, each helper only when its view toggle is
// checked.
void TFormEditarDocRtf::Pintar_Ayudas()
{
    const bool cuadricula = findChild<QAction *>(QStringLiteral("AccShowGridlines"))->isChecked();
    const bool marcadores = findChild<QAction *>(QStringLiteral("AccShowBookmarks"))->isChecked();
    const bool anclas = findChild<QAction *>(QStringLiteral("AccShowAnchors"))->isChecked();
    if (!cuadricula && !marcadores && !anclas)
        return;
    QPainter pintor(texto_->viewport());
    if (cuadricula)
        Pintar_Cuadricula(pintor, *texto_);
    if (marcadores)
        Pintar_Marcadores(pintor, *texto_);
    if (anclas)
        Pintar_Anclas(pintor, *texto_);
}

void TFormEditarDocRtf::Actualizar_Paginas()
{
    if (!panelPaginas_->isVisible())
        return;
    // The panel always shows the body's pages, even while the header or footer is being edited.
    panelPaginas_->Poner_Documento(*cuerpo_, Propiedades_Completas());
    if (area_ == AreaCuerpo)
        panelPaginas_->Poner_Pagina_Actual(panelPaginas_->Pagina_De_Posicion(texto_->textCursor().position()));
}

void TFormEditarDocRtf::Ir_A_Pagina_Impresa(int pagina)
{
    if (area_ != AreaCuerpo)
        Cambiar_Area(AreaCuerpo);
    QTextCursor c(cuerpo_);
    // The panel's position for the page is clamped to the last valid cursor position in the body.
    c.setPosition(qBound(0, panelPaginas_->Posicion_Pagina(pagina), cuerpo_->characterCount() - 1));
    texto_->setTextCursor(c);
    texto_->ensureCursorVisible();
    texto_->setFocus();
}

// The style of the character run at the caret, or else of its paragraph:
// the sheet's definition, or one made from the paragraph as it stands.
void TFormEditarDocRtf::Editar_Estilo()
{
    if (Solo_Lectura())
        return;
    const QTextCursor c = texto_->textCursor();
    const QString caracter = c.charFormat().stringProperty(PropEstiloCaracter);
    const QString nombre = caracter.isEmpty() ? c.blockFormat().stringProperty(PropEstilo) : caracter;
    if (nombre.isEmpty())
        return;
    TEstiloRtf actual;
    if (const TEstiloRtf *e = Buscar_Estilo(props_.estilos, nombre, !caracter.isEmpty())) {
        actual = *e;
    } else {
        actual = Estilo_De(nombre, caracter.isEmpty() ? c.blockFormat() : QTextBlockFormat(), c.charFormat());
        actual.caracter = !caracter.isEmpty();
    }
    TFormEstiloDocRtf dialogo(actual, this);
    if (dialogo.Ejecutar_Modal() != mrAceptar)
        return;
    const TEstiloRtf nuevo = dialogo.Estilo();
    if (TEstiloRtf *e = Buscar_Estilo(props_.estilos, nombre, nuevo.caracter))
        *e = nuevo;
    else
        props_.estilos.append(nuevo);
    Aplicar_Estilo(*cuerpo_, nuevo);
    Marcar_Cambiado();
    Actualizar_Formato();
}

// ---- pictures and outline levels --------------------------------------------------

std::optional<TOpcionesImagen> TFormEditarDocRtf::Opciones_Imagen() const
{
    const QTextCursor imagen = Imagen_Seleccionada(texto_->textCursor());
    if (imagen.isNull())
        return std::nullopt;
    const QTextImageFormat f = Formato_Imagen(imagen);
    const QImage propia = Imagen_Recurso(*texto_->document(), f);
    TOpcionesImagen o;
    o.original = propia.isNull() ? QSizeF(f.width(), f.height()) : QSizeF(propia.size()) * 0.75;
    o.tamano = QSizeF(f.width() > 0 ? f.width() : o.original.width(), f.height() > 0 ? f.height() : o.original.height());
    o.ancla = Ancla_Imagen(*texto_->document(), f);
    o.vinculo = f.stringProperty(PropVinculoImagen);
    return o;
}

// Fails when no picture is selected, in read-only mode, or when the size is empty. A change of
// link reloads the picture under a fresh resource name: an empty link embeds the previously linked
// file, and stops with a warning when that file cannot be read. The metafile properties are
// dropped because the picture data has been replaced. The picture stays selected afterwards.
bool TFormEditarDocRtf::Aplicar_Opciones_Imagen(const TOpcionesImagen &opciones)
{
    QTextCursor imagen = Imagen_Seleccionada(texto_->textCursor());
    if (imagen.isNull() || Solo_Lectura() || opciones.tamano.isEmpty())
        return false;
    QTextImageFormat f = Formato_Imagen(imagen);
    if (opciones.vinculo != f.stringProperty(PropVinculoImagen)) {
        QImage nueva;
        if (opciones.vinculo.isEmpty()) {
            // Embedded from now on: the linked file's picture, when it can be read.
            const QString ruta = Ruta_Local_Vinculo(f.stringProperty(PropVinculoImagen));
            nueva = ruta.isEmpty() ? QImage() : QImageReader(ruta).read();
            if (nueva.isNull()) {
                Avisar(windowTitle(), QStringLiteral("Cannot read the picture %1").arg(f.stringProperty(PropVinculoImagen)), 0);
                return false;
            }
            f.clearProperty(PropVinculoImagen);
        } else {
            nueva = Imagen_Vinculada(opciones.vinculo);
            f.setProperty(PropVinculoImagen, opciones.vinculo);
        }
        for (int p : {PropMetaArchivo, PropTipoMetaArchivo, PropTamanoMetaArchivo})
            f.clearProperty(p);
        const QUrl nombre(QStringLiteral("kq-vinculo:%1").arg(++imagenesVinculadas_));
        texto_->document()->addResource(QTextDocument::ImageResource, nombre, nueva);
        f.setName(nombre.toString());
    }
    f.setWidth(opciones.tamano.width());
    f.setHeight(opciones.tamano.height());
    Poner_Imagen(imagen, f, opciones.ancla);
    texto_->setTextCursor(imagen);
    Actualizar_Imagen();
    return true;
}

// "Link to Paragraph" keeps the side of a picture that floats already.
void TFormEditarDocRtf::Anclar_Imagen(bool parrafo)
{
    std::optional<TOpcionesImagen> o = Opciones_Imagen();
    if (!o)
        return;
    // A picture anchored to a character goes to the left side of its paragraph. One already
    // floating keeps its side.
    if (!parrafo)
        o->ancla = TAnclaImagen::Caracter;
    else if (o->ancla == TAnclaImagen::Caracter)
        o->ancla = TAnclaImagen::ParrafoIzquierda;
    Aplicar_Opciones_Imagen(*o);
    Actualizar_Imagen();
}

void TFormEditarDocRtf::Opciones_Imagen_Dialogo()
{
    const std::optional<TOpcionesImagen> o = Opciones_Imagen();
    if (!o || Solo_Lectura())
        return;
    TFormOpcionesImagenDocRtf dialogo(*o, findChild<QAction *>(QStringLiteral("AccUnitsCentimeters"))->isChecked(), this);
    if (dialogo.Ejecutar_Modal() == mrAceptar)
        Aplicar_Opciones_Imagen(dialogo.Opciones());
}

// The picture commands follow the selection.
void TFormEditarDocRtf::Actualizar_Imagen()
{
    const std::optional<TOpcionesImagen> o = Opciones_Imagen();
    const bool activo = o && !Solo_Lectura();
    for (const char *n : {"AccGraphicOptions", "AccLinkCharacter", "AccLinkParagraph"})
        findChild<QAction *>(QLatin1String(n))->setEnabled(activo);
    findChild<QAction *>(QStringLiteral("AccLinkCharacter"))->setChecked(o && o->ancla == TAnclaImagen::Caracter);
    findChild<QAction *>(QStringLiteral("AccLinkParagraph"))->setChecked(o && o->ancla != TAnclaImagen::Caracter);
    edURL_->setEnabled(activo);
    // The text is not overwritten while the user is typing in the field.
    if (!edURL_->hasFocus())
        edURL_->setText(o ? o->vinculo : QString());
}

// A click on a picture selects it: an inline one where the layout shows it,
// a floating one inside its frame.
bool TFormEditarDocRtf::Seleccionar_Imagen(QPoint punto)
{
    const QPointF enDocumento = QPointF(punto) + QPointF(texto_->horizontalScrollBar()->value(), texto_->verticalScrollBar()->value());
    QTextDocument *doc = texto_->document();
    const QString enLinea = doc->documentLayout()->imageAt(enDocumento);
    const QTextBlock bloque = texto_->cursorForPosition(punto).block();
    for (QTextBlock b : {bloque.previous(), bloque, bloque.next()}) {
        for (auto it = b.begin(); b.isValid() && !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const auto *marco = qobject_cast<QTextFrame *>(doc->objectForFormat(f));
            const bool flotante = Ancla_Imagen(*doc, f) != TAnclaImagen::Caracter;
            if ((flotante && marco && doc->documentLayout()->frameBoundingRect(const_cast<QTextFrame *>(marco)).contains(enDocumento))
                || (!flotante && !enLinea.isEmpty() && f.toImageFormat().name() == enLinea)) {
                QTextCursor c(doc);
                c.setPosition(it.fragment().position());
                c.setPosition(it.fragment().position() + 1, QTextCursor::KeepAnchor);
                texto_->setTextCursor(c);
                return true;
            }
        }
    }
    return false;
}

bool TFormEditarDocRtf::Tecla_Esquema(QKeyEvent *tecla)
{
    const bool tab = tecla->key() == Qt::Key_Tab && tecla->modifiers() == Qt::NoModifier;
    const bool atras = tecla->key() == Qt::Key_Backtab;
    const QTextCursor c = texto_->textCursor();
    // Only a plain Tab or Backtab at the very start of a paragraph, with no selection, in an
    // editable window. When Cambiar_Nivel_Esquema declines, the key passes on to QTextEdit.
    if ((!tab && !atras) || Solo_Lectura() || c.hasSelection() || !c.atBlockStart())
        return false;
    return Cambiar_Nivel_Esquema(c, tab ? 1 : -1);
}

// An outline paragraph changes level; any other paragraph its indent.
void TFormEditarDocRtf::Sangria(int paso)
{
    QTextCursor c = texto_->textCursor();
    // When the paragraph was an outline level, its level has already changed and its indent is
    // left alone.
    if (Solo_Lectura() || Cambiar_Nivel_Esquema(c, paso))
        return;
    QTextBlockFormat f = c.blockFormat();
    f.setIndent(qMax(0, f.indent() + paso));
    c.setBlockFormat(f);
}

// ---- window events ---------------------------------------------------------------

bool TFormEditarDocRtf::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == texto_ && evento->type() == QEvent::KeyPress && Tecla_Esquema(static_cast<QKeyEvent *>(evento)))
        return true;
    // Painting here happens before QTextEdit paints the viewport. The filter then lets the event
    // through, so the text lands on top of the background and the helpers.
    if (objeto == texto_->viewport() && evento->type() == QEvent::Paint) {
        if (area_ == AreaCuerpo)
            Pintar_Fondo();
        Pintar_Ayudas();
    }
    // For record editors opened with this flag, a double click closes the window. The close is
    // queued so that the current event finishes first.
    if (objeto == texto_->viewport() && evento->type() == QEvent::MouseButtonDblClick && dobleClicCierra_ && fuente_) {
        QTimer::singleShot(0, this, [this] { close(); });
        return false;
    }
    // A click on a picture selects it instead of placing the caret.
    if (objeto == texto_->viewport()
        && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton
        && Seleccionar_Imagen(static_cast<QMouseEvent *>(evento)->position().toPoint()))
        return true;
    // Any click release on a link follows it, in every mode. "#name" jumps to that bookmark by way
    // of a one-item combo list, and other targets go to the desktop's default handler.
    if (objeto == texto_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const QString destino = texto_->anchorAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (destino.startsWith(u'#')) {
            cbMarcadores_->clear();
            cbMarcadores_->addItem(destino.mid(1));
            Ir_A_Marcador(0);
        } else if (!destino.isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromUserInput(destino));
        }
    }
    // The list is rebuilt from the document currently shown each time the combo is pressed, before
    // its popup opens.
    if (objeto == cbMarcadores_ && evento->type() == QEvent::MouseButtonPress) {
        // The list is filled when it drops down.
        QStringList nombres;
        for (QTextBlock b = texto_->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                nombres << it.fragment().charFormat().anchorNames();
        cbMarcadores_->clear();
        cbMarcadores_->addItems(nombres);
    }
    return tFormBase::eventFilter(objeto, evento);
}

void TFormEditarDocRtf::changeEvent(QEvent *event)
{
    tFormBase::changeEvent(event);
    // On activation, a retry that is still pending (interval still kReintentoMs, timer stopped) is
    // restarted at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && estado_.Pendiente()
        && tmrAutoGuardado_->interval() == kReintentoMs && !tmrAutoGuardado_->isActive())
        tmrAutoGuardado_->start(kReintentoMs);
}

void TFormEditarDocRtf::closeEvent(QCloseEvent *event)
{
    // Closing with changes asks first; refusing keeps the window open. After that the timers stop,
    // the settings are stored, and the auto-save copy is deleted.
    if (estado_.Modificado()
        && !Preguntar(windowTitle(), QStringLiteral("The document has been modified.\r\rDo you want to DISCARD the changes and exit?"),
                      true, 0, 2)) {
        event->ignore();
        return;
    }
    tmrTitulo_->stop();
    tmrAutoGuardado_->stop();
    Guardar_Configuracion();
    estado_.Marcar_No_Modificado();
    QFile::remove(Fichero_AutoGuardado());
    tFormBase::closeEvent(event);
}

// ---- entries ---------------------------------------------------------------------

bool ShowDocRtfEditor(EditMode modo, TFuenteDocRtf *fuente, const QString &campo, const QString &titulo,
                      bool grabarAlAceptar, bool dobleClicCierra)
{
    if (Editor_Abierto())
        return false;
    auto *editor = new TFormEditarDocRtf(modo, fuente, campo, titulo, dobleClicCierra);
    Editor_Abierto() = editor;
    const bool aceptado = editor->Ejecutar_Modal() == tFormBase::mrAceptar;
    delete editor;
    Editor_Abierto() = nullptr;
    if (aceptado && fuente && fuente->Editando() && grabarAlAceptar)
        fuente->Grabar();
    return aceptado;
}

// The title is "module: value", or just the value when there is no module name. An exception while
// building it leaves the title empty. Double-click closing follows the MaximizarMemos option.
bool OpenRecordDocRtf(EditMode modo, TFuenteDocRtf *fuente, const QString &campo)
{
    QString titulo;
    if (fuente) {
        try {
            const QString modulo = fuente->Nombre_Modulo();
            const QString valor = fuente->Valor_Descriptivo();
            titulo = modulo.isEmpty() ? valor : QStringLiteral("%1: %2").arg(modulo, valor);
        } catch (...) {
            titulo.clear();  // a title that cannot be built is left out
        }
    }
    return ShowDocRtfEditor(modo, fuente, campo, titulo, false, Opciones_Programa().Registro().MaximizarMemos);
}

void ShowDocRtfPreview(const QTextDocument *doc, const TPropiedadesDocRtf &props, QWidget *owner, const QString &titulo)
{
    if (!doc)
        return;
    TDocRtfEditorSettings &c = Configuracion();
    const TOpciones &o = Opciones_Programa().Registro();
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(titulo.isEmpty() ? TFormEditarDocRtf::Titulo_Impresion() : titulo);
    QPrintPreviewDialog dialogo(&impresora, owner);
    dialogo.setObjectName(QStringLiteral("PrintPreview"));
    dialogo.setWindowTitle(QStringLiteral("Print preview"));
    dialogo.setMinimumSize(450, 350);
    // By default the dialog covers 90 % of the owner's monitor, centred. A stored geometry is used
    // instead when window positions are remembered and a size was stored.
    const QRect monitor = Rect_Monitor(owner ? owner->window() : nullptr);
    QRect marco(0, 0, qRound(monitor.width() * 0.9), qRound(monitor.height() * 0.9));
    marco.moveCenter(monitor.center());
    if (o.PosicionVentanas && c.PreviewWidth + c.PreviewHeight > 0)
        marco = QRect(c.PreviewLeft, c.PreviewTop, c.PreviewWidth, c.PreviewHeight);
    dialogo.setGeometry(marco);
    auto *vista = dialogo.findChild<QPrintPreviewWidget *>();
    // Stored zoom codes: 0 is 100 %, 1 is whole page, 2 is page width (the default), and 3 is page
    // width with facing pages.
    const int zoom = o.ParamVentanas && c.PreviewWidth + c.PreviewHeight > 0 ? qint32(c.PreviewZoom) : 2;
    if (vista) {
        if (zoom == 0)
            vista->setZoomFactor(1);
        else if (zoom == 1)
            vista->fitInView();
        else
            vista->fitToWidth();
        if (zoom == 3)
            vista->setFacingPagesViewMode();
    }
    // Every repaint of the preview renders the whole document again onto the preview's printer.
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo, [&](QPrinter *p) {
        TPaginasDocumento(*doc, props, *p).Imprimir(TOpcionesImpresion(), nullptr);
    });
    dialogo.exec();
    // The geometry, the state (2 maximised, 1 minimised, 0 normal) and the zoom code are stored
    // after every preview.
    const QRect g = dialogo.geometry();
    c.PreviewLeft = g.left();
    c.PreviewTop = g.top();
    c.PreviewWidth = g.width();
    c.PreviewHeight = g.height();
    c.PreviewState = dialogo.isMaximized() ? 2 : dialogo.isMinimized() ? 1 : 0;
    if (vista)
        c.PreviewZoom = vista->viewMode() == QPrintPreviewWidget::FacingPagesView ? 3
                      : vista->zoomMode() == QPrintPreviewWidget::FitInView   ? 1
                      : vista->zoomMode() == QPrintPreviewWidget::FitToWidth  ? 2
                                                                              : 0;
}
