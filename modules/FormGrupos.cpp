/*
 * A group list window: its name column is labelled with the function's singular name, it shows the
 * name and notes columns, and it edits through TFormEditarGrupo.
 */
#include "modules/FormGrupos.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "modules/FormEditarGrupo.h"

TFormGrupos::TFormGrupos(QWidget *owner, TFuncion funcion) : TFormListaAuxiliar(owner, funcion, "FormGrupos")
{
    // Without a module dataset the label is left unchanged.
    if (Dataset *ds = Dataset_Modulo())
        ds->Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner_Etiqueta(NombreFuncionSingular(int(funcion)));
}

std::unique_ptr<TFormEditarAuxiliar> TFormGrupos::Crear_Editor()
{
    return std::make_unique<TFormEditarGrupo>(this, Dataset_Modulo(), Funcion());
}

QList<QPair<QString, int>> TFormGrupos::Columnas() const
{
    // Field names with their column widths in pixels, in display order.
    return {{QStringLiteral("sNombre"), 250}, {QStringLiteral("mNotas"), 300}};
}
