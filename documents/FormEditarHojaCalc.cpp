/*
 * Edits a workbook that comes either from a record's store (param_.Almacen) or from an .xls file
 * on disk. libro_ holds the sheets and the undo history, and TModeloHojaCalc shows one of its
 * sheets in TVistaHojaCalc. Every workbook change comes back through the Al_Cambiar callback
 * installed by Conectar_Libro, which marks the window changed and re-syncs the tabs, the model,
 * the view's sizes and the format controls. The flag sincronizando_ stops the tab, header and
 * spin-box signals that this re-sync fires from writing back into the workbook.
 * refrescandoFormato_ does the same for the format controls. Only one editor exists at a time, and
 * a record's workbook is loaded by a queued call once the window is shown.
 */
#include "documents/FormEditarHojaCalc.h"

#include "core/Excepciones.h"
#include "core/FicheroOpciones.h"
#include "data/HojaCalcRegistro.h"
#include "documents/DelegadoHojaCalc.h"
#include "documents/FormEditarHojaCalcModif.h"
#include "documents/FormFormatoCeldas.h"
#include "documents/FormQRepPreview.h"
#include "documents/ModeloHojaCalc.h"
#include "documents/VistaHojaCalc.h"
#include "formats/report/InformeHojaCalculo.h"
#include "formats/workbook/BordesPredefinidos.h"
#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/OrdenarRango.h"
#include "widgets/Acciones.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/VentanaGeometria.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One filter serves both the open and the save dialog. Grabar_Como adds the .xls suffix when the
// chosen name has none.
const QString kFiltroXls = QStringLiteral("Microsoft Excel 97 and later (*.xls)");
// It ends in two carriage returns so that the question appended after it starts a paragraph of its
// own.
const QString kTextoModificado = QStringLiteral("The spreadsheet has been modified.\r\r");

// Screen pixels of column widths (1/256 of a character) and row heights
// (twips); a character is a digit of the 10-point default font.
constexpr int kPxCaracter = 8;
// Converts 1/256-character units to pixels plus 5 pixels of padding. A width of 2560 (ten
// characters) gives 2560 * 8 / 256 + 5 = 85 px, and Ancho_De_Px(85) gives (85 - 5) * 256 / 8 =
// 2560. Integer division drops remainders, so 2570 also shows as 85 px and comes back as 2560.
int Px_Ancho(int ancho256) { return ancho256 * kPxCaracter / 256 + 5; }
// Anything of 5 pixels or less becomes a width of 0.
int Ancho_De_Px(int px) { return std::max(0, px - 5) * 256 / kPxCaracter; }
// 15 twips make one pixel, so 255 twips become 17 px. The minimum of 1 keeps a row from collapsing
// to nothing. The row header handler multiplies by 15 to go back.
int Px_Alto(int twips) { return std::max(1, twips / 15); }

// This is the default for the replaceable Dialogo_Fichero pointer. An empty result means the user
// cancelled, and every caller checks for it.
QString Dialogo_Sistema(QWidget *padre, bool guardar, const QString &carpeta)
{
    return guardar ? QFileDialog::getSaveFileName(padre, QStringLiteral("Save SpreadSheet As..."), carpeta, kFiltroXls)
                   : QFileDialog::getOpenFileName(padre, QStringLiteral("Open SpreadSheet"), carpeta, kFiltroXls);
}

// Gives the remembered folder only when one is set and it still exists. Otherwise the empty result
// lets the dialog pick its own start.
QString Carpeta_Inicial()
{
    const QString carpeta = Opciones_Programa().Registro().CarpetaHojaCalc.Texto();
    return !carpeta.isEmpty() && QDir(carpeta).exists() ? carpeta : QString();
}

// Remembers the chosen file's folder only when the path is at most 255 characters. A longer path
// leaves the setting as it was.
void Recordar_Carpeta(const QString &fichero)
{
    const QString carpeta = QFileInfo(fichero).absolutePath();
    if (carpeta.size() <= 255)
        Opciones_Programa().Registro().CarpetaHojaCalc = carpeta;
}

} // namespace

// Points at the open editor while one exists. ShowSpreadsheetEditor refuses to open a second, and
// the destructor clears the pointer.
TFormEditarHojaCalc *TFormEditarHojaCalc::instancia_ = nullptr;
TFormEditarHojaCalc::TDialogoFichero TFormEditarHojaCalc::Dialogo_Fichero = Dialogo_Sistema;

TFormEditarHojaCalc::TFormEditarHojaCalc(const TParamHojaCalc &param, QWidget *owner)
    : tFormBase(owner), param_(param)
{
    setObjectName(QStringLiteral("FormEditarHojaCalc"));
    Poner_Contexto_Ayuda(kContextoAyuda);
    // The placement lives in the settings record, not in the position file.
    Sin_Posicion(true);
    instancia_ = this;
    // Caps how many steps the undo history keeps.
    libro_.Establecer_Limite_Historial(kLimiteDeshacer);
    // The workbook gets its one default sheet before the model is built on it. The callback is
    // installed only at Conectar_Libro, after the widgets it touches exist, so this first load
    // calls back into nothing.
    Libro_Nuevo();
    modelo_ = new TModeloHojaCalc(libro_, this);
    Crear_Centro();
    Crear_Acciones();
    Crear_Menus();
    Crear_Barras();
    Conectar_Libro();
    // In read-only mode the model refuses edits, and the collected edit and format actions are
    // disabled. Save and Close are not in those lists, and Actualizar_Estados governs them
    // instead.
    const bool soloLectura = !Modo_Editable(param_.Modo);
    modelo_->Poner_Solo_Lectura(soloLectura);
    for (QAction *a : std::as_const(accionesEdicion_))
        a->setEnabled(!soloLectura);
    for (QAction *a : std::as_const(accionesFormato_))
        a->setEnabled(!soloLectura);
    Sincronizar_Pestanas();
    Sincronizar_Vista();
    Actualizar_Titulo();
    Actualizar_Estados();
}

TFormEditarHojaCalc::~TFormEditarHojaCalc()
{
    // The callback is cleared first, so no later workbook change reaches widgets that are being
    // destroyed.
    libro_.Al_Cambiar = nullptr;
    // The view outlives the workbook it shows: it lets go of it first.
    vista_->setModel(nullptr);
    if (instancia_ == this)
        instancia_ = nullptr;
}

// Returns false at once when an editor is already open. Otherwise it runs a window on the stack
// modally and returns its Resultado_Aceptar once it closes.
bool TFormEditarHojaCalc::ShowSpreadsheetEditor(const TParamHojaCalc &param)
{
    if (instancia_)
        return false;
    TFormEditarHojaCalc ventana(param);
    ventana.Mostrar_Modal();
    return ventana.Resultado_Aceptar();
}

// The blank workbook is one sheet named "Sheet 1" and a normal style with its font set. It is also
// the fallback whenever loading a file or a record fails.
void TFormEditarHojaCalc::Libro_Nuevo()
{
    THojaCalculo hoja;
    hoja.nombre = QStringLiteral("Sheet 1");
    TEstiloCelda normal;
    normal.fuente = QStringLiteral("Tahoma");
    libro_.Cargar({hoja}, {normal});
}

void TFormEditarHojaCalc::Conectar_Libro()
{
    // The change description is ignored. Changes only count as edits once the window is shown, so
    // building and setting up the window do not mark it modified.
    libro_.Al_Cambiar = [this](const QString &) {
        if (Mostrada())
            Marcar_Cambiado();
        Sincronizar_Pestanas();
        modelo_->Refrescar();
        Sincronizar_Vista();
        Actualizar_Seleccion();
    };
}

// --- Layout ---------------------------------------------------------------

QAction *TFormEditarHojaCalc::Alternar(const char *nombre, const QString &texto, const QString &icono,
                                       std::function<void(bool)> accion)
{
    auto *a = new QAction(QIcon::fromTheme(icono), texto, this);
    a->setObjectName(QLatin1String(nombre));
    a->setCheckable(true);
    connect(a, &QAction::toggled, this, [accion = std::move(accion)](bool si) { accion(si); });
    return a;
}

