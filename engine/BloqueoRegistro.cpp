#include "engine/BloqueoRegistro.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Beyond every table and record position.
constexpr qint64 kPresencia = qint64(1) << 53;

qint64 Base_Tabla(const QString &tabla)
{
    return static_cast<qint64>(BloqueoRegistro::Clave_Tabla(tabla) & 0xFFFFF) << 32;
}

} // namespace

qint32 BloqueoRegistro::Clave_Tabla(const QString &tabla)
{
    quint32 h = 2166136261u;
    for (char c : tabla.toLower().toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<qint32>(h & 0x7FFFFFFF);
}

BloqueoRegistro::BloqueoRegistro(const QString &fichero) : fichero_(fichero)
{
    const QByteArray ruta = QFile::encodeName(fichero);
    // A closing session may delete the file between our open and our lock:
    // then the file we hold is no longer the one at the path, and we retry.
    for (;;) {
        fd_ = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw EMotorBd(CodigosError::ErrorEscritura,
                           QStringLiteral("Cannot open the lock file \"%1\"").arg(fichero));
        try {
            Bloquear(kPresencia, F_RDLCK, true);
        } catch (...) {
            ::close(fd_);
            throw;
        }
        struct stat abierto = {}, actual = {};
        if (::fstat(fd_, &abierto) == 0 && ::stat(ruta.constData(), &actual) == 0
            && abierto.st_dev == actual.st_dev && abierto.st_ino == actual.st_ino)
            return;
        ::close(fd_);
    }
}

BloqueoRegistro::~BloqueoRegistro()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void BloqueoRegistro::Cerrar(const QStringList &ficherosSesion)
{
    if (fd_ < 0)
        return;
    // Turning our shared presence lock into an exclusive one succeeds only
    // when no other session holds it.
    bool ultima = false;
    try {
        ultima = Bloquear(kPresencia, F_WRLCK);
    } catch (const EMotorBd &) {
        // Left in place: the next session uses them again.
    }
    if (ultima) {
        for (const QString &f : ficherosSesion)
            QFile::remove(f);
        QFile::remove(fichero_);
    }
    ::close(fd_);
    fd_ = -1;
}

bool BloqueoRegistro::Bloquear(qint64 posicion, short tipo, bool esperar)
{
    struct flock fl = {};
    fl.l_type = tipo;
    fl.l_whence = SEEK_SET;
    fl.l_start = posicion;
    fl.l_len = 1;
    if (::fcntl(fd_, esperar ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
        return true;
    if (errno == EAGAIN || errno == EACCES)
        return false;
    if (errno == EINTR && esperar)
        return Bloquear(posicion, tipo, esperar);
    throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Lock failed: %1").arg(errno));
}

bool BloqueoRegistro::Intentar_Registro(const QString &tabla, qint64 id)
{
    return Bloquear(Base_Tabla(tabla) + (id & 0x7FFFFFFF) + 1, F_WRLCK);
}

void BloqueoRegistro::Liberar_Registro(const QString &tabla, qint64 id)
{
    Bloquear(Base_Tabla(tabla) + (id & 0x7FFFFFFF) + 1, F_UNLCK);
}

bool BloqueoRegistro::Intentar_Tabla(const QString &tabla, bool exclusiva)
{
    return Bloquear(Base_Tabla(tabla), exclusiva ? F_WRLCK : F_RDLCK);
}

void BloqueoRegistro::Liberar_Tabla(const QString &tabla)
{
    Bloquear(Base_Tabla(tabla), F_UNLCK);
}
