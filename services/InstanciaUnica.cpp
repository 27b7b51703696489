/*
 * Only one copy runs per user. Intentar takes a lock file named after the per-user channel. If
 * another copy holds the lock, Intentar sends the request line over a local socket to that copy.
 * The first copy then calls Escuchar, and its server emits Primer_Plano when exactly that line
 * arrives. The lock stays held in bloqueo_ for the object's life, and Escuchar does nothing
 * without it.
 */
#include "services/InstanciaUnica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// Sent by a second copy: the command number that brings the first one forward.
const QByteArray kPeticion = QByteArrayLiteral("0x8005\n");

QString Usuario()
{
    // USERNAME is used when USER is unset. The user and home path are hashed with SHA-1, and the
    // first 12 hex characters become the channel suffix.
    const QString usuario = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return QString::fromLatin1(QCryptographicHash::hash(usuario.toUtf8() + QDir::homePath().toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(12));
}

}  // namespace

TInstanciaUnica::TInstanciaUnica(const QString &nombre, QObject *parent)
    : QObject(parent), canal_(nombre + u'-' + Usuario())
{
}

TInstanciaUnica::~TInstanciaUnica() = default;

bool TInstanciaUnica::Intentar()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::tempPath();
    bloqueo_ = std::make_unique<QLockFile>(QDir(carpeta).filePath(canal_ + QStringLiteral(".lock")));
    // A stale time of 0 turns off the age-based takeover of an existing lock.
    bloqueo_->setStaleLockTime(0);
    // Timeout 0 means a single attempt with no waiting; on failure the lock object is dropped, so
    // Escuchar will refuse to listen.
    if (!bloqueo_->tryLock(0)) {
        bloqueo_.reset();
        Pedir_Primer_Plano();
        return false;
    }
    return true;
}

void TInstanciaUnica::Escuchar()
{
    if (servidor_ || !bloqueo_)
        return;
    servidor_ = new QLocalServer(this);
    // Only the same user may ask this copy to come forward.
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    // This clears a socket name left by a copy that ended without closing, which would otherwise
    // make listen fail.
    QLocalServer::removeServer(canal_);
    servidor_->listen(canal_);
    connect(servidor_, &QLocalServer::newConnection, this, &TInstanciaUnica::Atender_Conexion);
}

bool TInstanciaUnica::Pedir_Primer_Plano() const
{
    QLocalSocket socket;
    // Each wait lasts at most one second. Intentar returns false whatever this answers.
    socket.connectToServer(canal_);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kPeticion);
    const bool enviado = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return enviado;
}

void TInstanciaUnica::Atender_Conexion()
{
    while (QLocalSocket *socket = servidor_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            // Anything but the one request is ignored.
            if (socket->readLine(64) == kPeticion)
                emit Primer_Plano();
            // Each connection is closed after its first full line, and the disconnected signal
            // then deletes the socket.
            socket->disconnectFromServer();
        });
    }
}
