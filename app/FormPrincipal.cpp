/*
 * Builds and runs the program's main window. Three module pages sit on a stacked widget under a
 * tab bar, and their record windows are created on demand by the factories passed in and tracked
 * in modulos_. Named actions in acciones_ are shared by the menus, tool bar, status bar and tray
 * menu. The constructor hooks the static callbacks of tFormMdi, TFormComun and TFormEditarBdPpal
 * to the data module, and the destructor clears them. The first show runs Primera_Vez, which posts
 * cmdInicioDiferido; Inicio_Diferido then opens the first module and sets iniciado_, which most
 * actions check. A lost server connection is caught by the exception filter, and the one-second
 * idle timer completes the return to local data once no modal run is active. Closing goes through
 * Preguntar_Salida, and Apagar then saves and closes everything once.
 */
#include "app/FormPrincipal.h"

#include "app/ConexionPrograma.h"
#include "app/FormAcercade.h"
#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/EstadoPrograma.h"
#include "core/ConvencionesFecha.h"
#include "core/Fechas.h"
#include "core/FicheroOpciones.h"
#include "core/Excepciones.h"
#include "core/PasswordPrograma.h"
#include "core/ProgramaEscritorio.h"
#include "core/Geometria.h"
#include "core/ReporteErrores.h"
#include "core/Sistema.h"
#include "data/ActualizarDatos.h"
#include "data/EdicionLista.h"
#include "data/Funcion.h"
#include "data/MantenimientoTablas.h"
#include "data/ModuloDatos.h"
#include "data/RegistrosPrueba.h"
#include "engine/CodigosError.h"
#include "documents/FormEditarDocRtf.h"
#include "documents/FormEditarHojaCalc.h"
#include "documents/FormVerImagenes.h"
#include "engine/Sesion.h"
#include "documents/FuenteDocRtf.h"
#include "grids/ConfigTablas.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/EditorRescatable.h"
#include "modules/ListasAuxiliares.h"
#include "safety/EntornoSeguridad.h"
#include "safety/FormHacerBackup.h"
#include "safety/FormReindexarBD.h"
#include "safety/FormRestaurarBackup.h"
#include "services/FormAyuda.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/InicioSesion.h"
#include "services/ReglasPrincipal.h"
#include "services/ServicioHojaCalc.h"
#include "services/ServicioImagen.h"
#include "services/Skins.h"
#include "settings/FormAvisoDatosInseguros.h"
#include "settings/FormOpciones.h"
#include "settings/PantallaOpciones.h"
#include "settings/Password.h"
#include "data/RecifradoTablas.h"
#include "tools/BotonCalculadora.h"
#include "widgets/Avisos.h"
#include "widgets/BloqueoVentana.h"
#include "widgets/Comandos.h"
#include "widgets/CursorEspera.h"
#include "widgets/Idioma.h"
#include "widgets/NotifyIcon.h"
#include "widgets/UtilControles.h"
#include "widgets/VariablesForma.h"
#include "widgets/VentanaGeometria.h"
#include "widgets/tFormMdi.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TOpciones &Opc()
{
    // Shortcut to the settings record that every member below reads and writes.
    return Opciones_Programa().Registro();
}

// Parallel tables indexed by page 0 to 2: action name, function and help context. The order
// matches the pages built in the constructor and the factories in crearModulos_.
const char *const kModulos[3] = {"AccMiembros", "AccBdPpal", "AccFotos"};
const TFuncion kFunciones[3] = {TFuncion::Miembros, TFuncion::Diario, TFuncion::Fotos};
const int kAyudaModulos[3] = {32010, 33010, 34010};

// An action that cannot work here, with the reason as its hint (set again
// over the translated one at the first show).
void Deshabilitada_Por(QAction *a, const QString &motivo)
{
    a->setEnabled(false);
    // The reason is kept as a dynamic property, because the tool tips may be replaced by
    // translated ones. Explicar_Deshabilitadas puts the reason back at the first show.
    a->setProperty("kqMotivo", motivo);
}

void Explicar_Deshabilitadas(const QList<QAction *> &acciones)
{
    for (QAction *a : acciones) {
        // Only actions that carry a non-empty reason are touched.
        if (const QString motivo = a->property("kqMotivo").toString(); !motivo.isEmpty()) {
            a->setToolTip(motivo);
            a->setStatusTip(motivo);
        }
    }
}

// Forgets the tool bar layouts saved for every window.
void Olvidar_Barras_Grabadas()
{
    const QString fichero = TVariablesForma::Global().FicheroPosiciones;
    // Without a position file there is nothing to forget.
    if (fichero.isEmpty())
        return;
    QSettings ini(fichero, QSettings::IniFormat);
    // Each top-level group of the position file belongs to one window, and only its "Barras" key
    // is removed.
    for (const QString &forma : ini.childGroups())
        ini.remove(forma + QStringLiteral("/Barras"));
}

// The four look-up list actions. The tool bar's Aux. DBs button is enabled when any one of them
// is.
const char *const kListas[] = {"AccTipos", "AccGrupos", "AccAgenda", "AccPaises"};

// Base of the three web actions. The downloads and news entries append their own path to it.
const char *const kWeb = "https://kwelore.example.com/kwequillbook";

}  // namespace

TFormPrincipal::TFormPrincipal(TFormModuloDatos *datos, TModulos crearModulos)
    : datos_(datos), crearModulos_(std::move(crearModulos))
{
    setObjectName(QStringLiteral("FormPrincipal"));
    Poner_Contexto_Ayuda(210);
    // The main window keeps its place in the settings record, not in the position file.
    Sin_Posicion(true);
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("Programa")));

    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    // Tab i of this bar always stands for page i of paginas_.
    barraModulos_ = new QTabBar(central);
    barraModulos_->setObjectName(QStringLiteral("cxPCModulos"));
    Marcar_Dato(barraModulos_);
    // The title is built from the program's name, the module and the server.
    Marcar_Dato(this);
    barraModulos_->setToolTip(QStringLiteral("Open modules"));
    barraModulos_->setDocumentMode(true);
    barraModulos_->setExpanding(false);
    barraModulos_->setDrawBase(false);
    paginas_ = new QStackedWidget(central);
    paginas_->setObjectName(QStringLiteral("PageControl"));
    // The page order must match kModulos and the factories, since one index selects all three.
    for (const char *nombre : {"tsMiembros", "tsBdPpal", "tsFotos"}) {
        auto *pagina = new QWidget(paginas_);
        pagina->setObjectName(QLatin1String(nombre));
        auto *capa = new QVBoxLayout(pagina);
        capa->setContentsMargins(0, 0, 0, 0);
        paginas_->addWidget(pagina);
    }
    columna->addWidget(barraModulos_);
    columna->addWidget(paginas_, 1);
    setCentralWidget(central);

    // The order is required. Menus and the tool bar look actions up by name, so the actions must
    // exist first, and the tool bar's Aux. DBs button looks for MenuAux, which Crear_Menus
    // creates.
    Crear_Acciones();
    Crear_Menus();
    Crear_Barra_Principal();
    // Tabs start hidden. Actualizar_Barra_Modulos shows the tab of each page that has a module.
    for (int i = 0; i < 3; ++i) {
        const int tab = barraModulos_->addTab(Accion(QLatin1String(kModulos[i]))->icon(),
                                              NombreFuncionPlural(int(kFunciones[i])));
        barraModulos_->setTabVisible(tab, false);
    }
    connect(barraModulos_, &QTabBar::tabBarClicked, this, [this](int i) {
        // tabBarClicked reports -1 for a click outside any tab.
        if (i >= 0)
            Abrir_Modulo(i);
    });
    // The layout is captured after the main tool bar is built and before anything moves it.
    // Reiniciar_Barras returns to this state.
    barrasDiseno_ = saveState();
    Crear_Barra_Estado();
    Crear_Bandeja();
    // Installed on the application, so the filter sees the tool-tip event of every widget while
    // this window exists.
    qApp->installEventFilter(this);
    if (const auto inicio = Inicio_Sesion())
        inicio->Borrar_Una_Vez();
    // The hooks capture this window and its data module. They are set only with a data module, and
    // the destructor clears them under the same condition.
    if (datos_) {
        tFormMdi::Borrar_Disponibles() = [this](const tFormMdi &m, int registros) {
            return datos_->Borrar_Registros_Disponibles(int(m.Funcion()), registros, QString());
        };
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion f) { return datos_->Dataset_Funcion(int(f)); };
        // Connected, each window holds the network user's rights on its dataset.
        tFormMdi::Derechos_Usuario() = [this](const tFormMdi &m) {
            const TEstadoPrograma &estado = Estado_Programa();
            return estado.Conectado() ? datos_->Derechos_Dataset(estado.sUsuarioRed, m.Dataset_Modulo())
                                      : TDerechos::Todos();
        };
        // Connected, each record module polls its change stamp on the server.
        tFormMdi::Cambio_Red() = [this](TFuncion f) { return datos_->Cambio_Red_Pendiente(int(f)); };
        tFormMdi::Segundos_Refresco() = [this] { return datos_->Segundos_Refresco(); };
        tFormMdi::Tomar_Marca_Refresco() = [this](TFuncion f) { return datos_->Tomar_Marca_Refresco(int(f)); };
        TFormComun::Puede_Editar_Listas() = [this] {
            const TEstadoPrograma &estado = Estado_Programa();
            return TEdicionLista::Puede_Editar_Listas(estado.Conectado(), datos_->Derechos_Usuario(estado.sUsuarioRed));
        };
        Instalar_Listas_Auxiliares();
        TFormEditarBdPpal::Editar_Hoja_Calculo() = [this](int modo, const Dataset &entrada) {
            return modo == TReglasEditarBdPpal::mEditar ? TServicioHojaCalc::Editar_Hoja_Registro(entrada, *datos_)
                                                        : TServicioHojaCalc::OpenRecordSpreadsheet(EditMode::Ver, entrada, *datos_);
        };
    }
    // The security windows get the data module and a way to close every module before they work on
    // the data.
    Entorno_Seguridad() = {datos_, [this] { Cerrar_Modulos(); }};
    TFormEditarBdPpal::Editar_Documento() = [](EditMode modo, TFuenteDocRtf &documento) {
        return OpenRecordDocRtf(modo, &documento, QStringLiteral("mDocRtf"));
    };
    timerOcioso_ = new QTimer(this);
    // Ticks every second once Primera_Vez starts it. Ocioso finishes a pending disconnection and
    // keeps the window reachable.
    timerOcioso_->setInterval(1000);
    connect(timerOcioso_, &QTimer::timeout, this, &TFormPrincipal::Ocioso);
    // Leftovers of a previous run's session folder.
    Vaciar_Carpeta_DatosTemp();
    // The filter returns true when it takes over a lost server connection.
    tExcepcion::Instancia().Instalar_Filtro([this](const std::exception &e) { return Filtro_Excepcion(e); });
}

