/*
 * Collects every password the tables may need, then closes the permanent tables and the session so
 * the files are free. It checks each table file of the data folder in turn behind one progress
 * window and gathers their reports. The reports are logged and shown together before the databases
 * reopen. A failed reopen reports the exception and returns false.
 */
#include "app/ReparacionDatos.h"

#include "core/CanalAvisos.h"
#include "core/Carpetas.h"
#include "core/ReporteErrores.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "data/ModuloDatos.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"
#include "safety/ProgresoVentana.h"

#include <QStringList>

bool Reparar_Datos(TFormModuloDatos &datos)
{
    const QString carpeta = Carpeta_Datos();
    QList<QByteArray> passwords = Interfaz_Datos().Passwords_Tablas();
    // The access password's table password is added only when an access password is set and the
    // module has a function to derive it.
    if (!datos.PasswordAcceso().isEmpty() && datos.Password_Tabla)
        passwords << datos.Password_Tabla(datos.PasswordAcceso());
    datos.Cerrar_Bases_Datos_Permanentes();
    datos.SesionBds().Cerrar();
    // What each repair saved and lost is told; a table that cannot be repaired
    // keeps its file as it was.
    QStringList informes;
    bool todas = true;
    {
        TProgresoVentana progreso;
        const QStringList tablas = FicherosTabla::Tablas_Carpeta(carpeta);
        progreso.Iniciar(QStringLiteral("Repair databases"), QStringLiteral("The databases are being repaired..."),
                         100 * int(tablas.size()));
        for (int i = 0; i < tablas.size(); ++i) {
            // The bar has 100 steps per table, and table i reports its percent on top of 100*i.
            // With 3 tables, table 1 at 50% sits at 150 of 300.
            const auto avance = [&progreso, i](int porcentaje) { progreso.Posicion(100 * i + porcentaje); };
            // The call comes before && todas, so every table is still checked after one fails.
            todas = MantenimientoTablas::Revisar_Fichero(FicherosTabla::Ruta_Tabla(carpeta, tablas[i]), passwords,
                                                         informes, avance)
                && todas;
        }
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
