/*
 * Builds the photos module window: a wrapping icon-mode QListView over a ModeloDataset bound to
 * the module query, with TDelegadoMiniatura painting each card. Card size is derived from the
 * viewport size and the chosen column and row counts, and Ajustar_Tarjetas recomputes it on every
 * viewport resize and every layout change. Opening happens in two steps: Al_Mostrar fills the
 * filter lists, restores saved parameters, opens the query, binds the model and posts
 * cmdInicioDiferido, whose handler sizes the cards again and moves to the last row. The image
 * actions act on the query and run only while it is open and not empty.
 */
#include "modules/FormFotos.h"

#include "core/FicheroOpciones.h"
#include "core/ParamVentanaModulo.h"
#include "data/ModuloDatos.h"
#include "data/ReglasFotos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "modules/BarrasModulo.h"
#include "modules/DelegadoMiniatura.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "widgets/Comandos.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QToolBar>
#include <QToolTip>

using namespace BarrasModulo;

namespace {

// The space between cards.
constexpr int kSangria = 7;
// Info panel height used when no saved parameters can be restored.
constexpr int kAltoPanelDefecto = 90;

// The options' register section, which holds the saved window parameters and the hint and
// info-panel settings read here.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

// Case-insensitive search for a field's column by name; -1 when the dataset has no such field, so
// callers can fall back to an empty value.
int Indice_Campo(const Dataset &ds, const char *nombre)
{
    const auto &campos = ds.Campos();
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i]->Nombre().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

// A function-local static, so one viewer slot is shared by every photos window; it stays empty
// until assigned, and every caller tests it before calling.
std::function<void(Dataset &)> &TFormFotos::Ver_Imagenes()
{
    static std::function<void(Dataset &)> ver;
    return ver;
}

// qry_ is the module's QryFotos, or null without a data module; Al_Mostrar then returns early and
// no model is ever bound.
TFormFotos::TFormFotos(QWidget *owner, TFormModuloDatos *datos)
    : TFormModuloFiltros(owner, datos, TFuncion::Fotos, datos ? datos->QryFotos : nullptr), vista_(new QListView(this)),
      columnas_(TReglasFotos::kColumnasDefecto), filas_(TReglasFotos::kFilasDefecto)
{
    orden_ = TReglasFotos::kOrden;
    setObjectName(QStringLiteral("FormFotos"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("AccFotos")));
    Poner_Contexto_Ayuda(34010);
    vista_->setObjectName(QStringLiteral("gvCards"));
    vista_->setViewMode(QListView::IconMode);
    vista_->setFlow(QListView::LeftToRight);
    vista_->setWrapping(true);
    vista_->setResizeMode(QListView::Adjust);
    vista_->setMovement(QListView::Static);
    vista_->setUniformItemSizes(true);
    // Half the card gap goes to list spacing; Ajustar_Tarjetas adds the full gap to the grid cell.
    vista_->setSpacing(kSangria / 2);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    delegado_ = new TDelegadoMiniatura(vista_);
    vista_->setItemDelegate(delegado_);
    // Viewport resizes and tooltip requests are handled in eventFilter.
    vista_->viewport()->installEventFilter(this);
    splitter_->insertWidget(0, vista_);
    splitter_->setStretchFactor(0, 1);
    // A double-click triggers the first image action, the viewer, which re-checks the query before
    // running.
    connect(vista_, &QListView::doubleClicked, this, [this] {
        if (!accionesImagen_.isEmpty())
            accionesImagen_.first()->trigger();
    });
    Crear_Barras();
    QToolBar *filtros = Crear_Barra_Filtros();
    luMiembro_ = Crear_Filtro_Lista(filtros, "luMiembro", "LblMiembro", QStringLiteral("Miembro "), "BtnSupFiltroMiembro");
    luGrupo_ = Crear_Filtro_Lista(filtros, "luGrupo", "LblGrupo", QStringLiteral(" Evento "), "BtnSupFiltroGrupo");
    cbFiltroAnio_ = Crear_Filtro_Anio(filtros);
    Crear_Filtro_Texto(filtros, QString());
}

TFormFotos::~TFormFotos() = default;

void TFormFotos::Crear_Barras()
{
    Crear_Barra_Titulo(this);
    QToolBar *edicion = Crear_Barra_Edicion(this);
    Crear_Accion_Sup_Filtros(edicion);
    Crear_Menu_Info(this, edicion, panel_, [this] { vista_->setFocus(); });
    // Adds a label and a combo holding one item per integer from desde to hasta inclusive, with
    // the integer as item data so Poner_Disposicion can select it with findData.
    const auto lista = [this, edicion](QComboBox *&combo, const char *nombre, const char *etiqueta, const QString &titulo,
                                       int desde, int hasta) {
        auto *l = new QLabel(titulo, edicion);
        l->setObjectName(QLatin1String(etiqueta));
        edicion->addWidget(l);
        combo = Combo(nombre, edicion, 50);
        for (int n = desde; n <= hasta; ++n)
            combo->addItem(QString::number(n), n);
        edicion->addWidget(combo);
        // A choice applies once the window is fully shown.
        connect(combo, &QComboBox::activated, this, [this] {
            // Both combos are read, so changing one keeps the other's count; nothing is applied
            // until Mostrada() is true.
            if (Mostrada())
                Poner_Disposicion(cbColumnas_->currentData().toInt(), cbFilas_->currentData().toInt());
        });
    };
    lista(cbFilas_, "cbFilas", "LblFilas", QStringLiteral(" Filas "), TReglasFotos::kMinFilas, TReglasFotos::kMaxFilas);
    lista(cbColumnas_, "cbColumnas", "LblColumnas", QStringLiteral(" Columnas "), TReglasFotos::kMinColumnas,
          TReglasFotos::kMaxColumnas);
    edicion->addSeparator();
    Crear_Acciones_Imagenes(edicion);
}

void TFormFotos::Crear_Acciones_Imagenes(QToolBar *barra)
{
    // The first entry must stay the viewer: the double-click handler and Tras_Cambio_Datos both
    // treat accionesImagen_.first() as it.
    const struct {
        const char *nombre, *titulo, *icono;
        std::function<void()> efecto;
    } acciones[] = {
        {"AccVerFotos", "Ver imágenes", "view-preview",
         [this] {
             if (Ver_Imagenes())
                 Ver_Imagenes()(*qry_);
         }},
        {"AccPrimeraFoto", "Primera imagen", "go-first", [this] { Ir_A(0); }},
        {"AccPagFotoAnt", "Página anterior", "go-previous", [this] { Pagina(-1); }},
        {"AccPagFotoSig", "Página siguiente", "go-next", [this] { Pagina(1); }},
        {"AccUltimaFoto", "Última imagen", "go-last", [this] {
             // The view follows the query's new row through Mostrar_Fila_Actual.
             qry_->Ultimo();
             Mostrar_Fila_Actual();
         }},
    };
    for (const auto &a : acciones) {
        auto *accion = new QAction(QIcon::fromTheme(QLatin1String(a.icono)), QString::fromUtf8(a.titulo), this);
        accion->setObjectName(QLatin1String(a.nombre));
        // Stays disabled until Tras_Cambio_Datos finds an open, non-empty query.
        accion->setEnabled(false);
        // The effect runs only on an open, non-empty query, whatever the action's enabled state.
        connect(accion, &QAction::triggered, this, [this, efecto = a.efecto] {
            if (Dataset_Abierto() && !qry_->Vacio())
                efecto();
        });
        barra->addAction(accion);
        accionesImagen_ << accion;
        // The shared actions are inserted once, right after the viewer, so they sit between it and
        // the navigation actions.
        if (accionesImagen_.size() == 1)
            Agregar_Acciones_Compartidas(barra, {{"AccInformes", "AccBuscar", "AccRepBuscar", "AccLocalizar"}});
    }
}

TFiltrosModulo TFormFotos::Filtros() const
{
    // Member key, group key, year and free text; both Filtro_Modulo and Sql_Query are built from
    // this one value.
    return {Clave_Combo(luMiembro_), Clave_Combo(luGrupo_), Anio_Combo(cbFiltroAnio_), edFiltroCampo_->text()};
}

QString TFormFotos::Filtro_Modulo() const
{
    return TConsultaBdPpal::Filtro_Modulo(Filtros());
}

QString TFormFotos::Sql_Query() const
{
    return TReglasFotos::Sql(Filtros(), orden_);
}

TBytes<TParamVentanaModulo::Tamano> &TFormFotos::Region_Parametros() const
{
    return Opc().ParamFotos;
}

QSize TFormFotos::Tamano_Tarjeta() const
{
    // Width comes from Ancho_Tarjeta with the column count and gap; the height comes from
    // Alto_Imagen once shown, otherwise a third of the viewport minus 5, e.g. 600 px high gives
    // 195.
    const QSize cliente = vista_->viewport()->size();
    return {TReglasFotos::Ancho_Tarjeta(cliente.width(), columnas_, kSangria),
            Mostrada() ? TReglasFotos::Alto_Imagen(cliente.height(), filas_) : cliente.height() / 3 - 5};
}

void TFormFotos::Poner_Disposicion(int columnas, int filas)
{
    // The counts pass through TReglasFotos::Columnas and Filas before being kept, and the combos
    // are set from the kept values; findData gives -1, so no item is selected, for a value not in
    // the lists.
    columnas_ = TReglasFotos::Columnas(columnas);
    filas_ = TReglasFotos::Filas(filas);
    cbColumnas_->setCurrentIndex(cbColumnas_->findData(columnas_));
    cbFilas_->setCurrentIndex(cbFilas_->findData(filas_));
    Ajustar_Tarjetas();
}

void TFormFotos::Ajustar_Tarjetas()
{
    // Never smaller than 8×8; the grid cell adds the gap, so a 120×90 card gets a 127×97 cell.
    const QSize tarjeta = Tamano_Tarjeta().expandedTo(QSize(8, 8));
    delegado_->Poner_Tamano(tarjeta);
    vista_->setGridSize(tarjeta + QSize(kSangria, kSangria));
    // Forces the relayout now, so the new grid size shows at once.
    vista_->doItemsLayout();
}

bool TFormFotos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == vista_->viewport()) {
        // Every viewport resize resizes the cards, so the column and row counts stay the same as
        // the window grows or shrinks.
        if (evento->type() == QEvent::Resize)
            Ajustar_Tarjetas();
        else if (evento->type() == QEvent::ToolTip) {
            auto *ayuda = static_cast<QHelpEvent *>(evento);
            const QModelIndex i = vista_->indexAt(ayuda->pos());
            // No hint when the pointer is off a card or VerHintsModuloFotos is off; an empty hint
            // hides any tooltip already shown.
            const QString hint = i.isValid() && Opc().VerHintsModuloFotos ? Hint_Tarjeta(i.row()) : QString();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(ayuda->globalPos(), hint, vista_);
            // Tooltip events are consumed here whether or not a hint was shown, so the base filter
            // never gets them.
            return true;
        }
    }
    return TFormModuloFiltros::eventFilter(objeto, evento);
}

