/*
 * Finds the folder's BdPpal table regardless of letter case and reports whether any password opens
 * it, trying the data layer's table passwords plus the candidate.
 */
#include "data/ComprobadorAccesoBd.h"

#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"

#include <algorithm>

bool TComprobadorAccesoBd::Abre_BdPpal(const QString &carpeta, const QByteArray &candidata)
{
    // Restored files keep the archive's lower-case names.
    const auto tablas = FicherosTabla::Tablas_Carpeta(carpeta);
    const auto tabla = std::find_if(tablas.begin(), tablas.end(), [](const QString &t) {
        return t.compare(QLatin1String("BdPpal"), Qt::CaseInsensitive) == 0;
    });
    if (tabla == tablas.end())
        return false;
    auto passwords = Interfaz_Datos().Passwords_Tablas();
    // An empty candidate is not tried.
    if (!candidata.isEmpty())
        passwords << candidata;
    return MantenimientoTablas::Password_Fichero(FicherosTabla::Ruta_Tabla(carpeta, *tabla), passwords).has_value();
}
