#include "engine/ClavesTabla.h"

#include "core/Cifrado.h"
#include "core/Excepciones.h"
#include "engine/CodigosError.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <gcrypt.h>

namespace {

constexpr int kLongSal = 16;
constexpr int kLongClave = 32;
constexpr unsigned long kIteraciones = 64000; // SQLCipher 3's passphrase derivation

QMutex mutex;
QHash<QByteArray, QByteArray> derivadas; // password + salt -> key
int derivaciones = 0;

QByteArray Derivar(const QByteArray &password, const QByteArray &sal)
{
    QMutexLocker bloqueo(&mutex);
    const QByteArray indice = password + '\0' + sal;
    if (const auto it = derivadas.constFind(indice); it != derivadas.constEnd())
        return *it;
    Iniciar_Gcrypt();
    QByteArray clave(kLongClave, '\0');
    const gpg_error_t e = gcry_kdf_derive(password.constData(), size_t(password.size()), GCRY_KDF_PBKDF2,
                                          GCRY_MD_SHA1, sal.constData(), size_t(sal.size()), kIteraciones,
                                          size_t(clave.size()), clave.data());
    if (e)
        throw EMotorBd(CodigosError::PasswordTabla, QStringLiteral("The table key cannot be derived"));
    ++derivaciones;
    derivadas.insert(indice, clave);
    return clave;
}

QByteArray Clave_Cruda(const QByteArray &clave, const QByteArray &sal = {})
{
    return "x'" + (clave + sal).toHex() + "'";
}

} // namespace

namespace ClavesTabla {

QByteArray Sal_Fichero(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray sal = f.read(kLongSal);
    return sal.size() == kLongSal ? sal : QByteArray();
}

QByteArray Clave_Nueva(const QByteArray &password)
{
    if (password.isEmpty())
        return {};
    quint32 azar[kLongSal / 4];
    QRandomGenerator::system()->fillRange(azar);
    const QByteArray sal(reinterpret_cast<const char *>(azar), kLongSal);
    return Clave_Cruda(Derivar(password, sal), sal);
}

QByteArray Clave_Fichero(const QString &fichero, const QByteArray &password)
{
    if (password.isEmpty())
        return {};
    const QByteArray sal = Sal_Fichero(fichero);
    return sal.isEmpty() ? Clave_Nueva(password) : Clave_Cruda(Derivar(password, sal));
}

int Derivaciones()
{
    QMutexLocker bloqueo(&mutex);
    return derivaciones;
}

void Olvidar()
{
    QMutexLocker bloqueo(&mutex);
    derivadas.clear();
}

} // namespace ClavesTabla
