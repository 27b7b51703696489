/*
 * Maps the fields of ParametrosServidor to three INI sections and to the JSON object used by the
 * administration port. Cargar replaces a field only when its key exists, then creates the file
 * from the values held if there was none. Guardar rereads the file and sets only its own keys, so
 * other keys survive. Olvidar_Password_Inicial drops the initial administrator password from both
 * the file and memory. Poner_Config_Json checks every address before it changes any field.
 */
#include "server/ParametrosServidor.h"

#include "core/Ip.h"
#include "server/FicheroIni.h"

#include <QFile>
#include <QJsonArray>

namespace {
const QString SeccionParametros = QStringLiteral("Server Parameters");
const QString SeccionConfig = QStringLiteral("Server Configuration");
const QString SeccionAdmin = QStringLiteral("Administrator");

QStringList Lista(const QString &texto)
{
    QStringList l = texto.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &s : l)
        s = s.trimmed();
    l.removeAll(QString());
    return l;
}

QStringList Lista_Json(const QJsonValue &v)
{
    QStringList l;
    for (const QJsonValue &e : v.toArray())
        if (!e.toString().trimmed().isEmpty())
            l.append(e.toString().trimmed());
    return l;
}
} // namespace

bool Direccion_Regla_Valida(const QString &direccion)
{
    return direccion == QLatin1String("*") || Ip_Valida(direccion);
}

bool ParametrosServidor::Cargar(const QString &fichero)
{
    FicheroIni ini;
    if (!ini.Leer(fichero))
        return false;
    direccion = ini.Texto(SeccionParametros, QStringLiteral("Server Address"), direccion);
    puerto = ini.Entero(SeccionParametros, QStringLiteral("Server Port"), puerto);
    direccionAdmin = ini.Texto(SeccionParametros, QStringLiteral("Administration Address"), direccionAdmin);
    puertoAdmin = ini.Entero(SeccionParametros, QStringLiteral("Administration Port"), puertoAdmin);
    maxConexiones = ini.Entero(SeccionConfig, QStringLiteral("Max Connections"), maxConexiones);
    limiteInactividad = ini.Entero(SeccionConfig, QStringLiteral("Session Timeout"), limiteInactividad);
    intervaloSesionesMuertas = ini.Entero(SeccionConfig, QStringLiteral("Dead Session Interval"), intervaloSesionesMuertas);
    permanenciaSesionesMuertas = ini.Entero(SeccionConfig, QStringLiteral("Dead Session Expires"), permanenciaSesionesMuertas);
    maxSesionesMuertas = ini.Entero(SeccionConfig, QStringLiteral("Max Dead Sessions"), maxSesionesMuertas);
    carpetaTemporal = ini.Texto(SeccionConfig, QStringLiteral("Temp Directory"), carpetaTemporal);
    // Only a key that is present replaces the default list, so a present but empty value leaves no
    // authorized address. Blocked addresses have no default and are read whether or not the key
    // exists.
    if (ini.Existe(SeccionConfig, QStringLiteral("Authorized Addresses")))
        autorizadas = Lista(ini.Texto(SeccionConfig, QStringLiteral("Authorized Addresses")));
    bloqueadas = Lista(ini.Texto(SeccionConfig, QStringLiteral("Blocked Addresses")));
    usuarioAdmin = ini.Texto(SeccionAdmin, QStringLiteral("Admin User"), usuarioAdmin);
    passwordAdminInicial = ini.Texto(SeccionAdmin, QStringLiteral("Admin Password"), passwordAdminInicial);
    // A missing file is created through Guardar, which does not write the initial password.
    return QFile::exists(fichero) || Guardar(fichero);
}

