/*
 * Module windows: each one shows one function's dataset in a grid and keeps the main window's
 * shared actions in step with its rows and the user's rights. The program plugs in its services
 * through static function slots (rights, search, locate, datasets, change polling, images,
 * contacts); each slot is tested before use, so an unset one turns its feature off. A file-level
 * pointer marks the active module: the first show of each opening binds the "Ds" models to the
 * dataset and takes activity, remembering the previous module, and close or destruction hands it
 * back. Queued commands reach Atender_Comando, which moves the dataset to the grid's row, calls
 * the service, moves the grid back to the dataset's row and refreshes actions.
 */
#include "widgets/tFormMdi.h"

#include "core/EstadoPrograma.h"
#include "core/Fechas.h"
#include "core/ReporteErrores.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "widgets/Comandos.h"
#include "widgets/Idioma.h"
#include "widgets/SuspensionDataset.h"
#include "widgets/UtilControles.h"
#include "widgets/VariablesForma.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

// One active module for the whole program; being a QPointer, it reads null once that window is
// destroyed.
QPointer<tFormMdi> &Modulo_Activo()
{
    static QPointer<tFormMdi> activo;
    return activo;
}

// Without a notifier set, warnings are dropped silently.
void Avisar(int tipo, const QString &texto)
{
    if (const auto &avisar = TVariablesForma::Global().Avisar)
        avisar(tipo, texto);
}

const QString kSinRegistros = QStringLiteral("The database has not available records");

}  // namespace

// With an owner, the main window is turned into a plain widget so it can sit in its page.
tFormMdi::tFormMdi(QWidget *owner, TFuncion funcion, int icono, bool mantenerParametros)
    : tFormBase(owner), funcion_(funcion), icono_(icono), mantenerParametros_(mantenerParametros)
{
    // A module window lives inside its page of the main window.
    if (owner)
        setWindowFlags(Qt::Widget);
    setWindowTitle(NombreFuncionPlural(int(funcion)));
    // The dataset comes from the Dataset_De_Funcion slot, and stays null when that slot is unset.
    if (Dataset_De_Funcion())
        dataset_ = Dataset_De_Funcion()(funcion);
    // parametros_ is built from the dataset when parameters are to be kept, and its Restaurar runs
    // in the destructor.
    if (mantenerParametros_ && dataset_)
        parametros_.emplace(*dataset_);
    timerRed_ = new QTimer(this);
    timerRed_->setObjectName(QStringLiteral("TimerRefrescoRed"));
    // After each poll the interval is read again, so a new Segundos_Refresco value takes effect
    // from the next tick.
    connect(timerRed_, &QTimer::timeout, this, [this] {
        Sondear_Cambios();
        if (Segundos_Refresco())
            timerRed_->setInterval(1000 * Segundos_Refresco()());
    });
}

tFormMdi::~tFormMdi()
{
    if (parametros_) {
        try {
            parametros_->Restaurar();
        } catch (const std::exception &e) {
            // A destructor must not throw: the dataset keeps the window's parameters.
            Registrar_Error(QString::fromUtf8(e.what()));
        }
    }
    // Activity goes back to the module that was active before this one's first show.
    if (Modulo_Activo() == this)
        Modulo_Activo() = anterior_;
}

tFormMdi *tFormMdi::Activo()
{
    return Modulo_Activo();
}

void tFormMdi::Poner_Activo(tFormMdi *modulo)
{
    Modulo_Activo() = modulo;
    // When Tomar_Marca_Refresco returns true for the module's function, the newly active module
    // refreshes in place.
    if (modulo && Tomar_Marca_Refresco() && Tomar_Marca_Refresco()(modulo->Funcion()))
        modulo->Refrescar_Manteniendo_Posicion();
}

// The main window's actions shared by every module, keyed by object name; Poner_Accion enables
// them only for the active module.
QHash<QString, QAction *> &tFormMdi::Acciones_Compartidas()
{
    static QHash<QString, QAction *> acciones;
    return acciones;
}