TFormPrincipal::~TFormPrincipal()
{
    bloqueo_.reset();
    // Modules go first: their end updates the module bar, which must still exist.
    for (QPointer<tFormMdi> &m : modulos_)
        delete m;
    if (datos_) {
        tFormMdi::Borrar_Disponibles() = nullptr;
        tFormMdi::Dataset_De_Funcion() = nullptr;
        tFormMdi::Derechos_Usuario() = nullptr;
        tFormMdi::Abrir_Contacto() = nullptr;
        tFormMdi::Cambio_Red() = nullptr;
        tFormMdi::Segundos_Refresco() = nullptr;
        tFormMdi::Tomar_Marca_Refresco() = nullptr;
        TFormComun::Puede_Editar_Listas() = nullptr;
        TFormEditarBdPpal::Editar_Hoja_Calculo() = nullptr;
    }
    // The empty filter, security environment and document hook stop other classes from calling
    // into a destroyed window.
    tExcepcion::Instancia().Instalar_Filtro({});
    Entorno_Seguridad() = {};
    TFormEditarBdPpal::Editar_Documento() = nullptr;
    qApp->removeEventFilter(this);
    if (bandeja_)
        bandeja_->setVisible(false);
    // Pairs with Vaciar_Carpeta_DatosTemp in the constructor.
    Eliminar_Carpeta_DatosTemp();
}

QAction *TFormPrincipal::Accion(const char *nombre, const QString &caption, const char *icono)
{
    // Every created action is owned by this window and registered under its object name. A second
    // action with the same name replaces the first in acciones_.
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(nombre));
    if (icono)
        a->setIcon(IconosPrograma::Icono(QLatin1String(icono)));
    acciones_.insert(a->objectName(), a);
    return a;
}

void TFormPrincipal::Crear_Acciones()
{
    for (int i = 0; i < 3; ++i) {
        const QString plural = NombreFuncionPlural(int(kFunciones[i]));
        QAction *a = Accion(kModulos[i], plural, kModulos[i]);
        a->setToolTip(QStringLiteral("Open the %1 database").arg(plural));
        // The page index is stored in the action's data. The check mark follows the active page in
        // Activar_Modulo.
        a->setData(i);
        a->setCheckable(true);
        a->setProperty("helpContext", kAyudaModulos[i]);
        // A module action is usable only when its page has a factory, which depends on the data
        // module having been created.
        a->setEnabled(bool(crearModulos_[i]));
        Marcar_Dato(a);
        connect(a, &QAction::triggered, this, [this, i] {
            // Ignored until Inicio_Diferido has finished. From the tray, the window is restored
            // before the module opens.
            if (!iniciado_)
                return;
            if (enBandeja_)
                Restaurar_Bandeja();
            Abrir_Modulo(i);
        });
    }
    const std::pair<const char *, TFuncion> listas[] = {
        {"AccTipos", TFuncion::Tipos}, {"AccGrupos", TFuncion::Grupos},
        {"AccAgenda", TFuncion::Agenda}, {"AccPaises", TFuncion::Paises}};
    for (const auto &[nombre, funcion] : listas) {
        const QString plural = NombreFuncionPlural(int(funcion));
        QAction *a = Accion(nombre, plural, nombre);
        a->setToolTip(QStringLiteral("Edit the %1 database").arg(plural));
        Marcar_Dato(a);
        // The look-up lists need the data module.
        a->setEnabled(datos_ != nullptr);
        connect(a, &QAction::triggered, this, [this, f = funcion] { Abrir_Lista_Auxiliar(this, f); });
    }
    QAction *opciones = Accion("AccOpciones", QStringLiteral("Opciones del programa"), "AccOpciones");
    opciones->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    opciones->setProperty("helpContext", 4105);
    connect(opciones, &QAction::triggered, this, [this] {
        if (iniciado_)
            Opciones(false);
    });
    connect(Accion("AccBackup", QStringLiteral("Copia de seguridad"), "AccBackup"), &QAction::triggered, this,
            [this] { Copia_Seguridad(false); });
    connect(Accion("AccRestore", QStringLiteral("Restaurar copia de seguridad"), "AccRestore"), &QAction::triggered,
            this, [this] { Copia_Seguridad(true); });
    connect(Accion("AccCompactar", QStringLiteral("Compactar bases de datos")), &QAction::triggered, this,
            [this] { Mantenimiento(TFormReindexarBD::mdCompactar); });
    connect(Accion("AccReparar", QStringLiteral("Reparar bases de datos")), &QAction::triggered, this,
            [this] { Mantenimiento(TFormReindexarBD::mdReparar); });
    QAction *limpiar = Accion("AccLimpiarBdConfig", QStringLiteral("Inicializar configuración de rejillas"));
    limpiar->setProperty("helpContext", 534);
    connect(limpiar, &QAction::triggered, this, &TFormPrincipal::Limpiar_Config_Rejillas);
    QAction *prueba = Accion("AccBorrarRegistrosPrueba", QStringLiteral("Eliminar registros de prueba"));
    prueba->setProperty("helpContext", 536);
    connect(prueba, &QAction::triggered, this, &TFormPrincipal::Borrar_Registros_Prueba);
    connect(Accion("AccConectarRed", QStringLiteral("Conectar")), &QAction::triggered, this,
            [this] { Conectar_Red(false); });
    connect(Accion("AccDesconectarRed", QStringLiteral("Desconectar")), &QAction::triggered, this, [this] {
        // Asks only while connected. After returning to local data the connection window is
        // offered again, so the user can pick another server.
        if (Estado_Programa().Conectado()
            && Preguntar(QString(), QStringLiteral("Do you want to disconnect from the server and use your local data?"),
                         false, 0, 3)) {
            Desconectar_Servidor();
            Conectar_Red(false);
        }
    });
    QAction *textos = Accion("AccWPTools", QStringLiteral("Editor de textos"), "AccWPTools");
    textos->setProperty("helpContext", 470);
    connect(textos, &QAction::triggered, this, [this] {
        if (iniciado_)
            ShowDocRtfEditor(EditMode::Editar, nullptr, QString(), QString(), false, false);
    });
    QAction *hoja = Accion("AccHojaCalc", QStringLiteral("Hoja de cálculo"), "AccHojaCalc");
    hoja->setProperty("helpContext", TFormEditarHojaCalc::kContextoAyuda);
    connect(hoja, &QAction::triggered, this, [this] {
        if (iniciado_)
            TFormEditarHojaCalc::ShowSpreadsheetEditor({});
    });
    QAction *imagenes = Accion("AccVerImagenes", QStringLiteral("Ver imágenes"));
    imagenes->setProperty("helpContext", TFormVerImagenes::kContextoAyuda);
    // Stays disabled until Actualizar_Barra_Modulos finds an active module that handles the image
    // command.
    imagenes->setEnabled(false);
    connect(imagenes, &QAction::triggered, this, [] {
        // The command is posted only to an active module that says it handles it.
        if (tFormMdi *m = tFormMdi::Activo(); m && m->Atiende_Comando(cmdImagen, TServicioImagen::opVer))
            Publicar_Comando(m, cmdImagen, TServicioImagen::opVer);
    });
    Accion("AccCalculadora", QStringLiteral("Calculadora"), "AccCalculadora");
    Accion("AccCalculadoraWin", QStringLiteral("Calculadora del sistema"));
    Accion("AccBlocNotas", QStringLiteral("Bloc de notas"));
    calculadoraWin_ = new TProgramaEscritorio(TProgramaEscritorio::Calculadoras, QString(), this);
    // The text editor starts in the base folder; the calculator gets no folder.
    blocNotas_ = new TProgramaEscritorio(TProgramaEscritorio::Editores, Carpeta_Base(), this);
    Preparar_Programa("AccCalculadoraWin", calculadoraWin_, QStringLiteral("calculator"));
    Preparar_Programa("AccBlocNotas", blocNotas_, QStringLiteral("text editor"));
    // Every print-out picks its printer and page in its own print dialog,
    // starting on the desktop's default printer: nothing program-wide to set.
    Deshabilitada_Por(Accion("AccConfigImpresora", QStringLiteral("Configurar impresora")),
                      QStringLiteral("Each print-out chooses its printer and page in its own print dialog"));
    // A single-user installation has no server to connect to.
    Accion(QStringLiteral("AccConectarRed"))->setEnabled(Estado_Programa().fMultiusuario);
    // Disconnecting becomes possible only after Conectar_Red succeeds.
    Accion(QStringLiteral("AccDesconectarRed"))->setEnabled(false);
    // The free calculator belongs to a hidden button without an edit.
    auto *calculadora = new tBotonCalculadora(this);
    calculadora->hide();
    connect(Accion(QStringLiteral("AccCalculadora")), &QAction::triggered, calculadora, &QToolButton::click);

    connect(Accion("AccCerrarFuncionActiva", QStringLiteral("Cerrar módulo activo")), &QAction::triggered, this,
            [this] { Cerrar_Modulo(Pagina_Activa()); });
    connect(Accion("AccCerrarFunciones", QStringLiteral("Cerrar todos los módulos")), &QAction::triggered, this,
            &TFormPrincipal::Cerrar_Modulos);
    connect(Accion("AccCentrarVentanaPrograma", QStringLiteral("Centrar ventana del programa")), &QAction::triggered,
            this, [this] {
                // Centring works only on a started, visible-state-normal window that has a screen;
                // maximised or minimised windows are left alone.
                if (!iniciado_ || windowState() != Qt::WindowNoState || !screen())
                    return;
                setGeometry(Rect_Centrado(geometry(), screen()->availableGeometry(), 0));
                Guardar_Ventana();
            });
    QAction *bandeja = Accion("AccBarraTareas", QStringLiteral("Minimizar a la barra de tareas"), "AccBarraTareas");
    bandeja->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(bandeja, &QAction::triggered, this, [this] {
        if (iniciado_)
            Minimizar_Bandeja();
    });
    QAction *f1 = Accion("AccF1", QStringLiteral("Contenido"), "AccF1");
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 shows the help topic of this window's current context.
    connect(f1, &QAction::triggered, this, [this] { Ayuda(Contexto_Ayuda()); });
    connect(Accion("AccGuiaRapida", QStringLiteral("Guía rápida")), &QAction::triggered, this, [this] { Ayuda(15010); });
    connect(Accion("AccFaq", QStringLiteral("Preguntas frecuentes")), &QAction::triggered, this, [this] { Ayuda(15110); });
    connect(Accion("AccAcercaDe", QStringLiteral("Acerca de..."), "AccAcercaDe"), &QAction::triggered, this, &TFormPrincipal::Acerca_De);
    connect(Accion("AccWeb", QStringLiteral("Página web")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QLatin1String(kWeb))); });
    connect(Accion("AccDownloads", QStringLiteral("Descargas")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QLatin1String(kWeb) + QStringLiteral("/downloads"))); });
    connect(Accion("OpcNoticias", QStringLiteral("Noticias")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QLatin1String(kWeb) + QStringLiteral("/news"))); });
    connect(Accion("OpcContenido", QStringLiteral("Índice general")), &QAction::triggered, this,
            [] { TFormAyuda::Global()->Mostrar_Contenido(); });
    connect(Accion("OpcIndice", QStringLiteral("Índice alfabético")), &QAction::triggered, this,
            [] { TFormAyuda::Global()->Mostrar_Indice(); });
    // Goes through closeEvent, so the exit questions still apply.
    connect(Accion("AccSalir", QStringLiteral("Salir"), "AccSalir"), &QAction::triggered, this, &QWidget::close);
    Accion(QStringLiteral("AccSalir"))->setProperty("helpContext", 215);
}

