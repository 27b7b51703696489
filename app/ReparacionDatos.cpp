#include "app/ReparacionDatos.h"

#include "core/CanalAvisos.h"
#include "core/Carpetas.h"
#include "core/ReporteErrores.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "data/ModuloDatos.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QStringList>

bool Reparar_Datos(TFormModuloDatos &datos)
{
    const QString carpeta = Carpeta_Datos();
    QList<QByteArray> passwords = Interfaz_Datos().Passwords_Tablas();
    if (!datos.PasswordAcceso().isEmpty() && datos.Password_Tabla)
        passwords << datos.Password_Tabla(datos.PasswordAcceso());
    datos.Cerrar_Bases_Datos_Permanentes();
    datos.SesionBds().Cerrar();
    QStringList perdidas;
    for (const QString &tabla : FicherosTabla::Tablas_Carpeta(carpeta)) {
        const QString fichero = FicherosTabla::Ruta_Tabla(carpeta, tabla);
        if (!MantenimientoTablas::Comprobar_Fichero(fichero, passwords)
            && !MantenimientoTablas::Reparar_Fichero(fichero, passwords))
            perdidas << tabla;
    }
    if (!perdidas.isEmpty()) {
        const QString texto = QStringLiteral("These tables could not be repaired; their files have been left "
                                             "unchanged:\r\r%1")
                                  .arg(perdidas.join(QStringLiteral("\r")));
        Registrar_Error(texto);
        TCanalAvisos::Avisar(QString(), texto, 0);
    }
    try {
        datos.Abrir_Bases_Datos();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e, QStringLiteral("The databases cannot be opened after the repair."));
        return false;
    }
    return perdidas.isEmpty();
}
