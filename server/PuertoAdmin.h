#pragma once

#include <QSslConfiguration>
#include <QTcpServer>

#include <memory>

class QSslSocket;

// The administration port's listener. An administration client starts a TLS
// handshake at once; its socket becomes a pending connection once encrypted.
// A database client sent to this port by mistake (a PostgreSQL TLS request or
// start-up packet) is refused the way the database refuses a connection, with
// a message that names the port; anything else is closed unanswered.
class PuertoAdmin : public QTcpServer {
    Q_OBJECT
public:
    explicit PuertoAdmin(QObject *parent = nullptr) : QTcpServer(parent) {}
    void Poner_Configuracion(const QSslConfiguration &configuracion) { configuracion_ = configuracion; }

    // Time a new connection has to identify itself and finish its handshake.
    static constexpr int EsperaMs = 10000;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Entrante;
    void Leer(QSslSocket *socket, const std::shared_ptr<Entrante> &e);
    QSslConfiguration configuracion_;
};
