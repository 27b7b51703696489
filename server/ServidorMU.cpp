/*
 * Runs the team server. Iniciar loads the parameters, creates and starts the PostgreSQL cluster,
 * prepares the database, groups and first administrator, then opens the TLS administration port
 * with the cluster's certificate. Each accepted socket gets a Cliente entry in clientes_ that
 * holds its unread bytes and, after login, its user name. Leer cuts complete requests from that
 * buffer with ProtocoloAdmin, and Atender dispatches them to handlers that open their own
 * superuser connection per request. activo_ and desde_ are shared by the status,
 * activate/deactivate and backup handlers. Terminar closes the port, the clients and the cluster,
 * and the destructor runs it too.
 */
#include "server/ServidorMU.h"

#include "core/Excepciones.h"
#include "data/ActualizarDatos.h"
#include "engine/Sesion.h"
#include "server/ConexionPg.h"
#include "server/CopiaServidor.h"
#include "server/ProtocoloAdmin.h"
#include "server/UsuariosRed.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

// Base name of the parameters file, so the file is <base>/Dbsrvr_KweQuillbookMU.ini.
const QString ServidorMU::NombreEjecutable = QStringLiteral("Dbsrvr_KweQuillbookMU");

namespace {
const QString VersionMotor = QStringLiteral("4.26");

// The VmRSS line of /proc/self/status is in kB, so "VmRSS:   20480 kB" gives 20480 / 1024 = 20 MB.
// The result is 0 when the file cannot be opened or has no such line.
double Memoria_Mb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Marks a response as successful; with the default empty object the result is {"ok": true}.
QJsonObject Ok(QJsonObject o = {})
{
    o.insert(QStringLiteral("ok"), true);
    return o;
}

// An empty address in the parameters means listening on every interface.
QHostAddress Direccion(const QString &texto)
{
    return texto.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(texto);
}
} // namespace

// Only wires accepted sockets to Nueva_Conexion; nothing listens until Iniciar succeeds.
ServidorMU::ServidorMU(const QString &carpetaBase, QObject *parent)
    : QObject(parent), base_(carpetaBase), cluster_(carpetaBase)
{
    connect(&servidor_, &QTcpServer::pendingConnectionAvailable, this, &ServidorMU::Nueva_Conexion);
}

ServidorMU::~ServidorMU()
{
    // Stops the cluster even when the owner never called Terminar; failures while stopping are
    // swallowed there.
    Terminar();
}

QString ServidorMU::Fichero_Parametros(const QString &carpetaBase)
{
    return QDir(carpetaBase).filePath(NombreEjecutable + QStringLiteral(".ini"));
}

QString ServidorMU::Carpeta_Datos(const QString &carpetaBase)
{
    return QDir(carpetaBase).filePath(QStringLiteral("Datos"));
}

void ServidorMU::Iniciar()
{
    if (!parametros_.Cargar(Fichero_Parametros(base_)))
        throw EKwe(QStringLiteral("The server configuration could not be read"));
    // The cluster must exist before its certificate and key files are read below, since the TLS
    // configuration takes them from the cluster.
    if (!cluster_.Existe())
        cluster_.Crear();
    cluster_.Arrancar(parametros_, true);
    Preparar_Base();
    QDir().mkpath(Carpeta_Datos(base_));

    QFile cert(cluster_.Fichero_Certificado()), clave(cluster_.Fichero_Clave());
    if (!cert.open(QIODevice::ReadOnly) || !clave.open(QIODevice::ReadOnly))
        throw EKwe(QStringLiteral("The server certificate cannot be read"));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
    conf.setPrivateKey(QSslKey(&clave, QSsl::Rsa, QSsl::Pem));
    // Clients are not asked for a certificate; an administrator proves identity with the login
    // request instead.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    servidor_.Poner_Configuracion(conf);
    if (!servidor_.listen(Direccion(parametros_.direccionAdmin), quint16(parametros_.puertoAdmin)))
        throw EKwe(QStringLiteral("The administration port %1 cannot be opened: %2")
                       .arg(parametros_.puertoAdmin)
                       .arg(servidor_.errorString()));
    // The server starts active, and desde_ is the origin of the uptime reported by Estado.
    activo_ = true;
    desde_ = QDateTime::currentDateTimeUtc();
}

void ServidorMU::Terminar()
{
    // Stops accepting first, then aborts each client. keys() is a copy, so a disconnected handler
    // that removes entries during the loop does not disturb it.
    servidor_.close();
    for (QSslSocket *s : clientes_.keys())
        s->abort();
    clientes_.clear();
    try {
        cluster_.Parar();
    } catch (const EKwe &) {
        // Stopping is best effort when the program ends.
    }
}

