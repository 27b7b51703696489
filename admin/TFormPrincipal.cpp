/*
 * Main window of the administration program. It connects to the server's administration port
 * through ClienteAdmin, shows and controls the server's state, edits the server's runtime settings
 * and its network users, and runs backups and restores. The last status reply is kept in estado_;
 * after each refresh, Actualizar_Acciones uses it to set which actions and tabs are enabled.
 * Reading the users and options and checking the structure each open a separate Sesion on the
 * normal port with the same credentials, while changes go through the admin client. Local settings
 * come from three files in the base folder: the .opc record, the .ini connection section and the
 * server's parameters.
 */
#include "admin/TFormPrincipal.h"

#include "admin/CopiaAdmin.h"
#include "admin/TFormConfigOpciones.h"
#include "admin/TFormConfigServidor.h"
#include "admin/TFormEditarUsuario.h"
#include "core/Excepciones.h"
#include "core/Ip.h"
#include "engine/CodigosError.h"
#include "data/EstructuraBd.h"
#include "engine/Sesion.h"
#include "server/ConexionPg.h"
#include "server/ServidorMU.h"
#include "widgets/Avisos.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVersionNumber>

const QString TFormPrincipal::Titulo = QStringLiteral("Admin Kwe Quillbook");
const QString TFormPrincipal::Version = QStringLiteral("1.00");
// Shown when the login on the administration port fails, whatever the reason.
const QString TFormPrincipal::TextoNoAdministrador =
    QStringLiteral("The selected user is not an administrator user \ror the connection information does not allow an "
                   "administration connection.");

namespace {
// The first value on the status page; it is not asked of the server.
const QString EngineVersion = QStringLiteral("4.26");

QString Direccion_Visible(const QString &d)
{
    // An empty address means the server listens on all of them.
    return d.isEmpty() ? QStringLiteral("All IP addresses") : d;
}

QString Fecha_Hora(const QString &iso)
{
    // Session times arrive as ISO text and are shown in local time; text that does not parse shows
    // as empty.
    return QDateTime::fromString(iso, Qt::ISODate).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TFormPrincipal::TFormPrincipal(const QString &carpetaBase, QWidget *parent) : QMainWindow(parent), base_(carpetaBase)
{
    const QString nombre = QStringLiteral("AdminKweQuillbook");
    // A missing .opc file marks the first run, which Registro_Conexion and Conectar use to offer
    // the server's initial administrator password.
    switch (config_.Leer(QDir(base_).filePath(nombre + QStringLiteral(".opc")))) {
    case TConfigAdmin::Lectura::NoExiste: primeraVez_ = true; break;
    case TConfigAdmin::Lectura::Error: Avisar(Titulo, QStringLiteral("Error reading the configuration file"), 0); break;
    case TConfigAdmin::Lectura::Correcta: break;
    }
    if (!servidor_.Cargar(ServidorMU::Fichero_Parametros(base_)))
        Avisar(Titulo, QStringLiteral("The server configuration could not be read"), 0);
    // Fields the .ini lacks keep the struct's defaults.
    conexionIni_.Leer(QDir(base_).filePath(nombre + QStringLiteral(".ini")));

    // The actions must exist before the pages, because the status and server pages attach them to
    // the session list and mirror them with buttons.
    Crear_Acciones();
    Paginas = new QTabWidget(this);
    tsStatus = Crear_Pagina_Estado();
    tsServer = Crear_Pagina_Servidor();
    tsUsuarios = Crear_Pagina_Usuarios();
    Paginas->addTab(tsStatus, QStringLiteral("Estado del servidor"));
    Paginas->addTab(tsServer, QStringLiteral("Configuración del servidor"));
    Paginas->addTab(tsUsuarios, QStringLiteral("Gestión de usuarios"));
    setCentralWidget(Paginas);
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int) {
        // The user list is reloaded each time its tab is shown.
        if (Paginas->currentWidget() == tsUsuarios)
            Cargar_Usuarios();
        // The status timer runs only while connected and on the status page.
        if (Conectado() && Paginas->currentWidget() == tsStatus)
            TimerEstado.start();
        else
            TimerEstado.stop();
    });
    LamparaConexion = new QLabel(this);
    LamparaServidor = new QLabel(this);
    statusBar()->addWidget(LamparaConexion);
    statusBar()->addWidget(LamparaServidor);
    // Every 10 seconds, and only while this window is active, the status is requested again.
    TimerEstado.setInterval(10000);
    connect(&TimerEstado, &QTimer::timeout, this, [this] {
        if (isActiveWindow())
            Refrescar_Estado();
    });
    // Sets the starting enabled state for a disconnected window, with the tabs after the first
    // disabled.
    Actualizar_Acciones();
}

TFormPrincipal::~TFormPrincipal()
{
    // Saves the connection section, including the host, address, port and compression taken from
    // the last successful connection.
    conexionIni_.Escribir(QDir(base_).filePath(QStringLiteral("AdminKweQuillbook.ini")));
}