// This and the slots below are function-local statics, built on first use and empty until the
// program assigns them. Callers test them first, and an empty slot switches its feature off; for
// example, Atiende refuses cmdBuscar while Buscar_Texto is empty.
std::function<TDerechos(const tFormMdi &)> &tFormMdi::Derechos_Usuario()
{
    static std::function<TDerechos(const tFormMdi &)> derechos;
    return derechos;
}

std::function<bool()> &tFormMdi::Hay_Texto_Busqueda()
{
    static std::function<bool()> hay;
    return hay;
}

std::function<void(Dataset &, bool, const QString &)> &tFormMdi::Buscar_Texto()
{
    static std::function<void(Dataset &, bool, const QString &)> buscar;
    return buscar;
}

std::function<qint64(const TPeticionLocalizar &)> &tFormMdi::Localizar_Registro()
{
    static std::function<qint64(const TPeticionLocalizar &)> localizar;
    return localizar;
}

std::function<Dataset *(TFuncion)> &tFormMdi::Dataset_De_Funcion()
{
    static std::function<Dataset *(TFuncion)> dataset;
    return dataset;
}

std::function<void(QMenu *)> &tFormMdi::Rellenar_Menu_Barras()
{
    static std::function<void(QMenu *)> rellenar;
    return rellenar;
}

QAbstractItemView *tFormMdi::Grid() const
{
    // The first view found under these names, searched through all descendants in this order, is
    // the module's grid.
    for (const char *nombre : {"cxGrid", "cxGridTableView", "cxTreeList", "cxVerticalGrid"}) {
        if (auto *g = findChild<QAbstractItemView *>(QLatin1String(nombre)))
            return g;
    }
    return nullptr;
}

bool tFormMdi::Dataset_Abierto() const
{
    return Grid() && Grid()->model();
}

int tFormMdi::Registros_Dataset() const
{
    // The count is the model's rowCount, which for a model that fetches lazily means the rows
    // fetched so far.
    return Dataset_Abierto() ? Grid()->model()->rowCount() : 0;
}

void tFormMdi::Mostrar_Num_Registros(int n)
{
    if (auto *panel = findChild<QLabel *>(QStringLiteral("PanelNumReg")))
        panel->setText(QString::number(n));
    // The count shown is also the count used for the actions.
    Actualizar_Acciones(n);
}

void tFormMdi::Acciones_Sin_Modulo()
{
    // Only actions carrying the command property are switched off, because with no module nobody
    // can serve them.
    for (QAction *a : std::as_const(Acciones_Compartidas())) {
        if (a->property(kPropComando).isValid())
            a->setEnabled(false);
    }
}

std::function<bool(TFuncion)> &tFormMdi::Cambio_Red()
{
    static std::function<bool(TFuncion)> cambio;
    return cambio;
}

std::function<int()> &tFormMdi::Segundos_Refresco()
{
    static std::function<int()> segundos;
    return segundos;
}

std::function<bool(TFuncion)> &tFormMdi::Tomar_Marca_Refresco()
{
    static std::function<bool(TFuncion)> tomar;
    return tomar;
}

void tFormMdi::Sondear_Cambios()
{
    // Polling is skipped unless the program is connected and a poll slot is set, and the module's
    // window is visible and active with no modal dialog or override cursor up.
    if (!Estado_Programa().Conectado() || !Cambio_Red() || !isVisible() || window() != QApplication::activeWindow()
        || QApplication::activeModalWidget() || QApplication::overrideCursor())
        return;
    try {
        if (Cambio_Red()(funcion_))
            Refrescar_Manteniendo_Posicion();
    } catch (const std::exception &e) {
        // A lost server goes to the main window's lost-server procedure.
        Reportar_Excepcion(e);
    }
}

std::function<bool(const tFormMdi &, int)> &tFormMdi::Borrar_Disponibles()
{
    static std::function<bool(const tFormMdi &, int)> borrar;
    return borrar;
}

std::function<bool(qint64, int)> &tFormMdi::Abrir_Contacto()
{
    static std::function<bool(qint64, int)> abrir;
    return abrir;
}

