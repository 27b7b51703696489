/*
 * Derives and caches raw SQLCipher keys for table files. A key comes from a password and a 16-byte
 * salt through PBKDF2-HMAC-SHA1. Derivar first looks in a process-wide cache guarded by one mutex,
 * and otherwise derives the key and stores it through Guardar, which also counts derivations.
 * Clave_Fichero takes the salt from the start of an existing file and returns a key without it,
 * while Clave_Nueva draws a random salt and embeds it in the key. Preparar fills the cache ahead
 * of time, deriving several pairs at once on separate threads.
 */
#include "engine/ClavesTabla.h"

#include "core/Cifrado.h"
#include "core/Excepciones.h"
#include "engine/CodigosError.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <gcrypt.h>

#include <future>
#include <optional>
#include <vector>

namespace {

constexpr int kLongSal = 16;
constexpr int kLongClave = 32;
constexpr unsigned long kIteraciones = 64000; // SQLCipher 3's passphrase derivation

QMutex mutex;
QHash<QByteArray, QByteArray> derivadas; // password + salt -> key
// Counts the stores made by Guardar. Olvidar empties the cache but leaves this count as it is.
int derivaciones = 0;

QByteArray Indice(const QByteArray &password, const QByteArray &sal)
{
    // A NUL separates password and salt in the cache key. For example, a 3-byte password and a
    // 16-byte salt give a 20-byte key.
    return password + '\0' + sal;
}

// PBKDF2 alone, without the cache: callers may run it on several threads.
QByteArray Pbkdf2(const QByteArray &password, const QByteArray &sal)
{
    Iniciar_Gcrypt();
    QByteArray clave(kLongClave, '\0');
    const gpg_error_t e = gcry_kdf_derive(password.constData(), size_t(password.size()), GCRY_KDF_PBKDF2,
                                          GCRY_MD_SHA1, sal.constData(), size_t(sal.size()), kIteraciones,
                                          size_t(clave.size()), clave.data());
    // Any nonzero gcrypt result becomes an engine error with code PasswordTabla, so callers only
    // ever catch EMotorBd.
    if (e)
        throw EMotorBd(CodigosError::PasswordTabla, QStringLiteral("The table key cannot be derived"));
    return clave;
}

std::optional<QByteArray> Derivada(const QByteArray &indice)
{
    QMutexLocker bloqueo(&mutex);
    if (const auto it = derivadas.constFind(indice); it != derivadas.constEnd())
        return *it;
    return std::nullopt;
}

void Guardar(const QByteArray &indice, const QByteArray &clave)
{
    QMutexLocker bloqueo(&mutex);
    ++derivaciones;
    derivadas.insert(indice, clave);
}

// The mutex is held only while looking up and storing, never during PBKDF2. Two threads asking for
// the same new pair may therefore both derive it; they get the same key, and each store is
// counted.
QByteArray Derivar(const QByteArray &password, const QByteArray &sal)
{
    const QByteArray indice = Indice(password, sal);
    if (const auto clave = Derivada(indice))
        return *clave;
    const QByteArray clave = Pbkdf2(password, sal);
    Guardar(indice, clave);
    return clave;
}

QByteArray Clave_Cruda(const QByteArray &clave, const QByteArray &sal = {})
{
    // Uses SQLCipher's raw-key form. A 32-byte key with a 16-byte salt gives 96 hex digits, and
    // SQLCipher then uses that salt. The key alone gives 64 digits, and SQLCipher reads the salt
    // from the file.
    return "x'" + (clave + sal).toHex() + "'";
}

} // namespace

namespace ClavesTabla {

QByteArray Sal_Fichero(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing, empty or short file gives an empty salt. A plain SQLite file gives its header
    // text instead, which Preparar recognises.
    const QByteArray sal = f.read(kLongSal);
    return sal.size() == kLongSal ? sal : QByteArray();
}

QByteArray Clave_Nueva(const QByteArray &password)
{
    // An empty password gives an empty key, and the caller then opens the file without a key.
    if (password.isEmpty())
        return {};
    quint32 azar[kLongSal / 4];
    // Four 32-bit words from the system generator fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(azar);
    const QByteArray sal(reinterpret_cast<const char *>(azar), kLongSal);
    return Clave_Cruda(Derivar(password, sal), sal);
}

QByteArray Clave_Fichero(const QString &fichero, const QByteArray &password)
{
    if (password.isEmpty())
        return {};
    const QByteArray sal = Sal_Fichero(fichero);
    // With no salt in the file, the key carries a fresh salt, so a missing or empty file is
    // created enciphered.
    return sal.isEmpty() ? Clave_Nueva(password) : Clave_Cruda(Derivar(password, sal));
}

void Preparar(const QList<QPair<QString, QByteArray>> &ficheros)
{
    static const QByteArray cabeceraPlana("SQLite format 3", 16); // with its final NUL
    QList<QPair<QByteArray, QByteArray>> pendientes; // password, salt
    for (const auto &[fichero, password] : ficheros) {
        const QByteArray sal = Sal_Fichero(fichero);
        const QPair<QByteArray, QByteArray> par(password, sal);
        // Skips empty passwords, files without a salt, plain files, pairs already cached, and the
        // same password and salt listed for two files.
        if (!password.isEmpty() && !sal.isEmpty() && sal != cabeceraPlana && !Derivada(Indice(password, sal))
            && !pendientes.contains(par))
            pendientes << par;
    }
    if (pendientes.isEmpty())
        return;
    // The first is derived on this thread, the others beside it. A failure is
    // left to the attach, which derives again and reports it.
    const auto guardar = [](const QPair<QByteArray, QByteArray> &par, const auto &derivar) {
        try {
            Guardar(Indice(par.first, par.second), derivar());
        } catch (const EMotorBd &) {
        }
    };
    std::vector<std::future<QByteArray>> otras;
    for (qsizetype i = 1; i < pendientes.size(); ++i)
        otras.push_back(std::async(std::launch::async, Pbkdf2, pendientes[i].first, pendientes[i].second));
    guardar(pendientes[0], [&] { return Pbkdf2(pendientes[0].first, pendientes[0].second); });
    for (size_t i = 0; i < otras.size(); ++i)
        guardar(pendientes[qsizetype(i) + 1], [&] { return otras[i].get(); });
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