void TFormPrincipal::Crear_Acciones()
{
    ActConectar = new QAction(QStringLiteral("&Conectar"), this);
    ActDesconectar = new QAction(QStringLiteral("&Desconectar"), this);
    ActServidor = new QAction(QStringLiteral("&Servidor"), this);
    ActOpciones = new QAction(QStringLiteral("&Opciones"), this);
    auto *salir = new QAction(QStringLiteral("&Salir"), this);
    ActEliminarConexion = new QAction(QStringLiteral("&Eliminar conexión"), this);
    ActActivar = new QAction(QStringLiteral("&Activar el servidor"), this);
    ActDesactivar = new QAction(QStringLiteral("&Desactivar el servidor"), this);
    auto *backup = new QAction(QStringLiteral("Hacer copia de seguridad"), this);
    auto *restaurar = new QAction(QStringLiteral("Restaurar copia de seguridad"), this);
    connect(ActConectar, &QAction::triggered, this, &TFormPrincipal::Conectar);
    connect(ActDesconectar, &QAction::triggered, this, &TFormPrincipal::Desconectar);
    connect(salir, &QAction::triggered, this, &QWidget::close);
    connect(ActEliminarConexion, &QAction::triggered, this, &TFormPrincipal::Eliminar_Conexion);
    connect(ActActivar, &QAction::triggered, this, &TFormPrincipal::Activar_Servidor);
    connect(ActDesactivar, &QAction::triggered, this, &TFormPrincipal::Desactivar_Servidor);
    connect(ActServidor, &QAction::triggered, this, [this] {
        // The parameters are reloaded whether or not the dialog was accepted, so the next
        // connection uses the ports on disk.
        TFormConfigServidor(ServidorMU::Fichero_Parametros(base_), this).exec();
        servidor_.Cargar(ServidorMU::Fichero_Parametros(base_));
    });
    connect(ActOpciones, &QAction::triggered, this, [this] {
        try {
            // Each use opens its own data session for the dialog.
            Sesion s;
            Abrir_Sesion_Datos(s);
            TFormConfigOpciones(s, this).exec();
        } catch (const EKwe &e) {
            Error(e.Mensaje());
        }
    });
    connect(backup, &QAction::triggered, this, &TFormPrincipal::Hacer_Copia);
    connect(restaurar, &QAction::triggered, this, &TFormPrincipal::Restaurar_Copia);
    auto *barra = addToolBar(QStringLiteral("Herramientas"));
    barra->addActions({ActConectar, ActDesconectar, ActServidor, ActOpciones, salir});
    menuBar()->addMenu(QStringLiteral("&Servidor"))->addActions({ActConectar, ActDesconectar, salir});
    menuBar()->addMenu(QStringLiteral("Herramientas"))->addActions({ActOpciones, backup, restaurar});
}

QWidget *TFormPrincipal::Crear_Pagina_Estado()
{
    auto *pagina = new QWidget(this);
    auto *campos = new QFormLayout;
    // The order of these captions must match the values array in Refrescar_Estado.
    const char *nombres[] = {"Engine version", "Memory used", "Normal port", "Administration port", "Normal address",
                             "Administration address", "Time active"};
    for (int i = 0; i < 7; ++i) {
        CamposEstado[i] = new QLabel(pagina);
        campos->addRow(QLatin1String(nombres[i]), CamposEstado[i]);
    }
    ListaSesiones = new QTreeWidget(pagina);
    ListaSesiones->setHeaderLabels({QStringLiteral("User"), QStringLiteral("Address"), QStringLiteral("Current connection"),
                                    QStringLiteral("Last connection")});
    ListaSesiones->setRootIsDecorated(false);
    ListaSesiones->setSortingEnabled(true);
    ListaSesiones->sortByColumn(0, Qt::AscendingOrder);
    ListaSesiones->setContextMenuPolicy(Qt::ActionsContextMenu);
    // With ActionsContextMenu, this action forms the list's right-click menu.
    ListaSesiones->addAction(ActEliminarConexion);
    connect(ListaSesiones, &QTreeWidget::itemSelectionChanged, this, &TFormPrincipal::Actualizar_Acciones);
    EstadoLabel = new QLabel(pagina);
    ContadorLabel = new QLabel(pagina);
    ContadorLabel->setToolTip(QStringLiteral("Número de conexiones / Conexiones activas"));
    auto *botones = new QHBoxLayout;
    for (QAction *a : {ActEliminarConexion, ActActivar, ActDesactivar}) {
        auto *b = new QPushButton(a->text(), pagina);
        // Each button triggers its action and follows its enabled state through the changed
        // signal.
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        botones->addWidget(b);
    }
    auto *refrescar = new QPushButton(QStringLiteral("&Refrescar"), pagina);
    connect(refrescar, &QPushButton::clicked, this, &TFormPrincipal::Refrescar_Estado);
    botones->addWidget(refrescar);
    botones->addWidget(ContadorLabel);
    auto *l = new QVBoxLayout(pagina);
    l->addLayout(campos);
    l->addWidget(EstadoLabel);
    l->addWidget(ListaSesiones);
    l->addLayout(botones);
    return pagina;
}