void TFormPrincipal::Crear_Menus()
{
    TFormComun *comun = TFormComun::Instancia();
    // Shared actions belong to TFormComun and are looked up there by name.
    const auto compartida = [comun](const char *nombre) { return comun->Accion(QLatin1String(nombre)); };
    const auto menu = [this](const char *nombre, const char *titulo) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(titulo));
        m->setObjectName(QLatin1String(nombre));
        return m;
    };
    QMenu *ficheros = menu("MenuFicheros", "&Ficheros");
    for (const char *n : kModulos)
        ficheros->addAction(Accion(QLatin1String(n)));
    ficheros->addSeparator();
    ficheros->addActions({Accion(QStringLiteral("AccBackup")), Accion(QStringLiteral("AccRestore"))});
    ficheros->addSeparator();
    QMenu *conexion = ficheros->addMenu(QStringLiteral("Servidor"));
    conexion->setObjectName(QStringLiteral("MenuConexion"));
    conexion->addActions({Accion(QStringLiteral("AccConectarRed")), Accion(QStringLiteral("AccDesconectarRed"))});
    // The server submenu is hidden in a single-user installation.
    conexion->menuAction()->setVisible(Estado_Programa().fMultiusuario);
    ficheros->addAction(Accion(QStringLiteral("AccConfigImpresora")));
    ficheros->addSeparator();
    ficheros->addAction(Accion(QStringLiteral("AccSalir")));

    QMenu *editar = menu("MenuEditar", "&Editar");
    if (comun) {
        editar->addActions({compartida("AccBuscar"), compartida("AccRepBuscar"), compartida("AccLocalizar")});
        // Adding TFormComun's actions to this window makes their shortcuts work while the main
        // window is active.
        addActions(comun->findChildren<QAction *>());
    }

    QMenu *ver = menu("MenuVer", "Ver");
    const struct {
        const char *nombre;
        const char *caption;
    } vistas[] = {{"OpcVerBotonera", "Barra de herramientas"},
                  {"OpcVerBarraEstado", "Barra de estado"},
                  {"OpcVerBarraModulos", "Barra de módulos abiertos"},
                  {"OpcVerNombresBotones", "Mostrar nombres de los botones"}};
    for (const auto &v : vistas) {
        QAction *a = Accion(v.nombre, QString::fromUtf8(v.caption));
        a->setCheckable(true);
        ver->addAction(a);
        // The captured name selects which option changes. Any name not matched above is the
        // button-captions entry.
        connect(a, &QAction::triggered, this, [this, nombre = QString::fromLatin1(v.nombre)](bool marcada) {
            TOpciones &o = Opc();
            if (nombre == QLatin1String("OpcVerBotonera"))
                o.Botonera = marcada;
            else if (nombre == QLatin1String("OpcVerBarraEstado"))
                o.BarraEstado = marcada;
            else if (nombre == QLatin1String("OpcVerBarraModulos"))
                o.BarraModulosAbiertos = marcada;
            else
                o.NombresBotones = marcada;
            // Re-reads the options, so the bars and check marks follow the new value.
            Aplicar_Opciones();
        });
    }
    ver->addSeparator();
    // Filled with one entry per skin in Primera_Vez, once the skin names are known.
    menuSkins_ = ver->addMenu(QStringLiteral("Skin"));
    menuSkins_->setObjectName(QStringLiteral("dxBarSubItemAspecto"));
    Marcar_Dato(menuSkins_->menuAction());

    QMenu *herramientas = menu("MenuHerramientas", "&Herramientas");
    QMenu *aux = herramientas->addMenu(IconosPrograma::Icono(QStringLiteral("AccAux")), QStringLiteral("&Aux. DBs"));
    // The name is looked up again by Crear_Barra_Principal to give the tool button this same menu.
    aux->setObjectName(QStringLiteral("MenuAux"));
    QMenu *auxMiembros = aux->addMenu(NombreFuncionPlural(int(TFuncion::Miembros)));
    auxMiembros->addAction(Accion(QStringLiteral("AccTipos")));
    QMenu *auxDiario = aux->addMenu(NombreFuncionPlural(int(TFuncion::Diario)));
    auxDiario->addAction(Accion(QStringLiteral("AccGrupos")));
    Marcar_Dato(auxMiembros->menuAction());
    Marcar_Dato(auxDiario->menuAction());
    aux->addActions({Accion(QStringLiteral("AccAgenda")), Accion(QStringLiteral("AccPaises"))});
    herramientas->addSeparator();
    herramientas->addActions({Accion(QStringLiteral("AccWPTools")), Accion(QStringLiteral("AccHojaCalc")),
                              Accion(QStringLiteral("AccVerImagenes"))});
    herramientas->addSeparator();
    herramientas->addActions({Accion(QStringLiteral("AccCalculadora")), Accion(QStringLiteral("AccCalculadoraWin")),
                              Accion(QStringLiteral("AccBlocNotas"))});
    herramientas->addSeparator();
    herramientas->addAction(Accion(QStringLiteral("AccOpciones")));

    QMenu *mantenimiento = menu("MenuMantenimiento", "&Mantenimiento");
    mantenimiento->addActions({Accion(QStringLiteral("AccCompactar")), Accion(QStringLiteral("AccReparar"))});
    mantenimiento->addSeparator();
    mantenimiento->addActions({Accion(QStringLiteral("AccLimpiarBdConfig")), Accion(QStringLiteral("AccBorrarRegistrosPrueba"))});

    QMenu *ventanas = menu("MenuVentanas", "&Ventanas");
    ventanas->addActions({Accion(QStringLiteral("AccCerrarFuncionActiva")), Accion(QStringLiteral("AccCerrarFunciones"))});
    ventanas->addSeparator();
    ventanas->addActions({Accion(QStringLiteral("AccCentrarVentanaPrograma")), Accion(QStringLiteral("AccBarraTareas"))});

    QMenu *internet = menu("MenuInternet", "Internet");
    internet->addActions({Accion(QStringLiteral("AccWeb")), Accion(QStringLiteral("AccDownloads")),
                          Accion(QStringLiteral("OpcNoticias"))});

    QMenu *ayuda = menu("MenuAyuda", "Ay&uda");
    ayuda->addActions({Accion(QStringLiteral("AccF1")), Accion(QStringLiteral("OpcContenido")),
                       Accion(QStringLiteral("OpcIndice"))});
    ayuda->addSeparator();
    ayuda->addActions({Accion(QStringLiteral("AccGuiaRapida")), Accion(QStringLiteral("AccFaq"))});
    ayuda->addSeparator();
    ayuda->addAction(Accion(QStringLiteral("AccAcercaDe")));
}