QString TFormFotos::Hint_Tarjeta(int fila)
{
    try {
        // Reads row fila directly with Valor_Fila, not the current row, so hovering does not move
        // the query; a missing field yields a null value and an empty string.
        const auto valor = [this, fila](const char *campo) {
            const int c = Indice_Campo(*qry_, campo);
            return c < 0 ? QVariant() : qry_->Valor_Fila(fila, c);
        };
        const QVariant fecha = valor("Fecha");
        return TReglasFotos::Hint(valor("sMiembro").toString(),
                                  fecha.isNull() ? QString() : QLocale().toString(fecha.toDate(), QLocale::ShortFormat),
                                  valor("sNombre").toString(), valor("mNotas").toString());
    } catch (const std::exception &) {
        return {}; // no hint rather than a message on hover
    }
}

void TFormFotos::Ir_A(int fila)
{
    // Ignored until Al_Mostrar has bound the model, and for negative rows.
    if (!modelo_ || fila < 0)
        return;
    qry_->Mover_A(fila);
    Mostrar_Fila_Actual();
}

// A page is the rows of cards on screen.
void TFormFotos::Pagina(int sentido)
{
    // A page is columnas_ × filas_ cards: with 4 × 3, forward from view row 5 aims at row 17.
    const int fila = qry_->Fila_Vista() + sentido * columnas_ * filas_;
    // Clamped to the rows the model has loaded, and to 0 when it has none.
    Ir_A(qBound(0, fila, qMax(0, modelo_->rowCount() - 1)));
    // Paging forward past the loaded rows, while more can be fetched, tries the unclamped row
    // again.
    if (sentido > 0 && fila >= modelo_->rowCount() && modelo_->canFetchMore({}))
        Ir_A(fila);
}