QWidget *TFormPrincipal::Crear_Pagina_Servidor()
{
    auto *pagina = new QWidget(this);
    auto *f = new QFormLayout;
    const auto numero = [pagina](int digitos) {
        auto *e = new QLineEdit(pagina);
        e->setMaxLength(digitos);
        // Two-digit fields accept 0 to 99, the rest 0 to 99999.
        e->setValidator(new QIntValidator(0, digitos == 2 ? 99 : 99999, e));
        return e;
    };
    TimeoutEdit = numero(5);
    DeadSessionIntervalEdit = numero(5);
    DeadSessionExpiresEdit = numero(5);
    MaxDeadSessionsEdit = numero(2);
    TempDirectoryEdit = new QLineEdit(pagina);
    TempDirectoryEdit->setMaxLength(255);
    AuthorizedAddressesMemo = new QPlainTextEdit(pagina);
    AuthorizedAddressesMemo->setToolTip(
        QStringLiteral("Introduzca un asterisco para seleccionar todas las direcciones IP como autorizadas"));
    BlockedAddressesMemo = new QPlainTextEdit(pagina);
    f->addRow(QStringLiteral("&Límite de inactividad de una sesión"), TimeoutEdit);
    f->addRow(QStringLiteral("&Intervalo de limpieza de sesiones inactivas"), DeadSessionIntervalEdit);
    f->addRow(QStringLiteral("Tie&mpo de permanencia de sesiones inactivas"), DeadSessionExpiresEdit);
    f->addRow(QStringLiteral("&Número máximo de sesiones inactivas"), MaxDeadSessionsEdit);
    f->addRow(QStringLiteral("Direc&torio temporal"), TempDirectoryEdit);
    f->addRow(QStringLiteral("Di&recciones IP autorizadas"), AuthorizedAddressesMemo);
    f->addRow(QStringLiteral("Direcciones I&P no autorizadas"), BlockedAddressesMemo);
    ActEditarConfig = new QAction(QStringLiteral("Edi&tar configuración"), this);
    ActSalvarConfig = new QAction(QStringLiteral("&Salvar configuración"), this);
    ActCancelarConfig = new QAction(QStringLiteral("&Cancelar modificaciones"), this);
    connect(ActEditarConfig, &QAction::triggered, this, [this] { Editar_Config_Servidor(true); });
    connect(ActSalvarConfig, &QAction::triggered, this, &TFormPrincipal::Guardar_Config_Servidor);
    connect(ActCancelarConfig, &QAction::triggered, this, [this] {
        // Cancel rereads the server's stored values before locking the fields again.
        Cargar_Config_Servidor();
        Editar_Config_Servidor(false);
    });
    auto *botones = new QHBoxLayout;
    for (QAction *a : {ActEditarConfig, ActSalvarConfig, ActCancelarConfig}) {
        auto *b = new QPushButton(a->text(), pagina);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        botones->addWidget(b);
    }
    auto *l = new QVBoxLayout(pagina);
    l->addLayout(f);
    l->addLayout(botones);
    // The page starts read-only; this needs the three config actions created above.
    Editar_Config_Servidor(false);
    return pagina;
}

QWidget *TFormPrincipal::Crear_Pagina_Usuarios()
{
    auto *pagina = new QWidget(this);
    TablaUsuarios = new QTableWidget(0, 3, pagina);
    TablaUsuarios->setHorizontalHeaderLabels({QStringLiteral("Usuario"), QStringLiteral("Nombre"),
                                              QStringLiteral("Derechos de acceso detallados")});
    TablaUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    TablaUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablaUsuarios->horizontalHeader()->setStretchLastSection(true);
    // A double-click opens the selected user in edit mode.
    connect(TablaUsuarios, &QTableWidget::cellDoubleClicked, this, [this] { Editar_Usuario(1); });
    auto *botones = new QHBoxLayout;
    const char *textos[] = {"&Añadir usuario", "&Editar usuario", "E&liminar usuario"};
    for (int modo = 0; modo < 3; ++modo) {
        auto *b = new QPushButton(QLatin1String(textos[modo]), pagina);
        // The button index is the dialog mode, 0 add, 1 edit and 2 delete, matching the order of
        // TFormEditarUsuario::Modo.
        connect(b, &QPushButton::clicked, this, [this, modo] { Editar_Usuario(modo); });
        botones->addWidget(b);
    }
    BuscarUsuario = new QLineEdit(pagina);
    BuscarUsuario->setObjectName(QStringLiteral("BuscarUsuario"));
    BuscarUsuario->setPlaceholderText(QStringLiteral("Buscar usuario"));
    BuscarUsuario->setClearButtonEnabled(true);
    connect(BuscarUsuario, &QLineEdit::textChanged, this, &TFormPrincipal::Filtrar_Usuarios);
    ContadorUsuarios = new QLabel(pagina);
    ContadorUsuarios->setObjectName(QStringLiteral("ContadorUsuarios"));
    NotasUsuario = new QPlainTextEdit(pagina);
    NotasUsuario->setObjectName(QStringLiteral("NotasUsuario"));
    NotasUsuario->setReadOnly(true);
    NotasUsuario->setMaximumHeight(90);
    // Sorting is off in this table, so a row number is also the index into usuarios_.
    connect(TablaUsuarios, &QTableWidget::currentCellChanged, this, [this](int fila) {
        NotasUsuario->setPlainText(fila >= 0 && fila < usuarios_.size()
                                       ? usuarios_[fila].value(QStringLiteral("mNotas")).toString()
                                       : QString());
    });
    auto *busqueda = new QHBoxLayout;
    busqueda->addWidget(BuscarUsuario, 1);
    busqueda->addWidget(ContadorUsuarios);
    auto *l = new QVBoxLayout(pagina);
    l->addLayout(busqueda);
    l->addWidget(TablaUsuarios, 1);
    l->addWidget(NotasUsuario);
    l->addLayout(botones);
    return pagina;
}

