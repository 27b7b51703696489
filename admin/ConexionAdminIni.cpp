/*
 * Loads and stores the administration program's remote-connection settings as nine keys of one INI
 * section, keeping them in the struct's fields between the two calls.
 */
#include "admin/ConexionAdminIni.h"

#include "server/FicheroIni.h"

namespace {
const QString Seccion = QStringLiteral("Admin Info");
} // namespace

bool TConexionAdminIni::Leer(const QString &fichero)
{
    FicheroIni ini;
    if (!ini.Leer(fichero))
        return false;
    // Each key passes the field's current value as its fallback, so a key the file lacks keeps the
    // default set in the struct.
    host = ini.Texto(Seccion, QStringLiteral("Remote Host"), host);
    direccion = ini.Texto(Seccion, QStringLiteral("Remote Address"), direccion);
    puerto = ini.Entero(Seccion, QStringLiteral("Remote Port"), puerto);
    servicio = ini.Texto(Seccion, QStringLiteral("Remote Service"), servicio);
    compresion = ini.Entero(Seccion, QStringLiteral("Remote Compression"), compresion);
    traza = ini.Booleano(Seccion, QStringLiteral("Remote Tracing"), traza);
    ping = ini.Booleano(Seccion, QStringLiteral("Remote Pinging"), ping);
    intervaloPing = ini.Entero(Seccion, QStringLiteral("Remote Ping Interval"), intervaloPing);
    espera = ini.Entero(Seccion, QStringLiteral("Remote Timeout"), espera);
    return true;
}

bool TConexionAdminIni::Escribir(const QString &fichero) const
{
    FicheroIni ini;
    // Writing starts from the file as it reads now and puts these keys into it before saving; if
    // that read fails nothing is written and false is returned.
    if (!ini.Leer(fichero))
        return false;
    ini.Poner(Seccion, QStringLiteral("Remote Host"), host);
    ini.Poner(Seccion, QStringLiteral("Remote Address"), direccion);
    ini.Poner(Seccion, QStringLiteral("Remote Port"), puerto);
    ini.Poner(Seccion, QStringLiteral("Remote Service"), servicio);
    ini.Poner(Seccion, QStringLiteral("Remote Compression"), compresion);
    // The two flags are stored as 1 or 0.
    ini.Poner(Seccion, QStringLiteral("Remote Tracing"), traza ? 1 : 0);
    ini.Poner(Seccion, QStringLiteral("Remote Pinging"), ping ? 1 : 0);
    ini.Poner(Seccion, QStringLiteral("Remote Ping Interval"), intervaloPing);
    ini.Poner(Seccion, QStringLiteral("Remote Timeout"), espera);
    return ini.Escribir(fichero);
}