void TFormFotos::Al_Mostrar()
{
    // Set-up runs once: after the model exists, or without a query, later shows do nothing.
    if (modelo_ || !qry_)
        return;
    try {
        Llenar_Combo(luMiembro_, datos_->SesionBds(), QStringLiteral("select Id, sNombre from BdMiembros order by sNombre"));
        Llenar_Combo(luGrupo_, datos_->SesionBds(),
                     QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = %1 order by sNombre").arg(int(TFuncion::Grupos)));
    } catch (const std::exception &) {
        // The lists stay empty; opening the query reports the data error.
    }
    // Restored before the query opens, so the card layout is set before the first cards appear.
    Restaurar_Parametros();
    if (!Abrir_Query())
        return;
    panel_->cambiarPagina = Opc().CambiarVentanaInfo;
    // Each scroll of the query refreshes the info panel.
    qry_->AfterScroll = [this](Dataset &) { panel_->Refrescar(); };
    auto *modelo = new ModeloDataset(qry_, this);
    Conectar_Vista(vista_, modelo);
    // The list shows the Imagen field's column, or column 0 when the field is missing.
    vista_->setModelColumn(qMax(0, modelo->Columna_Campo(QStringLiteral("Imagen"))));
    Tras_Cambio_Datos();
    // Posted rather than called, so the sizing and the move to the last row happen after the show
    // has completed.
    Publicar_Comando(this, cmdInicioDiferido);
}

void TFormFotos::Tras_Cambio_Datos()
{
    TFormModuloFiltros::Tras_Cambio_Datos();
    const bool hay = Dataset_Abierto() && !qry_->Vacio();
    for (QAction *a : std::as_const(accionesImagen_))
        a->setEnabled(hay && (a != accionesImagen_.first() || bool(Ver_Imagenes())));
}

void TFormFotos::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    if (comando == cmdInicioDiferido && qry_) {
        // Sizes are final now; the newest picture is current.
        Ajustar_Tarjetas();
        if (Dataset_Abierto() && !qry_->Vacio()) {
            qry_->Ultimo();
            Mostrar_Fila_Actual();
        }
        return;
    }
    TFormModuloFiltros::Atender_Comando(comando, p1, p2);
}

void TFormFotos::Restaurar_Parametros()
{
    const auto p = TParamVentanaModulo::De(Region_Parametros());
    // Without saved parameters: info page, default panel height and default layout.
    if (!Restaurar_Guardados(p)) {
        panel_->Elegir_Pagina(TPanelInfoBdPpal::tsInfo);
        panel_->Poner_Alto(kAltoPanelDefecto);
        Poner_Disposicion(TReglasFotos::kColumnasDefecto, TReglasFotos::kFilasDefecto);
        return;
    }
    // The saved counts still go through the range handling of Poner_Disposicion.
    Poner_Disposicion(qint32(p.columnas), qint32(p.filas));
}

void TFormFotos::Guardar_Parametros(TParamVentanaModulo &p) const
{
    // Base parameters first, then this window's column and row counts.
    TFormModuloFiltros::Guardar_Parametros(p);
    p.columnas = columnas_;
    p.filas = filas_;
}