void TFormPrincipal::Crear_Barra_Principal()
{
    barraPrincipal_ = addToolBar(QStringLiteral("Main toolbar"));
    barraPrincipal_->setObjectName(QStringLiteral("dxBarPrincipal"));
    barraPrincipal_->setIconSize(QSize(32, 32));
    barraPrincipal_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barraPrincipal_->setMovable(false);
    for (const char *n : kModulos)
        barraPrincipal_->addAction(Accion(QLatin1String(n)));
    barraPrincipal_->addSeparator();
    auto *aux = new QToolButton(barraPrincipal_);
    aux->setObjectName(QStringLiteral("BtnAux"));
    aux->setText(QStringLiteral("&Aux. DBs"));
    aux->setIcon(IconosPrograma::Icono(QStringLiteral("AccAux")));
    aux->setMenu(findChild<QMenu *>(QStringLiteral("MenuAux")));
    aux->setPopupMode(QToolButton::InstantPopup);
    aux->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The drop-down button is enabled when at least one look-up list action is enabled.
    aux->setEnabled(std::any_of(std::begin(kListas), std::end(kListas),
                                [this](const char *n) { return Accion(QLatin1String(n))->isEnabled(); }));
    barraPrincipal_->addWidget(aux);
    barraPrincipal_->addSeparator();
    // Search actions appear only when the common form exists; their icons are set here.
    if (TFormComun *comun = TFormComun::Instancia()) {
        for (const char *n : {"AccBuscar", "AccLocalizar"}) {
            QAction *a = comun->Accion(QLatin1String(n));
            a->setIcon(IconosPrograma::Icono(QLatin1String(n)));
            barraPrincipal_->addAction(a);
        }
        barraPrincipal_->addSeparator();
    }
    barraPrincipal_->addActions({Accion(QStringLiteral("AccWPTools")), Accion(QStringLiteral("AccHojaCalc")),
                                 Accion(QStringLiteral("AccCalculadora"))});
    barraPrincipal_->addSeparator();
    barraPrincipal_->addActions({Accion(QStringLiteral("AccOpciones")), Accion(QStringLiteral("AccBackup"))});
    barraPrincipal_->addSeparator();
    barraPrincipal_->addActions({Accion(QStringLiteral("AccF1")), Accion(QStringLiteral("AccSalir"))});
    Degradado_Barra(barraPrincipal_, false);
}

void TFormPrincipal::Crear_Barra_Estado()
{
    QStatusBar *barra = statusBar();
    barra->setObjectName(QStringLiteral("dxBarEstado"));
    barra->setSizeGripEnabled(true);
    const QString usuario = Usuario_Windows();
    lblUsuario_ = new QLabel(usuario, barra);
    lblUsuario_->setObjectName(QStringLiteral("LblUsuario"));
    lblUsuario_->setToolTip(QStringLiteral("Current Windows user: \"%1\"").arg(usuario));
    lblFecha_ = new QLabel(barra);
    lblFecha_->setObjectName(QStringLiteral("LblFecha"));
    lblFecha_->setToolTip(QStringLiteral("Current date"));
    lblHora_ = new QLabel(barra);
    lblHora_->setObjectName(QStringLiteral("LblHora"));
    lblHora_->setToolTip(QStringLiteral("Current time"));
    for (QLabel *dato : {lblUsuario_, lblFecha_, lblHora_})
        Marcar_Dato(dato);
    btnCandado_ = new QToolButton(barra);
    btnCandado_->setObjectName(QStringLiteral("BtnCandado"));
    btnCandado_->setAutoRaise(true);
    // The lock button appears only in single-user mode and opens the options on their security
    // page.
    btnCandado_->setVisible(!Estado_Programa().fMultiusuario);
    connect(btnCandado_, &QToolButton::clicked, this, [this] {
        if (iniciado_)
            Opciones(true);
    });
    btnBandeja_ = new QToolButton(barra);
    btnBandeja_->setObjectName(QStringLiteral("BtnBandeja"));
    btnBandeja_->setAutoRaise(true);
    btnBandeja_->setDefaultAction(Accion(QStringLiteral("AccBarraTareas")));
    for (QWidget *w : {static_cast<QWidget *>(lblUsuario_), static_cast<QWidget *>(lblFecha_),
                       static_cast<QWidget *>(lblHora_), static_cast<QWidget *>(btnCandado_),
                       static_cast<QWidget *>(btnBandeja_)})
        barra->addPermanentWidget(w);
    timerHora_ = new QTimer(this);
    timerHora_->setObjectName(QStringLiteral("TimerHora"));
    // The clock refreshes every five seconds once Primera_Vez starts the timer.
    timerHora_->setInterval(5000);
    connect(timerHora_, &QTimer::timeout, this, &TFormPrincipal::Actualizar_Fecha_Hora);
}

void TFormPrincipal::Crear_Bandeja()
{
    bandeja_ = new tNotifyIcon(this);
    bandeja_->setIcon(windowIcon());
    bandeja_->setHint(Nombre_Producto());
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuBandeja"));
    QAction *acerca = menu->addAction(Titulo_Programa(false), this, &TFormPrincipal::Acerca_De);
    acerca->setObjectName(QStringLiteral("OpcBandejaAcerca"));
    Marcar_Dato(acerca);
    menu->addAction(QStringLiteral("Restaurar"), this, &TFormPrincipal::Restaurar_Bandeja)
        ->setObjectName(QStringLiteral("OpcBandejaRestaurar"));
    QAction *cerrar = menu->addAction(QStringLiteral("Cerrar"), this, &QWidget::close);
    cerrar->setObjectName(QStringLiteral("OpcBandejaCerrar"));
    // Stays disabled until Inicio_Diferido, so the tray cannot close the program during start-up.
    cerrar->setEnabled(false);
    bandeja_->setPopupMenu(menu);
    // A left click on the tray icon brings the window back.
    connect(bandeja_, &tNotifyIcon::OnLMouseUp, this, &TFormPrincipal::Restaurar_Bandeja);
}

void TFormPrincipal::Actualizar_Fecha_Hora()
{
    const QDate hoy = QDate::currentDate();
    // Without a screen a width of 1024 is assumed. The rules choose the long or short date from
    // that width.
    const int ancho = screen() ? screen()->size().width() : 1024;
    lblFecha_->setText(ReglasPrincipal::Fecha_Larga_En_Barra(ancho) ? Fecha_Larga_Dia(hoy, false)
                                                                     : Fecha_Corta(hoy, false));
    // Always 24-hour "hh:mm" in the English locale, whatever the system locale.
    lblHora_->setText(QLocale(QLocale::English).toString(QTime::currentTime(), QStringLiteral("hh:mm")));
    const QFontMetrics fm(lblFecha_->font());
    // Each label gets a minimum width of its text plus two "x" characters in the date label's
    // font, so it keeps its width as the values change.
    lblFecha_->setMinimumWidth(fm.horizontalAdvance(lblFecha_->text() + QStringLiteral("xx")));
    lblHora_->setMinimumWidth(fm.horizontalAdvance(lblHora_->text() + QStringLiteral("xx")));
}

int TFormPrincipal::Pagina_Activa() const
{
    return paginas_->currentIndex();
}

void TFormPrincipal::Abrir_Modulo(int pagina)
{
    // Only pages 0 to 2 exist; any other index is ignored.
    if (pagina < 0 || pagina > 2)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The page is shown even when no module can be created for it.
    paginas_->setCurrentIndex(pagina);
    // A module is created only once per page and kept until it is released.
    if (!modulos_[pagina] && crearModulos_[pagina]) {
        // A window created now reads fresh rows.
        if (datos_)
            datos_->Tomar_Marca_Refresco(int(kFunciones[pagina]));
        QWidget *hoja = paginas_->widget(pagina);
        // A factory that returns null leaves the page empty.
        if (tFormMdi *m = crearModulos_[pagina](hoja)) {
            modulos_[pagina] = m;
            hoja->layout()->addWidget(m);
            // The QPointer in modulos_ is already null when destroyed fires, so the tab bar drops
            // this page's tab.
            connect(m, &QObject::destroyed, this, [this] { Actualizar_Barra_Modulos(); });
            if (TFormComun *comun = TFormComun::Instancia())
                comun->Instalar_Atajos_Busqueda(m, true);
            // A module that closed on its own (its close button, a direct close)
            // is still taken down by this window, so the page, tab and title follow.
            connect(m, &tFormMdi::Cerrada, this, [this, pagina, m = QPointer<tFormMdi>(m)] {
                // Liberar_Modulo sets the flag while it closes the module itself, so its own close
                // is not answered again.
                if (liberandoModulo_)
                    return;
                // Queued, so the module finishes its close handler before it is deleted. The check
                // skips a module already gone or replaced on that page.
                QMetaObject::invokeMethod(
                    this, [this, pagina, m] {
                        if (m && modulos_[pagina] == m)
                            Cerrar_Modulo(pagina);
                    },
                    Qt::QueuedConnection);
            });
            m->show();
        }
    }
    // Pairs with the wait cursor set at the start.
    QApplication::restoreOverrideCursor();
    Activar_Modulo();
}

