#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class Dataset;

// A look-up column a sort may name, read by a join of its table.
struct TJoinConsulta {
    const char *columna, *alias, *tabla, *clave;
};

// The four filters of the diary (and photos) module window.
struct TFiltrosModulo {
    qint64 miembro = -1; // member key, -1 none
    qint64 grupo = -1;   // event group key, -1 none
    int anio = 0;        // year, 0 none
    QString texto;       // contained in the text field, empty none
};

// Builds the SQL of the diary's grid query: the module filters, the grid's own
// filter and its sort, with the look-up joins a sort by a look-up column needs.
// User text enters the SQL only through the engine's quoting routine.
class TConsultaBdPpal {
public:
    // The active conditions in parentheses joined by " and ", in the order
    // member, event, year, text; `alias` qualifies the columns ("a.").
    static QString Filtro_Modulo(const TFiltrosModulo &filtros, const QString &alias = {});
    // The same on `tabla` from key columns (those with a key >= 0), a year of
    // `Fecha` (0 none) and a text contained in sNombre (empty none), which
    // the engine may find through a trigram index.
    static QString Filtro_Claves(const QString &tabla, std::initializer_list<std::pair<const char *, qint64>> claves,
                                 int anio, const QString &texto, const QString &alias);
    // "(a) and (b)" when both exist; an outer pair of parentheses is not doubled.
    static QString Unir_Condiciones(const QString &modulo, const QString &grid);
    // The query's lines: select (with joins in grid mode), where, order by.
    // With joins the module's columns are qualified, as the joined tables
    // have a name and a date too.
    static QString Sql(const QString &tabla, const QString &orden, const TFiltrosModulo &filtros,
                       const QString &filtroGrid = {}, bool modoGrid = true);
    // The lines of any module query: `filtro` gives the module condition for
    // a column prefix ("" or "a."), `joins` the look-up columns of its sort.
    template <typename Filtro>
    static QString Sql_Joins(const QString &tabla, const QString &orden, Filtro filtro, const QString &filtroGrid,
                             bool modoGrid, std::initializer_list<TJoinConsulta> joins)
    {
        const auto [seleccion, conJoins] = Seleccion(tabla, orden, modoGrid, joins);
        return Lineas(seleccion, Unir_Condiciones(filtro(conJoins ? QStringLiteral("a.") : QString()), filtroGrid), orden);
    }
    // Gives the query its new SQL; an open query is opened again on the entry
    // that was current when it still qualifies.
    static void Construir_Query(Dataset &query, const QString &sql);

private:
    static std::pair<QString, bool> Seleccion(const QString &tabla, const QString &orden, bool modoGrid,
                                              std::initializer_list<TJoinConsulta> joins);
    static QString Lineas(const QString &seleccion, const QString &condicion, const QString &orden);
};