// Rows whose user name contains the search text stay; the first of them is current.
void TFormPrincipal::Filtrar_Usuarios()
{
    const QString texto = BuscarUsuario->text().trimmed();
    int primera = -1, visibles = 0;
    for (int i = 0; i < TablaUsuarios->rowCount(); ++i) {
        // An empty search text is contained in every name, so then all rows show.
        const bool ve = TablaUsuarios->item(i, 0)->text().contains(texto, Qt::CaseInsensitive);
        TablaUsuarios->setRowHidden(i, !ve);
        visibles += ve;
        if (ve && primera < 0)
            primera = i;
    }
    // The current row moves only when there is none or it has been hidden; with no match it is
    // left as it is.
    if (primera >= 0 && (TablaUsuarios->currentRow() < 0 || TablaUsuarios->isRowHidden(TablaUsuarios->currentRow())))
        TablaUsuarios->setCurrentCell(primera, 0);
    // For example 3 shown of 10 rows gives "3 of 10 users", and 10 of 10 gives "10 users".
    ContadorUsuarios->setText(visibles == TablaUsuarios->rowCount()
                                  ? QStringLiteral("%1 users").arg(visibles)
                                  : QStringLiteral("%1 of %2 users").arg(visibles).arg(TablaUsuarios->rowCount()));
}

bool TFormPrincipal::Conectado() const
{
    // A client object that has lost its connection counts as disconnected.
    return cliente_ && cliente_->Conectado();
}

void TFormPrincipal::Error(const QString &texto)
{
    Avisar(Titulo, texto, 0);
}

TRegistroConexion TFormPrincipal::Registro_Conexion() const
{
    TRegistroConexion r;
    r.host = conexionIni_.host;
    // With no host and no administration address configured, the local machine is offered;
    // otherwise the server's administration address is used as configured.
    r.ip = NormalizarIp(r.host.isEmpty() && servidor_.direccionAdmin.isEmpty() ? QStringLiteral("127.0.0.1")
                                                                               : servidor_.direccionAdmin);
    // The port offered is the administration port, which Conectar checks again after the dialog.
    r.puerto = servidor_.puertoAdmin;
    r.compresion = conexionIni_.compresion;
    // The last administrator who connected is offered, or the server's administrator name when the
    // record has none.
    r.usuario = config_.reg.UsuarioAdmin.Texto();
    if (r.usuario.isEmpty())
        r.usuario = servidor_.usuarioAdmin;
    // The first run offers the account the server program creates with its cluster.
    if (primeraVez_)
        r.password = servidor_.passwordAdminInicial;
    return r;
}

QString TFormPrincipal::Servidor_Conexion() const
{
    // A host name, when set, wins over the stored address.
    return conexionIni_.host.isEmpty() ? conexionIni_.direccion : conexionIni_.host;
}

void TFormPrincipal::Conectar()
{
    Paginas->setCurrentWidget(tsStatus);
    // Any current connection is dropped before a new one is tried.
    Desconectar();
    TRegistroConexion registro = Registro_Conexion();
    TFormConexionServidor::TParametros parametros;
    parametros.administracion = true;
    parametros.primeraConexion = primeraVez_;
    // The client is built with the server's certificate from the base folder, and it is kept only
    // after every check below passes.
    auto cliente = std::make_unique<ClienteAdmin>(
        ClienteAdmin::Leer_Certificado(QDir(base_).filePath(QStringLiteral("Servidor.crt"))));
    TDatosSesionRemota usado;
    const auto abrir = [&](const TDatosSesionRemota &d) {
        // The details used are saved so that comprobar logs in with the same user and password as
        // the opened socket.
        usado = d;
        try {
            cliente->Abrir(d.host.isEmpty() ? d.direccion : d.host, d.puerto);
        } catch (const EKwe &e) {
            // A socket failure is rethrown as an EMotorBd with the ConexionFallida code.
            throw EMotorBd(CodigosError::ConexionFallida, e.Mensaje());
        }
    };
    // The server lets in only administrators, and says no more about a refused login.
    const auto comprobar = [&]() -> QString {
        try {
            cliente->Entrar(usado.usuario, usado.password);
        } catch (const EKwe &) {
            return TextoNoAdministrador;
        }
        return {};
    };
    // When Pedir_Conexion returns false the window keeps no client, and the local one is destroyed
    // on return.
    if (!Pedir_Conexion(registro, parametros, abrir, comprobar, [&] { cliente->Desconectar(); }))
        return;
    // registro may come back from the dialog with another port; any port but the administration
    // port is refused and the client disconnected.
    if (registro.puerto != servidor_.puertoAdmin) {
        cliente->Desconectar();
        Avisar(Titulo, QStringLiteral("Please, enter the administration port of the server"), 2);
        return;
    }
    cliente_ = std::move(cliente);
    usuario_ = registro.usuario.trimmed();
    // The password is held in memory for the data sessions that Abrir_Sesion_Datos opens later.
    password_ = registro.password;
    conexionIni_.host = registro.host;
    conexionIni_.direccion = SimplificarIp(registro.ip);
    conexionIni_.puerto = registro.puerto;
    conexionIni_.compresion = registro.compresion;
    // The record remembers this administrator and this program's version, and it is written at
    // once.
    config_.reg.UsuarioAdmin = usuario_;
    config_.reg.VersionAdmin = Version;
    config_.Escribir(QDir(base_).filePath(QStringLiteral("AdminKweQuillbook.opc")));
    // After the first successful login, the initial password is no longer offered.
    primeraVez_ = false;
    Cargar_Config_Servidor();
    // The status must be fresh before the structure check, which looks at its session list.
    Refrescar_Estado();
    Actualizar_Estructura_Servidor();
    TimerEstado.start();
}