void TFormPrincipal::Activar_Modulo()
{
    const int pagina = Pagina_Activa();
    tFormMdi *m = pagina >= 0 ? modulos_[pagina].data() : nullptr;
    tFormMdi::Poner_Activo(m);
    // Only the active page's action is checked, and none when that page has no module.
    for (int i = 0; i < 3; ++i)
        Accion(QLatin1String(kModulos[i]))->setChecked(m && i == pagina);
    // With no active module, tFormMdi puts its actions into the no-module state.
    if (!m)
        tFormMdi::Acciones_Sin_Modulo();
    if (m) {
        m->Actualizar_Acciones(-1);
        if (QAbstractItemView *grid = m->Grid())
            grid->setFocus();
    }
    Actualizar_Barra_Modulos();
    Actualizar_Titulo();
}

void TFormPrincipal::Cerrar_Modulo(int pagina)
{
    if (pagina < 0 || pagina > 2 || !modulos_[pagina])
        return;
    const bool activo = pagina == Pagina_Activa();
    Liberar_Modulo(pagina);
    Accion(QLatin1String(kModulos[pagina]))->setChecked(false);
    if (activo) {
        // The next active page is the highest-numbered one that still has a module. For example,
        // closing page 2 while only page 0 stays open moves to page 0. With none left, the page
        // stays and Activar_Modulo sees no module.
        int siguiente = 2;
        while (siguiente >= 0 && !modulos_[siguiente])
            --siguiente;
        if (siguiente >= 0)
            paginas_->setCurrentIndex(siguiente);
        Activar_Modulo();
    }
    Actualizar_Barra_Modulos();
}

void TFormPrincipal::Cerrar_Modulos()
{
    for (int i = 0; i < 3; ++i)
        Liberar_Modulo(i);
    tFormMdi::Poner_Activo(nullptr);
    // "No module" is remembered. Apagar stores the real page after this call when it closes the
    // program.
    Opc().PaginaModuloActivo = -1;
    Activar_Modulo();
}

void TFormPrincipal::Liberar_Modulo(int pagina)
{
    tFormMdi *m = modulos_[pagina];
    if (!m)
        return;
    // Set around the close so the Cerrada connection made in Abrir_Modulo does not queue a second
    // release.
    liberandoModulo_ = true;
    // A module that closed itself is hidden already and must not be closed twice.
    if (!m->isHidden())
        m->close();
    liberandoModulo_ = false;
    // The deletion nulls the QPointer in modulos_ and fires the destroyed connection.
    delete m;
}

void TFormPrincipal::Actualizar_Barra_Modulos()
{
    bool alguno = false;
    for (int i = 0; i < 3; ++i) {
        barraModulos_->setTabVisible(i, modulos_[i] != nullptr);
        alguno = alguno || modulos_[i];
    }
    const int pagina = Pagina_Activa();
    if (pagina >= 0 && modulos_[pagina])
        barraModulos_->setCurrentIndex(pagina);
    // The tab bar shows only while some module is open and the open-modules option is on.
    barraModulos_->setVisible(alguno && Opc().BarraModulosAbiertos);
    Accion(QStringLiteral("AccCerrarFuncionActiva"))->setEnabled(tFormMdi::Activo() != nullptr);
    Accion(QStringLiteral("AccVerImagenes"))
        ->setEnabled(tFormMdi::Activo() && tFormMdi::Activo()->Atiende_Comando(cmdImagen, TServicioImagen::opVer));
    Accion(QStringLiteral("AccCerrarFunciones"))->setEnabled(alguno);
}

void TFormPrincipal::Actualizar_Titulo()
{
    const int pagina = Pagina_Activa();
    // The module's name is empty when the active page has no module.
    const QString modulo = pagina >= 0 && modulos_[pagina] ? NombreFuncionPlural(int(kFunciones[pagina])) : QString();
    const TEstadoPrograma &estado = Estado_Programa();
    setWindowTitle(ReglasPrincipal::Titulo(Titulo_Programa(true), modulo, estado.Conectado(), estado.sUsuarioRed,
                                           QString()));
}

void TFormPrincipal::Actualizar_Mantenimiento()
{
    const TEstadoPrograma &estado = Estado_Programa();
    // Without a connection, default rights are passed and the rules decide from the connection
    // state alone.
    const TDerechos derechos =
        estado.Conectado() && datos_ ? datos_->Derechos_Usuario(estado.sUsuarioRed) : TDerechos();
    const auto permitidas = ReglasPrincipal::Mantenimiento(estado.Conectado(), derechos);
    const std::pair<const char *, bool> acciones[] = {
        // The maintenance window works on the local data folder only.
        {"AccCompactar", permitidas.compactarReparar && !estado.Conectado()},
        {"AccReparar", permitidas.compactarReparar && !estado.Conectado()},
        // These two work on the open data.
        {"AccBorrarRegistrosPrueba", permitidas.compactarReparar && datos_},
        {"AccLimpiarBdConfig", permitidas.configuraciones && datos_},
    };
    for (const auto &[nombre, permitida] : acciones)
        Accion(QLatin1String(nombre))->setEnabled(permitida);
    // The tray hint is refreshed with the current title.
    bandeja_->setHint(Titulo_Programa(false));
}

// The session autostart entries; none for a portable installation or one on a removable drive.
std::optional<TInicioSesion> TFormPrincipal::Inicio_Sesion() const
{
    if (Programa_Extraible() || QDir(Carpeta_Base()) == QDir(Carpeta_Programa()))
        return std::nullopt;
    return TInicioSesion(TInicioSesion::Carpeta_Autostart(), QStringLiteral("KweQuillbook"),
                         QCoreApplication::applicationFilePath());
}

bool TFormPrincipal::Filtro_Excepcion(const std::exception &e)
{
    // Single-user installations never intercept; the exception goes on to the usual report.
    if (!Estado_Programa().fMultiusuario)
        return false;
    // While a disconnection is pending, every further exception is swallowed.
    if (desconexionPendiente_)
        return true;
    const auto *motor = dynamic_cast<const EMotorBd *>(&e);
    // Only engine errors whose code means the connection failed or was lost, raised while
    // connected, start the return to local data.
    if (!Estado_Programa().Conectado() || !motor
        || (motor->Codigo() != CodigosError::ConexionFallida && motor->Codigo() != CodigosError::ConexionPerdida))
        return false;
    desconexionPendiente_ = true;
    const QWidget *activa = QApplication::activeWindow();
    // The message asks the user to close windows only when the active window is neither this one
    // nor a module.
    const bool enModulo = activa == this || qobject_cast<const tFormMdi *>(activa);
    const QString perdida = QStringLiteral("The program is going to connect to your local data because the "
                                           "connection to the server has been lost.\r\r");
    const QString espera = QStringLiteral("The disconnection from the server can take some time; please wait...");
    Avisar(QString(),
           perdida + (enModulo ? espera
                               : QStringLiteral("Please, close all the open windows to complete the disconnection "
                                                "from the server.\r\r") + espera),
           2);
    // Disabled before messages run: the idle duty may complete the return
    // to local work among them, and must leave the window enabled. Modal
    // windows stay usable: the return waits until the user has closed them.
    bloqueo_ = std::make_unique<TBloqueoVentana>(this);
    // Lets the message and the disabled state take effect before returning to the code that threw.
    QApplication::processEvents();
    // True tells the exception handler that the error has been dealt with.
    return true;
}

// The idle end of a lost connection: back to local work.
void TFormPrincipal::Completar_Desconexion()
{
    // Cleared first, so exceptions raised while disconnecting are no longer swallowed.
    desconexionPendiente_ = false;
    Desconectar_Servidor();
    // The lock is lifted only after the modules and server session have closed.
    bloqueo_.reset();
    Avisar(QString(), QStringLiteral("The automatic server disconnection has finished.\r\rThe program is now "
                                     "connected to your local data."),
           1);
}

void TFormPrincipal::Conectar_Red(bool automatico)
{
    // Needs the data module, a multi-user installation and no current connection; otherwise
    // nothing happens.
    if (!datos_ || !Estado_Programa().fMultiusuario || Estado_Programa().Conectado())
        return;
    const bool conectado = TConexionPrograma::Conectar(*datos_, automatico);
    Accion(QStringLiteral("AccConectarRed"))->setEnabled(!conectado);
    Accion(QStringLiteral("AccDesconectarRed"))->setEnabled(conectado);
    Actualizar_Mantenimiento();
    Actualizar_Titulo();
}

// Back to the local state: modules closed, the server's session and tables closed.
void TFormPrincipal::Desconectar_Servidor()
{
    Cerrar_Modulos();
    if (datos_)
        TConexionPrograma::Desconectar(*datos_);
    Actualizar_Mantenimiento();
    Actualizar_Titulo();
    Accion(QStringLiteral("AccConectarRed"))->setEnabled(true);
    Accion(QStringLiteral("AccDesconectarRed"))->setEnabled(false);
}

// The return to local work closes the modules, which run the modal windows:
// it waits until none is open and none's run is still on the stack.
bool TFormPrincipal::Sin_Ventanas_Modales()
{
    // Both checks are needed: a modal window that is open, and a modal run that has closed its
    // window but not yet returned.
    return !QApplication::activeModalWidget() && tFormBase::Modales_En_Curso() == 0;
}

