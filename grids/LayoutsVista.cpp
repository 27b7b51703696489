/*
 * Stores and restores a view's layout state through TConfigTablas, keyed by form name and the
 * view's object name. When the window shows, the current state is stored as the default and the
 * last saved state, if any, is applied. When it closes, the current state is saved as the last.
 * The grid menu's items open the dialogs that save and restore named layouts. Every restore goes
 * through Aplicar.
 */
#include "grids/LayoutsVista.h"

#include "core/ReporteErrores.h"
#include "grids/ConfigTablas.h"
#include "grids/TFormConfig.h"
#include "grids/TFormEditarConfig.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"
#include "widgets/Avisos.h"

// The view is the parent, so this object goes with it. The menu callbacks capture `this`.
TLayoutsVista::TLayoutsVista(TVistaTabla *vista, TConfigTablas *config, const QString &form, TFormMenucxGrid *menu)
    : QObject(vista), vista_(vista), config_(config), form_(form)
{
    if (menu) {
        menu->Guardar_Configuracion = [this] { Guardar_Con_Nombre(); };
        menu->Restaurar_Configuracion = [this] { Restaurar_Nombrada(); };
        menu->Restaurar_Defecto = [this] { Restaurar_Defecto(); };
    }
}

QString TLayoutsVista::Componente() const
{
    return vista_->objectName();
}

// If the filter fails with the new state, the previous state comes back, the exception is reported
// and the filter runs again with the old state. The view then re-applies the state and
// Estado_Restaurado is emitted in both cases.
void TLayoutsVista::Aplicar(const TEstadoVista &estado)
{
    tInfocxGrid *info = vista_->Info();
    const TEstadoVista antes = info->estado;
    info->estado = estado;
    try {
        info->Filtro_Cambiado();
    } catch (const std::exception &e) {
        info->estado = antes;
        Reportar_Excepcion(e);
        info->Filtro_Cambiado();
    }
    vista_->Aplicar_Estado();
    emit info->Estado_Restaurado();
}

void TLayoutsVista::Al_Mostrar()
{
    TEstadoVista estado = vista_->Info()->estado;
    // The default is stored before the last layout is restored, so the default is the state the
    // view has at its first show.
    config_->Guardar_Defecto(form_, Componente(), estado);
    if (config_->Restaurar_Ultima(form_, Componente(), estado))
        Aplicar(estado);
}

void TLayoutsVista::Al_Cerrar()
{
    config_->Guardar_Ultima(form_, Componente(), vista_->Info()->estado);
}

void TLayoutsVista::Guardar_Con_Nombre()
{
    TFormEditarConfig editor(TFormEditarConfig::Modo::Anadir, *config_, form_, Componente(), 0, vista_->window());
    // The state is saved only when the dialog is accepted, under the id the editor chose.
    if (editor.Ejecutar_Modal() == tFormBase::mrAceptar)
        config_->Guardar_En(editor.Id(), vista_->Info()->estado);
}

void TLayoutsVista::Restaurar_Nombrada()
{
    TFormConfig lista(*config_, form_, Componente(), vista_->Info()->titulo, vista_->window());
    if (lista.Ejecutar_Modal() != tFormBase::mrAceptar)
        return;
    TEstadoVista estado = vista_->Info()->estado;
    // The copy of the current state is filled from the chosen layout. When Restaurar_De returns
    // false, the view is left untouched.
    if (config_->Restaurar_De(lista.Id_Elegido(), estado))
        Aplicar(estado);
}

void TLayoutsVista::Restaurar_Defecto(bool preguntar)
{
    // The question defaults to no; callers can skip it with preguntar false.
    if (preguntar && !Preguntar(QString(), QStringLiteral("Do you want to restore the default configuration of this table?"),
                                false, 0, 3))
        return;
    TEstadoVista estado = vista_->Info()->estado;
    if (!config_->Restaurar_Defecto(form_, Componente(), estado))
        return;
    estado.nivelActivo = 0; // the default shows the first level
    Aplicar(estado);
}
