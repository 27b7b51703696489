/*
 * Accepts connections on the administration port and sorts them by their first bytes. A TLS record
 * start means an administration client: the socket is switched to TLS and queued with
 * addPendingConnection once it is encrypted. A PostgreSQL client has its SSL or GSS request
 * answered and its start-up packet read, then gets a FATAL error with the text
 * CodigosError::TextoPuertoAdministracion and is disconnected. Each socket shares one Entrante
 * with its handlers and is aborted if it is not handed over within EsperaMs.
 */
#include "server/PuertoAdmin.h"

#include "engine/CodigosError.h"

#include <QSslSocket>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr char kRegistroTls = 0x16; // first byte of a TLS handshake record
constexpr quint32 kPeticionSsl = 80877103;
constexpr quint32 kPeticionGss = 80877104;
constexpr quint32 kProtocolo3 = 196608;
constexpr quint32 kMaxArranque = 10000; // the database's own limit on a start-up packet

// A PostgreSQL ErrorResponse of severity FATAL.
QByteArray Error_Postgres(const QByteArray &sqlstate, const QByteArray &mensaje)
{
    // Each field is a type byte, its text and a NUL, and one more NUL ends the list. The length
    // counts itself but not the 'E', so with an empty message the fields take 24 bytes and the
    // length is 28.
    QByteArray campos;
    for (const auto &[tipo, valor] : {std::pair{'S', QByteArray("FATAL")}, std::pair{'V', QByteArray("FATAL")},
                                      std::pair{'C', sqlstate}, std::pair{'M', mensaje}})
        campos += tipo + valor + '\0';
    campos += '\0';
    QByteArray longitud(4, '\0');
    qToBigEndian(quint32(campos.size() + 4), longitud.data());
    return 'E' + longitud + campos;
}

} // namespace

// Where a new connection is in telling what it is.
struct PuertoAdmin::Entrante {
    enum class Paso { Inicio, ArranqueCifrado, Arranque } paso = Paso::Inicio;
    quint32 resto = 0; // bytes of the start-up packet still to read
    bool entregado = false;
};

void PuertoAdmin::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    // If the descriptor cannot be taken, the socket is deleted and nothing is registered.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(configuracion_);
    auto entrante = std::make_shared<Entrante>();
    // The shared_ptr keeps the state alive as long as any of the three handlers. All of them use
    // the socket as context, so they go away with it.
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, entrante] { Leer(socket, entrante); });
    connect(socket, &QSslSocket::disconnected, socket, [socket, entrante] {
        // A socket that has been handed over belongs to the pending queue, so only sockets never
        // delivered are deleted here.
        if (!entrante->entregado)
            socket->deleteLater();
    });
    // Any socket that has not reached the encrypted handover by then is aborted, including a
    // PostgreSQL client still sending its start-up packet.
    QTimer::singleShot(EsperaMs, socket, [socket, entrante] {
        if (!entrante->entregado)
            socket->abort();
    });
}

void PuertoAdmin::Leer(QSslSocket *socket, const std::shared_ptr<Entrante> &entrante)
{
    Entrante &e = *entrante;
    using Paso = Entrante::Paso;
    // Loops so that bytes left over after one step are handled at once.
    for (;;) {
        if (e.paso == Paso::Arranque) {
            // The body of the start-up packet is read and thrown away. Only when all of it has
            // arrived is the error sent.
            e.resto -= quint32(socket->read(e.resto).size());
            if (e.resto > 0)
                return;
            socket->write(Error_Postgres("08004", QByteArray(CodigosError::TextoPuertoAdministracion)));
            socket->disconnectFromHost();
            return;
        }
        char primero = 0;
        // peek leaves the byte in place, so TLS can still read it in the handover case.
        if (socket->peek(&primero, 1) < 1)
            return;
        // Only the first bytes of a plain connection may be a TLS record. After an SSL request,
        // the decrypted stream carries PostgreSQL messages instead.
        if (e.paso == Paso::Inicio && primero == kRegistroTls) {
            // An administration client: its handshake is read by the TLS layer.
            disconnect(socket, &QSslSocket::readyRead, socket, nullptr);
            // entregado is set before queuing, so the disconnect and timeout handlers leave the
            // socket to its new owner.
            connect(socket, &QSslSocket::encrypted, this, [this, socket, entrante] {
                entrante->entregado = true;
                addPendingConnection(socket);
            });
            socket->startServerEncryption();
            return;
        }
        // Every PostgreSQL packet accepted here begins with a length of at most kMaxArranque, so
        // its first byte is 0. Any other first byte aborts, and a header shorter than 8 bytes
        // waits for more data.
        if (primero != 0 || socket->bytesAvailable() < 8) {
            if (primero != 0)
                socket->abort();
            return;
        }
        const QByteArray cabecera = socket->read(8);
        const quint32 longitud = qFromBigEndian<quint32>(cabecera.constData());
        const quint32 codigo = qFromBigEndian<quint32>(cabecera.constData() + 4);
        // An SSL request is taken only as the very first packet. Replying 'S' accepts it, and the
        // client's start-up then arrives inside TLS in step ArranqueCifrado.
        if (e.paso == Paso::Inicio && longitud == 8 && codigo == kPeticionSsl) {
            e.paso = Paso::ArranqueCifrado;
            socket->write("S");
            socket->startServerEncryption();
        } else if (e.paso == Paso::Inicio && longitud == 8 && codigo == kPeticionGss) {
            // Replying 'N' refuses GSS encryption and the step stays Inicio, so the client may
            // send an SSL request or a plain start-up next.
            socket->write("N");
        } else if (codigo == kProtocolo3 && longitud >= 8 && longitud <= kMaxArranque) {
            e.paso = Paso::Arranque;
            e.resto = longitud - 8;
        } else {
            // Anything else aborts, including a second SSL request sent after encryption.
            socket->abort();
            return;
        }
    }
}
