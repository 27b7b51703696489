/*
 * Checks each table file of a data folder against the schema: schema tables from Tablas_Locales
 * first, matched to files without regard to case, then the leftover files. Each file is read with
 * the password MantenimientoTablas::Password_Fichero picks from the given list. Its user version,
 * format and localization metadata are then compared with the schema and the engine.
 */
#include "data/DiagnosticoTablas.h"

#include "data/EstructuraBd.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Enciphered files are whole pages of this size.
constexpr qint64 kPagina = 1024;

// Runs when no given password opens the file, and tells damage from an unknown password. A plain
// header is damage, as is a size that is not a positive multiple of 1024. For example, 3000 bytes
// is cut short while 3072 passes on. A schema table outside Tabla_Personal is not a table file.
void Sin_Password(TEstadoTabla &e, const QString &fichero)
{
    const qint64 tamano = QFileInfo(fichero).size();
    e.estado = TEstadoTabla::Danada;
    if (FicherosTabla::Cabecera_Plana(fichero))
        e.detalle = QStringLiteral("damaged: the file cannot be read");
    else if (tamano < kPagina || tamano % kPagina != 0)
        e.detalle = QStringLiteral("damaged: the file is cut short");
    else if (e.esquema && !Tabla_Personal(e.tabla))
        e.detalle = QStringLiteral("damaged: not a table file");
    else {
        e.estado = TEstadoTabla::PasswordDesconocido;
        e.detalle = QStringLiteral("enciphered, password unknown");
    }
}

// `nombre`: the file's own spelling of the table name.
TEstadoTabla Diagnosticar(const QString &carpeta, const QString &nombre, const DefTabla *def,
                          const QList<QByteArray> &passwords, bool integridad)
{
    TEstadoTabla e;
    e.tabla = def ? def->nombre : nombre;
    // A file outside the schema keeps its own name, with esquema false and expected version 0.
    e.esquema = def != nullptr;
    e.versionEsperada = def ? def->versionMayor : 0;
    const auto fichero = FicherosTabla::Ruta_Tabla(carpeta, nombre);
    if (!QFileInfo::exists(fichero)) {
        e.estado = TEstadoTabla::Falta;
        e.detalle = QStringLiteral("missing");
        return e;
    }
    e.cifrada = !FicherosTabla::Cabecera_Plana(fichero);
    const auto password = MantenimientoTablas::Password_Fichero(fichero, passwords);
    if (!password) {
        Sin_Password(e, fichero);
        return e;
    }
    try {
        e.version = FicherosTabla::Version_Usuario(fichero, *password);
        e.formato = FicherosTabla::Metadato(fichero, QStringLiteral("version"), *password);
        e.localizacion = FicherosTabla::Metadato(fichero, QStringLiteral("localizacion"), *password);
    } catch (const std::exception &) {
        e.estado = TEstadoTabla::Danada;
        e.detalle = QStringLiteral("damaged: the table cannot be read");
        return e;
    }
    // The checks run in this order: integrity when asked, then the user version for schema tables
    // only, then the format, which is compared as text with the engine's version.
    if (integridad && !FicherosTabla::Integra(fichero, *password)) {
        e.estado = TEstadoTabla::Danada;
        e.detalle = QStringLiteral("damaged");
    } else if (def && e.version != e.versionEsperada) {
        e.estado = TEstadoTabla::VersionDistinta;
        e.detalle = QStringLiteral("version %1, expected %2").arg(e.version).arg(e.versionEsperada);
    } else if (e.formato < Sesion::VersionMotor()) {
        e.estado = TEstadoTabla::VersionDistinta;
        e.detalle = QStringLiteral("format %1, expected %2").arg(e.formato, Sesion::VersionMotor());
    }
    return e;
}

} // namespace

QList<TEstadoTabla> Diagnosticar_Tablas(const QString &carpeta, const QList<QByteArray> &passwords, bool integridad)
{
    QList<TEstadoTabla> r;
    QStringList otras = FicherosTabla::Tablas_Carpeta(carpeta);
    for (const auto &def : Tablas_Locales()) {
        // Restored files may spell the name in another case.
        const auto propio = std::find_if(otras.begin(), otras.end(), [&def](const QString &t) {
            return t.compare(def.nombre, Qt::CaseInsensitive) == 0;
        });
        // The file's own spelling is used to open it, and the match is erased so that only
        // unmatched files remain for the second pass.
        const QString nombre = propio == otras.end() ? def.nombre : *propio;
        if (propio != otras.end())
            otras.erase(propio);
        r << Diagnosticar(carpeta, nombre, &def, passwords, integridad);
    }
    // Leftover files are listed in name order without regard to case.
    otras.sort(Qt::CaseInsensitive);
    for (const auto &t : otras)
        r << Diagnosticar(carpeta, t, nullptr, passwords, integridad);
    return r;
}
