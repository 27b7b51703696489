/*
 * Drives the edit of one record of a list dataset from a dialog. Abrir puts the dataset into edit
 * or insert mode according to the mode given. Titulo and the two questions give the dialog's
 * texts, Grabar, Eliminar and Cancelar end the edit, and Clave gives the current record's key.
 */
#include "data/EdicionLista.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"

TEdicionLista::TEdicionLista(Dataset &dataset, TFuncion funcion) : dataset_(dataset), funcion_(funcion) {}

bool TEdicionLista::Abrir(int modo, const QString &nombre, const TDefectosContacto &defectos)
{
    // The mode is kept for Titulo. Modes other than Editar and Nuevo only open the dataset and
    // return true.
    modo_ = modo;
    if (!dataset_.Activo())
        dataset_.Abrir();
    if (modo == Editar)
        return dataset_.Editar();
    if (modo != Nuevo)
        return true;
    // This is read before Anadir, which moves the dataset to the new record.
    const bool copia = dataset_.CopiarAlAnadir() && !dataset_.Vacio();
    dataset_.Anadir();
    // pFuncion is set only on datasets that have the field.
    if (Campo *f = dataset_.Buscar_Campo(QStringLiteral("pFuncion")))
        f->Poner(int(funcion_));
    if (!nombre.isEmpty())
        dataset_.Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner(nombre);
    // A copied contact keeps its own address.
    if (funcion_ == TFuncion::Agenda && !copia) {
        dataset_.Campo_Por_Nombre(QStringLiteral("sPoblacion"))->Poner(defectos.poblacion);
        dataset_.Campo_Por_Nombre(QStringLiteral("sProvincia"))->Poner(defectos.provincia);
        dataset_.Campo_Por_Nombre(QStringLiteral("pPais"))->Poner(defectos.pais);
    }
    return true;
}

QString TEdicionLista::Titulo() const
{
    static const char *const kPrefijos[] = {"", "Edit ", "New ", "Delete "};
    // The mode is clamped to 0..3. A new record made by copying reads "Copy " instead of "New ".
    QString prefijo = QLatin1String(kPrefijos[qBound(0, modo_, 3)]);
    if (modo_ == Nuevo && dataset_.Anadiendo_Copia())
        prefijo = QStringLiteral("Copy ");
    return prefijo + NombreFuncionSingular(int(funcion_));
}

QString TEdicionLista::Pregunta_Borrar(const QString &nombre)
{
    const QString pregunta = QStringLiteral("Do you want to DELETE this record?");
    // An empty name gives the bare question; otherwise the quoted name follows two carriage
    // returns.
    return nombre.isEmpty() ? pregunta : pregunta + QStringLiteral("\r\r\"%1\"").arg(nombre);
}

QString TEdicionLista::Pregunta_Cancelar()
{
    return QStringLiteral("Do you want to CANCEL the modifications made to this record?");
}

bool TEdicionLista::Grabar()
{
    return dataset_.Grabar();
}

bool TEdicionLista::Eliminar()
{
    return dataset_.Borrar();
}

void TEdicionLista::Cancelar()
{
    const EstadoDataset estado = dataset_.Estado();
    // Outside edit or insert it does nothing.
    if (estado == EstadoDataset::Edicion || estado == EstadoDataset::Insercion)
        dataset_.Cancelar();
}

qint64 TEdicionLista::Clave() const
{
    if (!dataset_.Activo() || dataset_.Vacio())
        return -1;
    const Campo *id = dataset_.Buscar_Campo(QStringLiteral("Id"));
    // Returns -1 for a closed or empty dataset, and for a missing or null Id.
    return id && !id->Es_Nulo() ? id->Entero() : -1;
}

bool TEdicionLista::Puede_Editar_Listas(bool conectado, const TDerechos &derechos)
{
    // Without a server connection editing is always allowed; connected, it needs fBdsAux.
    return !conectado || derechos.Tiene(TDerecho::fBdsAux);
}
