/*
 * The caller's start-up steps run in a fixed order, and the outcome is recorded in TResultado. A
 * second copy stops at once. A refused start still runs the interface, but in refused mode. In
 * single-user mode, local data is checked, copied if absent, opened, tested and upgraded before
 * the normal interface runs; multi-user starts skip every local-data step.
 */
#include "services/SecuenciaArranque.h"

TSecuenciaArranque::TSecuenciaArranque(bool multiusuario, QString versionEtiqueta, QString tituloPrograma)
    : multiusuario_(multiusuario),
      versionEtiqueta_(std::move(versionEtiqueta)),
      tituloPrograma_(std::move(tituloPrograma))
{
}

// Single-user data: settings not from a newer program, tables present (copied
// from the installation on first use), password accepted, data upgraded.
bool TSecuenciaArranque::Preparar_Datos_Locales(const TPasos &pasos, const TEstadoOpciones &opciones,
                                                TResultado &r) const
{
    // This is checked before any data step, so an obsolete program never touches the tables.
    if (opciones.obsoleta) {
        pasos.Avisar(2, QStringLiteral("Warning: you are running an obsolete version of the program.\r\rTo "
                                       "maintain the data integrity you must run version %1 or later.")
                            .arg(versionEtiqueta_));
        return false;
    }
    try {
        if (!pasos.Hay_Datos()) {
            // The copy's own result is ignored; the second Hay_Datos call decides whether data now
            // exists.
            pasos.Copiar_Datos_Instalacion(false);
            if (!pasos.Hay_Datos()) {
                pasos.Avisar(0, QStringLiteral("%1 can not find databases in this directory:\r\r%2")
                                    .arg(tituloPrograma_, pasos.Carpeta_Datos()));
                return false;
            }
            pasos.Abrir_Bases_Datos();
        }
        if (!pasos.Probar_Acceso_Datos())
            return false;
        // This is reached only after access was accepted.
        r.backupOfrecido = pasos.Actualizar_Version_Datos();
    } catch (...) {
        // Whatever failed has been reported by the step itself.
        return false;
    }
    return true;
}

TSecuenciaArranque::TResultado TSecuenciaArranque::Ejecutar(const TPasos &pasos) const
{
    TResultado r;
    if (!pasos.Instancia_Unica()) {
        r.segundaCopia = true;
        return r;
    }
    pasos.Crear_Mutex();
    const TEstadoOpciones opciones = pasos.Iniciar_Estado();
    r.nuevaVersion = opciones.nuevaVersion;
    pasos.Mostrar_Splash();
    const bool ventanas = pasos.Crear_Ventanas();
    pasos.Esperar_Splash();
    // The evaluation short-circuits: a failed window creation skips data preparation, and
    // multi-user mode always skips it.
    r.rechazado = !ventanas || (!multiusuario_ && !Preparar_Datos_Locales(pasos, opciones, r));
    if (r.rechazado) {
        // A disabled main window ends the application as soon as it shows.
        r.codigo = pasos.Ejecutar_Interfaz(true);
        r.interfazEjecutada = true;
        return r;
    }
    pasos.Titulo_Ventana();
    // If the installation's changed tables differ and copying them fails, the function returns
    // without running the interface: codigo stays 0 and interfazEjecutada stays false.
    if (!multiusuario_ && !pasos.Mismas_Tablas_Instalacion() && !pasos.Copiar_Datos_Instalacion(true))
        return r;
    r.codigo = pasos.Ejecutar_Interfaz(false);
    r.interfazEjecutada = true;
    return r;
}
