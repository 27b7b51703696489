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
    // What each repair saved and lost is told; a table that cannot be repaired
    // keeps its file as it was.
    QStringList informes;
    bool todas = true;
    for (const QString &tabla : FicherosTabla::Tablas_Carpeta(carpeta)) {
        const QString fichero = FicherosTabla::Ruta_Tabla(carpeta, tabla);
        if (MantenimientoTablas::Comprobar_Fichero(fichero, passwords))
            continue;
        const ResultadoReparacion r = MantenimientoTablas::Reparar_Fichero(fichero, passwords);
        todas = todas && r.reparada;
        informes << MantenimientoTablas::Texto_Reparacion(tabla, r);
    }
    if (!informes.isEmpty()) {
        const QString texto = informes.join(QStringLiteral("\r\r"));
        Registrar_Error(texto);
        TCanalAvisos::Avisar(QString(), texto, todas ? 1 : 0);
    }
    try {
        datos.Abrir_Bases_Datos();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e, QStringLiteral("The databases cannot be opened after the repair."));
        return false;
    }
    return todas;
}