std::function<void(QWidget *)> &tFormMdi::Preparar_Vista_Rtf()
{
    static std::function<void(QWidget *)> preparar;
    return preparar;
}

std::function<void(const TImagenModulo &, int)> &tFormMdi::Servicio_Imagen()
{
    static std::function<void(const TImagenModulo &, int)> servicio;
    return servicio;
}

bool tFormMdi::Atiende(int comando, qint64) const
{
    // p1 is not looked at; every service command needs its slot, and cmdContacto also needs a
    // pContacto field in the dataset.
    const bool buscar = (comando == cmdBuscar && Buscar_Texto()) || (comando == cmdLocalizar && Localizar_Registro());
    const bool contacto = comando == cmdContacto && Abrir_Contacto() && Dataset_Modulo()
                          && Dataset_Modulo()->Buscar_Campo(QStringLiteral("pContacto"));
    const bool imagen = comando == cmdImagen && Servicio_Imagen() && Imagen_Modulo().datos;
    // cmdNavegar is always served, since it only moves the grid.
    return comando == cmdNavegar || (comando == cmdBorrarDisponibles && Borrar_Disponibles())
           || (buscar && Dataset_Modulo()) || contacto || imagen;
}

void tFormMdi::Poner_Accion(const QString &nombre, bool habilitada)
{
    QAction *compartida = Acciones_Compartidas().value(nombre);
    // A shared action bound to a command also needs this module to serve that command with the
    // action's p1.
    if (compartida && compartida->property(kPropComando).isValid())
        habilitada = habilitada
                     && Atiende(compartida->property(kPropComando).toInt(), compartida->property(kPropP1).toLongLong());
    // The module's own action of the same name gets the same value, so it too goes off when the
    // shared command is not served.
    if (auto *propia = findChild<QAction *>(nombre))
        propia->setEnabled(habilitada);
    // A module in the background must not decide the shared actions.
    if (compartida && (Activo() == this || !Activo()))
        compartida->setEnabled(habilitada);
}

void tFormMdi::Actualizar_Acciones(int n)
{
    // n of -1 means the count is read from the grid; any other n is taken as given, such as 0
    // after deleting every record.
    const bool hay = n == -1 ? Dataset_Abierto() && Registros_Dataset() > 0 : Dataset_Abierto() && n > 0;
    // With no rights slot, every right is granted. Example: 5 rows and only the print right leave
    // AccVer, AccInformes and navigation on, while AccCrear, AccEditar and AccEliminar go off.
    const TDerechos d = Derechos_Usuario() ? Derechos_Usuario()(*this) : TDerechos::Todos();
    const bool crear = d.Tiene(TDerecho::fCrear);
    const bool eliminar = d.Tiene(TDerecho::fEliminar);
    Poner_Accion(QStringLiteral("AccVer"), hay);
    Poner_Accion(QStringLiteral("AccCrear"), crear);
    Poner_Accion(QStringLiteral("AccCopiar"), hay && crear);
    Poner_Accion(QStringLiteral("AccEliminar"), hay && eliminar);
    Poner_Accion(QStringLiteral("AccBorrarDisponibles"), hay && eliminar);
    Poner_Accion(QStringLiteral("AccEditar"), hay && d.Tiene(TDerecho::fModificar));
    Poner_Accion(QStringLiteral("AccInformes"), hay && d.Tiene(TDerecho::fImprimir));
    for (const char *nombre : {"AccLocalizar", "AccBuscar", "AccPrimerReg", "AccPagAnt", "AccPagSig", "AccUltimoReg"})
        Poner_Accion(QLatin1String(nombre), hay);
    Poner_Accion(QStringLiteral("AccVerContactoAsociado"), hay);
    // Repeating a search needs the slot to be set and to report a stored search text.
    Poner_Accion(QStringLiteral("AccRepBuscar"), hay && Hay_Texto_Busqueda() && Hay_Texto_Busqueda()());
    // The record's workbook; whether it has one is the module's to answer.
    const bool modificar = d.Tiene(TDerecho::fModificar);
    for (const char *nombre : {"AccVerHojaCalc", "AccEditarHojaCalc", "AccEliminarHojaCalc"})
        Poner_Accion(QLatin1String(nombre), hay && modificar);
    Poner_Accion(QStringLiteral("AccImprimirHojaCalc"), hay && d.Tiene(TDerecho::fImprimir));
    // Viewing a document needs the modify right too.
    const bool documento = hay && d.Tiene(TDerecho::fModificar) && Hay_Documento();
    Poner_Accion(QStringLiteral("AccVerDocRtf"), documento);
    Poner_Accion(QStringLiteral("AccEditarDocRtf"), hay && d.Tiene(TDerecho::fModificar));
    Poner_Accion(QStringLiteral("AccEliminarDocRtf"), documento);
    Poner_Accion(QStringLiteral("AccImprimirDocRtf"), hay && d.Tiene(TDerecho::fImprimir) && Hay_Documento());
    Poner_Acciones_Imagen(hay, d);
}

