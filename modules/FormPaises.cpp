#include "modules/FormPaises.h"

#include "engine/Dataset.h"
#include "modules/FormEditarPais.h"

#include <QTableView>

TFormPaises::TFormPaises(QWidget *owner) : TFormListaAuxiliar(owner, TFuncion::Paises, "FormPaises")
{
    // The name index; the base puts the dataset's own back when the window goes.
    if (Dataset *ds = Dataset_Modulo())
        ds->Poner_Indice(QStringLiteral("TblProyectosIndex1"));
}

std::unique_ptr<TFormEditarAuxiliar> TFormPaises::Crear_Editor()
{
    return std::make_unique<TFormEditarPais>(this, Dataset_Modulo());
}

QList<QPair<QString, int>> TFormPaises::Columnas() const
{
    return {{QStringLiteral("sNombre"), 250}};
}

void TFormPaises::Despues_Comando()
{
    Tabla()->setFocus();
}
