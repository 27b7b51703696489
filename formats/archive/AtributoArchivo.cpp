/*
 * Emulates an archive flag with an extended attribute that holds the file's modification time in
 * seconds and nanoseconds, recorded when the flag was last cleared.
 */
#include "formats/archive/AtributoArchivo.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {
constexpr char kNombreAtributo[] = "user.kwequillbook.archivado";

QByteArray marca_modificacion(const QByteArray &ruta)
{
    struct stat st {};
    if (::stat(ruta.constData(), &st) != 0)
        return {};
    return QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}
}

bool Tiene_Atributo_Archivo(const QString &ruta)
{
    const QByteArray r = QFile::encodeName(ruta);
    const QByteArray actual = marca_modificacion(r);
    char valor[64];
    const ssize_t n = ::getxattr(r.constData(), kNombreAtributo, valor, sizeof valor);
    // A missing attribute, a value too long for the 64-byte buffer (getxattr then fails), or a
    // changed time all count as set.
    return n <= 0 || QByteArray(valor, int(n)) != actual;
}

bool Quitar_Atributo_Archivo(const QString &ruta)
{
    const QByteArray r = QFile::encodeName(ruta);
    const QByteArray actual = marca_modificacion(r);
    if (actual.isEmpty())
        return false;
    return ::setxattr(r.constData(), kNombreAtributo, actual.constData(), size_t(actual.size()), 0) == 0;
}
