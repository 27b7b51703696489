/*
 * Implements a blocking client for the server's administration port. Abrir opens a TLS connection,
 * and Entrar logs in through Pedir. Pedir writes one encoded JSON request, then reads into buffer_
 * until ProtocoloAdmin extracts a whole answer. Every failure throws EKwe. Desconectar empties
 * buffer_, so bytes from one connection never reach the next.
 */
#include "server/ClienteAdmin.h"

#include "core/Excepciones.h"
#include "server/ProtocoloAdmin.h"

#include <QFile>
#include <QSslConfiguration>

ClienteAdmin::ClienteAdmin(const QSslCertificate &certificado, int esperaMs) : esperaMs_(esperaMs)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates({certificado});
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket_.setSslConfiguration(conf);
    // The certificate names the database, not the host: trust it only when it
    // is exactly the server's own certificate.
    QObject::connect(&socket_, &QSslSocket::sslErrors, &socket_, [this, certificado](const QList<QSslError> &errores) {
        // The handshake fails as soon as any error is not a host-name mismatch, or the peer shows
        // a certificate other than the given one. For example, a mismatch together with a chain
        // error is refused.
        for (const QSslError &e : errores)
            if (e.error() != QSslError::HostNameMismatch || socket_.peerCertificate() != certificado)
                return;
        socket_.ignoreSslErrors(errores);
    });
}

QSslCertificate ClienteAdmin::Leer_Certificado(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(&f, QSsl::Pem);
}

void ClienteAdmin::Conectar(const QString &direccion, int puerto, const QString &usuario, const QString &password)
{
    Abrir(direccion, puerto);
    Entrar(usuario, password);
}

void ClienteAdmin::Abrir(const QString &direccion, int puerto)
{
    // Drops any earlier connection and its leftover bytes before opening the new one.
    Desconectar();
    socket_.connectToHostEncrypted(direccion, quint16(puerto));
    if (!socket_.waitForEncrypted(esperaMs_)) {
        const QString error = socket_.errorString();
        // Aborting before the throw leaves the socket unconnected, so Conectado reports false.
        socket_.abort();
        throw EKwe(QStringLiteral("Cannot connect to the administration port: %1").arg(error));
    }
}

void ClienteAdmin::Entrar(const QString &usuario, const QString &password)
{
    try {
        Pedir(QStringLiteral("entrar"), {{QStringLiteral("usuario"), usuario}, {QStringLiteral("password"), password}});
    } catch (...) {
        // After a refused login the connection is closed, so the caller must call Abrir again
        // before retrying.
        socket_.abort();
        throw;
    }
}

void ClienteAdmin::Desconectar()
{
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        socket_.disconnectFromHost();
        // Waits up to one second only when the disconnect could not finish at once.
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(1000);
    }
    socket_.abort();
    buffer_.clear();
}

bool ClienteAdmin::Conectado() const
{
    return socket_.state() == QAbstractSocket::ConnectedState && socket_.isEncrypted();
}

QJsonObject ClienteAdmin::Pedir(const QString &op, QJsonObject datos)
{
    if (!Conectado())
        throw EKwe(QStringLiteral("Not connected to the server"));
    datos.insert(QStringLiteral("op"), op);
    socket_.write(ProtocoloAdmin::Codificar(datos));
    for (;;) {
        bool invalido = false;
        // Extraction is tried before any wait, since an earlier read may already hold the whole
        // answer; invalido is set when the buffered bytes cannot form one.
        if (const std::optional<QJsonObject> r = ProtocoloAdmin::Extraer(buffer_, invalido)) {
            if (!r->value(QStringLiteral("ok")).toBool())
                throw EKwe(r->value(QStringLiteral("error")).toString());
            return *r;
        }
        if (invalido)
            throw EKwe(QStringLiteral("The server sent an invalid answer"));
        // Fails only when nothing arrived within esperaMs_ and nothing is pending. Each round
        // restarts the wait, so an answer that trickles in can take longer than esperaMs_ in
        // total.
        if (!socket_.waitForReadyRead(esperaMs_) && socket_.bytesAvailable() == 0)
            throw EKwe(QStringLiteral("The server did not answer: %1").arg(socket_.errorString()));
        buffer_ += socket_.readAll();
    }
}