void TFormEditarHojaCalc::Crear_Centro()
{
    auto *centro = new QWidget(this);
    auto *disposicion = new QVBoxLayout(centro);
    disposicion->setContentsMargins(0, 0, 0, 0);
    auto *barra = new QHBoxLayout;
    edSeleccion_ = new QLineEdit(centro);
    edSeleccion_->setObjectName(QStringLiteral("edSeleccion"));
    edSeleccion_->setReadOnly(true);
    edSeleccion_->setFixedWidth(130);
    edTextoCelda_ = new QLineEdit(centro);
    edTextoCelda_->setObjectName(QStringLiteral("edTextoCelda"));
    auto *etiqueta = new QLabel(QStringLiteral(" Cell &text  = "), centro);
    etiqueta->setBuddy(edTextoCelda_);
    barra->addWidget(edSeleccion_);
    barra->addWidget(etiqueta);
    barra->addWidget(edTextoCelda_);
    disposicion->addLayout(barra);

    // Starts hidden. Progreso_Carga shows it while a load reports less than 100 percent.
    panelCarga_ = new QWidget(centro);
    panelCarga_->setObjectName(QStringLiteral("PanelCarga"));
    auto *filaCarga = new QHBoxLayout(panelCarga_);
    filaCarga->setContentsMargins(0, 0, 0, 0);
    filaCarga->addWidget(new QLabel(QStringLiteral("Loading file"), panelCarga_));
    pbCarga_ = new QProgressBar(panelCarga_);
    pbCarga_->setObjectName(QStringLiteral("pbCarga"));
    pbCarga_->setRange(0, 100);
    filaCarga->addWidget(pbCarga_, 1);
    panelCarga_->hide();
    disposicion->addWidget(panelCarga_);

    vista_ = new TVistaHojaCalc(centro);
    vista_->setObjectName(QStringLiteral("cxSSBook"));
    // The delegate is set before the model, and the frozen parts take it from the view when the
    // model arrives.
    vista_->setItemDelegate(new TDelegadoHojaCalc(vista_));
    vista_->setWordWrap(false);
    vista_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // The frozen parts take the delegate and triggers with the model.
    vista_->setModel(modelo_);
    vista_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A minimum of 1 lets the headers take the small sizes that Px_Alto and Px_Ancho can produce.
    vista_->verticalHeader()->setMinimumSectionSize(1);
    vista_->horizontalHeader()->setMinimumSectionSize(1);
    disposicion->addWidget(vista_, 1);

    pestanas_ = new QTabBar(centro);
    pestanas_->setObjectName(QStringLiteral("tbHojas"));
    pestanas_->setShape(QTabBar::RoundedSouth);
    pestanas_->setMovable(true);
    pestanas_->setExpanding(false);
    disposicion->addWidget(pestanas_);
    setCentralWidget(centro);

    // Both a new selection and a new current cell refresh the address box, the cell text and the
    // format controls.
    connect(vista_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFormEditarHojaCalc::Actualizar_Seleccion);
    connect(vista_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFormEditarHojaCalc::Actualizar_Seleccion);
    connect(edTextoCelda_, &QLineEdit::editingFinished, this, &TFormEditarHojaCalc::Texto_Celda_Editado);
    connect(modelo_, &TModeloHojaCalc::Entrada_Rechazada, this,
            [](const QString &error) { Avisar(QString(), QStringLiteral("Invalid formula: %1").arg(error), 2); });
    // Choosing a tab points the model at that sheet. The signal is ignored while
    // Sincronizar_Pestanas sets the tab itself, and it is also ignored for index -1, which an
    // emptied tab bar reports.
    connect(pestanas_, &QTabBar::currentChanged, this, [this](int i) {
        if (sincronizando_ || i < 0)
            return;
        modelo_->Poner_Hoja(i);
        Sincronizar_Vista();
        Refrescar_Seleccion();
        Actualizar_Estados();
    });
    // Dragging a tab moves the sheet in the workbook, and the callback that follows renames the
    // tabs to match.
    connect(pestanas_, &QTabBar::tabMoved, this, [this](int desde, int hasta) {
        if (!sincronizando_)
            libro_.Mover_Hoja(desde, hasta);
    });
    connect(pestanas_, &QTabBar::tabBarDoubleClicked, this, [this](int) { Renombrar_Hoja(); });
    // A user resize is stored as 1/256-character units through Ancho_De_Px. Whether cell (0,0) is
    // editable stands in for the read-only check. Resizes made by Sincronizar_Vista itself are
    // skipped.
    connect(vista_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int px) {
        if (!sincronizando_ && modelo_->flags(modelo_->index(0, 0)) & Qt::ItemIsEditable)
            libro_.Establecer_Ancho(Hoja_Activa(), col, Ancho_De_Px(px));
    });
    // Pixels go back to twips at 15 each, so 17 px are stored as 255 twips.
    connect(vista_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int fila, int, int px) {
        if (!sincronizando_ && modelo_->flags(modelo_->index(0, 0)) & Qt::ItemIsEditable)
            libro_.Establecer_Alto(Hoja_Activa(), fila, px * 15);
    });
}

