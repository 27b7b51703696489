/*
 * Builds the windows and editors of the look-up lists and gives the rest of the program entry
 * points into them. Each factory switches on TFuncion, with Tipos and Grupos sharing the group
 * classes and receiving the function. Editors work over the dataset given by the
 * tFormMdi::Dataset_De_Funcion resolver, so nothing here owns a dataset. Abrir_Contacto snapshots
 * the datasets it moves and restores them on every exit. Instalar_Listas_Auxiliares must run
 * before the hooks it fills are called.
 */
#include "modules/ListasAuxiliares.h"

#include "data/EstadoDataset.h"
#include "engine/Dataset.h"
#include "modules/FormAgenda.h"
#include "modules/FormEditarAgenda.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/FormEditarGrupo.h"
#include "modules/FormEditarPais.h"
#include "modules/FormGrupos.h"
#include "modules/FormPaises.h"
#include "services/FormComun.h"

#include <QApplication>
#include <QString>

#include <vector>

namespace {

// Null when no resolver has been installed, or when the resolver has no dataset for the function.
Dataset *Dataset_Lista(TFuncion funcion)
{
    const auto &dataset = tFormMdi::Dataset_De_Funcion();
    return dataset ? dataset(funcion) : nullptr;
}

// Puts the datasets' parameters and records back however the scope ends.
class TEstadosGuardados {
public:
    // Null datasets are skipped, so a missing countries dataset still lets the contacts one be
    // saved; each snapshot is taken here, before the caller moves anything.
    explicit TEstadosGuardados(std::initializer_list<Dataset *> datasets)
    {
        for (Dataset *ds : datasets)
            if (ds)
                estados_.emplace_back(*ds);
    }
    // Restores in the order the datasets were given; the exception is swallowed because a
    // destructor must not throw while the scope may already be unwinding.
    ~TEstadosGuardados()
    {
        for (TEstadoDataset &e : estados_) {
            try {
                e.Restaurar();
            } catch (const std::exception &) {
                // The record went away meanwhile: the dataset stays where it is.
            }
        }
    }
    TEstadosGuardados(const TEstadosGuardados &) = delete;
    TEstadosGuardados &operator=(const TEstadosGuardados &) = delete;

private:
    std::vector<TEstadoDataset> estados_;
};

}  // namespace

std::unique_ptr<TFormListaAuxiliar> Crear_Lista_Auxiliar(QWidget *owner, TFuncion funcion)
{
    switch (funcion) {
    case TFuncion::Tipos:
    case TFuncion::Grupos: return std::make_unique<TFormGrupos>(owner, funcion);
    case TFuncion::Paises: return std::make_unique<TFormPaises>(owner);
    case TFuncion::Agenda: return std::make_unique<TFormAgenda>(owner);
    default: return nullptr;
    }
}

void Abrir_Lista_Auxiliar(QWidget *owner, TFuncion funcion)
{
    if (auto lista = Crear_Lista_Auxiliar(owner, funcion))
        lista->Mostrar_Modal();
}

std::unique_ptr<TFormEditarAuxiliar> Crear_Editor_Auxiliar(QWidget *owner, TFuncion funcion)
{
    Dataset *ds = Dataset_Lista(funcion);
    if (!ds)
        return nullptr;
    switch (funcion) {
    case TFuncion::Tipos:
    case TFuncion::Grupos: return std::make_unique<TFormEditarGrupo>(owner, ds, funcion);
    case TFuncion::Paises: return std::make_unique<TFormEditarPais>(owner, ds);
    case TFuncion::Agenda: return std::make_unique<TFormEditarAgenda>(owner, ds);
    default: return nullptr;
    }
}

// Countries and any other function give -1 at once. When the permission hook is unset, editing is
// allowed. The key is read before and after the editor runs: 40 before and 57 after gives 57,
// while an unchanged 40 means the row was not added.
qint64 Alta_Desde_Lista(QWidget *owner, TFuncion funcion, const QString &texto)
{
    if (texto.isEmpty() || (funcion != TFuncion::Tipos && funcion != TFuncion::Grupos && funcion != TFuncion::Agenda))
        return -1;
    if (const auto &puede = TFormComun::Puede_Editar_Listas(); puede && !puede())
        return -1;
    try {
        auto editor = Crear_Editor_Auxiliar(owner, funcion);
        if (!editor)
            return -1;
        TEdicionLista &edicion = editor->Edicion();
        if (!edicion.Dataset_Lista().Activo())
            edicion.Dataset_Lista().Abrir();
        const qint64 anterior = edicion.Clave();
        editor->Abrir(TEdicionLista::Nuevo, texto);
        const qint64 nueva = edicion.Clave();
        return nueva != anterior ? nueva : -1;
    } catch (const std::exception &) {
        // The look-up keeps its value; the editor has reported what it could.
        return -1;
    }
}

// The snapshot is taken before the datasets are opened and located, so the early false return
// after a failed Localizar still puts them back. Any mode other than 0 opens the editor for
// editing.
bool Abrir_Contacto(QWidget *owner, qint64 id, int modo)
{
    Dataset *agenda = Dataset_Lista(TFuncion::Agenda);
    Dataset *paises = Dataset_Lista(TFuncion::Paises);
    if (!agenda)
        return false;
    TEstadosGuardados estados{agenda, paises};
    auto editor = Crear_Editor_Auxiliar(owner, TFuncion::Agenda);
    for (Dataset *ds : {agenda, paises})
        if (ds && !ds->Activo())
            ds->Abrir();
    if (!agenda->Localizar(QStringLiteral("Id"), id))
        return false;
    return editor->Abrir(modo == 0 ? TEdicionLista::Ver : TEdicionLista::Editar) == tFormBase::mrAceptar;
}

void Instalar_Listas_Auxiliares()
{
    // Each lambda looks up the active or MDI window when it runs, not at install time.
    tFormMdi::Abrir_Contacto() = [](qint64 id, int modo) { return Abrir_Contacto(tFormMdi::Activo(), id, modo); };
    TFormEditarBdPpal::Abrir_Grupos() = [] { Abrir_Lista_Auxiliar(QApplication::activeWindow(), TFuncion::Grupos); };
    TFormEditarBdPpal::Abrir_Agenda() = [] { Abrir_Lista_Auxiliar(QApplication::activeWindow(), TFuncion::Agenda); };
}