// The server's data carries the version of the administration program that
// last checked it; the diary programs refuse a server never checked.
void TFormPrincipal::Actualizar_Estructura_Servidor()
{
    try {
        Sesion s;
        Abrir_Sesion_Datos(s);
        const ResultadoSql r = s.Ejecutar(QStringLiteral("select sVersionAdmin from BdRedConfig order by IdRegistro"));
        const QString actual = r.filas.isEmpty() ? QString() : r.filas.first().value(0).toString().trimmed();
        // A stored version equal to or above this program's ends the check; a stored "0.90"
        // against "1.00" goes on, and an empty one always does.
        if (!actual.isEmpty() && QVersionNumber::fromString(actual) >= QVersionNumber::fromString(Version))
            return;
        // Sessions in the status reply mean users are working, so the structure is left unchanged.
        if (!estado_.value(QStringLiteral("sesiones")).toArray().isEmpty()) {
            Avisar(Titulo, QStringLiteral("The data structure has not been checked, probably because the server is active."), 2);
            return;
        }
        // The server program creates what its tables lack each time it starts.
        for (const DefTabla &def : Tablas_Bd())
            if (!s.Existe_Tabla(def.nombre))
                throw EKwe(QStringLiteral("The server table %1 is missing").arg(def.nombre));
        // With no config row, one is created with a 30-second refresh; otherwise every row gets
        // the new version.
        if (r.filas.isEmpty())
            s.Ejecutar(QStringLiteral("insert into BdRedConfig (sVersionAdmin, sVersionMinPrograma, NumSegRefresco) "
                                      "values (?, '', 30)"),
                       {Version});
        else
            s.Ejecutar(QStringLiteral("update BdRedConfig set sVersionAdmin = ?"), {Version});
    } catch (const std::exception &e) {
        // Any std::exception ends the check and its text is shown.
        Error(QString::fromUtf8(e.what()));
    }
}

void TFormPrincipal::Desconectar()
{
    // The timer is stopped first, so no refresh runs on a client being torn down.
    TimerEstado.stop();
    if (cliente_)
        cliente_->Desconectar();
    cliente_.reset();
    // Clearing the status makes the server count as inactive for Actualizar_Acciones.
    estado_ = {};
    password_.clear();
    ListaSesiones->clear();
    Actualizar_Acciones();
}

void TFormPrincipal::Refrescar_Estado()
{
    // Without a connection, only the enabled state is refreshed.
    if (!Conectado()) {
        Actualizar_Acciones();
        return;
    }
    // The selected session's address is saved so the same row can be selected again after the list
    // is rebuilt.
    const QString elegida = ListaSesiones->currentItem() ? ListaSesiones->currentItem()->text(1) : QString();
    try {
        estado_ = cliente_->Pedir(QStringLiteral("estado"));
    } catch (const EKwe &e) {
        Error(e.Mensaje());
        // A failed status request ends the connection.
        Desconectar();
        return;
    }
    const qint64 activo = estado_.value(QStringLiteral("segundosActivo")).toInteger();
    // A negative segundosActivo means the server is inactive; memory shows two decimals, so 12.5
    // becomes "12.50 MB".
    const QString valores[] = {EngineVersion,
                               QString::number(estado_.value(QStringLiteral("memoriaMb")).toDouble(), 'f', 2) + QStringLiteral(" MB"),
                               QString::number(estado_.value(QStringLiteral("puerto")).toInt()),
                               QString::number(estado_.value(QStringLiteral("puertoAdmin")).toInt()),
                               Direccion_Visible(estado_.value(QStringLiteral("direccion")).toString()),
                               Direccion_Visible(estado_.value(QStringLiteral("direccionAdmin")).toString()),
                               activo < 0 ? QStringLiteral("Inactive") : QString::number(activo) + QStringLiteral(" seconds")};
    for (int i = 0; i < 7; ++i)
        CamposEstado[i]->setText(valores[i]);
    // The list is rebuilt from scratch on every refresh.
    ListaSesiones->clear();
    const QJsonArray sesiones = estado_.value(QStringLiteral("sesiones")).toArray();
    for (const QJsonValue &v : sesiones) {
        const QJsonObject s = v.toObject();
        auto *item = new QTreeWidgetItem(ListaSesiones, {s.value(QStringLiteral("usuario")).toString(),
                                                         s.value(QStringLiteral("direccion")).toString(),
                                                         Fecha_Hora(s.value(QStringLiteral("creada")).toString()),
                                                         Fecha_Hora(s.value(QStringLiteral("ultima")).toString())});
        // The session id is kept in the first column's user data for Eliminar_Conexion.
        item->setData(0, Qt::UserRole, s.value(QStringLiteral("id")).toInteger());
        // The icon shows whether the session's connection is encrypted.
        item->setIcon(0, QIcon::fromTheme(s.value(QStringLiteral("cifrada")).toBool() ? QStringLiteral("object-locked")
                                                                                     : QStringLiteral("object-unlocked")));
        // Each matching row is made current in turn, so with two sessions from one address the
        // last one ends up selected.
        if (item->text(1).compare(elegida, Qt::CaseInsensitive) == 0 && !elegida.isEmpty())
            ListaSesiones->setCurrentItem(item);
    }
    const int conectadas = estado_.value(QStringLiteral("conectadas")).toInt();
    // Shown as sessions listed / connections reported, for example "3 / 2".
    ContadorLabel->setText(QStringLiteral("%1 / %2").arg(sesiones.size()).arg(conectadas));
    Actualizar_Acciones();
}

