#include "engine/BloqueoRegistro.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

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

BloqueoRegistro::BloqueoRegistro(const QString &fichero)
{
    fd_ = ::open(QFile::encodeName(fichero).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    if (fd_ < 0)
        throw EMotorBd(CodigosError::ErrorEscritura,
                       QStringLiteral("Cannot open the lock file \"%1\"").arg(fichero));
}

BloqueoRegistro::~BloqueoRegistro()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool BloqueoRegistro::Bloquear(qint64 posicion, short tipo)
{
    struct flock fl = {};
    fl.l_type = tipo;
    fl.l_whence = SEEK_SET;
    fl.l_start = posicion;
    fl.l_len = 1;
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
        return true;
    if (errno == EAGAIN || errno == EACCES)
        return false;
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