void TFormEditarHojaCalc::Crear_Acciones()
{
    // These helpers gather actions into the two lists that the constructor disables together in
    // read-only mode.
    const auto edicion = [this](QAction *a) { accionesEdicion_ << a; return a; };
    const auto formato = [this](QAction *a) { accionesFormato_ << a; return a; };
    edicion(Crear_Accion(this, "AccNuevo", QStringLiteral("New "), QStringLiteral("document-new"), [this] { Nuevo(); }));
    edicion(Crear_Accion(this, "AccAbrir", QStringLiteral("Open SpreadSheet"), QStringLiteral("document-open"), [this] { Abrir(); }))
        ->setShortcut(QKeySequence::Open);
    // Save, Save As, Save and Close, Close, print and PDF stay out of the edit lists, so a
    // read-only window can still print or save a copy.
    Crear_Accion(this, "AccGrabar", QStringLiteral("Save SpreadSheet"), QStringLiteral("document-save"), [this] { Grabar(); })
        ->setShortcut(QKeySequence::Save);
    Crear_Accion(this, "AccGrabarComo", QStringLiteral("Save SpreadSheet As..."), QStringLiteral("document-save-as"),
           [this] { Grabar_Como(); });
    Crear_Accion(this, "AccGrabarCerrar", QStringLiteral("&Save and Close"), QStringLiteral("document-save"),
           [this] { Grabar_Y_Cerrar(); });
    Crear_Accion(this, "AccCerrar", QStringLiteral("&Close"), QStringLiteral("window-close"), [this] { close(); });
    Crear_Accion(this, "AccVistaPrevia", QStringLiteral("Print Preview"), QStringLiteral("document-print-preview"),
           [this] { Vista_Previa(); });
    Crear_Accion(this, "AccImprimir", QStringLiteral("&Print..."), QStringLiteral("document-print"), [this] { Imprimir(); })
        ->setShortcut(QKeySequence::Print);
    Crear_Accion(this, "AccConfigurarPagina", QStringLiteral("Print Set&up..."), QStringLiteral("document-page-setup"),
           [this] { Configurar_Pagina(); });
    Crear_Accion(this, "AccPdf", QStringLiteral("Export to PDF..."), QStringLiteral("application-pdf"), [this] { Exportar_Pdf(); });
    Crear_Accion(this, "AccAreaImpresion", QStringLiteral("Set Print &Area"), QString(), [this] { Poner_Area_Impresion(); });
    Crear_Accion(this, "AccQuitarAreaImpresion", QStringLiteral("&Clear Print Area"), QString(), [this] { Quitar_Area_Impresion(); });
    edicion(Crear_Accion(this, "AccDeshacer", QStringLiteral("Undo"), QStringLiteral("edit-undo"), [this] { libro_.Deshacer(); }))
        ->setShortcut(QKeySequence::Undo);
    edicion(Crear_Accion(this, "AccRehacer", QStringLiteral("Redo"), QStringLiteral("edit-redo"), [this] { libro_.Rehacer(); }))
        ->setShortcut(QKeySequence::Redo);
    edicion(Crear_Accion(this, "AccCortar", QStringLiteral("Cut"), QStringLiteral("edit-cut"), [this] { Cortar(); }));
    Crear_Accion(this, "AccCopiar", QStringLiteral("Copy"), QStringLiteral("edit-copy"), [this] { Copiar(); });
    edicion(Crear_Accion(this, "AccPegar", QStringLiteral("Paste"), QStringLiteral("edit-paste"), [this] { Pegar(); }));
    // Cut, Copy and Paste live on the view with a widget shortcut context. They fire only while
    // the table itself has focus, leaving those keys to the cell text box and the in-cell editors.
    for (const char *n : {"AccCortar", "AccCopiar", "AccPegar"}) {
        QAction *a = findChild<QAction *>(QLatin1String(n));
        a->setShortcutContext(Qt::WidgetShortcut);
        vista_->addAction(a);
    }
    findChild<QAction *>(QStringLiteral("AccCortar"))->setShortcut(QKeySequence::Cut);
    findChild<QAction *>(QStringLiteral("AccCopiar"))->setShortcut(QKeySequence::Copy);
    findChild<QAction *>(QStringLiteral("AccPegar"))->setShortcut(QKeySequence::Paste);
    QAction *borrar = edicion(Crear_Accion(this, "AccBorrarContenido", QStringLiteral("Clear contents"), QStringLiteral("edit-clear"),
                                     [this] { Borrar_Contenido(); }));
    // Delete is limited to the view for the same reason, so it still deletes characters while text
    // is being typed.
    borrar->setShortcut(QKeySequence::Delete);
    borrar->setShortcutContext(Qt::WidgetShortcut);
    vista_->addAction(borrar);
    edicion(Crear_Accion(this, "AccRellenarAbajo", QStringLiteral("Fill down"), QString(), [this] { Rellenar(true); }))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    edicion(Crear_Accion(this, "AccRellenarDerecha", QStringLiteral("Fill right"), QString(), [this] { Rellenar(false); }))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    Crear_Accion(this, "AccBuscar", QStringLiteral("Find..."), QStringLiteral("edit-find"), [this] { Buscar(); })
        ->setShortcut(QKeySequence::Find);

    // The toolbar version asks at the mouse position which way to insert. The "Cells..." menu
    // entry asks without a position, and Cancelado leaves the sheet alone.
    edicion(Crear_Accion(this, "AccInsertarCeldas", QStringLiteral("Insert cells"), QStringLiteral("edit-table-insert-row-above"), [this] {
        const QPoint p = QCursor::pos();
        const int e = TFormEditarHojaCalcModif::Elegir(true, this, &p);
        if (e != TFormEditarHojaCalcModif::Cancelado)
            Modificar_Celdas(true, e);
    }));
    edicion(Crear_Accion(this, "AccCeldas", QStringLiteral("Cells..."), QString(), [this] {
        const int e = TFormEditarHojaCalcModif::Elegir(true, this);
        if (e != TFormEditarHojaCalcModif::Cancelado)
            Modificar_Celdas(true, e);
    }));
    edicion(Crear_Accion(this, "AccEliminarCeldas", QStringLiteral("Delete cells"), QStringLiteral("edit-table-delete-row"), [this] {
        const QPoint p = QCursor::pos();
        const int e = TFormEditarHojaCalcModif::Elegir(false, this, &p);
        if (e != TFormEditarHojaCalcModif::Cancelado)
            Modificar_Celdas(false, e);
    }));
    // Row and Column insert as many whole rows or columns as the selection spans, without asking.
    edicion(Crear_Accion(this, "AccFila", QStringLiteral("Row"), QStringLiteral("edit-table-insert-row-below"),
                   [this] { Modificar_Celdas(true, TFormEditarHojaCalcModif::FilaEntera); }));
    edicion(Crear_Accion(this, "AccColumna", QStringLiteral("Column"), QStringLiteral("edit-table-insert-column-right"),
                   [this] { Modificar_Celdas(true, TFormEditarHojaCalcModif::ColumnaEntera); }));
    edicion(Crear_Accion(this, "AccNuevaHoja", QStringLiteral("New sheet"), QStringLiteral("list-add"), [this] { Insertar_Hoja(); }));
    edicion(Crear_Accion(this, "AccInsertarHoja", QStringLiteral("&Insert new sheet"), QString(), [this] { Insertar_Hoja(); }));
    edicion(Crear_Accion(this, "AccRenombrarHoja", QStringLiteral("&Rename current sheet"), QString(), [this] { Renombrar_Hoja(); }));
    edicion(Crear_Accion(this, "AccEliminarHoja", QStringLiteral("&Delete current sheet"), QStringLiteral("list-remove"),
                   [this] { Eliminar_Hoja(); }));
    edicion(Crear_Accion(this, "AccOcultar", QStringLiteral("Hide"), QString(), [this] { Ocultar(true, true, true); }));
    edicion(Crear_Accion(this, "AccMostrar", QStringLiteral("Show"), QString(), [this] { Ocultar(true, true, false); }));
    edicion(Crear_Accion(this, "AccOcultarColumnas", QStringLiteral("Hide columns"), QString(), [this] { Ocultar(true, false, true); }));
    edicion(Crear_Accion(this, "AccMostrarColumnas", QStringLiteral("Unhide columns"), QString(), [this] { Ocultar(true, false, false); }));
    edicion(Crear_Accion(this, "AccOcultarFilas", QStringLiteral("Hide rows"), QString(), [this] { Ocultar(false, true, true); }));
    edicion(Crear_Accion(this, "AccMostrarFilas", QStringLiteral("Unhide rows"), QString(), [this] { Ocultar(false, true, false); }));
    edicion(Crear_Accion(this, "AccInmovilizar", QStringLiteral("Freeze panes"), QString(), [this] { Inmovilizar(); }));
    edicion(Crear_Accion(this, "AccFormatoCeldas", QStringLiteral("Format cells..."), QStringLiteral("format-number-percent"),
                   [this] { Formato_Celdas(); }));
    // The merge and its centring form one undo step named "Merge cells".
    edicion(Crear_Accion(this, "AccCombinar", QStringLiteral("Merge and center"), QStringLiteral("merge"), [this] {
        const TRango r = Seleccion();
        libro_.Iniciar_Accion(QStringLiteral("Merge cells"));
        libro_.Combinar(Hoja_Activa(), r);
        Alinear(int(TEstiloCelda::Alineacion::Centro), true);
        libro_.Terminar_Accion();
    }));
    edicion(Crear_Accion(this, "AccSeparar", QStringLiteral("Split cells"), QStringLiteral("split"),
                   [this] { libro_.Separar(Hoja_Activa(), Seleccion()); }));

    formato(Crear_Accion(this, "AccOrdenAsc", QStringLiteral("Sort Ascending"), QStringLiteral("view-sort-ascending"),
                   [this] { Ordenar(true); }));
    formato(Crear_Accion(this, "AccOrdenDesc", QStringLiteral("Sort Descending"), QStringLiteral("view-sort-descending"),
                   [this] { Ordenar(false); }));
    // Each entry writes a formula with its function under the selection. "Summary Information"
    // also uses SUM and only differs by the icon given below.
    const struct {
        const char *nombre;
        const char *texto;
        const char *funcion;
    } resumenes[] = {{"AccSuma", "&Sum", "SUM"},       {"AccPromedio", "&Average", "AVERAGE"},
                     {"AccContar", "&Count", "COUNT"}, {"AccMaximo", "&Max", "MAX"},
                     {"AccMinimo", "M&in", "MIN"},     {"AccResumen", "Summary Information", "SUM"}};
    for (const auto &r : resumenes) {
        const QString funcion = QLatin1String(r.funcion);
        formato(Crear_Accion(this, r.nombre, QLatin1String(r.texto), QString(), [this, funcion] { Resumen(funcion); }));
    }
    findChild<QAction *>(QStringLiteral("AccResumen"))->setIcon(QIcon::fromTheme(QStringLiteral("sum")));

    // Each toggle applies to the whole selection through Cambiar_Estilo. That call does nothing
    // while the controls are being set to mirror the current cell.
    formato(Alternar("AccNegrita", QStringLiteral("Bold"), QStringLiteral("format-text-bold"),
                     [this](bool si) { Cambiar_Estilo([si](TEstiloCelda &e) { e.negrita = si; }); }));
    formato(Alternar("AccCursiva", QStringLiteral("Italic"), QStringLiteral("format-text-italic"),
                     [this](bool si) { Cambiar_Estilo([si](TEstiloCelda &e) { e.cursiva = si; }); }));
    formato(Alternar("AccSubrayado", QStringLiteral("Underline"), QStringLiteral("format-text-underline"),
                     [this](bool si) { Cambiar_Estilo([si](TEstiloCelda &e) { e.subrayado = si; }); }));
    formato(Alternar("AccTachado", QStringLiteral("Strikeout"), QStringLiteral("format-text-strikethrough"),
                     [this](bool si) { Cambiar_Estilo([si](TEstiloCelda &e) { e.tachado = si; }); }));
    // Unchecking an alignment button puts the cells back to General alignment rather than leaving
    // the old one.
    formato(Alternar("AccIzquierda", QStringLiteral("Left align"), QStringLiteral("format-justify-left"),
                     [this](bool si) { Alinear(int(TEstiloCelda::Alineacion::Izquierda), si); }));
    formato(Alternar("AccCentro", QStringLiteral("Center align"), QStringLiteral("format-justify-center"),
                     [this](bool si) { Alinear(int(TEstiloCelda::Alineacion::Centro), si); }));
    formato(Alternar("AccDerecha", QStringLiteral("Right align"), QStringLiteral("format-justify-right"),
                     [this](bool si) { Alinear(int(TEstiloCelda::Alineacion::Derecha), si); }));
    formato(Crear_Accion(this, "AccColorFuente", QStringLiteral("Font color"), QStringLiteral("format-text-color"),
                   [this] { Color_Fuente(); }));
    formato(Crear_Accion(this, "AccBordes", QStringLiteral("Borders"), QStringLiteral("format-border-set-all"),
                   [this] { Menu_Bordes(); }));

    // View switches, kept in the settings block.
    Alternar("AccBiselado", QStringLiteral("Beveled Look and Feel"), QString(), [this](bool si) {
        vista_->setFrameShadow(si ? QFrame::Raised : QFrame::Sunken);
    });
    Alternar("AccMostrarTitulos", QStringLiteral("Show captions"), QString(),
             [this](bool si) { pestanas_->setVisible(si); });
    Alternar("AccMostrarRejilla", QStringLiteral("Show grid"), QStringLiteral("view-grid"), [this](bool si) {
        vista_->setShowGrid(si);
        vista_->Colocar_Capas();
    });
    Alternar("AccMostrarCabeceras", QStringLiteral("Show headers"), QString(), [this](bool si) {
        vista_->horizontalHeader()->setVisible(si);
        vista_->verticalHeader()->setVisible(si);
        vista_->Colocar_Capas();
    });
    Alternar("AccMostrarFormulas", QStringLiteral("Show formulas"), QString(),
             [this](bool si) { modelo_->Mostrar_Formulas(si); });
    // Qt paints through a back buffer anyway; the switch is kept for the settings.
    Alternar("AccPintadoBuffer", QStringLiteral("Buffered paint"), QString(), [](bool) {});
    // Turning automatic calculation back on recalculates at once, so values left stale in manual
    // mode are refreshed.
    Alternar("AccCalculoAutomatico", QStringLiteral("Automatic calculation"), QString(), [this](bool si) {
        libro_.Establecer_Recalculo_Automatico(si);
        if (si) {
            libro_.Recalcular();
            modelo_->Refrescar();
        }
    });
    // F9 recalculates on demand, which matters when automatic calculation is off.
    Crear_Accion(this, "AccRecalcular", QStringLiteral("Recalculate formulas "), QStringLiteral("view-refresh"), [this] {
        libro_.Recalcular();
        modelo_->Refrescar();
        Actualizar_Seleccion();
    })->setShortcut(QKeySequence(Qt::Key_F9));
    // These switches start on, while Show formulas stays off. Checking them runs their handlers,
    // so the view starts with the grid, headers and tabs shown.
    for (const char *n : {"AccMostrarTitulos", "AccMostrarRejilla", "AccMostrarCabeceras", "AccPintadoBuffer",
                          "AccCalculoAutomatico", "AccBiselado"})
        findChild<QAction *>(QLatin1String(n))->setChecked(true);
}