// Rights and records; whether the record holds a picture is checked when they run.
void tFormMdi::Poner_Acciones_Imagen(bool hay, const TDerechos &d)
{
    // Unlike AccVerImagen, which only needs records, changing a picture also needs the modify
    // right.
    const bool modificar = hay && d.Tiene(TDerecho::fModificar);
    const std::pair<const char *, bool> acciones[] = {
        {"AccVerImagen", hay},           {"AccNuevaImagen", modificar}, {"AccPegarImagen", modificar},
        {"AccEliminarImagen", modificar}, {"AccSalvarImagen", hay},      {"AccImprimirImagen", hay && d.Tiene(TDerecho::fImprimir)},
    };
    for (const auto &[nombre, habilitada] : acciones)
        Poner_Accion(QLatin1String(nombre), habilitada);
}

void tFormMdi::Imagen(int operacion)
{
    const TImagenModulo imagen = Imagen_Modulo();
    // The service runs only on an open dataset and when Atiende accepts cmdImagen, which means the
    // slot and the module's image dataset are set.
    if (!imagen.datos || !imagen.datos->Activo() || !Atiende(cmdImagen, operacion))
        return;
    // The dataset is moved to the row the user sees before the service reads it.
    Tomar_Fila_Grid(*imagen.datos);
    Servicio_Imagen()(imagen, operacion);
    // The viewer may have moved the dataset.
    Mostrar_Fila_Dataset(*imagen.datos);
    Actualizar_Acciones(-1);
}

bool tFormMdi::Hay_Documento() const
{
    const Dataset *ds = Dataset_Modulo();
    // A closed or empty dataset, or one without mDocRtf, has no document; a null or empty text
    // counts as none.
    const Campo *doc = ds && ds->Activo() && !ds->Vacio() ? ds->Buscar_Campo(QStringLiteral("mDocRtf")) : nullptr;
    return doc && !doc->Es_Nulo() && !doc->Texto().isEmpty();
}

bool tFormMdi::Permitir_Cancelar_Filtros(bool todos, int registrosFisicos)
{
    int habilitados = 0;
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        // Filter-cancel buttons are matched by name prefix regardless of case, and only enabled
        // ones count.
        if (b->objectName().toUpper().startsWith(QLatin1String("BTNSUPFILTRO")) && b->isEnabled())
            ++habilitados;
    }
    if (!(todos || habilitados == 2) || registrosFisicos < 2000)
        return true;
    const auto &preguntar = TVariablesForma::Global().Preguntar_No;
    // With no question slot the cancel is allowed; otherwise the result is what Preguntar_No
    // returns.
    return !preguntar
           || preguntar(QStringLiteral("The database contains %1 records.\r\rIf all the global filters are "
                                       "cancelled, the performance of the program will be affected.\r\rDo you "
                                       "want to cancel all the global filters now?")
                            .arg(registrosFisicos));
}

