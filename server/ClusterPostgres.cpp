/*
 * Manages a private PostgreSQL cluster kept in carpetaBase/Cluster. Crear makes a self-signed
 * certificate, runs initdb and makes postgresql.conf include kq_servidor.conf, so Crear must run
 * before Arrancar. Arrancar rewrites that file and pg_hba.conf from ParametrosServidor and starts
 * the server. Aplicar_Reglas rewrites both on a running cluster and waits until new sessions see
 * them. When the process runs as root, the server programs and the files made for the cluster are
 * handed to the postgres user.
 */
#include "server/ClusterPostgres.h"

#include "core/Excepciones.h"
#include "server/ConexionPg.h"
#include "server/ParametrosServidor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

const QString ClusterPostgres::NombreBase = QStringLiteral("KweQuillbookMU");
const QString ClusterPostgres::Superusuario = QStringLiteral("kq_servidor");

namespace {
bool Como_Root()
{
    return ::geteuid() == 0;
}

QString Binarios()
{
    QDir d(QStringLiteral("/usr/lib/postgresql"));
    QStringList versiones = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Sorts the version folders by number, since name order puts "9" after "16". For example,
    // {"16", "9"} becomes 9, 16, and the last one, 16, is used.
    std::sort(versiones.begin(), versiones.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    if (versiones.isEmpty())
        throw EKwe(QStringLiteral("The PostgreSQL server programs are not installed"));
    return d.filePath(versiones.last() + QStringLiteral("/bin"));
}

// A value of postgresql.conf, quoted.
QString Valor_Conf(const QString &texto)
{
    // Doubles any single quote inside the value, so O'x becomes 'O''x'.
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString Red(const QString &direccion)
{
    // "*" stands for every IPv4 address; any other address is taken as a single host.
    return direccion == QLatin1String("*") ? QStringLiteral("0.0.0.0/0") : direccion + QStringLiteral("/32");
}
} // namespace

ClusterPostgres::ClusterPostgres(const QString &carpetaBase)
    : carpeta_(QDir(carpetaBase).filePath(QStringLiteral("Cluster")))
{
}

QString ClusterPostgres::Datos() const { return carpeta_ + QStringLiteral("/data"); }
QString ClusterPostgres::Socket() const { return carpeta_ + QStringLiteral("/run"); }
// The certificate sits in the base folder, beside the cluster folder, while the key stays inside
// the cluster folder.
QString ClusterPostgres::Fichero_Certificado() const { return carpeta_ + QStringLiteral("/../Servidor.crt"); }
QString ClusterPostgres::Fichero_Clave() const { return carpeta_ + QStringLiteral("/Servidor.key"); }

bool ClusterPostgres::Existe() const
{
    // initdb writes PG_VERSION, so its presence marks a cluster that has been created.
    return QFile::exists(Datos() + QStringLiteral("/PG_VERSION"));
}

void ClusterPostgres::Ejecutar(const QString &programa, const QStringList &argumentos, int esperaMs) const
{
    QStringList linea = argumentos;
    QString ejecutable = programa;
    // When running as root, absolute paths (the server programs) are run as postgres through
    // runuser. Bare program names still run as the current user.
    if (Como_Root() && programa.startsWith(QLatin1Char('/'))) {
        linea = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} + argumentos;
        ejecutable = QStringLiteral("runuser");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(carpeta_);
    p.start(ejecutable, linea);
    // A timeout, a crash and a nonzero exit all throw, with the merged output, or the process
    // error when there was no output. The kill only matters after a timeout.
    if (!p.waitForFinished(esperaMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString salida = QString::fromLocal8Bit(p.readAll()).trimmed();
        p.kill();
        p.waitForFinished();
        throw EKwe(QStringLiteral("%1 failed: %2").arg(QFileInfo(programa).fileName(), salida.isEmpty() ? p.errorString() : salida));
    }
}

// Hands a file or folder made by this program to the cluster's user.
void ClusterPostgres::Dar_Al_Servidor(const QString &ruta, bool carpeta) const
{
    // Owner-only permissions, with execute added for folders so the owner can enter them. Without
    // root, only the permissions change.
    QFile::setPermissions(ruta, carpeta ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        : QFile::ReadOwner | QFile::WriteOwner);
    if (!Como_Root())
        return;
    const passwd *pw = ::getpwnam("postgres");
    if (!pw || ::chown(QFile::encodeName(ruta).constData(), pw->pw_uid, pw->pw_gid) != 0)
        throw EKwe(QStringLiteral("%1 cannot be given to the user postgres").arg(ruta));
}

void ClusterPostgres::Crear_Certificado() const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Makes a self-signed RSA 2048 certificate valid for 3650 days, with an unencrypted key. Its
    // common name is the database name, which is why ClienteAdmin accepts a host-name mismatch.
    p.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                        QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-sha256"),
                                        QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
                                        QStringLiteral("/CN=") + NombreBase, QStringLiteral("-keyout"),
                                        Fichero_Clave(), QStringLiteral("-out"), Fichero_Certificado()});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw EKwe(QStringLiteral("The server certificate cannot be made: %1").arg(QString::fromLocal8Bit(p.readAll())));
    QFile::setPermissions(Fichero_Clave(), QFile::ReadOwner | QFile::WriteOwner);
}

