/*
 * Maps module identifiers 0..16 to their English plural and singular names and their table,
 * through one array indexed by identifier. An identifier outside that range gives empty strings.
 */
#include "data/Funcion.h"

namespace {

// Several modules share a table: 2 and 3 both use BdPpal, and 11 and 14 both use BdGrupos. An
// empty table entry means the module has none.
struct TNombresFuncion {
    const char *plural;
    const char *singular;
    const char *tabla;
};

// Indexed by module identifier 0..16.
constexpr TNombresFuncion Nombres[MaxFuncion + 1] = {
    {"Ninguna", "Ninguna", ""},
    {"Members", "Member", "BdMiembros"},
    {"Diary", "Diary", "BdPpal"},
    {"Images", "Image", "BdPpal"},
    {"BdPpal_4", "BdPpal_4", ""},
    {"BdPpal_5", "BdPpal_5", ""},
    {"BdPpal_6", "BdPpal_6", ""},
    {"BdPpal_7", "BdPpal_7", ""},
    {"BdPpal_8", "BdPpal_8", ""},
    {"BdPpal_9", "BdPpal_9", ""},
    {"BdPpal_10", "BdPpal_10", ""},
    {"Groups", "Group", "BdGrupos"},
    {"Libre1", "Libre1", ""},
    {"Countries", "Country", "BdPaises"},
    {"Events", "Event", "BdGrupos"},
    {"Agenda", "Agenda", "BdAgenda"},
    {"Libre2", "Libre2", ""},
};

const TNombresFuncion *Buscar(int funcion)
{
    // The bounds test keeps values such as -1 or 17 from indexing past the array.
    return funcion >= 0 && funcion <= MaxFuncion ? &Nombres[funcion] : nullptr;
}

} // namespace

QString NombreFuncionPlural(int funcion)
{
    const auto *n = Buscar(funcion);
    return n ? QString::fromLatin1(n->plural) : QString();
}

QString NombreFuncionSingular(int funcion)
{
    const auto *n = Buscar(funcion);
    return n ? QString::fromLatin1(n->singular) : QString();
}

QString NombreTablaFuncion(int funcion)
{
    const auto *n = Buscar(funcion);
    return n ? QString::fromLatin1(n->tabla) : QString();
}
