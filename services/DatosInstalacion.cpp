/*
 * Compares the installation data folder with the working data folder and copies the missing files
 * from one to the other. The working folder is protected after every copy, whether or not the copy
 * succeeded.
 */
#include "services/DatosInstalacion.h"

#include "core/CopiaFicheros.h"
#include "core/Ficheros.h"
#include "engine/FicherosTabla.h"

#include <QDir>

TDatosInstalacion::TDatosInstalacion(QString carpetaInstalacion, QString carpetaDatos, QString ficheroPaquete)
    : instalacion_(std::move(carpetaInstalacion)), datos_(std::move(carpetaDatos)), paquete_(std::move(ficheroPaquete))
{
}

bool TDatosInstalacion::Hay_Datos() const
{
    return Existe_Fichero(QDir(datos_).filePath(paquete_)) || Contar_Ficheros(datos_, QStringLiteral("BD*.dat")) > 0;
}

bool TDatosInstalacion::Mismas_Tablas() const
{
    // Only the counts of entries matching "Bd*" are compared, not their names, so two different
    // sets of the same size count as equal.
    return Contar_Ficheros(instalacion_, QStringLiteral("Bd*")) == Contar_Ficheros(datos_, QStringLiteral("Bd*"));
}

bool TDatosInstalacion::Copiar(bool excluirPaquete, QString *error) const
{
    QString texto;
    const bool ok = Copiar_Carpeta(instalacion_, datos_, QStringLiteral("*"), false,
                                   excluirPaquete ? paquete_ : QString(), texto);
    if (error)
        *error = texto;
    // Runs even when the copy failed, so whatever was copied is protected as well.
    FicherosTabla::Proteger_Carpeta(datos_);
    return ok;
}