// An open record or look-up editor is closed, what the user typed in it kept
// in a recovery file of the base folder; any other window is left for the
// user. True when an editor was closed: its run unwinds before the return goes on.
bool TFormPrincipal::Rescatar_Editor_Modal()
{
    // Only editors of type TEditorRescatable are abandoned. Any other modal window keeps the
    // disconnection waiting.
    auto *editor = dynamic_cast<TEditorRescatable *>(QApplication::activeModalWidget());
    if (!editor)
        return false;
    const auto fichero = editor->Abandonar(Carpeta_Base());
    // With no file result there is no message, yet true is still returned so the return waits for
    // the editor's run to unwind.
    if (!fichero)
        return true;
    // An empty file name means the text could not be written, and the message names the base
    // folder instead.
    const QString texto =
        fichero->isEmpty()
            ? QStringLiteral("The record being edited could not be saved because the connection to the server "
                             "has been lost, and what you typed could not be written to the folder:\r\r%1")
                  .arg(QDir::toNativeSeparators(Carpeta_Base()))
            : QStringLiteral("The record being edited could not be saved because the connection to the server "
                             "has been lost. What you typed has been kept in the file:\r\r%1")
                  .arg(QDir::toNativeSeparators(*fichero));
    Registrar_Error(texto);
    Avisar(QString(), texto, 2);
    return true;
}

void TFormPrincipal::Ocioso()
{
    // Rescuing comes first. When an editor was closed, the completion waits for a later tick,
    // after its modal run has returned.
    if (desconexionPendiente_ && !Rescatar_Editor_Modal() && Sin_Ventanas_Modales())
        Completar_Desconexion();
    // The reachability check applies only to a started, normal, visible window that is not closing
    // or in the tray.
    if (!iniciado_ || cerrando_ || enBandeja_ || isMinimized() || isMaximized() || !isVisible())
        return;
    if (!Ventana_Accesible(this))
        Ajustar_Ventana_Principal(this);
}

void TFormPrincipal::Aplicar_Opciones()
{
    // A call made while one is already running returns at once.
    static bool aplicando = false;
    if (aplicando)
        return;
    aplicando = true;
    TOpciones &o = Opc();
    Copiar_Opciones_Pantalla();
    Aplicar_Apariencia();
    if (const auto inicio = Inicio_Sesion())
        inicio->Aplicar(o.InicioProg);
    // Until the first show ends, a settings record without ParamVentanas gets all three bars
    // switched on.
    if (!primeraMuestraHecha_ && !o.ParamVentanas) {
        o.Botonera = true;
        o.BarraEstado = true;
        o.BarraModulosAbiertos = true;
    }
    // Without ParamVentanas the tool bar and status bar are always shown, whatever their options
    // say.
    const bool botonera = !o.ParamVentanas || o.Botonera;
    const bool estado = !o.ParamVentanas || o.BarraEstado;
    barraPrincipal_->setVisible(botonera);
    statusBar()->setVisible(estado);
    barraPrincipal_->setToolButtonStyle(o.NombresBotones ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    Accion(QStringLiteral("OpcVerBotonera"))->setChecked(botonera);
    Accion(QStringLiteral("OpcVerBarraEstado"))->setChecked(estado);
    Accion(QStringLiteral("OpcVerBarraModulos"))->setChecked(o.BarraModulosAbiertos);
    Accion(QStringLiteral("OpcVerNombresBotones"))->setChecked(o.NombresBotones);
    Accion(QStringLiteral("AccBarraTareas"))->setEnabled(o.BarraTareas);
    QPalette hint = QToolTip::palette();
    hint.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE3));
    hint.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hint);
    btnCandado_->setIcon(IconosPrograma::Icono(o.PasswordGeneral ? QStringLiteral("Candado") : QStringLiteral("CandadoAbierto")));
    btnCandado_->setToolTip(o.PasswordGeneral ? QStringLiteral("Program protected by password")
                                              : QStringLiteral("Program not protected by password"));
    btnCandado_->setStatusTip(o.PasswordGeneral ? QStringLiteral("The program asks the password at startup")
                                                : QStringLiteral("The program does not ask for a password at startup"));
    // Turning the tray option off hides the icon at once.
    if (!o.BarraTareas)
        bandeja_->setVisible(false);
    // Every other visible tFormBase window picks up the new appearance as well.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *f = qobject_cast<tFormBase *>(w); f && f != this && f->isVisible())
            f->Aplicar_Apariencia();
    }
    Actualizar_Barra_Modulos();
    Actualizar_Mantenimiento();
    Actualizar_Titulo();
    aplicando = false;
}

// The rows of BdPaises for the options' default country; none without the data module.
QList<TFormOpciones::TPais> TFormPrincipal::Paises() const
{
    QList<TFormOpciones::TPais> paises;
    // The list is empty without a data module or an open session.
    if (!datos_ || !datos_->SesionBds().Abierta())
        return paises;
    try {
        const ResultadoSql r = datos_->SesionBds().Ejecutar(QStringLiteral("select Id, sNombre from BdPaises order by sNombre"));
        for (const QVariantList &fila : r.filas)
            paises.append({fila.value(0).toInt(), fila.value(1).toString()});
    } catch (const std::exception &e) {
        // A query failure is logged and the list comes back empty, since no row is added before
        // the query returns.
        Registrar_Error(QStringLiteral("Opciones: BdPaises\r%1").arg(QString::fromUtf8(e.what())));
    }
    return paises;
}

void TFormPrincipal::Opciones(bool seguridad)
{
    // With an options password set, a refused or cancelled password leaves the options closed.
    if (Opc().PasswordOpciones && !Pedir_Password_Programa(QStringLiteral("Access to program options"), this))
        return;
    TPasswordPrograma &password = Password_Programa();
    const int skin = Opc().Skin;
    // Snapshots from before the dialog. A change of the in-memory password is detected against
    // them, and the old table password is what the re-encryption starts from.
    const QByteArray memoria = password.Password_Memoria();
    const QByteArray anterior = password.Password_Tablas_Actual(Opc());
    TFormOpciones opciones(Opciones_Programa(), skins_, Paises(), this);
    if (seguridad)
        opciones.Abrir_En_Seguridad();
    // A cancelled dialog changes nothing.
    if (opciones.Ejecutar_Modal() != mrAceptar)
        return;
    Aplicar_Opciones();
    if (Opc().Skin != skin)
        Aplicar_Skin_Principal();
    // Only single-user data is re-encrypted, and only when the in-memory password changed.
    if (!Estado_Programa().fMultiusuario && password.Password_Memoria() != memoria)
        Recifrar_Datos(anterior, memoria);
}

// The personal tables take the new access password with the data closed; when
// they cannot, the previous password stays the current one.
void TFormPrincipal::Recifrar_Datos(const QByteArray &anterior, const QByteArray &memoriaAnterior)
{
    const int pagina = Pagina_Activa();
    const bool conVentana = pagina >= 0 && modulos_[pagina];
    // The modules and all tables must be closed before the table files are rewritten.
    Cerrar_Modulos();
    if (datos_) {
        datos_->Cerrar_Bases_Datos_Permanentes();
        datos_->SesionBds().Cerrar();
    }
    // On failure the old password becomes current again. If there was none, the password is
    // removed from the settings; otherwise the settings say one exists. The record is saved at
    // once.
    if (!Recifrar_Tablas(Carpeta_Datos(), anterior)) {
        TOpciones &o = Opc();
        Password_Programa().Restaurar_Memoria(memoriaAnterior);
        if (memoriaAnterior.isEmpty())
            Password_Programa().Eliminar_Password(o);
        else
            o.HayPassword = true;
        Opciones_Programa().Grabar_Opciones();
        Aplicar_Opciones();
    }
    if (datos_) {
        try {
            datos_->Abrir_Bases_Datos();
        } catch (const std::exception &e) {
            // If the databases cannot be reopened, the modules stay closed.
            Reportar_Excepcion(e, QStringLiteral("The databases cannot be opened after changing the password."));
            return;
        }
        datos_->Abrir_Bases_Datos_Permanentes(false);
    }
    // The page that had a module before the change gets it back.
    if (conVentana)
        Abrir_Modulo(pagina);
}

void TFormPrincipal::Aplicar_Skin_Principal()
{
    TOpciones &o = Opc();
    const QString fichero = QDir(Carpeta_Skins()).filePath(QStringLiteral("KweloreEng.skinres"));
    const int skin = o.Skin;
    // Index 0 is the default skin, and valid choices run from 1 to size - 1. An index out of range
    // or a skin that fails to apply resets the choice to 0 and applies "Default".
    if (skin < 1 || skin >= skins_.size() || !Skins::Aplicar(fichero, skins_.at(skin))) {
        o.Skin = 0;
        Skins::Aplicar(fichero, QStringLiteral("Default"));
    }
    menuSkins_->setTitle(QStringLiteral("%1:  %2").arg(QStringLiteral("Skin"), skins_.value(o.Skin)));
    const auto entradas = menuSkins_->actions();
    // The menu entries follow the skin order, so the entry at the chosen index is checked.
    for (int i = 0; i < entradas.size(); ++i)
        entradas[i]->setChecked(i == o.Skin);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *f = qobject_cast<tFormBase *>(w))
            f->Aplicar_Skin();
    }
}