void TFormPrincipal::Actualizar_Acciones()
{
    const bool conectado = Conectado();
    // A missing segundosActivo reads as -1, so a window with no status reply counts the server as
    // inactive.
    const bool activo = conectado && estado_.value(QStringLiteral("segundosActivo")).toInteger(-1) >= 0;
    ActConectar->setEnabled(!conectado);
    // The server's parameters file can be edited only while disconnected.
    ActServidor->setEnabled(!conectado);
    ActDesconectar->setEnabled(conectado);
    ActOpciones->setEnabled(conectado);
    ActActivar->setEnabled(conectado && !activo);
    ActDesactivar->setEnabled(conectado && activo);
    ActEliminarConexion->setEnabled(conectado && ListaSesiones->currentItem() != nullptr);
    // Tab 0 is always enabled; the others need a connection, and the users tab also needs an
    // active server.
    for (int i = 1; i < Paginas->count(); ++i)
        Paginas->setTabEnabled(i, conectado && (Paginas->widget(i) != tsUsuarios || activo));
    LamparaConexion->setText(conectado ? QStringLiteral("● Connected to the server") : QStringLiteral("○ Not connected to the server"));
    LamparaServidor->setText(activo ? QStringLiteral("● The server is active") : QStringLiteral("○ The server is inactive"));
    EstadoLabel->setText(LamparaServidor->text());
    Poner_Titulo();
}

void TFormPrincipal::Poner_Titulo()
{
    const QString programa = Titulo + QLatin1Char(' ') + Version;
    // For example "Admin Kwe Quillbook 1.00 (admin connected to srv at port 12006)"; the port is
    // the one saved from the last connection.
    setWindowTitle(Conectado() ? QStringLiteral("%1 (%2 connected to %3 at port %4)")
                                     .arg(programa, usuario_, Servidor_Conexion())
                                     .arg(conexionIni_.puerto)
                               : QStringLiteral("%1 (disconnected)").arg(programa));
}

void TFormPrincipal::Activar_Servidor()
{
    // Refreshing first means the request is sent only if the server is inactive at this moment.
    Refrescar_Estado();
    if (!Conectado() || estado_.value(QStringLiteral("segundosActivo")).toInteger() >= 0)
        return;
    try {
        cliente_->Pedir(QStringLiteral("activar"));
    } catch (const EKwe &e) {
        Error(e.Mensaje());
    }
    // The status is refreshed even after an error, so the page shows the server's actual state.
    Refrescar_Estado();
}

void TFormPrincipal::Desactivar_Servidor()
{
    Refrescar_Estado();
    if (!Conectado() || estado_.value(QStringLiteral("segundosActivo")).toInteger() < 0)
        return;
    // Confirmation is asked only when users are connected, and answering no leaves the server
    // active.
    if (estado_.value(QStringLiteral("conectadas")).toInt() > 0
        && !Preguntar(Titulo, QStringLiteral("Currently there are users connected to the server. If the server is deactivated "
                                             "all the connections will be cancelled.\r\rDo you want to deactivate the server?"),
                      true, 0, 3))
        return;
    try {
        cliente_->Pedir(QStringLiteral("desactivar"));
    } catch (const EKwe &e) {
        Error(e.Mensaje());
    }
    Refrescar_Estado();
}

void TFormPrincipal::Eliminar_Conexion()
{
    QTreeWidgetItem *item = ListaSesiones->currentItem();
    if (!Conectado() || !item
        || !Preguntar(Titulo, QStringLiteral("If the connection is deleted, the program connected to the server will get "
                                             "errors.\r\rDo you want to delete the connection?"),
                      true, 0, 3))
        return;
    try {
        // The session id stored in the item identifies the connection to end.
        cliente_->Pedir(QStringLiteral("eliminar_sesion"), {{QStringLiteral("id"), item->data(0, Qt::UserRole).toLongLong()}});
    } catch (const EKwe &e) {
        Error(e.Mensaje());
    }
    Refrescar_Estado();
}

void TFormPrincipal::Cargar_Config_Servidor()
{
    QJsonObject c;
    try {
        // On failure the fields keep their previous contents.
        c = cliente_->Pedir(QStringLiteral("leer_config")).value(QStringLiteral("config")).toObject();
    } catch (const EKwe &e) {
        Error(e.Mensaje());
        return;
    }
    // A missing number shows as 0, and the address lists are shown one entry per line.
    TimeoutEdit->setText(QString::number(c.value(QStringLiteral("limiteInactividad")).toInt()));
    DeadSessionIntervalEdit->setText(QString::number(c.value(QStringLiteral("intervaloSesionesMuertas")).toInt()));
    DeadSessionExpiresEdit->setText(QString::number(c.value(QStringLiteral("permanenciaSesionesMuertas")).toInt()));
    MaxDeadSessionsEdit->setText(QString::number(c.value(QStringLiteral("maxSesionesMuertas")).toInt()));
    TempDirectoryEdit->setText(c.value(QStringLiteral("carpetaTemporal")).toString());
    QStringList autorizadas, bloqueadas;
    for (const QJsonValue &v : c.value(QStringLiteral("autorizadas")).toArray())
        autorizadas << v.toString();
    for (const QJsonValue &v : c.value(QStringLiteral("bloqueadas")).toArray())
        bloqueadas << v.toString();
    AuthorizedAddressesMemo->setPlainText(autorizadas.join(QLatin1Char('\n')));
    BlockedAddressesMemo->setPlainText(bloqueadas.join(QLatin1Char('\n')));
}