// The database, its tables, the user groups and, on the first start, the administrator.
void ServidorMU::Preparar_Base()
{
    {
        // The database is created through the maintenance database "postgres", because the shared
        // database may not exist yet; the scope closes this connection before the tables are
        // prepared.
        ConexionPg c(cluster_.Conninfo_Superusuario(QStringLiteral("postgres")));
        if (c.Valor(QStringLiteral("select count(*) from pg_database where datname = $1"), {ClusterPostgres::NombreBase}).toInt() == 0)
            c.Ejecutar(QStringLiteral("create database %1").arg(c.Identificador(ClusterPostgres::NombreBase)));
    }
    {
        Sesion s;
        s.Abrir_Servidor(cluster_.Conninfo_Superusuario(ClusterPostgres::NombreBase));
        TActualizarDatos::Preparar_Tablas_Servidor(s);
        // On the first start BdRedConfig gets its single default row, with a 30-second refresh.
        if (s.Num_Filas_Tabla(QStringLiteral("BdRedConfig")) == 0)
            s.Ejecutar(QStringLiteral("insert into BdRedConfig (sVersionAdmin, sVersionMinPrograma, NumSegRefresco) values ('', '', 30)"));
    }
    ConexionPg c(cluster_.Conninfo_Superusuario(ClusterPostgres::NombreBase));
    UsuariosRed::Preparar_Grupos(c);
    // The first administrator is created only when no administrator row exists and the ini file
    // holds an initial password. The password is then erased from the file even when an
    // administrator already existed.
    if (c.Valor(QStringLiteral("select count(*) from bdredusuarios where fadmin")).toInt() == 0
        && !parametros_.passwordAdminInicial.isEmpty()) {
        const QString error = UsuariosRed::Crear(
            c, {{QStringLiteral("sUsuario"), parametros_.usuarioAdmin},
                {QStringLiteral("sNombreCompleto"), QStringLiteral("Administrator")},
                {QStringLiteral("password"), parametros_.passwordAdminInicial},
                {QStringLiteral("fAdmin"), true}});
        if (!error.isEmpty())
            throw EKwe(error);
    }
    if (!parametros_.passwordAdminInicial.isEmpty() && !parametros_.Olvidar_Password_Inicial(Fichero_Parametros(base_)))
        throw EKwe(QStringLiteral("The server configuration could not be written"));
}

void ServidorMU::Nueva_Conexion()
{
    // Drains every pending socket on each signal.
    while (servidor_.hasPendingConnections()) {
        auto *s = qobject_cast<QSslSocket *>(servidor_.nextPendingConnection());
        if (!s)
            continue;
        // A fresh entry has an empty buffer and no user. Leer runs at once because data may
        // already be waiting when the socket is handed over.
        clientes_.insert(s, {});
        connect(s, &QSslSocket::readyRead, this, [this, s] { Leer(s); });
        connect(s, &QSslSocket::disconnected, this, [this, s] {
            clientes_.remove(s);
            s->deleteLater();
        });
        Leer(s);
    }
}

void ServidorMU::Leer(QSslSocket *socket)
{
    auto it = clientes_.find(socket);
    if (it == clientes_.end())
        return;
    it->buffer += socket->readAll();
    // One read may carry several requests, so they are answered in order until Extraer finds no
    // complete one. Partial bytes stay in the buffer for the next readyRead, and malformed framing
    // gets an error reply and a disconnect.
    for (;;) {
        bool invalido = false;
        const std::optional<QJsonObject> peticion = ProtocoloAdmin::Extraer(it->buffer, invalido);
        if (invalido) {
            socket->write(ProtocoloAdmin::Codificar(ProtocoloAdmin::Respuesta_Error(QStringLiteral("Invalid request"))));
            socket->disconnectFromHost();
            return;
        }
        if (!peticion)
            return;
        // The login state is taken before handling. If the user is still empty afterwards, the
        // connection is closed. This includes a first request that is not "entrar": "estado" sent
        // first is answered "Login required" and the socket closes.
        const bool entrado = !it->usuario.isEmpty();
        QJsonObject respuesta;
        // An EKwe from any handler becomes an error response, and the loop goes on with the next
        // request.
        try {
            respuesta = Atender(*it, *peticion);
        } catch (const EKwe &e) {
            respuesta = ProtocoloAdmin::Respuesta_Error(e.Mensaje());
        }
        socket->write(ProtocoloAdmin::Codificar(respuesta));
        if (!entrado && it->usuario.isEmpty()) { // one login attempt per connection
            socket->disconnectFromHost();
            return;
        }
    }
}

