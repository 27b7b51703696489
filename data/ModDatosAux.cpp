/*
 * Builds the contacts and groups datasets on a shared session: two base tables that read every
 * row, and three working tables that show one pFuncion each. The constructor defines the bases'
 * fields, the country lookup and the labels; Preparar_Tablas_Trabajo then copies table, index,
 * fields and handlers onto the working tables and filters them, so it has to run after the
 * handlers have been set on the bases.
 */
#include "data/ModDatosAux.h"

#include "data/EstructuraBd.h"
#include "data/Funcion.h"
#include "data/Gemelos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"

namespace {

Dataset *Nueva_Tabla(Sesion *sesion, QObject *padre, const char *nombre, const QString &tabla)
{
    // Parented to the module, so its lifetime follows the module's.
    auto *ds = new Dataset(sesion, padre);
    ds->setObjectName(QString::fromLatin1(nombre));
    ds->Poner_Tabla(tabla);
    return ds;
}

void Agregar_Campos_Tabla(Dataset &ds, const QString &tabla)
{
    for (const auto &c : Tabla_Bd(tabla)->campos)
        ds.Agregar_Campo(c.nombre, c.tipo, c.tamano);
}

// The handlers are copied at this moment, so handlers set on the base later never reach the
// working table. The filter keeps the rows whose pFuncion equals the given TFuncion as an integer.
void Clonar(const Dataset &base, Dataset &tabla, TFuncion funcion)
{
    tabla.Poner_Tabla(base.Tabla(), base.Indice());
    Gemelos::Copiar_Campos(base, tabla);
    tabla.BeforePost = base.BeforePost;
    tabla.OnEditError = base.OnEditError;
    tabla.OnDeleteError = base.OnDeleteError;
    tabla.Poner_Filtro(QStringLiteral("pFuncion = %1").arg(int(funcion)));
    tabla.Poner_Filtrado(true);
}

} // namespace

TFormModDatosAux::TFormModDatosAux(Sesion *sesion, QObject *parent)
    : QObject(parent),
      TblAgendaBase(Nueva_Tabla(sesion, this, "TblAgendaBase", QStringLiteral("BdAgenda"))),
      TblGruposBase(Nueva_Tabla(sesion, this, "TblGruposBase", QStringLiteral("BdGrupos"))),
      TblAgenda(Nueva_Tabla(sesion, this, "TblAgenda", QStringLiteral("BdAgenda"))),
      TblGrupos(Nueva_Tabla(sesion, this, "TblGrupos", QStringLiteral("BdGrupos"))),
      TblTipos(Nueva_Tabla(sesion, this, "TblTipos", QStringLiteral("BdGrupos")))
{
    setObjectName(QStringLiteral("FormModDatosAux"));
    Agregar_Campos_Tabla(*TblAgendaBase, QStringLiteral("BdAgenda"));
    // Extra display field showing the sNombre of the BdPaises row whose Id equals pPais.
    TblAgendaBase->Agregar_Campo(QStringLiteral("sPais"), TipoCampo::Cadena, 25)
        ->Poner_Lookup(QStringLiteral("pPais"), QStringLiteral("BdPaises"), QStringLiteral("Id"),
                       QStringLiteral("sNombre"));
    // Spanish captions, set by field name; every name must exist on TblAgendaBase, sPais being the
    // lookup added above.
    const std::pair<const char *, const char *> etiquetas[] = {
        {"sNombre", "Nombre"},        {"sCodigoCliente", "Código"}, {"mDireccion", "Dirección"},
        {"sCodigo", "Código postal"}, {"sPoblacion", "Población"},  {"sProvincia", "Provincia"},
        {"sTelefono", "Teléfono"},    {"sMovil", "Móvil"},          {"sFax", "FAX"},
        {"sEmail", "Email"},          {"sWeb", "Web"},              {"sContacto", "Contacto"},
        {"sId", "DNI/NIF"},           {"sPais", "País"}};
    for (const auto &[campo, etiqueta] : etiquetas)
        TblAgendaBase->Campo_Por_Nombre(QString::fromLatin1(campo))->Poner_Etiqueta(QString::fromUtf8(etiqueta));
    Agregar_Campos_Tabla(*TblGruposBase, QStringLiteral("BdGrupos"));
}

void TFormModDatosAux::Preparar_Tablas_Trabajo()
{
    Clonar(*TblAgendaBase, *TblAgenda, TFuncion::Agenda);
    Clonar(*TblGruposBase, *TblGrupos, TFuncion::Grupos);
    Clonar(*TblGruposBase, *TblTipos, TFuncion::Tipos);
}