// paso 0 goes to the first row, 1 a page up, 2 a page down, and any other value to the last row.
// The current column is kept, or column 0 when there is none.
void tFormMdi::Navegar(int paso)
{
    QAbstractItemView *grid = Grid();
    QAbstractItemModel *modelo = grid ? grid->model() : nullptr;
    if (!modelo || modelo->rowCount() == 0)
        return;
    const int actual = qMax(0, grid->currentIndex().row());
    const int alto = grid->sizeHintForRow(0) > 0 ? grid->sizeHintForRow(0) : 20;
    // Example: a 400-pixel viewport with 20-pixel rows gives a page of 20, so from row 5, page up
    // goes to 0 and page down to 25.
    const int pagina = qMax(1, grid->viewport()->height() / alto);
    int fila = 0;
    switch (paso) {
    case 0: fila = 0; break;
    case 1: fila = qMax(0, actual - pagina); break;
    case 2: fila = actual + pagina; break;
    default:
        // The last row is known only after everything has been fetched.
        while (modelo->canFetchMore({}))
            modelo->fetchMore({});
        fila = modelo->rowCount() - 1;
    }
    // Fetching stops as soon as the target row exists; the row is then clamped to the last one, so
    // 25 becomes 19 in a model that ends at 20 rows.
    while (fila >= modelo->rowCount() && modelo->canFetchMore({}))
        modelo->fetchMore({});
    fila = qMin(fila, modelo->rowCount() - 1);
    const QModelIndex indice = modelo->index(fila, qMax(0, grid->currentIndex().column()));
    grid->setCurrentIndex(indice);
    grid->scrollTo(indice);
}

void tFormMdi::Tomar_Fila_Grid(Dataset &dataset)
{
    QAbstractItemView *grid = Grid();
    // The dataset is moved only when the grid has a current row that differs from it, which avoids
    // a needless scroll.
    if (grid && grid->currentIndex().isValid() && grid->currentIndex().row() != dataset.Fila())
        dataset.Mover_A(grid->currentIndex().row());
}

void tFormMdi::Mostrar_Fila_Dataset(const Dataset &dataset)
{
    QAbstractItemView *grid = Grid();
    QAbstractItemModel *modelo = grid ? grid->model() : nullptr;
    const int fila = dataset.Fila();
    // A negative row means the dataset has no current record, so the grid stays where it is.
    if (!modelo || fila < 0)
        return;
    while (fila >= modelo->rowCount() && modelo->canFetchMore({}))
        modelo->fetchMore({});
    // A row past everything the model can fetch leaves the grid untouched.
    if (fila >= modelo->rowCount())
        return;
    const QModelIndex indice = modelo->index(fila, qMax(0, grid->currentIndex().column()));
    grid->setCurrentIndex(indice);
    grid->scrollTo(indice);
}

void tFormMdi::Buscar(Dataset &dataset, bool repetir)
{
    Tomar_Fila_Grid(dataset);
    // Reached through Atender_Comando only after Atiende has checked the slot; repetir repeats the
    // last search.
    Buscar_Texto()(dataset, repetir, NombreFuncionPlural(int(funcion_)));
    Mostrar_Fila_Dataset(dataset);
    Actualizar_Acciones(-1);
    // The dataset's own scroll hook runs before the module's After_Scroll, as after a user scroll.
    if (dataset.AfterScroll)
        dataset.AfterScroll(dataset);
    After_Scroll();
}

void tFormMdi::Localizar(Dataset &dataset)
{
    const qint64 clave =
        Localizar_Registro()({&dataset, NombreFuncionPlural(int(funcion_)), Etiqueta_Campo_Nombre(), Condicion_Modulo()});
    // A key of 0 or less means no record was chosen.
    if (clave <= 0)
        return;
    {
        // The suspension lasts only for the locate, so it ends before the grid is moved to the
        // found row.
        TSuspensionDataset suspension(dataset);
        dataset.Localizar(QStringLiteral("Id"), clave);
    }
    Mostrar_Fila_Dataset(dataset);
    if (dataset.AfterScroll)
        dataset.AfterScroll(dataset);
    After_Scroll();
}