// The menus reuse the actions by object name. The Row, Columns and Sheet submenus are disabled as
// a whole in read-only mode, on top of their actions.
void TFormEditarHojaCalc::Crear_Menus()
{
    const auto a = [this](const char *n) { return findChild<QAction *>(QLatin1String(n)); };
    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&File"));
    archivo->addActions({a("AccNuevo"), a("AccAbrir"), a("AccGrabar"), a("AccGrabarComo")});
    archivo->addSeparator();
    archivo->addActions({a("AccVistaPrevia"), a("AccImprimir"), a("AccConfigurarPagina"), a("AccPdf"),
                         a("AccAreaImpresion"), a("AccQuitarAreaImpresion")});
    archivo->addSeparator();
    archivo->addActions({a("AccGrabarCerrar"), a("AccCerrar")});
    QMenu *edicion = menuBar()->addMenu(QStringLiteral("&Edit"));
    edicion->addActions({a("AccDeshacer"), a("AccRehacer")});
    edicion->addSeparator();
    edicion->addActions({a("AccCortar"), a("AccCopiar"), a("AccPegar"), a("AccBorrarContenido"),
                         a("AccRellenarAbajo"), a("AccRellenarDerecha"), a("AccBuscar")});
    QMenu *insertar = menuBar()->addMenu(QStringLiteral("&Insert"));
    insertar->addActions({a("AccCeldas"), a("AccFila"), a("AccColumna"), a("AccInsertarHoja")});
    QMenu *formato = menuBar()->addMenu(QStringLiteral("F&ormat"));
    formato->addAction(a("AccFormatoCeldas"));
    QMenu *fila = formato->addMenu(QStringLiteral("Row"));
    fila->setObjectName(QStringLiteral("MenuFila"));
    fila->addActions({a("AccOcultarFilas"), a("AccMostrarFilas")});
    QMenu *columnas = formato->addMenu(QStringLiteral("Columns"));
    columnas->setObjectName(QStringLiteral("MenuColumnas"));
    columnas->addActions({a("AccOcultarColumnas"), a("AccMostrarColumnas")});
    QMenu *hoja = formato->addMenu(QStringLiteral("Sheet"));
    hoja->addActions({a("AccInsertarHoja"), a("AccRenombrarHoja"), a("AccEliminarHoja")});
    QMenu *ver = menuBar()->addMenu(QStringLiteral("&View"));
    ver->addActions({a("AccBiselado"), a("AccMostrarTitulos"), a("AccMostrarRejilla"), a("AccMostrarCabeceras"),
                     a("AccMostrarFormulas"), a("AccPintadoBuffer"), a("AccCalculoAutomatico"), a("AccRecalcular")});
    ver->addSeparator();
    ver->addAction(a("AccInmovilizar"));
    const bool soloLectura = !Modo_Editable(param_.Modo);
    for (QMenu *m : {fila, columnas, hoja})
        m->setEnabled(!soloLectura);
}

void TFormEditarHojaCalc::Crear_Barras()
{
    const auto a = [this](const char *n) { return findChild<QAction *>(QLatin1String(n)); };
    QToolBar *principal = addToolBar(QStringLiteral("SpreadSheet"));
    principal->setObjectName(QStringLiteral("dxBarPrincipal"));
    principal->addActions({a("AccGrabarCerrar"), a("AccNuevo"), a("AccAbrir"), a("AccGrabar"), a("AccVistaPrevia"),
                           a("AccImprimir")});
    principal->addSeparator();
    principal->addActions({a("AccCortar"), a("AccCopiar"), a("AccPegar")});
    // Each button runs Undo or Redo when clicked. Its arrow opens a menu that is filled from the
    // history just before it shows.
    const auto historial = [&](const char *accion, const char *nombre, bool deshacer) {
        auto *boton = new QToolButton(principal);
        boton->setObjectName(QLatin1String(nombre));
        boton->setDefaultAction(a(accion));
        auto *menu = new QMenu(boton);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, deshacer] { Llenar_Menu_Historial(menu, deshacer); });
        boton->setMenu(menu);
        boton->setPopupMode(QToolButton::MenuButtonPopup);
        principal->addWidget(boton);
        return boton;
    };
    btDeshacer_ = historial("AccDeshacer", "BtnDeshacerLista", true);
    btRehacer_ = historial("AccRehacer", "BtnRehacerLista", false);
    principal->addSeparator();
    principal->addAction(a("AccCerrar"));

    QToolBar *informacion = addToolBar(QStringLiteral("SpreadSheet information"));
    informacion->setObjectName(QStringLiteral("dxBarInformacion"));
    informacion->addActions({a("AccResumen"), a("AccSuma"), a("AccPromedio"), a("AccContar"), a("AccMaximo"),
                             a("AccMinimo")});
    informacion->addSeparator();
    informacion->addActions({a("AccInsertarCeldas"), a("AccEliminarCeldas"), a("AccFila"), a("AccColumna"),
                             a("AccNuevaHoja"), a("AccOrdenAsc"), a("AccOrdenDesc")});
    // The default width is in characters (1 to 255). The default height is in points (1 to 409)
    // and stored at 20 twips per point, so 12 becomes 240 twips.
    sbAnchoDefecto_ = new QSpinBox(informacion);
    sbAnchoDefecto_->setObjectName(QStringLiteral("sbAnchoDefecto"));
    sbAnchoDefecto_->setRange(1, 255);
    sbAnchoDefecto_->setToolTip(QStringLiteral("Default column width"));
    sbAltoDefecto_ = new QSpinBox(informacion);
    sbAltoDefecto_->setObjectName(QStringLiteral("sbAltoDefecto"));
    sbAltoDefecto_->setRange(1, 409);
    sbAltoDefecto_->setToolTip(QStringLiteral("Default row height"));
    informacion->addWidget(sbAnchoDefecto_);
    informacion->addWidget(sbAltoDefecto_);
    // Either box writes both defaults for the active sheet. It is skipped while Sincronizar_Vista
    // sets the boxes from the sheet.
    const auto defectos = [this] {
        if (sincronizando_)
            return;
        libro_.Establecer_Defectos(Hoja_Activa(), sbAnchoDefecto_->value(), sbAltoDefecto_->value() * 20);
    };
    connect(sbAnchoDefecto_, &QSpinBox::valueChanged, this, defectos);
    connect(sbAltoDefecto_, &QSpinBox::valueChanged, this, defectos);
    // actions() also holds the spin boxes' widget actions and the separators, so they join the
    // list that read-only mode disables.
    accionesFormato_ << informacion->actions();

    addToolBarBreak();
    QToolBar *formato = addToolBar(QStringLiteral("Format"));
    formato->setObjectName(QStringLiteral("dxBarFormato"));
    cbFuente_ = new QFontComboBox(formato);
    cbFuente_->setObjectName(QStringLiteral("cbFuente"));
    cbTamano_ = new QComboBox(formato);
    cbTamano_->setObjectName(QStringLiteral("cbTamano"));
    cbTamano_->setEditable(true);
    for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cbTamano_->addItem(QString::number(t));
    cbTamano_->setCurrentText(QStringLiteral("10"));
    formato->addWidget(cbFuente_);
    formato->addWidget(cbTamano_);
    formato->addActions({a("AccColorFuente"), a("AccNegrita"), a("AccCursiva"), a("AccSubrayado"), a("AccTachado")});
    formato->addSeparator();
    formato->addActions({a("AccIzquierda"), a("AccCentro"), a("AccDerecha"), a("AccCombinar"), a("AccSeparar"),
                         a("AccBordes"), a("AccFormatoCeldas")});
    accionesFormato_ << formato->actions();
    connect(cbFuente_, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        const QString familia = f.family();
        Cambiar_Estilo([familia](TEstiloCelda &e) { e.fuente = familia; });
    });
    // A size is used only when it parses and lies between 1 and 409 points. It is stored in
    // rounded tenths, so "10.5" becomes 105, and any other text is ignored.
    connect(cbTamano_, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        bool ok = false;
        const double puntos = t.toDouble(&ok);
        if (ok && puntos >= 1 && puntos <= 409)
            Cambiar_Estilo([puntos](TEstiloCelda &e) { e.tamanoDecimas = int(std::lround(puntos * 10)); });
    });
}

// --- Opening and closing ---------------------------------------------------

void TFormEditarHojaCalc::Al_Mostrar()
{
    // The set-up runs on the first showing only. A record is loaded by a queued call, after the
    // window has shown. In add mode the record has no spreadsheet yet, so the blank workbook
    // stays.
    if (Traducida())
        return;
    Marcar_Traducida();
    Colocar_Ventana();
    Leer_Configuracion();
    // The history is cleared and the window marked unmodified after the settings are applied, so
    // the set-up leaves nothing to undo.
    libro_.Limpiar_Historial();
    Marcar_No_Modificado();
    if (param_.Almacen && param_.Modo != EditMode::Anadir)
        QMetaObject::invokeMethod(this, &TFormEditarHojaCalc::Cargar_Registro, Qt::QueuedConnection);
    else
        Refrescar_Seleccion();
    vista_->setFocus();
}

// The saved placement is used when the options are not loaded or window positions are kept, and
// only if a size was ever recorded (width plus height above 0). Otherwise the window is centred.
void TFormEditarHojaCalc::Colocar_Ventana()
{
    const TOpciones &o = Opciones_Programa().Registro();
    const TPosicionVentana &p = o.VentanaHojaCalc;
    const bool colocar = !Opciones_Programa().Cargado() || o.PosicionVentanas;
    if (colocar && p.Ancho + p.Alto > 0) {
        setGeometry(p.Izquierda, p.Arriba, p.Ancho, p.Alto);
        if (p.Estado == TPosicionVentana::Maximizada)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        Centrar_Ventana(this, 90);
    }
}

