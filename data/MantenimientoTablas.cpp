#include "data/MantenimientoTablas.h"

#include "data/InterfazDatos.h"
#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QFileInfo>

namespace MantenimientoTablas {

bool RepararTabla(Sesion &sesion, const QString &tabla)
{
    try {
        if (sesion.Reparar_Tabla(tabla))
            return true;
        Interfaz_Datos().Registrar_Error(QStringLiteral("Repair Table: %1").arg(tabla));
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(
            QStringLiteral("Repair Table: %1\r%2").arg(tabla, QString::fromUtf8(e.what())));
    }
    return false;
}

void BorrarFicherosObsoletos(const QString &carpeta, const QString &prefijo)
{
    try {
        if (FicherosTabla::Borrar_Ficheros_Sobrantes(carpeta, prefijo))
            return;
    } catch (const std::exception &) {
    }
    Interfaz_Datos().Registrar_Error(QStringLiteral("Error deleting obsolete database files"));
}

void CambiarIdiomaTabla(Sesion &sesion, const QString &tabla, const QString &localizacion)
{
    try {
        if (sesion.Metadato(tabla, QStringLiteral("localizacion")) != localizacion)
            sesion.Poner_Metadato(tabla, QStringLiteral("localizacion"), localizacion);
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("Error changing language of file \"%1\"\r%2")
                                             .arg(tabla, QString::fromUtf8(e.what())));
    }
}

std::optional<QByteArray> Password_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    QList<QByteArray> candidatos{QByteArray()};
    candidatos += passwords;
    for (const auto &p : candidatos) {
        try {
            if (FicherosTabla::Abre_Con_Password(fichero, p))
                return p;
        } catch (const std::exception &) {
        }
    }
    return std::nullopt;
}

namespace {

template <typename Operacion>
bool Con_Password(const QString &fichero, const QList<QByteArray> &passwords, Operacion operacion)
{
    const auto password = Password_Fichero(fichero, passwords);
    if (!password)
        return false;
    try {
        return operacion(*password);
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("%1\r%2").arg(fichero, QString::fromUtf8(e.what())));
        return false;
    }
}

} // namespace

bool Comprobar_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    return Con_Password(fichero, passwords,
                        [&](const QByteArray &p) { return FicherosTabla::Integra(fichero, p); });
}

bool Reparar_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    return Con_Password(fichero, passwords,
                        [&](const QByteArray &p) { return FicherosTabla::Reparar(fichero, p); });
}

bool Optimizar_Fichero(const QString &fichero, const QList<QByteArray> &passwords)
{
    return Con_Password(fichero, passwords, [&](const QByteArray &p) {
        FicherosTabla::Optimizar(fichero, p);
        return true;
    });
}

void Recifrar_Tablas_Personales(const QString &carpeta, const QList<QByteArray> &actuales,
                                const QByteArray &nuevo)
{
    for (const auto &tabla : {QStringLiteral("BdPpal"), QStringLiteral("BdMiembros")}) {
        const auto fichero = FicherosTabla::Ruta_Tabla(carpeta, tabla);
        if (!QFileInfo::exists(fichero))
            continue;
        const auto actual = Password_Fichero(fichero, actuales);
        if (!actual)
            throw EMotorBd(CodigosError::PasswordTabla,
                           QStringLiteral("The table %1 cannot be opened with the current password").arg(tabla));
        if (*actual != nuevo)
            FicherosTabla::Cambiar_Password(fichero, *actual, nuevo);
    }
}

} // namespace MantenimientoTablas