void TFormPrincipal::Restaurar_Ventana()
{
    const TOpciones &o = Opc();
    const TPosicionVentana &p = o.VentanaPrincipal;
    const QRect monitor = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The saved place is used when position saving is on and a size was stored; for instance,
    // width and height both 0 fall through to centring.
    if (o.PosicionVentanas && int(p.Ancho) + int(p.Alto) != 0) {
        setGeometry(Rect_Ajustado_Principal(QRect(p.Izquierda, p.Arriba, p.Ancho, p.Alto), monitor));
        // Maximising is deferred to Primera_Vez, so the normal geometry set here is what a later
        // restore returns to.
        maximizarPendiente_ = quint8(p.Estado) == TPosicionVentana::Maximizada;
    } else {
        setWindowState(Qt::WindowNoState);
        // Centred at 95 per cent of the work area, or 100 per cent when the area is at most 640
        // pixels wide.
        setGeometry(Rect_Centrado(geometry(), monitor, monitor.width() <= 640 ? 100 : 95));
    }
}

void TFormPrincipal::Guardar_Ventana()
{
    TPosicionVentana &p = Opc().VentanaPrincipal;
    // Position and size are stored only in the normal state, so a maximised close keeps the last
    // normal geometry.
    if (windowState() == Qt::WindowNoState) {
        p.Izquierda = x();
        p.Arriba = y();
        p.Ancho = width();
        p.Alto = height();
    }
    p.Estado = isMaximized() ? TPosicionVentana::Maximizada : TPosicionVentana::Normal;
}

void TFormPrincipal::Al_Mostrar()
{
    // Runs only for the first show; later shows do nothing.
    if (primeraMuestraHecha_)
        return;
    // The window was shown disabled because the start was refused.
    if (!isEnabled()) {
        // A refused start ends here.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    Primera_Vez();
}

// Bar captions come from the (translated) "View" entries that show them.
void TFormPrincipal::Titular_Barras()
{
    const auto sinAmpersand = [](QString t) { return t.remove(u'&'); };
    barraPrincipal_->setWindowTitle(sinAmpersand(Accion(QStringLiteral("OpcVerBotonera"))->text()));
    statusBar()->setWindowTitle(sinAmpersand(Accion(QStringLiteral("OpcVerBarraEstado"))->text()));
    barraModulos_->setWindowTitle(sinAmpersand(Accion(QStringLiteral("OpcVerBarraModulos"))->text()));
    QAction *nombres = Accion(QStringLiteral("OpcVerNombresBotones"));
    // The captions entry names the tool bar by its translated title.
    nombres->setText(QStringLiteral("Show captions in \"%1\"").arg(barraPrincipal_->windowTitle()));
    Marcar_Dato(nombres);
}

void TFormPrincipal::Poner_Iconos_Bandeja()
{
    const std::pair<const char *, const char *> iconos[] = {
        {"OpcBandejaAcerca", "Programa"}, {"OpcBandejaRestaurar", "Restaurar"}, {"OpcBandejaCerrar", "AccSalir"}};
    for (const auto &[entrada, icono] : iconos)
        findChild<QAction *>(QLatin1String(entrada))->setIcon(IconosPrograma::Icono(QLatin1String(icono)));
}

// While the program is minimised (not to the tray) its main window takes no input.
void TFormPrincipal::Minimizada(bool minimizada)
{
    // Called with the same state again, it does nothing.
    if (minimizada == minimizada_)
        return;
    minimizada_ = minimizada;
    if (minimizada) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    // On restore, an open modal window is raised before anything else, so it keeps the input;
    // otherwise the active module's grid gets the focus.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    } else if (tFormMdi *m = tFormMdi::Activo(); m && m->Grid()) {
        m->Grid()->setFocus();
    }
}

void TFormPrincipal::Primera_Vez()
{
    Titular_Barras();
    Explicar_Deshabilitadas(acciones_.values());
    // The skin names are read from the skin resource file; their order gives the indexes stored in
    // the settings.
    skins_ = Skins::Nombres(QDir(Carpeta_Skins()).filePath(QStringLiteral("KweloreEng.skinres")));
    auto *grupo = new QActionGroup(menuSkins_);
    for (int i = 0; i < skins_.size(); ++i) {
        QAction *a = menuSkins_->addAction(skins_[i]);
        a->setCheckable(true);
        Marcar_Dato(a);
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            Opc().Skin = i;
            Aplicar_Skin_Principal();
        });
    }
    if (Estado_Programa().fMultiusuario) {
        Accion(QStringLiteral("AccConectarRed"))->setText(QStringLiteral("Connect"));
        // A multi-user program starts by connecting, and quits when that does not succeed.
        Conectar_Red(true);
        if (!Estado_Programa().Conectado()) {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
    } else if (datos_) {
        TActualizarDatos actualizar(Carpeta_Temp());
        actualizar.sesionAbierta = &datos_->SesionBds();
        // In single-user mode the data structure is updated. A backup is offered only if the
        // version update in the start-up sequence did not offer one.
        actualizar.ActualizarEstructuraDatos(Carpeta_Datos(), !backupOfrecido, true, &TFormHacerBackup::Hacer_Backup);
    }
    // If the permanent tables cannot be opened, the start stops here and primeraMuestraHecha_
    // stays false, so closing later asks nothing and saves no settings.
    if (datos_ && !datos_->Bases_Datos_Abiertas() && !datos_->Abrir_Bases_Datos_Permanentes(false))
        return;
    Poner_Iconos_Bandeja();
    Restaurar_Ventana();
    Aplicar_Opciones();
    Actualizar_Fecha_Hora();
    timerHora_->start();
    timerOcioso_->start();
    // When the program starts iconised to the tray, the window is moved down by a screen height,
    // so it is not seen before Inicio_Diferido hides it.
    if (Opc().BarraTareas && Opc().IconizarInicio && screen())
        move(x(), y() + screen()->size().height());
    else if (maximizarPendiente_)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Posted, so Inicio_Diferido runs after this show has finished.
    Publicar_Comando(this, cmdInicioDiferido);
    if (Opc().NumEjecuciones == 1 && skins_.size() > 1)
        Opc().Skin = 1 + QRandomGenerator::global()->bounded(int(skins_.size()) - 1);
    Aplicar_Skin_Principal();
    primeraMuestraHecha_ = true;
}

void TFormPrincipal::Inicio_Diferido()
{
    // The splash is waited for or hidden before any module appears.
    if (Esperar_Splash)
        Esperar_Splash();
    const TOpciones &o = Opc();
    if (o.BarraTareas && o.IconizarInicio)
        Minimizar_Bandeja();
    if (!Estado_Programa().fMultiusuario)
        TFormHacerBackup::Recordar_Backup(QDate::currentDate());
    if (auto *cerrar = findChild<QAction *>(QStringLiteral("OpcBandejaCerrar")))
        cerrar->setEnabled(true);
    // The rules choose the first page from the start-up option and the page remembered at the last
    // exit.
    Abrir_Modulo(ReglasPrincipal::Pagina_Inicio(o.VentanaIni, o.PaginaModuloActivo));
    // Set only now, after the first module is open, so actions that check it stay inert until
    // start-up is complete.
    iniciado_ = true;
    if (o.NumEjecuciones == 1) {
        Ayuda(15010);
        Avisar(QStringLiteral("Deletion of Sample Records"),
               QStringLiteral("Important Notice about sample records in this program\r\rAll sample records contained "
                              "in this program can be deleted at once without deleting records created by you:\r\rMain "
                              "Menu => Maintenance => Delete Sample Records\r\rWe recommend you to try this program "
                              "creating all the records you wish. When you want to delete all sample records, simply "
                              "run the procedure explained above and all sample data will be deleted, and only records "
                              "created by you will remain."),
               1);
    } else if (nuevaVersion) {
        Ayuda(180);
    }
}

void TFormPrincipal::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    switch (comando) {
    case cmdPrimerPlano: Primer_Plano(); break;
    case cmdInicioDiferido: Inicio_Diferido(); break;
    case cmdAplicarOpciones: Aplicar_Opciones(); break;
    case cmdCerrarModulos: Cerrar_Modulos(); break;
    case cmdRestaurarBandeja: Restaurar_Bandeja(); break;
    case cmdAyudaSeguridad: Ayuda(15050); break;
    case cmdCerrarForzado:
        // The flag makes Preguntar_Salida allow the close without any question.
        cierreForzado_ = true;
        close();
        break;
    case cmdCerrarModuloActivo: Cerrar_Modulo(Pagina_Activa()); break;
    default: tFormBase::Atender_Comando(comando, p1, p2);
    }
}

void TFormPrincipal::Copia_Seguridad(bool restaurar)
{
    // Backups are refused in multi-user mode.
    if (Estado_Programa().fMultiusuario) {
        Avisar(QStringLiteral("Warning"),
               QStringLiteral("Backup and Restore operations must be done with the Administration program."), 2);
        return;
    }
    if (!iniciado_)
        return;
    if (!restaurar) {
        TFormHacerBackup::Hacer_Backup();
        return;
    }
    const int pagina = Pagina_Activa();
    const bool conModulo = pagina >= 0 && modulos_[pagina];
    TFormRestaurarBackup::Restaurar_Backup();
    // When the restore leaves the previously active page without its module, that page is opened
    // again.
    if (conModulo && !modulos_[pagina])
        Abrir_Modulo(pagina);
}

void TFormPrincipal::Mantenimiento(int modo)
{
    if (iniciado_)
        TFormReindexarBD::Reindexar_BD(TFormReindexarBD::TModo(modo));
}