void tFormMdi::Atender_Comando(int comando, qint64 p1, qint64)
{
    switch (comando) {
    case cmdBuscar:
    case cmdLocalizar:
        // Other users' changes are searched too.
        if (Estado_Programa().Conectado())
            Refrescar_Manteniendo_Posicion();
        // An empty module warns with kind 2 instead of calling the service.
        if (Registros_Dataset() == 0)
            Avisar(2, kSinRegistros);
        else if (Dataset *ds = Dataset_Modulo(); ds && Atiende(comando, p1))
            comando == cmdBuscar ? Buscar(*ds, p1 == 1) : Localizar(*ds);
        break;
    case cmdAfterDelete:
        After_Delete();
        break;
    case cmdBorrarDisponibles:
        // After a successful bulk delete, the actions are set as for zero records without
        // recounting.
        if (Registros_Dataset() > 0 && Borrar_Disponibles() && Borrar_Disponibles()(*this, Registros_Dataset()))
            Actualizar_Acciones(0);
        break;
    case cmdRefrescar:
        // p1 of 0 refreshes every module; otherwise only the module of that function refreshes,
        // and only in the active window.
        if ((p1 == 0 || p1 == int(funcion_)) && window() == QApplication::activeWindow())
            Refrescar_Manteniendo_Posicion();
        break;
    case cmdNavegar:
        Navegar(int(p1));
        break;
    case cmdContacto:
        Contacto_Asociado(int(p1));
        break;
    case cmdImagen:
        Imagen(int(p1));
        break;
    default:
        break;
    }
}

void tFormMdi::Contacto_Asociado(int modo)
{
    Dataset *ds = Dataset_Modulo();
    if (!ds || !ds->Activo() || !Atiende(cmdContacto, modo))
        return;
    Tomar_Fila_Grid(*ds);
    const Campo *contacto = ds->Vacio() ? nullptr : ds->Buscar_Campo(QStringLiteral("pContacto"));
    // The contact key comes from pContacto and must be a positive whole number.
    if (!contacto || contacto->Es_Nulo() || contacto->Entero() <= 0)
        return;
    // modo 1 opens the contact for viewing; any other value opens it for editing, which refreshes
    // the module when the open succeeds.
    const bool editar = modo != 1;
    if (Abrir_Contacto()(contacto->Entero(), editar ? 1 : 0) && editar)
        Refrescar_Manteniendo_Posicion();
}

void tFormMdi::Aplicar_Apariencia()
{
    tFormBase::Aplicar_Apariencia();
    const TVariablesForma &v = TVariablesForma::Global();
    const std::pair<const char *, bool> barras[] = {
        {"dxBarTitulo", v.OcultarBarraTitulo},
        {"tbTitulo", v.OcultarBarraTitulo},
        {"dxBarEdicion", v.OcultarBarraEdicion},
        {"dxBarGrupos", v.OcultarBarraGrupos},
        {"dxBarFiltros", v.OcultarBarraFiltros},
    };
    for (const auto &[nombre, ocultar] : barras) {
        // Settings only hide bars; a bar left visible by the settings is never shown here.
        if (ocultar) {
            if (auto *w = findChild<QWidget *>(QLatin1String(nombre)))
                w->hide();
        }
    }
}

