#pragma once

#include <QJsonObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>

// The administration program's side of the administration port: a TLS
// connection that trusts only the server's own certificate, one request at
// a time. Failures throw EKwe with the server's or the network's reason.
class ClienteAdmin {
public:
    // `certificado`: the server's certificate, from its folder; the
    // connection is refused when the server shows another one.
    explicit ClienteAdmin(const QSslCertificate &certificado, int esperaMs = 30000);

    // Abrir then Entrar.
    void Conectar(const QString &direccion, int puerto, const QString &usuario, const QString &password);
    // The TLS connection alone, and then the login, which refuses any user
    // that is not an administrator and closes the connection.
    void Abrir(const QString &direccion, int puerto);
    void Entrar(const QString &usuario, const QString &password);
    void Desconectar();
    bool Conectado() const;

    // Sends {"op": op, ...datos} and returns the answer; throws when it is not ok.
    QJsonObject Pedir(const QString &op, QJsonObject datos = {});

    // Reads a certificate file (PEM); a null certificate when unreadable.
    static QSslCertificate Leer_Certificado(const QString &fichero);

private:
    QSslSocket socket_;
    QByteArray buffer_;
    int esperaMs_;
};