// Does nothing unless the options are loaded, window settings are kept and the block was ever
// written. Each setChecked runs that switch's handler, and the recalculation then refreshes values
// for the chosen mode.
void TFormEditarHojaCalc::Leer_Configuracion()
{
    const TOpciones &o = Opciones_Programa().Registro();
    const TSpreadsheetEditorSettings &s = o.SpreadsheetEditorSettings;
    if (!Opciones_Programa().Cargado() || !o.ParamVentanas || s.Written == 0)
        return;
    const auto poner = [this](const char *n, bool si) { findChild<QAction *>(QLatin1String(n))->setChecked(si); };
    poner("AccPintadoBuffer", s.BufferedPaint);
    poner("AccBiselado", s.Bevelled);
    poner("AccMostrarTitulos", s.ShowCaptionBar);
    poner("AccMostrarRejilla", s.ShowGrid);
    poner("AccMostrarCabeceras", s.ShowHeaders);
    poner("AccMostrarFormulas", s.ShowFormulas);
    poner("AccCalculoAutomatico", s.AutoCalc);
    libro_.Recalcular();
    modelo_->Refrescar();
}

// The geometry is stored only in the normal state, so a maximised or minimised size never replaces
// the restored one. Whether the window was maximised is kept apart.
void TFormEditarHojaCalc::Grabar_Configuracion()
{
    TOpciones &o = Opciones_Programa().Registro();
    TPosicionVentana &p = o.VentanaHojaCalc;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        p.Izquierda = geometry().x();
        p.Arriba = geometry().y();
        p.Ancho = geometry().width();
        p.Alto = geometry().height();
    }
    p.Estado = isMaximized() ? TPosicionVentana::Maximizada : TPosicionVentana::Normal;
    TSpreadsheetEditorSettings &s = o.SpreadsheetEditorSettings;
    const auto marcada = [this](const char *n) { return findChild<QAction *>(QLatin1String(n))->isChecked(); };
    s.Written = TSpreadsheetEditorSettings::Escrito;
    s.BufferedPaint = marcada("AccPintadoBuffer");
    s.Bevelled = marcada("AccBiselado");
    s.ShowCaptionBar = marcada("AccMostrarTitulos");
    s.ShowGrid = marcada("AccMostrarRejilla");
    s.ShowHeaders = marcada("AccMostrarCabeceras");
    s.ShowFormulas = marcada("AccMostrarFormulas");
    s.AutoCalc = marcada("AccCalculoAutomatico");
}