void tFormMdi::Preparar_Barras()
{
    const QString plural = NombreFuncionPlural(int(funcion_));
    const std::pair<const char *, const char *> titulos[] = {
        {"dxBarFiltros", "Filters toolbar"},
        {"dxBarEdicion", "Edition toolbar"},
        {"dxBarTitulo", "Title toolbar"},
    };
    for (const auto &[nombre, titulo] : titulos) {
        if (auto *barra = findChild<QToolBar *>(QLatin1String(nombre))) {
            barra->setWindowTitle(QLatin1String(titulo));
            // These bars may dock only at the top or bottom.
            barra->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
        }
    }
    if (auto *grupos = findChild<QToolBar *>(QStringLiteral("dxBarGrupos"))) {
        grupos->setWindowTitle(QStringLiteral("Groups toolbar"));
        // The groups bar cannot be docked anywhere and starts hidden.
        grupos->setAllowedAreas(Qt::NoToolBarArea);
        grupos->hide();
    }
    for (QToolBar *barra : findChildren<QToolBar *>())
        Degradado_Barra(barra, false);
    if (auto *titulo = findChild<QLabel *>(QStringLiteral("dxBarStaticTitulo"))) {
        // trimmed drops the leading space, and a space is added at the end, so "Clients" gives
        // "Clients management ".
        titulo->setText(QStringLiteral(" %1 management").arg(plural).trimmed() + u' ');
        Marcar_Dato(titulo);
        Poner_Imagen_Titulo(titulo);
        titulo->setStyleSheet(QStringLiteral("color: navy; font-size: 9pt; font-weight: bold;"));
    }
    if (auto *fecha = findChild<QLabel *>(QStringLiteral("dxBarStaticFecha"))) {
        fecha->setText(Fecha_Larga(QDate::currentDate(), false));
        Marcar_Dato(fecha);
        fecha->setStyleSheet(QStringLiteral("color: navy; font-size: 9pt;"));
    }
    if (auto *lbl = findChild<QLabel *>(QStringLiteral("cxLblTitulo")))
        lbl->setStyleSheet(QStringLiteral("color: navy; font-size: 11pt;"));
}

// The module's own icon goes before the title label on its tool bar.
void tFormMdi::Poner_Imagen_Titulo(QLabel *titulo)
{
    auto *barra = qobject_cast<QToolBar *>(titulo->parentWidget());
    // The icon is added only when the title sits on a tool bar and the window icon was set
    // explicitly.
    if (!barra || !testAttribute(Qt::WA_SetWindowIcon))
        return;
    auto *imagen = new QLabel(barra);
    imagen->setObjectName(QStringLiteral("ImgTitulo"));
    // The icon is drawn at the tool bar's icon size, capped at 20x20.
    imagen->setPixmap(windowIcon().pixmap(barra->iconSize().boundedTo(QSize(20, 20))));
    for (QAction *a : barra->actions()) {
        if (barra->widgetForAction(a) == titulo) {
            barra->insertWidget(a, imagen);
            return;
        }
    }
    // When the title has no action on the bar, the unused label is freed.
    delete imagen;
}

void tFormMdi::Preparar_Filtros()
{
    const QString etiqueta = Etiqueta_Campo_Nombre();
    if (auto *lbl = findChild<QLabel *>(QStringLiteral("LblFiltroCampo")))
        lbl->setText(etiqueta + u' ');
    if (auto *ed = findChild<QWidget *>(QStringLiteral("edFiltroCampo")))
        ed->setToolTip(QStringLiteral("Filter records by the content of field %1").arg(etiqueta));
    if (auto *b = findChild<QWidget *>(QStringLiteral("BtnSupFiltroCampo")))
        b->setToolTip(QStringLiteral("Cancel the filter of field %1").arg(etiqueta));
    if (auto *cb = findChild<QWidget *>(QStringLiteral("cbFiltroAnio")))
        cb->setToolTip(QStringLiteral("Filter records by year"));
    if (auto *b = findChild<QWidget *>(QStringLiteral("BtnSupFiltroAnio")))
        b->setToolTip(QStringLiteral("Cancel the year filter"));
}