// Before login only "entrar" is accepted. Names ending in "_usuario" go to Gestion_Usuario, which
// rejects the ones it does not know. Unknown names are echoed back cut to 40 characters.
QJsonObject ServidorMU::Atender(Cliente &cliente, const QJsonObject &peticion)
{
    const QString op = peticion.value(QStringLiteral("op")).toString();
    if (cliente.usuario.isEmpty())
        return op == QLatin1String("entrar") ? Entrar(cliente, peticion)
                                              : ProtocoloAdmin::Respuesta_Error(QStringLiteral("Login required"));
    if (op == QLatin1String("estado"))
        return Estado();
    if (op == QLatin1String("activar") || op == QLatin1String("desactivar"))
        return Cambiar_Estado(op == QLatin1String("activar"));
    if (op == QLatin1String("eliminar_sesion"))
        return Eliminar_Sesion(peticion.value(QStringLiteral("id")).toInteger());
    if (op == QLatin1String("leer_config"))
        return Ok({{QStringLiteral("config"), parametros_.Config_Json()}});
    if (op == QLatin1String("escribir_config"))
        return Escribir_Config(peticion.value(QStringLiteral("config")).toObject());
    if (op.endsWith(QLatin1String("_usuario")) || op == QLatin1String("usuarios"))
        return Gestion_Usuario(cliente, op, peticion);
    if (op == QLatin1String("exportar") || op == QLatin1String("importar"))
        return Copia(op);
    return ProtocoloAdmin::Respuesta_Error(QStringLiteral("Unknown request: %1").arg(op.left(40)));
}

QJsonObject ServidorMU::Entrar(Cliente &cliente, const QJsonObject &peticion)
{
    const QString usuario = peticion.value(QStringLiteral("usuario")).toString();
    ConexionPg c(cluster_.Conninfo_Superusuario(ClusterPostgres::NombreBase));
    if (!UsuariosRed::Es_Administrador(c, usuario, peticion.value(QStringLiteral("password")).toString()))
        return ProtocoloAdmin::Respuesta_Error(QStringLiteral("Wrong administrator user name or password"));
    // Stored trimmed and lower-cased, the same form Gestion_Usuario compares with to protect the
    // connected administrator.
    cliente.usuario = usuario.trimmed().toLower();
    return Ok();
}

QJsonArray ServidorMU::Sesiones(ConexionPg &c)
{
    QJsonArray sesiones;
    // Lists client sessions on the shared database, ordered by pid, leaving out the superuser's
    // connections, which include the server's own. Times are UTC ISO strings, and the last
    // activity falls back to the start time. The SSL flag arrives as text, so it is compared with
    // "t".
    for (const QVariantList &f : c.Ejecutar(QStringLiteral(
             "select a.pid, a.usename, coalesce(host(a.client_addr), ''), "
             "to_char(a.backend_start at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
             "to_char(coalesce(a.state_change, a.backend_start) at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
             "coalesce(s.ssl, false) from pg_stat_activity a left join pg_stat_ssl s on s.pid = a.pid "
             "where a.datname = $1 and a.backend_type = 'client backend' and a.usename <> $2 order by a.pid"),
             {ClusterPostgres::NombreBase, ClusterPostgres::Superusuario}))
        sesiones.append(QJsonObject{{QStringLiteral("id"), f.value(0).toLongLong()},
                                    {QStringLiteral("usuario"), f.value(1).toString()},
                                    {QStringLiteral("direccion"), f.value(2).toString()},
                                    {QStringLiteral("creada"), f.value(3).toString()},
                                    {QStringLiteral("ultima"), f.value(4).toString()},
                                    {QStringLiteral("cifrada"), f.value(5).toString() == QLatin1String("t")}});
    return sesiones;
}

QJsonObject ServidorMU::Estado()
{
    // pg_stat_activity covers the whole cluster and the query filters by database name, so the
    // maintenance database is enough. While inactive, segundosActivo is -1 and conectadas is 0.
    ConexionPg c(cluster_.Conninfo_Superusuario(QStringLiteral("postgres")));
    const QJsonArray sesiones = Sesiones(c);
    return Ok({{QStringLiteral("version"), VersionMotor},
               {QStringLiteral("memoriaMb"), Memoria_Mb()},
               {QStringLiteral("direccion"), parametros_.direccion},
               {QStringLiteral("puerto"), parametros_.puerto},
               {QStringLiteral("direccionAdmin"), parametros_.direccionAdmin},
               {QStringLiteral("puertoAdmin"), parametros_.puertoAdmin},
               {QStringLiteral("segundosActivo"), activo_ ? desde_.secsTo(QDateTime::currentDateTimeUtc()) : -1},
               {QStringLiteral("sesiones"), sesiones},
               {QStringLiteral("conectadas"), activo_ ? sesiones.size() : 0}});
}