void TFormPrincipal::Preparar_Programa(const char *accion, TProgramaEscritorio *programa, const QString &tipo)
{
    QAction *a = Accion(QLatin1String(accion));
    // An empty program path means none of the candidates was found. The action is disabled, and
    // the candidates are listed as the reason.
    const bool instalado = !programa->Programa().isEmpty();
    a->setEnabled(instalado);
    if (!instalado)
        Deshabilitada_Por(a, QStringLiteral("No %1 is installed (%2)")
                                 .arg(tipo, programa->Candidatos().join(QStringLiteral(", "))));
    connect(a, &QAction::triggered, programa, [programa, tipo] {
        if (!programa->Iniciar())
            Avisar(QString(), QStringLiteral("The %1 cannot be started.").arg(tipo), 0);
    });
}

// The bars back where they were built, each keeping its visibility.
void TFormPrincipal::Reiniciar_Barras()
{
    // Only the window's own tool bars are saved and restored in place. Their visibility is read
    // before restoreState changes it, then put back by index in the same list order.
    const QList<QToolBar *> barras = findChildren<QToolBar *>(Qt::FindDirectChildrenOnly);
    QList<bool> visibles;
    for (QToolBar *b : barras)
        visibles << b->isVisible();
    restoreState(barrasDiseno_);
    for (qsizetype i = 0; i < barras.size(); ++i)
        barras[i]->setVisible(visibles[i]);
}

void TFormPrincipal::Limpiar_Config_Rejillas()
{
    if (!iniciado_ || !datos_
        || !Preguntar(QString(), QStringLiteral("Do you want to set default values to the configuration of all data grids?"),
                      false, 0, 3))
        return;
    // The window stays disabled while the modules close and the layouts reset.
    setEnabled(false);
    Cerrar_Modulos();
    const TEstadoPrograma &estado = Estado_Programa();
    // Only the current user's automatic layouts are cleared.
    TConfigTablas::Borrar_Automaticas(datos_->SesionBds(), datos_->Id_Usuario(datos_->usuarioRed));
    Olvidar_Barras_Grabadas();
    Reiniciar_Barras();
    Actualizar_Fecha_Hora();
    const TDerechos derechos = estado.Conectado() ? datos_->Derechos_Usuario(estado.sUsuarioRed) : TDerechos();
    // The repair runs only when the rules allow compact and repair.
    if (ReglasPrincipal::Mantenimiento(estado.Conectado(), derechos).compactarReparar)
        Reparar_Y_Reabrir();
    setEnabled(true);
}

void TFormPrincipal::Borrar_Registros_Prueba()
{
    if (!iniciado_ || !datos_
        || !Preguntar(QString(),
                      QStringLiteral("Do you want to delete all the sample records of the program?\r\r(new records "
                                     "entered by the user will not be deleted)"),
                      false, 0, 3))
        return;
    setEnabled(false);
    Cerrar_Modulos();
    QList<TRegistrosPrueba::TTabla> resultado;
    {
        TCursorEspera cursor;
        // The result holds one entry per table, which the report and the error check read below.
        resultado = TRegistrosPrueba::Borrar(datos_->SesionBds());
        // Other users' windows of the record modules refresh.
        for (const TFuncion f : kFunciones)
            datos_->Marcar_Cambio_Red(int(f));
    }
    Reparar_Y_Reabrir();
    setEnabled(true);
    const QString informe = TRegistrosPrueba::Informe(resultado);
    // If any table failed, the report is also written to the error log and shown as type 0.
    if (TRegistrosPrueba::Sin_Errores(resultado)) {
        Avisar(QString(), QStringLiteral("The sample records have been deleted.\r\r") + informe, 1);
    } else {
        const QString texto = QStringLiteral("Some sample records could not be deleted.\r\r") + informe;
        Registrar_Error(texto);
        Avisar(QString(), texto, 0);
    }
}

void TFormPrincipal::Reparar_Y_Reabrir()
{
    // Only the local data folder is repaired; while connected, nothing is done.
    if (Estado_Programa().Conectado())
        return;
    TDatosCerrados cerrados;
    TFormReindexarBD::Reparar_Tablas(datos_->Carpeta_Datos(), nullptr);
}

void TFormPrincipal::Primer_Plano()
{
    // A minimised window is restored; a window in the tray is brought back through
    // Restaurar_Bandeja, with its password check.
    if (isMinimized())
        showNormal();
    else if (enBandeja_)
        Restaurar_Bandeja();
    raise();
    activateWindow();
}

void TFormPrincipal::Minimizar_Bandeja()
{
    // Without a system tray the window is only minimised, and enBandeja_ stays false.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    bandeja_->setVisible(true);
    enBandeja_ = true;
    hide();
}

void TFormPrincipal::Restaurar_Bandeja()
{
    // The counter stops a second restore, for instance another tray click, while the password
    // dialog of the first one is open.
    if (bloqueoBandeja_ > 0 || !enBandeja_)
        return;
    ++bloqueoBandeja_;
    if (Opc().PasswordRestaurar
        && !Pedir_Password_Programa(QStringLiteral("Restore %1").arg(Nombre_Producto()), nullptr)) {
        --bloqueoBandeja_;
        return;
    }
    // The window comes back maximised when that was its last state.
    if (maximizarPendiente_)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    bandeja_->setVisible(false);
    enBandeja_ = false;
    --bloqueoBandeja_;
}

void TFormPrincipal::Ayuda(int tema)
{
    TFormAyuda::Global()->Mostrar_Tema(tema);
}

void TFormPrincipal::Acerca_De()
{
    if (!iniciado_)
        return;
    TFormAcercade acerca(this);
    acerca.Mostrar_Modal();
}

void TFormPrincipal::Fin_Sesion()
{
    // The flag makes Preguntar_Salida allow the close without questions.
    finSesion_ = true;
    close();
}

bool TFormPrincipal::Preguntar_Salida()
{
    // No question is asked when the session is ending, the close is forced, the start never
    // finished, or the window is disabled without being minimised (a refused start or a locked
    // window).
    if (finSesion_ || cierreForzado_ || (!isEnabled() && !minimizada_) || !primeraMuestraHecha_)
        return true;
    const bool multiusuario = Estado_Programa().fMultiusuario;
    // A multi-user program that is not connected closes without asking.
    if (multiusuario && !Estado_Programa().Conectado())
        return true;
    // In single-user mode without a password, the insecure-data window decides. If it does not
    // allow the close, the security help is posted and the window stays open.
    if (!multiusuario && Opc().AvisarDatosInseguros && !Opc().HayPassword) {
        if (TFormAvisoDatosInseguros::Permitir_Cierre(this))
            return true;
        Publicar_Comando(this, cmdAyudaSeguridad);
        return false;
    }
    return Preguntar(QStringLiteral("Exit %1").arg(Nombre_Producto()), QStringLiteral("Do you want to exit the program?"),
                     true, 0, 3);
}

void TFormPrincipal::closeEvent(QCloseEvent *event)
{
    // cerrando_ also stops Ocioso's work once the close is accepted.
    cerrando_ = Preguntar_Salida();
    if (!cerrando_) {
        event->ignore();
        return;
    }
    Apagar();
    tFormBase::closeEvent(event);
    TFormAyuda::Cerrar_Global();
    // Needed because the application does not quit when its last window closes.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFormPrincipal::Apagar()
{
    // Runs once even if called again.
    if (apagado_)
        return;
    const int pagina = Pagina_Activa();
    const bool conVentana = pagina >= 0 && modulos_[pagina];
    Cerrar_Modulos();
    // The active page is read before the modules close, so the next start can open the same page.
    Opc().PaginaModuloActivo = conVentana ? pagina : -1;
    apagado_ = true;
    // Re-enabled in case the close happened while a lock or a disabled state was active.
    setEnabled(true);
    if (Estado_Programa().Conectado())
        Desconectar_Servidor();
    if (primeraMuestraHecha_)
        Guardar_Ventana();
    if (datos_) {
        datos_->Cerrar_Bases_Datos_Permanentes();
        MantenimientoTablas::BorrarFicherosObsoletos(Carpeta_Datos());
    }
    bandeja_->setVisible(false);
    calculadoraWin_->Cerrar();
    blocNotas_->Cerrar();
    // Lets the closings above finish before the temporary folder is removed.
    QCoreApplication::processEvents();
    if (const auto inicio = Inicio_Sesion(); inicio && finSesion_ && Opc().InicioProg == 2)
        inicio->Escribir_Una_Vez();
    Eliminar_Carpeta_Temp();
    // Settings are saved only after a completed first show, so a start that failed never
    // overwrites them.
    if (primeraMuestraHecha_)
        Opciones_Programa().Grabar_Opciones();
}

void TFormPrincipal::changeEvent(QEvent *event)
{
    tFormBase::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && primeraMuestraHecha_)
        Minimizada(isMinimized());
    // maximizarPendiente_ follows the last non-minimised state: maximised sets it and normal
    // clears it, while minimising leaves it as it was.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        maximizarPendiente_ = true;
    else if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState)
        maximizarPendiente_ = false;
}

bool TFormPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        auto *w = qobject_cast<QWidget *>(objeto);
        // With hints off, every tool tip in the application is swallowed.
        if (!Opc().ShowHint)
            return true;
        if (w && !w->toolTip().isEmpty()) {
            int ms = 0;
            // The rules turn the tool tip into the shown text and give its display time in
            // milliseconds.
            const QString texto = ReglasPrincipal::Texto_Hint(w->toolTip(), &ms);
            QToolTip::showText(static_cast<QHelpEvent *>(evento)->globalPos(), texto, w, {}, ms);
            return true;
        }
    }
    return tFormBase::eventFilter(objeto, evento);
}
