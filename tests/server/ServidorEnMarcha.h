/*
 * Runs the multi-user server program as a child process for the tests. The constructor makes a
 * private folder and picks two free loopback ports. It writes the server's settings file with
 * those ports and the administrator password, starts the program on that folder and waits for its
 * output to say "running". Accessors give data-session connection strings, the server's
 * certificate and a way to connect an administration client. The destructor terminates the process
 * and kills it if it has not finished within a minute. The folder is removed after that, since
 * carpeta_ is destroyed after proceso_.
 */
#pragma once

#include "server/ClienteAdmin.h"
#include "server/FicheroIni.h"
#include "server/ServidorMU.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>

// The server program running on a throwaway cluster in a folder of its own
// under /tmp, on free loopback ports; stopped when the object goes away.
class ServidorEnMarcha {
public:
    static constexpr const char *PasswordAdmin = "clave-admin";

    // QTemporaryDir replaces the XXXXXX with random characters, so each instance gets its own
    // folder.
    ServidorEnMarcha() : carpeta_(QStringLiteral("/tmp/kq-srv-XXXXXX"))
    {
        // The cluster's user (postgres, when the tests run as root) must reach the folder.
        QFile::setPermissions(carpeta_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ExeGroup | QFile::ExeOther);
        {
            // Listening on port 0 lets the system choose a free port. Both listeners are open at
            // once, so the two ports differ, and both close at the end of the block so the server
            // program can bind them.
            QTcpServer a, b;
            a.listen(QHostAddress::LocalHost, 0);
            b.listen(QHostAddress::LocalHost, 0);
            puerto_ = a.serverPort();
            puertoAdmin_ = b.serverPort();
        }
        FicheroIni ini;
        ini.Poner(QStringLiteral("Server Parameters"), QStringLiteral("Server Address"), QStringLiteral("127.0.0.1"));
        ini.Poner(QStringLiteral("Server Parameters"), QStringLiteral("Server Port"), puerto_);
        ini.Poner(QStringLiteral("Server Parameters"), QStringLiteral("Administration Address"), QStringLiteral("127.0.0.1"));
        ini.Poner(QStringLiteral("Server Parameters"), QStringLiteral("Administration Port"), puertoAdmin_);
        ini.Poner(QStringLiteral("Administrator"), QStringLiteral("Admin Password"), QLatin1String(PasswordAdmin));
        ini.Escribir(ServidorMU::Fichero_Parametros(carpeta_.path()));
        // Output from both channels is merged, so "running" is found on whichever one the program
        // writes it.
        proceso_.setProcessChannelMode(QProcess::MergedChannels);
        // A test that dies still stops its server and cluster.
        proceso_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        proceso_.start(QStringLiteral(KQ_BIN_DIR "/Dbsrvr_KweQuillbookMU"), {QStringLiteral("--base"), carpeta_.path()});
        // Each wait lasts up to 120 seconds. The loop ends early once "running" appears. If the
        // program stops or stays silent, the output so far is kept for Salida and En_Marcha
        // reports false.
        while (proceso_.waitForReadyRead(120000)) {
            salida_ += proceso_.readAll();
            if (salida_.contains("running"))
                return;
        }
        salida_ += proceso_.readAll();
    }
    ~ServidorEnMarcha()
    {
        proceso_.terminate();
        if (!proceso_.waitForFinished(60000))
            proceso_.kill();
    }
    bool En_Marcha() const { return salida_.contains("running"); }
    QByteArray Salida() const { return salida_; }
    QString Carpeta() const { return carpeta_.path(); }
    int Puerto() const { return puerto_; }
    int Puerto_Admin() const { return puertoAdmin_; }

    // PostgreSQL-style key/value string with TLS required. .arg(usuario, password) fills %2 and
    // %3, each inside single quotes.
    QString Conninfo(const QString &usuario, const QString &password) const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=KweQuillbookMU user='%2' password='%3' sslmode=require connect_timeout=10")
            .arg(puerto_)
            .arg(usuario, password);
    }
    QSslCertificate Certificado() const
    {
        // Servidor.crt is read from the server's own folder.
        return ClienteAdmin::Leer_Certificado(QDir(carpeta_.path()).filePath(QStringLiteral("Servidor.crt")));
    }
    void Conectar(ClienteAdmin &cliente, const QString &password = QLatin1String(PasswordAdmin)) const
    {
        // Connects as "Admin" on the administration port, with the configured password by default.
        cliente.Conectar(QStringLiteral("127.0.0.1"), puertoAdmin_, QStringLiteral("Admin"), password);
    }

private:
    QTemporaryDir carpeta_;
    QProcess proceso_;
    QByteArray salida_;
    int puerto_ = 0, puertoAdmin_ = 0;
};