// A read that fails, a reader error text or an exception all leave the blank workbook. Only an
// error text, including an exception's message, brings the warning. A store read that fails
// without any text falls back silently.
void TFormEditarHojaCalc::Cargar_Registro()
{
    QByteArray datos;
    bool leido = false;
    QString error;
    {
        TCursorEspera espera;
        try {
            // When the store read fails, the reader never runs.
            leido = param_.Almacen->Leer(datos) && TLectorXls::Leer(datos, libro_, error, Progreso_Carga());
            if (!error.isEmpty())
                leido = false;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty())
        Avisar(QString(), QStringLiteral("Invalid or incompatible data has been found in the database spreadsheet."), 2);
    if (!leido)
        Libro_Nuevo();
    libro_.Recalcular();
    Sincronizar_Pestanas();
    modelo_->Poner_Hoja(0);
    Sincronizar_Vista();
    Marcar_No_Modificado();
    Refrescar_Seleccion();
}

void TFormEditarHojaCalc::closeEvent(QCloseEvent *event)
{
    // Closing a modified window asks first, unless Save and Close is closing it, and a refusal
    // keeps the window open. Discarding counts as not accepted, while any other close counts as
    // accepted.
    if (modificado_ && !cerrandoGrabado_) {
        if (!Preguntar(QString(), kTextoModificado + QStringLiteral("Do you want to DISCARD the changes and exit?"),
                       true, 0, 3)) {
            event->ignore();
            return;
        }
        aceptado_ = false;
    } else {
        aceptado_ = true;
    }
    // The settings and placement are saved on every close that goes ahead.
    Grabar_Configuracion();
    tFormBase::closeEvent(event);
}

// --- State ----------------------------------------------------------------

QTableView *TFormEditarHojaCalc::Vista() const
{
    return vista_;
}

int TFormEditarHojaCalc::Hoja_Activa() const
{
    return modelo_->Hoja();
}

bool TFormEditarHojaCalc::Area_Impresion() const
{
    return libro_.Hoja(Hoja_Activa()).areaImpresion.has_value();
}

// modificado_ is set only in editable modes, but contenidoReemplazado_ always is. That is why New
// and Open ask first even in a read-only window whose content was replaced.
void TFormEditarHojaCalc::Marcar_Cambiado()
{
    if (Modo_Editable(param_.Modo))
        modificado_ = true;
    contenidoReemplazado_ = true;
    Actualizar_Titulo();
    Actualizar_Estados();
}

void TFormEditarHojaCalc::Marcar_No_Modificado()
{
    modificado_ = false;
    Actualizar_Titulo();
    Actualizar_Estados();
}

// An editable record titled "X" that is modified gives "Edit DB spreadsheet [X] (modified)". A
// disk workbook titled "T" with book.xls open gives "Edit disk spreadsheet T [book.xls]".
void TFormEditarHojaCalc::Actualizar_Titulo()
{
    QString t;
    if (param_.Almacen) {
        t = modelo_->Solo_Lectura() ? QStringLiteral("View DB spreadsheet") : QStringLiteral("Edit DB spreadsheet");
        if (!param_.Titulo.isEmpty())
            t += QStringLiteral(" [%1]").arg(param_.Titulo);
    } else {
        t = QStringLiteral("Edit disk spreadsheet");
        if (!param_.Titulo.isEmpty())
            t += u' ' + param_.Titulo;
        if (!fichero_.isEmpty())
            t += QStringLiteral(" [%1]").arg(QFileInfo(fichero_).fileName());
    }
    if (modificado_)
        t += QStringLiteral(" (modified)");
    setWindowTitle(t);
}

// Save is offered only for disk workbooks with changes, since a record is written only by Save and
// Close. Undo and Redo also need an editable mode.
void TFormEditarHojaCalc::Actualizar_Estados()
{
    const auto a = [this](const char *n) { return findChild<QAction *>(QLatin1String(n)); };
    const bool editable = Modo_Editable(param_.Modo);
    a("AccGrabarCerrar")->setEnabled(editable && modificado_);
    a("AccGrabar")->setEnabled(!param_.Almacen && modificado_);
    a("AccQuitarAreaImpresion")->setEnabled(Area_Impresion());
    a("AccDeshacer")->setEnabled(editable && libro_.Puede_Deshacer());
    a("AccRehacer")->setEnabled(editable && libro_.Puede_Rehacer());
}

// With nothing selected the range is the current cell, and a missing current cell (-1) becomes A1.
// Otherwise it is the bounding box of every selected cell, so B2 together with D5 gives rows 1 to
// 4 and columns 1 to 3.
TRango TFormEditarHojaCalc::Seleccion() const
{
    const QModelIndexList indices = vista_->selectionModel()->selectedIndexes();
    const QModelIndex actual = vista_->currentIndex();
    if (indices.isEmpty()) {
        const int f = std::max(0, actual.row()), c = std::max(0, actual.column());
        return TRango{f, c, f, c};
    }
    TRango r{kMaxFilas, kMaxColumnas, -1, -1};
    for (const QModelIndex &i : indices) {
        r.fila1 = std::min(r.fila1, i.row());
        r.col1 = std::min(r.col1, i.column());
        r.fila2 = std::max(r.fila2, i.row());
        r.col2 = std::max(r.col2, i.column());
    }
    return r;
}

void TFormEditarHojaCalc::Seleccionar(const TRango &r)
{
    // The current cell is set first, so it ends at the top-left corner of the new selection.
    vista_->setCurrentIndex(modelo_->index(r.fila1, r.col1));
    vista_->selectionModel()->select(QItemSelection(modelo_->index(r.fila1, r.col1), modelo_->index(r.fila2, r.col2)),
                                     QItemSelectionModel::ClearAndSelect);
}

void TFormEditarHojaCalc::Activar_Hoja(int hoja)
{
    // The tab bar's currentChanged handler does the switch of the model and the view.
    pestanas_->setCurrentIndex(hoja);
}

// Pads the address for the read-only box. "A1" (2 characters) and "B12" (3) get 12 leading spaces.
// "A1 x B2" (7) and "A1 x C10" (8) get 6. Other lengths, such as "AA10", get none.
QString TFormEditarHojaCalc::Texto_Seleccion(const TRango &r)
{
    QString t = Direccion_A1(r.fila1, r.col1);
    if (!r.Es_Celda())
        t += QStringLiteral(" x ") + Direccion_A1(r.fila2, r.col2);
    if (t.size() == 2 || t.size() == 3)
        return QString(12, u' ') + t;
    if (t.size() >= 7 && t.size() <= 9)
        return QString(6, u' ') + t;
    return t;
}

QString TFormEditarHojaCalc::Formula_Resumen(const QString &funcion, const TRango &r)
{
    // Resumen drops the leading "=" when it stores the formula.
    return QStringLiteral("=%1(%2)").arg(funcion, Direccion_Rango(r));
}

void TFormEditarHojaCalc::Actualizar_Seleccion()
{
    const TRango r = Seleccion();
    edSeleccion_->setText(Texto_Seleccion(r));
    const QModelIndex actual = vista_->currentIndex().isValid() ? vista_->currentIndex() : modelo_->index(r.fila1, r.col1);
    // The box is not overwritten while the user is typing in it.
    if (!edTextoCelda_->hasFocus())
        edTextoCelda_->setText(modelo_->data(actual, Qt::EditRole).toString());
    const TEstiloCelda &e = modelo_->Estilo(actual);
    // With the flag set and the combo signals blocked, mirroring the cell's style in the controls
    // does not apply that style back to the selection.
    refrescandoFormato_ = true;
    {
        const QSignalBlocker b1(cbFuente_), b2(cbTamano_);
        cbFuente_->setCurrentFont(QFont(e.fuente));
        // The size is shown from tenths, so 105 shows as "10.5".
        cbTamano_->setCurrentText(QString::number(e.tamanoDecimas / 10.0));
    }
    const auto marcar = [this](const char *n, bool si) {
        QAction *a = findChild<QAction *>(QLatin1String(n));
        const QSignalBlocker b(a);
        a->setChecked(si);
    };
    marcar("AccNegrita", e.negrita);
    marcar("AccCursiva", e.cursiva);
    marcar("AccSubrayado", e.subrayado);
    marcar("AccTachado", e.tachado);
    marcar("AccIzquierda", e.alineacion == TEstiloCelda::Alineacion::Izquierda);
    marcar("AccCentro", e.alineacion == TEstiloCelda::Alineacion::Centro);
    marcar("AccDerecha", e.alineacion == TEstiloCelda::Alineacion::Derecha);
    refrescandoFormato_ = false;
}

// Makes sure a current cell exists, A1 when none does, so the address and format controls have a
// cell to show.
void TFormEditarHojaCalc::Refrescar_Seleccion()
{
    const QModelIndex actual = vista_->currentIndex();
    if (!actual.isValid())
        vista_->setCurrentIndex(modelo_->index(0, 0));
    Actualizar_Seleccion();
    Actualizar_Estados();
}

// Matches the tabs to the sheets: extra tabs go from the end, existing ones are renamed and
// missing ones are appended. The flag keeps these changes from switching the model.
void TFormEditarHojaCalc::Sincronizar_Pestanas()
{
    sincronizando_ = true;
    while (pestanas_->count() > libro_.Num_Hojas())
        pestanas_->removeTab(pestanas_->count() - 1);
    for (int i = 0; i < libro_.Num_Hojas(); ++i) {
        if (i < pestanas_->count())
            pestanas_->setTabText(i, libro_.Hoja(i).nombre);
        else
            pestanas_->addTab(libro_.Hoja(i).nombre);
    }
    if (modelo_ && modelo_->Hoja() != pestanas_->currentIndex()) {
        // After the active sheet is deleted, the model moves to the last sheet that remains.
        if (modelo_->Hoja() >= libro_.Num_Hojas())
            modelo_->Poner_Hoja(libro_.Num_Hojas() - 1);
        pestanas_->setCurrentIndex(modelo_->Hoja());
    }
    sincronizando_ = false;
}

// Re-applies the active sheet's layout to every part of the view: merges, the width and hidden
// state of all columns, and the default row height. Only rows with their own height, hidden rows
// and rows set before are touched. A row that drops back to the default is still in
// filasAjustadas_, so Alto_Fila now gives it the default height.
void TFormEditarHojaCalc::Sincronizar_Vista()
{
    const THojaCalculo &h = libro_.Hoja(Hoja_Activa());
    sincronizando_ = true;
    // Rows changed before are put back too, in case they are now default.
    QSet<int> filas = filasAjustadas_;
    for (auto it = h.altos.cbegin(); it != h.altos.cend(); ++it)
        filas.insert(it.key());
    filas.unite(h.filasOcultas);
    for (QTableView *v : vista_->Vistas()) {
        v->clearSpans();
        for (const TRango &m : h.combinadas)
            v->setSpan(m.fila1, m.col1, m.fila2 - m.fila1 + 1, m.col2 - m.col1 + 1);
        for (int c = 0; c < kMaxColumnas; ++c) {
            v->setColumnWidth(c, Px_Ancho(h.Ancho_Columna(c)));
            v->setColumnHidden(c, h.columnasOcultas.contains(c));
        }
        v->verticalHeader()->setDefaultSectionSize(Px_Alto(h.altoDefecto));
        for (int f : std::as_const(filas)) {
            v->setRowHeight(f, Px_Alto(h.Alto_Fila(f)));
            v->setRowHidden(f, h.filasOcultas.contains(f));
        }
    }
    // The set is carried forward whole each time, so it keeps every row that has been set while
    // the window is open.
    filasAjustadas_ = filas;
    vista_->Inmovilizar(h.filasFijas, h.columnasFijas);
    sbAnchoDefecto_->setValue(h.anchoDefecto);
    // Height is shown in points at 20 twips each, never below 1.
    sbAltoDefecto_->setValue(std::max(1, h.altoDefecto / 20));
    sincronizando_ = false;
}

// False while the controls mirror a cell and in read-only mode. Style changes, including "Format
// cells", are then skipped.
bool TFormEditarHojaCalc::Puede_Formatear() const
{
    return !refrescandoFormato_ && !modelo_->Solo_Lectura();
}

void TFormEditarHojaCalc::Cambiar_Estilo(const std::function<void(TEstiloCelda &)> &cambio)
{
    if (Puede_Formatear())
        libro_.Cambiar_Estilo(Hoja_Activa(), Seleccion(), cambio);
}

// --- Files and the record ---------------------------------------------------

bool TFormEditarHojaCalc::Abrir_Fichero(const QString &fichero)
{
    QString error;
    bool ok = false;
    {
        TCursorEspera espera;
        ok = TLectorXls::Leer_Fichero(fichero, libro_, error, Progreso_Carga());
    }
    fichero_ = fichero;
    contenidoReemplazado_ = true;
    if (!ok) {
        Libro_Nuevo();
        Avisar(QString(),
               QStringLiteral("Invalid or incompatible data has been found in this file:\r\r%1\r\r%2").arg(fichero, error),
               2);
    }
    libro_.Recalcular();
    Sincronizar_Pestanas();
    modelo_->Poner_Hoja(0);
    Sincronizar_Vista();
    // A record's workbook now holds the file's data; a disk file is as read.
    if (param_.Almacen)
        Marcar_Cambiado();
    else
        Marcar_No_Modificado();
    Refrescar_Seleccion();
    return ok;
}

// Each report sets the bar. The panel disappears on reaching 100 percent.
TLectorXls::TProgreso TFormEditarHojaCalc::Progreso_Carga()
{
    return [this](int porcentaje) {
        pbCarga_->setValue(porcentaje);
        panelCarga_->setVisible(porcentaje < 100);
        // The panel is painted while a big workbook loads; input waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// A failure keeps the old file name and the modified state. In record mode, saving a copy to disk
// does not clear modified, because the record itself is not updated.
bool TFormEditarHojaCalc::Grabar_Fichero(const QString &fichero)
{
    QString error;
    bool ok = false;
    {
        TCursorEspera espera;
        ok = TEscritorXls::Escribir_Fichero(libro_, fichero, error);
    }
    if (!ok) {
        Avisar(QString(), QStringLiteral("The spreadsheet could not be saved to %1:\r\r%2").arg(fichero, error), 0);
        return false;
    }
    fichero_ = fichero;
    if (!param_.Almacen)
        Marcar_No_Modificado();
    Actualizar_Titulo();
    return true;
}

// A writer failure is thrown, so one handler covers both it and a failing store write. Add mode is
// passed to the store. Only success clears modified.
bool TFormEditarHojaCalc::Grabar_En_Registro()
{
    QString error;
    QByteArray datos;
    TCursorEspera espera;
    try {
        if (!TEscritorXls::Escribir(libro_, datos, error))
            throw EKwe(error);
        param_.Almacen->Grabar(datos, param_.Modo == EditMode::Anadir);
    } catch (const std::exception &) {
        Avisar(QString(),
               QStringLiteral("An error has occurred while writing the spreadsheet into the database.\r\r"
                              "If you do not want to lose its contents, please save it to a disk file."),
               2);
        return false;
    }
    Marcar_No_Modificado();
    return true;
}

// Asks first when content was replaced. A record stays modified afterwards if its content had been
// replaced, since the blank workbook now differs from the record. A disk workbook starts
// unmodified and without a file name.
void TFormEditarHojaCalc::Nuevo()
{
    if (contenidoReemplazado_
        && !Preguntar(QString(), kTextoModificado + QStringLiteral("Do you want to DISCARD the changes and edit a new spreadsheet?"),
                      true, 0, 2))
        return;
    const bool antes = contenidoReemplazado_;
    fichero_.clear();
    Libro_Nuevo();
    Sincronizar_Pestanas();
    modelo_->Poner_Hoja(0);
    Sincronizar_Vista();
    modificado_ = param_.Almacen && antes;
    contenidoReemplazado_ = false;
    Actualizar_Titulo();
    Refrescar_Seleccion();
}

void TFormEditarHojaCalc::Abrir()
{
    if (contenidoReemplazado_
        && !Preguntar(QString(), kTextoModificado + QStringLiteral("Do you want to DISCARD the changes and open a spreadsheet?"),
                      true, 0, 2))
        return;
    // Open asks about discarding before showing the file dialog, so cancelling the dialog keeps
    // the content.
    const QString fichero = Dialogo_Fichero(this, false, Carpeta_Inicial());
    if (fichero.isEmpty())
        return;
    Recordar_Carpeta(fichero);
    Abrir_Fichero(fichero);
}

// With no file name yet, Save behaves as Save As.
void TFormEditarHojaCalc::Grabar()
{
    if (fichero_.isEmpty())
        Grabar_Como();
    else
        Grabar_Fichero(fichero_);
}

// Returns false when the dialog is cancelled. "book" becomes "book.xls", while "book.txt" keeps
// its own suffix.
bool TFormEditarHojaCalc::Grabar_Como()
{
    QString fichero = Dialogo_Fichero(this, true, Carpeta_Inicial());
    if (fichero.isEmpty())
        return false;
    if (QFileInfo(fichero).suffix().isEmpty())
        fichero += QStringLiteral(".xls");
    Recordar_Carpeta(fichero);
    return Grabar_Fichero(fichero);
}

void TFormEditarHojaCalc::Grabar_Y_Cerrar()
{
    // A cell still being typed in is committed first.
    QWidget *editor = QApplication::focusWidget();
    if (editor && vista_->viewport()->isAncestorOf(editor)) {
        // commitData and closeEditor are protected slots of the view, so they are called by name.
        QMetaObject::invokeMethod(vista_, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(vista_, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // The workbook goes to the record, or to its file, with Save As when there is none. The window
    // closes only when that succeeds.
    bool ok = false;
    if (param_.Almacen)
        ok = Grabar_En_Registro();
    else
        ok = fichero_.isEmpty() ? Grabar_Como() : Grabar_Fichero(fichero_);
    if (!ok)
        return;
    // The flag is on only during close(), so closeEvent skips the discard question and counts the
    // close as accepted.
    cerrandoGrabado_ = true;
    close();
    cerrandoGrabado_ = false;
}

// --- Printing -------------------------------------------------------------

TInforme TFormEditarHojaCalc::Informe() const
{
    // A record gives "DB Spreadsheet [title]". A disk workbook gives "Disk Spreadsheet [file
    // name]", or the caller's title when no file is open. The header and footer texts come from
    // optional callbacks, and only the active sheet is reported with the page layout from
    // formato_.
    const QString base = param_.Almacen ? QStringLiteral("DB Spreadsheet") : QStringLiteral("Disk Spreadsheet");
    QString detalle = param_.Almacen ? param_.Titulo : QFileInfo(fichero_).fileName();
    if (detalle.isEmpty() && !param_.Almacen)
        detalle = param_.Titulo;
    TOpcionesInformeHoja opciones;
    opciones.Titulo = detalle.isEmpty() ? base : QStringLiteral("%1 [%2]").arg(base, detalle);
    opciones.Cabecera.Derecha = param_.Cabecera ? param_.Cabecera() : QString();
    opciones.Pie.Izquierda = param_.Pie ? param_.Pie() : QString();
    opciones.Pie.Derecha = QStringLiteral("[Pagina] / [Paginas]");
    opciones.Formato = formato_;
    return Informe_Hoja_Calculo(libro_, Hoja_Activa(), opciones);
}

void TFormEditarHojaCalc::Vista_Previa()
{
    TFormQRepPreview::ShowReportPreview(Informe(), true, true);
}

void TFormEditarHojaCalc::Imprimir()
{
    // The stored page layout is used before the dialog opens. Cancelling prints nothing, and a
    // print error is shown.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPageLayout(formato_);
    QPrintDialog dialogo(&impresora, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const TInforme informe = Informe();
    impresora.setFullPage(true);
    impresora.setDocName(informe.Titulo);
    QString error;
    if (!informe.Imprimir(impresora, &error))
        Avisar(QString(), error, 0);
}

// The layout is kept only when the dialog is accepted. Preview, print and PDF all use it.
void TFormEditarHojaCalc::Configurar_Pagina()
{
    QPrinter impresora;
    impresora.setPageLayout(formato_);
    QPageSetupDialog dialogo(&impresora, this);
    if (dialogo.exec() == QDialog::Accepted)
        formato_ = impresora.pageLayout();
}

void TFormEditarHojaCalc::Exportar_Pdf()
{
    const QString fichero = QFileDialog::getSaveFileName(this, QStringLiteral("Export to PDF"), Carpeta_Inicial(),
                                                         QStringLiteral("PDF (*.pdf)"));
    QString error;
    // An empty name from a cancelled dialog does nothing.
    if (!fichero.isEmpty() && !Informe().Grabar_Pdf(fichero, &error))
        Avisar(QString(), error, 0);
}

void TFormEditarHojaCalc::Poner_Area_Impresion()
{
    const TRango r = Seleccion();
    // A single-cell print area needs confirming. On Cancel nothing changes.
    if (r.Es_Celda()
        && !Preguntar(QString(),
                      QStringLiteral("You've selected a single cell for print area.\r\n\r\nIf this is correct, click "
                                     "Accept.\r\n\r\nIf you selected a single cell by mistake, click Cancel, select the "
                                     "cells you want to include, and then click \"Set Print Area\" again."),
                      false, 1, 3))
        return;
    libro_.Establecer_Area_Impresion(Hoja_Activa(), r);
    Avisar(QString(), QStringLiteral("Only the selected print area will be shown in the reports."), 1);
}

void TFormEditarHojaCalc::Quitar_Area_Impresion()
{
    libro_.Establecer_Area_Impresion(Hoja_Activa(), std::nullopt);
}

// --- Cells ----------------------------------------------------------------

void TFormEditarHojaCalc::Texto_Celda_Editado()
{
    const QModelIndex actual = vista_->currentIndex();
    // The text is written only when it differs from the cell's edit text. Leaving the box
    // unchanged writes nothing into the workbook.
    if (actual.isValid() && !modelo_->Solo_Lectura()
        && edTextoCelda_->text() != modelo_->data(actual, Qt::EditRole).toString())
        modelo_->setData(actual, edTextoCelda_->text(), Qt::EditRole);
}

// Copies each cell's edit text, with tabs between columns and a newline after each row. A 2 x 2
// block of a, b, c, d gives "a\tb\nc\td\n".
void TFormEditarHojaCalc::Copiar()
{
    const TRango r = Seleccion();
    QStringList filas;
    for (int f = r.fila1; f <= r.fila2; ++f) {
        QStringList celdas;
        for (int c = r.col1; c <= r.col2; ++c)
            celdas << modelo_->data(modelo_->index(f, c), Qt::EditRole).toString();
        filas << celdas.join(u'\t');
    }
    QApplication::clipboard()->setText(filas.join(u'\n') + u'\n');
}

void TFormEditarHojaCalc::Cortar()
{
    // In read-only mode Borrar_Contenido does nothing, so Cut only copies.
    Copiar();
    Borrar_Contenido();
}

void TFormEditarHojaCalc::Pegar()
{
    QString texto = QApplication::clipboard()->text();
    if (texto.isEmpty() || modelo_->Solo_Lectura())
        return;
    // CRLF becomes LF, and one trailing newline is dropped so it does not make an empty last row.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    // The clipboard is laid out from the selection's top-left cell, and whatever falls past the
    // last row or column is dropped. "1\t2\n3\t4\n" pasted at B2 fills B2:C3, all as one "Paste"
    // undo step.
    const TRango r = Seleccion();
    const QStringList filas = texto.split(u'\n');
    libro_.Iniciar_Accion(QStringLiteral("Paste"));
    for (int i = 0; i < filas.size() && r.fila1 + i < kMaxFilas; ++i) {
        const QStringList celdas = filas[i].split(u'\t');
        for (int j = 0; j < celdas.size() && r.col1 + j < kMaxColumnas; ++j) {
            // A formula that does not parse here is kept as its text.
            if (!libro_.Establecer_Entrada(Hoja_Activa(), r.fila1 + i, r.col1 + j, celdas[j]))
                libro_.Establecer_Valor(Hoja_Activa(), r.fila1 + i, r.col1 + j, TValorCelda::Texto(celdas[j]));
        }
    }
    libro_.Terminar_Accion();
}

void TFormEditarHojaCalc::Borrar_Contenido()
{
    if (!modelo_->Solo_Lectura())
        libro_.Borrar(Hoja_Activa(), Seleccion());
}

// Fill down copies each column's top cell into the rows below it. Fill right copies each row's
// left cell into the columns to its right. A1:A3 filled down copies A1 into A2 and A3, a one-row
// selection filled down changes nothing, and the fill is one undo step.
void TFormEditarHojaCalc::Rellenar(bool haciaAbajo)
{
    const TRango r = Seleccion();
    libro_.Iniciar_Accion(QStringLiteral("Fill"));
    for (int f = r.fila1; f <= r.fila2; ++f)
        for (int c = r.col1; c <= r.col2; ++c)
            if (haciaAbajo ? f > r.fila1 : c > r.col1)
                libro_.Copiar_Celda(Hoja_Activa(), haciaAbajo ? r.fila1 : f, haciaAbajo ? c : r.col1, f, c);
    libro_.Terminar_Accion();
}

// Matches the displayed values without regard to case. It scans cells in key order from just after
// the current cell to the end, then again from the first cell. The first match is selected, and
// when nothing matches a notice names the text.
void TFormEditarHojaCalc::Buscar()
{
    bool ok = false;
    const QString texto = QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find what:"),
                                                QLineEdit::Normal, QString(), &ok);
    if (!ok || texto.isEmpty())
        return;
    const auto &celdas = libro_.Hoja(Hoja_Activa()).celdas;
    const quint32 desde = Clave_Celda(vista_->currentIndex().row(), vista_->currentIndex().column());
    // From the cell after the current one to the end, then from the start.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (auto it = vuelta == 0 ? celdas.upperBound(desde) : celdas.cbegin(); it != celdas.cend(); ++it)
            if (it->valor.Mostrar().contains(texto, Qt::CaseInsensitive)) {
                const int f = Fila_Clave(it.key()), c = Columna_Clave(it.key());
                Seleccionar(TRango{f, c, f, c});
                return;
            }
    Avisar(QString(), QStringLiteral("\"%1\" was not found.").arg(texto), 1);
}

// Whole rows or columns are inserted or deleted as many times as the selection spans. Deleting
// rows 3 to 5 passes start 2 and count -3. Other choices shift only the selected cells, and
// unknown values do nothing.
void TFormEditarHojaCalc::Modificar_Celdas(bool insertar, int eleccion)
{
    const TRango r = Seleccion();
    const int hoja = Hoja_Activa();
    switch (eleccion) {
    case TFormEditarHojaCalcModif::FilaEntera:
        libro_.Cambiar_Lineas(hoja, true, r.fila1, (r.fila2 - r.fila1 + 1) * (insertar ? 1 : -1));
        break;
    case TFormEditarHojaCalcModif::ColumnaEntera:
        libro_.Cambiar_Lineas(hoja, false, r.col1, (r.col2 - r.col1 + 1) * (insertar ? 1 : -1));
        break;
    case TFormEditarHojaCalcModif::Vertical:
        libro_.Desplazar_Celdas(hoja, r, true, insertar);
        break;
    case TFormEditarHojaCalcModif::Horizontal:
        libro_.Desplazar_Celdas(hoja, r, false, insertar);
        break;
    default:
        break;
    }
}

// The formula goes in the cell below the selection's last row, in its last column, and covers the
// whole selection. B2:C5 with SUM writes into C6. Nothing happens when the selection reaches the
// last row.
void TFormEditarHojaCalc::Resumen(const QString &funcion)
{
    const TRango r = Seleccion();
    if (r.fila2 + 1 >= kMaxFilas)
        return;
    libro_.Establecer_Formula(Hoja_Activa(), r.fila2 + 1, r.col2, Formula_Resumen(funcion, r).mid(1));
    libro_.Recalcular();
    modelo_->Refrescar();
}

void TFormEditarHojaCalc::Ocultar(bool columnas, bool filas, bool ocultar)
{
    // Skipped while the controls mirror a cell. Each call is one undo step, and Hide or Show acts
    // on both the rows and the columns of the selection.
    if (refrescandoFormato_)
        return;
    const TRango r = Seleccion();
    libro_.Iniciar_Accion(ocultar ? QStringLiteral("Hide") : QStringLiteral("Show"));
    if (columnas)
        libro_.Ocultar_Columnas(Hoja_Activa(), r.col1, r.col2, ocultar);
    if (filas)
        libro_.Ocultar_Filas(Hoja_Activa(), r.fila1, r.fila2, ocultar);
    libro_.Terminar_Accion();
}

// Freezes the rows above and the columns left of the active cell, or unfreezes.
void TFormEditarHojaCalc::Inmovilizar()
{
    const THojaCalculo &h = libro_.Hoja(Hoja_Activa());
    const QModelIndex actual = vista_->currentIndex();
    // Any frozen rows or columns mean an unfreeze. Otherwise the rows above and the columns left
    // of the current cell are frozen, so C4 freezes 3 rows and 2 columns. At A1 nothing changes.
    if (h.filasFijas > 0 || h.columnasFijas > 0)
        libro_.Inmovilizar(Hoja_Activa(), 0, 0);
    else if (actual.isValid() && (actual.row() > 0 || actual.column() > 0))
        libro_.Inmovilizar(Hoja_Activa(), actual.row(), actual.column());
}

void TFormEditarHojaCalc::Ordenar(bool ascendente)
{
    if (!modelo_->Solo_Lectura())
        Ordenar_Rango(libro_, Hoja_Activa(), Seleccion(), ascendente);
}

void TFormEditarHojaCalc::Alinear(int alineacion, bool activa)
{
    // The int comes from the alignment buttons. Switching a button off means General.
    const auto a = activa ? TEstiloCelda::Alineacion(alineacion) : TEstiloCelda::Alineacion::General;
    Cambiar_Estilo([a](TEstiloCelda &e) { e.alineacion = a; });
}

void TFormEditarHojaCalc::Formato_Celdas()
{
    if (!Puede_Formatear())
        return;
    const QModelIndex actual = vista_->currentIndex();
    // The dialog gets the current style and, as a sample, the current cell's value, with -1
    // indexes clamped to 0. A returned change applies to the whole selection, and Cancel returns
    // none.
    const TValorCelda muestra = libro_.Valor(Hoja_Activa(), std::max(0, actual.row()), std::max(0, actual.column()));
    if (const auto cambio = TFormFormatoCeldas::Editar(modelo_->Estilo(actual), muestra, this))
        Cambiar_Estilo(cambio);
}

void TFormEditarHojaCalc::Color_Fuente()
{
    const TColor actual = modelo_->Estilo(vista_->currentIndex()).color;
    // Automatic colour opens the dialog on black. Cancelling gives an invalid colour, which
    // changes nothing.
    const QColor color = QColorDialog::getColor(actual == kColorAuto ? QColor(Qt::black) : QColor::fromRgb(actual), this);
    if (color.isValid())
        Cambiar_Estilo([c = color.rgb()](TEstiloCelda &e) { e.color = TColor(c); });
}

void TFormEditarHojaCalc::Aplicar_Borde(int preset)
{
    if (!modelo_->Solo_Lectura())
        Aplicar_Bordes_Predefinidos(libro_, Hoja_Activa(), Seleccion(), preset);
}

// The menu is built on each opening. Each preset is applied to a scratch 3 x 3 workbook, and its
// resulting borders are drawn on a 24 px icon as 6 px cells over a light grey grid. Thin lines are
// drawn 1 px wide, others 2 px, and each entry is labelled with its preset number.
void TFormEditarHojaCalc::Menu_Bordes()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MenuBordes"));
    for (int i = 0; i < kNumBordesPredefinidos; ++i) {
        // Each entry shows its preset drawn on a 3 x 3 sample.
        TLibroCalculo muestra;
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 3; ++c)
                muestra.Establecer_Valor(0, f, c, {});
        Aplicar_Bordes_Predefinidos(muestra, 0, TRango{0, 0, 2, 2}, i);
        QPixmap icono(24, 24);
        icono.fill(Qt::white);
        QPainter pintor(&icono);
        pintor.setPen(QColor(220, 220, 220));
        for (int k = 0; k <= 3; ++k) {
            pintor.drawLine(2 + k * 6, 2, 2 + k * 6, 20);
            pintor.drawLine(2, 2 + k * 6, 20, 2 + k * 6);
        }
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 3; ++c) {
                const TEstiloCelda &e = muestra.Estilo_Celda(0, f, c);
                const QRect r(2 + c * 6, 2 + f * 6, 6, 6);
                const auto linea = [&](TEstiloCelda::Borde b, QPoint p1, QPoint p2) {
                    if (e.bordes[b] == TEstiloCelda::Linea::Ninguna)
                        return;
                    pintor.setPen(QPen(Qt::black, e.bordes[b] == TEstiloCelda::Linea::Fina ? 1 : 2));
                    pintor.drawLine(p1, p2);
                };
                linea(TEstiloCelda::BordeIzquierdo, r.topLeft(), r.bottomLeft() + QPoint(0, 1));
                linea(TEstiloCelda::BordeDerecho, r.topRight() + QPoint(1, 0), r.bottomRight() + QPoint(1, 1));
                linea(TEstiloCelda::BordeSuperior, r.topLeft(), r.topRight() + QPoint(1, 0));
                linea(TEstiloCelda::BordeInferior, r.bottomLeft() + QPoint(0, 1), r.bottomRight() + QPoint(1, 1));
            }
        pintor.end();
        menu.addAction(QIcon(icono), QString::number(i), this, [this, i] { Aplicar_Borde(i); });
    }
    menu.exec(QCursor::pos());
}

// The menu is refilled on each opening with at most 25 entries. Choosing entry i steps i + 1
// times, so the third entry undoes three actions. Cancel has no handler and only closes the menu.
void TFormEditarHojaCalc::Llenar_Menu_Historial(QMenu *menu, bool deshacer)
{
    menu->clear();
    const QStringList lineas = deshacer ? libro_.Historial_Deshacer() : libro_.Historial_Rehacer();
    for (int i = 0; i < lineas.size() && i < 25; ++i)
        menu->addAction(lineas[i] + QString(16, u' '), this, [this, i, deshacer] {
            for (int k = 0; k <= i; ++k)
                deshacer ? libro_.Deshacer() : libro_.Rehacer();
        });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cancel"));
}

// --- Sheets ---------------------------------------------------------------

void TFormEditarHojaCalc::Insertar_Hoja()
{
    // The name counts the sheets, so with two sheets the new one is "Sheet 3". The new sheet
    // becomes the active one.
    const int nueva = libro_.Agregar_Hoja(QStringLiteral("Sheet %1").arg(libro_.Num_Hojas() + 1));
    Activar_Hoja(nueva);
}

void TFormEditarHojaCalc::Eliminar_Hoja()
{
    // The last remaining sheet is never deleted.
    if (libro_.Num_Hojas() > 1)
        libro_.Eliminar_Hoja(Hoja_Activa());
}

bool TFormEditarHojaCalc::Renombrar_Hoja_Activa(const QString &nombre)
{
    // The name is stored trimmed. A rejection shows the name as typed and returns false.
    if (libro_.Renombrar_Hoja(Hoja_Activa(), nombre.trimmed()))
        return true;
    Avisar(QString(), QStringLiteral("\"%1\" is not a valid sheet name or another sheet has it.").arg(nombre), 2);
    return false;
}

void TFormEditarHojaCalc::Renombrar_Hoja()
{
    // Ignored in read-only mode. The prompt starts with the current name, and Cancel changes
    // nothing.
    if (modelo_->Solo_Lectura())
        return;
    bool ok = false;
    const QString nombre = QInputDialog::getText(this, QStringLiteral("Rename sheet"), QStringLiteral("Sheet name:"),
                                                 QLineEdit::Normal, libro_.Hoja(Hoja_Activa()).nombre, &ok);
    if (ok)
        Renombrar_Hoja_Activa(nombre);
}