// Ends the sessions of the shared database: all of them (id 0) or one.
int ServidorMU::Terminar_Sesiones(ConexionPg &c, qint64 id)
{
    // $3 = 0 selects every session and any other value only that pid. The result counts the
    // sessions signalled: three user sessions with id 0 give 3.
    return c.Ejecutar(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = $1 "
                                     "and backend_type = 'client backend' and usename <> $2 and ($3 = 0 or pid = $3)"),
                      {ClusterPostgres::NombreBase, ClusterPostgres::Superusuario, id})
        .size();
}

QJsonObject ServidorMU::Cambiar_Estado(bool activo)
{
    // The rules are applied first so no new network connections arrive while existing sessions are
    // ended. desde_ is reset only on an inactive-to-active change, so a repeated "activar" keeps
    // the uptime.
    cluster_.Aplicar_Reglas(parametros_, activo);
    if (!activo) {
        ConexionPg c(cluster_.Conninfo_Superusuario(QStringLiteral("postgres")));
        Terminar_Sesiones(c, 0);
    }
    if (activo && !activo_)
        desde_ = QDateTime::currentDateTimeUtc();
    activo_ = activo;
    return Ok();
}

QJsonObject ServidorMU::Eliminar_Sesion(qint64 id)
{
    ConexionPg c(cluster_.Conninfo_Superusuario(QStringLiteral("postgres")));
    // Ids of 0 or less are refused here, because Terminar_Sesiones reads 0 as "all sessions".
    if (id <= 0 || Terminar_Sesiones(c, id) == 0)
        return ProtocoloAdmin::Respuesta_Error(QStringLiteral("The session %1 does not exist").arg(id));
    return Ok();
}

QJsonObject ServidorMU::Escribir_Config(const QJsonObject &config)
{
    // Works on a copy: parametros_ changes only after the new values are accepted and saved, so an
    // invalid config or a failed write leaves the running parameters as they were.
    ParametrosServidor nuevos = parametros_;
    if (const QString error = nuevos.Poner_Config_Json(config); !error.isEmpty())
        return ProtocoloAdmin::Respuesta_Error(error);
    if (!nuevos.Guardar(Fichero_Parametros(base_)))
        return ProtocoloAdmin::Respuesta_Error(QStringLiteral("The server configuration could not be written"));
    parametros_ = nuevos;
    cluster_.Aplicar_Reglas(parametros_, activo_);
    return Ok();
}

QJsonObject ServidorMU::Gestion_Usuario(const Cliente &cliente, const QString &op, const QJsonObject &peticion)
{
    ConexionPg c(cluster_.Conninfo_Superusuario(ClusterPostgres::NombreBase));
    if (op == QLatin1String("usuarios"))
        return Ok({{QStringLiteral("usuarios"), QJsonArray::fromStringList(UsuariosRed::Nombres(c))}});
    const QJsonObject usuario = peticion.value(QStringLiteral("usuario")).toObject();
    // The target name is trimmed and lower-cased to match the logged-in user. This stops the
    // connected administrator from dropping its own rights or deleting itself.
    const bool propio = usuario.value(QStringLiteral("sUsuario")).toString().trimmed().toLower() == cliente.usuario;
    QString error;
    if (op == QLatin1String("crear_usuario")) {
        error = UsuariosRed::Crear(c, usuario);
    } else if (op == QLatin1String("modificar_usuario")) {
        error = propio && !usuario.value(QStringLiteral("fAdmin")).toBool()
            ? QStringLiteral("The administrator rights cannot be removed from the user currently connected to the server.")
            : UsuariosRed::Modificar(c, usuario);
    } else if (op == QLatin1String("borrar_usuario")) {
        error = propio ? QStringLiteral("The user currently connected to the server cannot be deleted.")
                       : UsuariosRed::Borrar(c, usuario.value(QStringLiteral("sUsuario")).toString());
    } else {
        error = QStringLiteral("Unknown request: %1").arg(op.left(40));
    }
    return error.isEmpty() ? Ok() : ProtocoloAdmin::Respuesta_Error(error);
}

QJsonObject ServidorMU::Copia(const QString &op)
{
    ConexionPg c(cluster_.Conninfo_Superusuario(QStringLiteral("postgres")));
    // Export and import run only while inactive and with no user session. The reply lists the
    // tables CopiaServidor reports for the data folder.
    if (activo_ || !Sesiones(c).isEmpty())
        return ProtocoloAdmin::Respuesta_Error(QStringLiteral("The server must be inactive, with no user connected"));
    const QStringList tablas = op == QLatin1String("exportar") ? CopiaServidor::Exportar(cluster_, Carpeta_Datos(base_))
                                                                : CopiaServidor::Importar(cluster_, Carpeta_Datos(base_));
    return Ok({{QStringLiteral("tablas"), QJsonArray::fromStringList(tablas)}});
}