void TFormPrincipal::Editar_Config_Servidor(bool editar)
{
    // Only one state is available at a time: either editing, or saving and cancelling.
    for (QLineEdit *e : {TimeoutEdit, DeadSessionIntervalEdit, DeadSessionExpiresEdit, MaxDeadSessionsEdit, TempDirectoryEdit})
        e->setReadOnly(!editar);
    AuthorizedAddressesMemo->setReadOnly(!editar);
    BlockedAddressesMemo->setReadOnly(!editar);
    ActEditarConfig->setEnabled(!editar);
    ActSalvarConfig->setEnabled(editar);
    ActCancelarConfig->setEnabled(editar);
}

void TFormPrincipal::Guardar_Config_Servidor()
{
    const auto lineas = [](const QPlainTextEdit *m) {
        QJsonArray a;
        // Each line is trimmed, and blank or space-only lines are dropped.
        for (const QString &l : m->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!l.trimmed().isEmpty())
                a.append(l.trimmed());
        return a;
    };
    // An empty or non-numeric field becomes 0 through toInt.
    const QJsonObject c{{QStringLiteral("limiteInactividad"), TimeoutEdit->text().toInt()},
                        {QStringLiteral("intervaloSesionesMuertas"), DeadSessionIntervalEdit->text().toInt()},
                        {QStringLiteral("permanenciaSesionesMuertas"), DeadSessionExpiresEdit->text().toInt()},
                        {QStringLiteral("maxSesionesMuertas"), MaxDeadSessionsEdit->text().toInt()},
                        {QStringLiteral("carpetaTemporal"), TempDirectoryEdit->text()},
                        {QStringLiteral("autorizadas"), lineas(AuthorizedAddressesMemo)},
                        {QStringLiteral("bloqueadas"), lineas(BlockedAddressesMemo)}};
    try {
        cliente_->Pedir(QStringLiteral("escribir_config"), {{QStringLiteral("config"), c}});
    } catch (const EKwe &e) {
        Error(e.Mensaje());
        // After a failed save the page stays in edit mode with the typed values.
        return;
    }
    // The stored values are read back, so the page shows what the server kept.
    Cargar_Config_Servidor();
    Editar_Config_Servidor(false);
}

// The data session: this administrator as a network user on the normal port,
// trusting only the server's own certificate.
void TFormPrincipal::Abrir_Sesion_Datos(Sesion &s) const
{
    // Each value goes through ConexionPg::Valor_Conninfo; the port is the normal one, and the user
    // name is lower-cased.
    s.Abrir_Servidor(QStringLiteral("host=%1 port=%2 dbname=KweQuillbookMU user=%3 password=%4 sslmode=verify-ca "
                                    "sslrootcert=%5 connect_timeout=10")
                         .arg(ConexionPg::Valor_Conninfo(Servidor_Conexion()))
                         .arg(servidor_.puerto)
                         .arg(ConexionPg::Valor_Conninfo(usuario_.toLower()), ConexionPg::Valor_Conninfo(password_),
                              ConexionPg::Valor_Conninfo(QDir(base_).filePath(QStringLiteral("Servidor.crt")))));
}

void TFormPrincipal::Cargar_Usuarios()
{
    // Everything is cleared first, so a failure or a lost connection leaves an empty table and a
    // "0 users" counter.
    usuarios_.clear();
    perfiles_.clear();
    TablaUsuarios->setRowCount(0);
    Filtrar_Usuarios();
    if (!Conectado())
        return;
    try {
        Sesion s;
        Abrir_Sesion_Datos(s);
        const auto filas = [&s](const QString &sql) {
            QList<QJsonObject> lista;
            const ResultadoSql r = s.Ejecutar(sql);
            for (const QVariantList &f : r.filas) {
                QJsonObject o;
                for (int i = 0; i < r.columnas.size(); ++i)
                    o.insert(r.columnas[i], QJsonValue::fromVariant(f.value(i)));
                lista << o;
            }
            return lista;
        };
        usuarios_ = filas(QStringLiteral("select * from BdRedUsuarios order by sUsuario"));
        perfiles_ = filas(QStringLiteral("select * from BdRedPrivilegios order by sPerfil"));
    } catch (const EKwe &e) {
        Error(e.Mensaje());
        return;
    }
    // Rows are filled in the order of usuarios_, sorted by sUsuario, so table row i is
    // usuarios_[i].
    TablaUsuarios->setRowCount(int(usuarios_.size()));
    for (int i = 0; i < usuarios_.size(); ++i) {
        TablaUsuarios->setItem(i, 0, new QTableWidgetItem(usuarios_[i].value(QStringLiteral("sUsuario")).toString()));
        TablaUsuarios->setItem(i, 1, new QTableWidgetItem(usuarios_[i].value(QStringLiteral("sNombreCompleto")).toString()));
        TablaUsuarios->setItem(i, 2, new QTableWidgetItem(TFormEditarUsuario::Texto_Derechos(usuarios_[i])));
    }
    Filtrar_Usuarios();
}