void ClusterPostgres::Crear()
{
    if (!QDir().mkpath(carpeta_))
        throw EKwe(QStringLiteral("The folder %1 cannot be created").arg(carpeta_));
    Crear_Certificado();
    Dar_Al_Servidor(carpeta_, true);
    // Checks that postgres can write to the folder before initdb runs there as that user.
    if (Como_Root()) {
        QProcess prueba;
        prueba.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                 QStringLiteral("test"), QStringLiteral("-w"), carpeta_});
        if (!prueba.waitForFinished() || prueba.exitCode() != 0)
            throw EKwe(QStringLiteral("The user postgres cannot reach the folder %1").arg(carpeta_));
    }
    const QString bin = Binarios();
    // initdb trusts local socket connections and rejects TCP until Escribir_Hba writes the real
    // rules.
    Ejecutar(bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), Datos(), QStringLiteral("-U"), Superusuario, QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=reject")});
    QDir().mkpath(Socket());
    Dar_Al_Servidor(Socket(), true);
    for (const auto &[origen, destino] : {std::pair{Fichero_Certificado(), QStringLiteral("/server.crt")},
                                          std::pair{Fichero_Clave(), QStringLiteral("/server.key")}}) {
        // The old copy is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(Datos() + destino);
        if (!QFile::copy(origen, Datos() + destino))
            throw EKwe(QStringLiteral("The certificate cannot be copied into the cluster"));
        Dar_Al_Servidor(Datos() + destino, false);
    }
    QFile conf(Datos() + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append))
        throw EKwe(QStringLiteral("The cluster settings cannot be written"));
    // The settings live in a separate file that Escribir_Config rewrites whole. include_if_exists
    // lets the server start even while that file is missing.
    conf.write("\ninclude_if_exists = 'kq_servidor.conf'\n");
}