void tFormMdi::Preparar_Componentes()
{
    // 10 is the default help context of tFormBase, so 510 replaces only a context the form never
    // set.
    if (Contexto_Ayuda() == 10)
        Poner_Contexto_Ayuda(510);
    // A minimum size is set only if the form has none.
    if (minimumSize().isNull())
        setMinimumSize(300, 200);
    if (auto *panel = findChild<QLabel *>(QStringLiteral("PanelNumReg"))) {
        panel->setFixedWidth(55);
        panel->setAlignment(Qt::AlignCenter);
        panel->setToolTip(QStringLiteral("Number of available records"));
        panel->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));
    }
    if (auto *acc = findChild<QAction *>(QStringLiteral("AccLocalizar"))) {
        acc->setText(QStringLiteral("&Locate a record"));
        acc->setToolTip(QStringLiteral("Locate a record"));
        acc->setStatusTip(QStringLiteral("Locate a record by its description"));
    }
    if (auto *acc = findChild<QAction *>(QStringLiteral("AccInformes"))) {
        if (QAction *compartida = Acciones_Compartidas().value(QStringLiteral("AccInformes"))) {
            acc->setText(compartida->text());
            acc->setToolTip(compartida->toolTip());
        }
    }
    if (auto *acc = findChild<QAction *>(QStringLiteral("AccCopiar")))
        acc->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Insert));
    if (auto *menu = findChild<QMenu *>(QStringLiteral("OpcVerBarras")); menu && Rellenar_Menu_Barras())
        Rellenar_Menu_Barras()(menu);
    // The module's own view, not one of an editor window it owns.
    for (QWidget *doc : findChildren<QWidget *>(QStringLiteral("mDocRtf")))
        if (doc->window() == window() && Preparar_Vista_Rtf())
            Preparar_Vista_Rtf()(doc);
    if (auto *lb = findChild<QWidget *>(QStringLiteral("lbGrupos")))
        lb->setStatusTip(QStringLiteral("Select records belonging to a group"));
    if (auto *t = findChild<QTimer *>(QStringLiteral("TimerAfterScroll")))
        t->setInterval(250);
    if (auto *panel = findChild<QWidget *>(QStringLiteral("PanelInfo")))
        panel->resize(panel->width(), 320);
    if (auto *sp = findChild<QSplitter *>(QStringLiteral("Splitter")))
        sp->setHandleWidth(2);
    if (auto *grid = Grid()) {
        // A double click triggers the edit action, shared first and else the module's own, only
        // while it is enabled, so the user's rights still apply.
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
            QAction *editar = Acciones_Compartidas().value(QStringLiteral("AccEditar"));
            if (!editar)
                editar = findChild<QAction *>(QStringLiteral("AccEditar"));
            if (editar && editar->isEnabled())
                editar->trigger();
        });
    }
    // Bars and filters are prepared after the components they label.
    Preparar_Barras();
    Preparar_Filtros();
}

void tFormMdi::showEvent(QShowEvent *event)
{
    // Components are prepared once per window object; activation and binding below happen once per
    // opening, since close resets mostradaUnaVez_.
    if (!event->spontaneous() && !preparada_) {
        preparada_ = true;
        Preparar_Componentes();
    }
    if (!event->spontaneous() && !mostradaUnaVez_) {
        mostradaUnaVez_ = true;
        // Re-showing the active module must not make it its own predecessor.
        if (Modulo_Activo() != this)
            anterior_ = Modulo_Activo();
        Modulo_Activo() = this;
        Enlazar_Ds(true);
    }
    // Polling starts only when a change slot is set, with 30 seconds when no interval slot is set.
    if (Cambio_Red() && !timerRed_->isActive()) {
        timerRed_->setInterval(1000 * (Segundos_Refresco() ? Segundos_Refresco()() : 30));
        timerRed_->start();
    }
    // The base handler runs last, so appearance, translation and positions see the prepared
    // components.
    tFormBase::showEvent(event);
}

void tFormMdi::closeEvent(QCloseEvent *event)
{
    // The base handler stores bars and position and runs Al_Cerrar before the models are unbound.
    tFormBase::closeEvent(event);
    Enlazar_Ds(false);
    timerRed_->stop();
    if (Modulo_Activo() == this)
        Modulo_Activo() = anterior_;
    mostradaUnaVez_ = false;
    emit Cerrada();
}

// The data source parts named "Ds" show the module's dataset while the window is
// open; a table behind them is opened when they are bound.
void tFormMdi::Enlazar_Ds(bool enlazar)
{
    const auto fuentes = findChildren<ModeloDataset *>(QStringLiteral("Ds"));
    // Only a table that is not yet open, and only when some "Ds" model exists, is opened here; a
    // query dataset is left for the module to open.
    if (enlazar && dataset_ && !fuentes.isEmpty() && !dataset_->Es_Consulta() && !dataset_->Activo())
        dataset_->Abrir();
    for (ModeloDataset *ds : fuentes)
        ds->Poner_Dataset(enlazar ? dataset_.data() : nullptr);
}
