/*
 * Writes a recovery file only when changes are pending, then closes the window with Abandonando()
 * true for the whole close.
 */
#include "modules/EditorRescatable.h"

#include "modules/RescateTextos.h"
#include "widgets/tFormBase.h"

std::optional<QString> TEditorRescatable::Abandonar(const QString &carpeta)
{
    const auto fichero = Cambios_Pendientes() ? RescateTextos::Guardar(ventana_, carpeta) : std::nullopt;
    abandonando_ = true;
    ventana_.Cancelar_Modal();
    abandonando_ = false;
    return fichero;
}