void ClusterPostgres::Escribir_Config(const ParametrosServidor &p) const
{
    QStringList l;
    // An empty address means listening on all addresses. max_connections is at least 15:
    // maxConexiones 4 gives 10+5=15, and 20 gives 25. The idle limit goes from seconds to
    // milliseconds in 64 bits. kq.generacion is what Aplicar_Reglas polls for.
    l << QStringLiteral("listen_addresses = ") + Valor_Conf(p.direccion.isEmpty() ? QStringLiteral("*") : p.direccion)
      << QStringLiteral("port = %1").arg(p.puerto)
      << QStringLiteral("unix_socket_directories = ") + Valor_Conf(Socket())
      << QStringLiteral("ssl = on")
      << QStringLiteral("max_connections = %1").arg(std::max(p.maxConexiones, 10) + 5)
      << QStringLiteral("idle_session_timeout = %1").arg(qint64(p.limiteInactividad) * 1000)
      << QStringLiteral("password_encryption = 'scram-sha-256'")
      << QStringLiteral("kq.generacion = %1").arg(generacion_);
    if (!p.carpetaTemporal.isEmpty())
        l << QStringLiteral("# temporary folder of the clients: ") + QString(p.carpetaTemporal).remove(QLatin1Char('\n'));
    // QSaveFile replaces the file only on commit, so the server never reads a half-written file.
    QSaveFile f(Datos() + QStringLiteral("/kq_servidor.conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write((l.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !f.commit())
        throw EKwe(QStringLiteral("The cluster settings cannot be written"));
    Dar_Al_Servidor(f.fileName(), false);
}

void ClusterPostgres::Escribir_Hba(const ParametrosServidor &p, bool activo) const
{
    // The superuser's socket rule always comes first. With activo false it is the only rule, so no
    // network client can connect.
    QStringList l{QStringLiteral("local all %1 trust").arg(Superusuario)};
    if (activo) {
        // Reject rules come before allow rules, so an address both blocked and authorised stays
        // blocked; PostgreSQL applies the first matching line.
        for (const QString &d : p.bloqueadas)
            if (Direccion_Regla_Valida(d))
                l << QStringLiteral("host all all %1 reject").arg(Red(d));
        for (const QString &d : p.autorizadas)
            if (Direccion_Regla_Valida(d))
                l << QStringLiteral("hostssl \"%1\" +kq_red %2 scram-sha-256").arg(NombreBase, Red(d));
    }
    QSaveFile f(Datos() + QStringLiteral("/pg_hba.conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write((l.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !f.commit())
        throw EKwe(QStringLiteral("The host rules cannot be written"));
    Dar_Al_Servidor(f.fileName(), false);
}

void ClusterPostgres::Arrancar(const ParametrosServidor &p, bool activo)
{
    // The port is stored before starting, because Conninfo_Superusuario needs it to find the
    // socket in the socket folder.
    puerto_ = p.puerto;
    Escribir_Config(p);
    Escribir_Hba(p, activo);
    // -w waits up to 60 seconds for the server to be ready; the server's output goes to
    // server.log.
    Ejecutar(Binarios() + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), Datos(), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
              QStringLiteral("-l"), carpeta_ + QStringLiteral("/server.log"), QStringLiteral("start")});
}

void ClusterPostgres::Parar()
{
    // The presence of the pid file decides whether the server is running. Fast mode ends open
    // sessions instead of waiting for them.
    if (En_Marcha())
        Ejecutar(Binarios() + QStringLiteral("/pg_ctl"),
                 {QStringLiteral("-D"), Datos(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                  QStringLiteral("stop")});
}

bool ClusterPostgres::En_Marcha() const
{
    return QFile::exists(Datos() + QStringLiteral("/postmaster.pid"));
}

void ClusterPostgres::Aplicar_Reglas(const ParametrosServidor &p, bool activo)
{
    // The generation is bumped before the files are written, so the new settings carry the number
    // being waited for.
    ++generacion_;
    Escribir_Config(p);
    Escribir_Hba(p, activo);
    ConexionPg(Conninfo_Superusuario(QStringLiteral("postgres"))).Ejecutar(QStringLiteral("select pg_reload_conf()"));
    // New backends start with the postmaster's settings: once one sees the
    // new generation, the new host rules are in force too.
    for (int intento = 0; intento < 200; ++intento) {
        ConexionPg c(Conninfo_Superusuario(QStringLiteral("postgres")));
        // With missing_ok true, an unset value reads as empty, and toInt makes that 0, which never
        // matches a bumped generation.
        if (c.Valor(QStringLiteral("select current_setting('kq.generacion', true)")).toInt() == generacion_)
            return;
        QThread::msleep(20);
    }
    throw EKwe(QStringLiteral("The cluster did not take the new host rules"));
}

QString ClusterPostgres::Conninfo_Superusuario(const QString &base) const
{
    // The socket folder and the database name pass through Valor_Conninfo; the fixed superuser
    // name does not.
    const auto valor = &ConexionPg::Valor_Conninfo;
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 connect_timeout=10")
        .arg(valor(Socket()), QString::number(puerto_), valor(base), Superusuario);
}