bool ParametrosServidor::Guardar(const QString &fichero) const
{
    FicheroIni ini;
    // Reading first keeps keys and sections this struct does not know, including Admin Password.
    if (!ini.Leer(fichero))
        return false;
    ini.Poner(SeccionParametros, QStringLiteral("Server Address"), direccion);
    ini.Poner(SeccionParametros, QStringLiteral("Server Port"), puerto);
    ini.Poner(SeccionParametros, QStringLiteral("Administration Address"), direccionAdmin);
    ini.Poner(SeccionParametros, QStringLiteral("Administration Port"), puertoAdmin);
    ini.Poner(SeccionConfig, QStringLiteral("Max Connections"), maxConexiones);
    ini.Poner(SeccionConfig, QStringLiteral("Session Timeout"), limiteInactividad);
    ini.Poner(SeccionConfig, QStringLiteral("Dead Session Interval"), intervaloSesionesMuertas);
    ini.Poner(SeccionConfig, QStringLiteral("Dead Session Expires"), permanenciaSesionesMuertas);
    ini.Poner(SeccionConfig, QStringLiteral("Max Dead Sessions"), maxSesionesMuertas);
    ini.Poner(SeccionConfig, QStringLiteral("Temp Directory"), carpetaTemporal);
    // Lists are joined with commas and no spaces, a form Lista reads back unchanged.
    ini.Poner(SeccionConfig, QStringLiteral("Authorized Addresses"), autorizadas.join(QLatin1Char(',')));
    ini.Poner(SeccionConfig, QStringLiteral("Blocked Addresses"), bloqueadas.join(QLatin1Char(',')));
    ini.Poner(SeccionAdmin, QStringLiteral("Admin User"), usuarioAdmin);
    return ini.Escribir(fichero);
}

bool ParametrosServidor::Olvidar_Password_Inicial(const QString &fichero)
{
    FicheroIni ini;
    if (!ini.Leer(fichero))
        return false;
    // The section stays even if it is now empty, so Escribir still writes its header.
    ini.Quitar(SeccionAdmin, QStringLiteral("Admin Password"));
    passwordAdminInicial.clear();
    return ini.Escribir(fichero);
}

QJsonObject ParametrosServidor::Config_Json() const
{
    // denegarConexiones is sent as false, since no field holds it.
    return {{QStringLiteral("denegarConexiones"), false},
            {QStringLiteral("maxConexiones"), maxConexiones},
            {QStringLiteral("limiteInactividad"), limiteInactividad},
            {QStringLiteral("intervaloSesionesMuertas"), intervaloSesionesMuertas},
            {QStringLiteral("permanenciaSesionesMuertas"), permanenciaSesionesMuertas},
            {QStringLiteral("maxSesionesMuertas"), maxSesionesMuertas},
            {QStringLiteral("carpetaTemporal"), carpetaTemporal},
            {QStringLiteral("autorizadas"), QJsonArray::fromStringList(autorizadas)},
            {QStringLiteral("bloqueadas"), QJsonArray::fromStringList(bloqueadas)}};
}

QString ParametrosServidor::Poner_Config_Json(const QJsonObject &o)
{
    // Blank entries are dropped. An empty authorized list becomes "*", as in the defaults.
    QStringList nuevasAutorizadas = Lista_Json(o.value(QStringLiteral("autorizadas")));
    const QStringList nuevasBloqueadas = Lista_Json(o.value(QStringLiteral("bloqueadas")));
    if (nuevasAutorizadas.isEmpty())
        nuevasAutorizadas.append(QStringLiteral("*"));
    // Every address is checked before any field changes, so a bad one leaves the settings as they
    // were and returns a message naming it.
    for (const QString &d : nuevasAutorizadas + nuevasBloqueadas)
        if (!Direccion_Regla_Valida(d))
            return QStringLiteral("Incorrect IP address: %1").arg(d);
    // Missing or non-integer values keep the current one. Others are clamped to 0..99999, so -5
    // becomes 0 and 250000 becomes 99999.
    const auto numero = [&o](const char *clave, int actual) {
        return std::clamp(o.value(QLatin1String(clave)).toInt(actual), 0, 99999);
    };
    limiteInactividad = numero("limiteInactividad", limiteInactividad);
    intervaloSesionesMuertas = numero("intervaloSesionesMuertas", intervaloSesionesMuertas);
    permanenciaSesionesMuertas = numero("permanenciaSesionesMuertas", permanenciaSesionesMuertas);
    // Dead sessions are capped again at 99, so 500 becomes 99.
    maxSesionesMuertas = std::min(numero("maxSesionesMuertas", maxSesionesMuertas), 99);
    // The temporary folder is cut to 255 characters, and a value that is not a string keeps the
    // current one.
    carpetaTemporal = o.value(QStringLiteral("carpetaTemporal")).toString(carpetaTemporal).left(255);
    autorizadas = nuevasAutorizadas;
    bloqueadas = nuevasBloqueadas;
    return {};
}