void TFormPrincipal::Editar_Usuario(int modo)
{
    const int fila = TablaUsuarios->currentRow();
    // Adding needs no selection; editing and deleting need a current row within usuarios_.
    if (!Conectado() || (modo != 0 && (fila < 0 || fila >= usuarios_.size())))
        return;
    const auto m = static_cast<TFormEditarUsuario::Modo>(modo);
    TFormEditarUsuario f(m, modo == 0 ? QJsonObject() : usuarios_[fila], perfiles_, this);
    if (f.exec() != QDialog::Accepted)
        return;
    const QJsonObject u = f.Usuario();
    // Delete asks a second time after the read-only dialog has been accepted.
    if (m == TFormEditarUsuario::Modo::Eliminar
        && !Preguntar(QStringLiteral("Delete record"),
                      QStringLiteral("Do you want to DELETE this record?\r\r\"%1\"").arg(u.value(QStringLiteral("sUsuario")).toString()),
                      true, 0, 3))
        return;
    // Indexed by mode, in the same order as the buttons.
    const char *ops[] = {"crear_usuario", "modificar_usuario", "borrar_usuario"};
    try {
        cliente_->Pedir(QLatin1String(ops[modo]), {{QStringLiteral("usuario"), u}});
    } catch (const EKwe &e) {
        Error(e.Mensaje());
    }
    // The list is reloaded even after an error, so it shows the server's rows.
    Cargar_Usuarios();
}

bool TFormPrincipal::Preparar_Copia(bool &estabaActivo)
{
    Refrescar_Estado();
    // Backup and restore need a connection and no connected users. The server is then deactivated
    // if it was active, and estabaActivo tells the caller to reactivate it.
    if (!Conectado() || estado_.value(QStringLiteral("conectadas")).toInt() > 0) {
        Avisar(Titulo, QStringLiteral("To perform this operation a connection to the server must be established, and then the "
                                      "server must be deactivated to avoid other users connections while the operation is "
                                      "running.\r\rRemember that after deactivating the server all established connections "
                                      "will be logged off."), 2);
        return false;
    }
    estabaActivo = estado_.value(QStringLiteral("segundosActivo")).toInteger() >= 0;
    if (estabaActivo)
        cliente_->Pedir(QStringLiteral("desactivar"));
    return true;
}

void TFormPrincipal::Hacer_Copia()
{
    bool estabaActivo = false;
    if (!Preparar_Copia(estabaActivo))
        return;
    const QString carpeta = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder selection"),
                                                              config_.reg.CarpetaBackup.Texto());
    try {
        // A cancelled folder choice does nothing here, but the server's previous state is still
        // restored below.
        if (!carpeta.isEmpty()) {
            const QString archivo = CopiaAdmin::Hacer_Copia(*cliente_, ServidorMU::Carpeta_Datos(base_), carpeta);
            config_.reg.CarpetaBackup = carpeta;
            // Only a finished backup updates the stored folder and date.
            config_.Poner_Ultimo_Backup(QDateTime::currentDateTime());
            config_.Escribir(QDir(base_).filePath(QStringLiteral("AdminKweQuillbook.opc")));
            Avisar(Titulo, QStringLiteral("The backup operation has finished successfully\r\r%1").arg(archivo), 1);
        }
    } catch (const EKwe &e) {
        Error(e.Mensaje());
    }
    // The server is reactivated whenever it was active, even after a failed backup.
    if (estabaActivo)
        Activar_Servidor();
    Refrescar_Estado();
}

void TFormPrincipal::Restaurar_Copia()
{
    bool estabaActivo = false;
    // The warning comes before any deactivation, so answering no leaves the server untouched.
    if (!Conectado()
        || !Preguntar(QStringLiteral("Warning"),
                      QStringLiteral("Restoring a backup brings back not only the databases but also the server's users.\r\r"
                                     "You should use the last available backup.\r\rDo you want to continue?"),
                      true, 0, 2)
        || !Preparar_Copia(estabaActivo))
        return;
    const QString archivo = QFileDialog::getOpenFileName(this, QStringLiteral("Restaurar copia de seguridad"),
                                                         config_.reg.CarpetaBackup.Texto(), QStringLiteral("*.bck"));
    bool hecho = false;
    try {
        if (!archivo.isEmpty()) {
            // The client is passed so the server can import the restored tables.
            CopiaAdmin::Restaurar_Copia(*cliente_, ServidorMU::Carpeta_Datos(base_), archivo);
            hecho = true;
        }
    } catch (const EKwe &e) {
        Error(e.Mensaje());
    }
    // A successful restore leaves the server active even if it was inactive before.
    if (estabaActivo || hecho)
        Activar_Servidor();
    Refrescar_Estado();
}

void TFormPrincipal::closeEvent(QCloseEvent *evento)
{
    // Leaving with the server inactive asks first, and answering no keeps the window open.
    if (Conectado() && estado_.value(QStringLiteral("segundosActivo")).toInteger() < 0
        && !Preguntar(QStringLiteral("Warning"),
                      QStringLiteral("The server is inactive; the users will not be able to access the information until "
                                     "the server is activated.\r\rDo you want to exit the program with the server inactive?"),
                      true, 0, 2)) {
        evento->ignore();
        return;
    }
    // Closing always disconnects before accepting the event.
    Desconectar();
    evento->accept();
}
