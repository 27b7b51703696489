/*
 * Turns the module filters, the grid's filter and a sort into the text of one SQL query, then puts
 * that text into a Dataset. Sql_Joins calls Seleccion first to learn whether look-up joins are
 * needed, so the module filter is built with or without the "a." prefix. Unir_Condiciones then
 * merges it with the grid filter, and Lineas lays out the select, where and order by lines.
 * Construir_Query is the only step that touches a dataset: it reloads the query while its scroll
 * handler is held back.
 */
#include "data/ConsultaBdPpal.h"

#include "core/Textos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/DialectoSql.h"

#include <QStringList>

#include <utility>

namespace {

// Strips one pair of parentheses only when the trimmed text both starts with "(" and ends with
// ")"; any other text comes back trimmed and unchanged.
QString Sin_Parentesis(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')) ? t.mid(1, t.size() - 2) : t;
}

}  // namespace

QString TConsultaBdPpal::Filtro_Modulo(const TFiltrosModulo &f, const QString &alias)
{
    // The member key filters pMiembro and the event group key filters pGrupo. For example, miembro
    // 5, grupo -1, anio 2020 and no text with alias "a." give "(a.pMiembro = 5) and (Extract(Year
    // from a.Fecha) = 2020)".
    return Filtro_Claves(QStringLiteral("BdPpal"), {{"pMiembro", f.miembro}, {"pGrupo", f.grupo}}, f.anio, f.texto,
                         alias);
}

QString TConsultaBdPpal::Filtro_Claves(const QString &tabla,
                                       std::initializer_list<std::pair<const char *, qint64>> claves, int anio,
                                       const QString &texto, const QString &alias)
{
    QStringList condiciones;
    // A key of 0 still filters; only negative keys mean no filter.
    for (const auto &[columna, clave] : claves)
        if (clave >= 0)
            condiciones << QStringLiteral("%1%2 = %3").arg(alias, QLatin1String(columna)).arg(clave);
    if (anio > 0)
        condiciones << QStringLiteral("Extract(Year from %1Fecha) = %2").arg(alias).arg(anio);
    // The text is upper-cased and wrapped in "%" so it matches anywhere in sNombre; the table name
    // and the Id column go along to the dialect routine.
    if (!texto.isEmpty())
        condiciones << DialectoSql::Contiene(tabla, alias + QStringLiteral("Id"), alias + QStringLiteral("sNombre"),
                                             QLatin1Char('%') + Mayusculas(texto) + QLatin1Char('%'));
    // Each condition gets its own parentheses before the join. With no active filter the result is
    // an empty string.
    for (QString &c : condiciones)
        c = QLatin1Char('(') + c + QLatin1Char(')');
    return condiciones.join(QStringLiteral(" and "));
}

QString TConsultaBdPpal::Unir_Condiciones(const QString &modulo, const QString &grid)
{
    // A blank side yields the other side as it stands, with no parentheses added.
    if (modulo.trimmed().isEmpty())
        return grid;
    if (grid.trimmed().isEmpty())
        return modulo;
    return QStringLiteral("(%1) and (%2)").arg(Sin_Parentesis(modulo), Sin_Parentesis(grid));
}

QString TConsultaBdPpal::Sql(const QString &tabla, const QString &orden, const TFiltrosModulo &filtros,
                             const QString &filtroGrid, bool modoGrid)
{
    // Each look-up column maps to an alias, a joined table and the key column of BdPpal: sGrupo to
    // b on BdGrupos via pGrupo, sContacto to c on BdAgenda via pContacto, and sMiembro to d on
    // BdMiembros via pMiembro.
    return Sql_Joins(
        tabla, orden, [&filtros](const QString &alias) { return Filtro_Modulo(filtros, alias); }, filtroGrid, modoGrid,
        {{"sGrupo", "b", "BdGrupos", "pGrupo"}, {"sContacto", "c", "BdAgenda", "pContacto"}, {"sMiembro", "d", "BdMiembros", "pMiembro"}});
}

std::pair<QString, bool> TConsultaBdPpal::Seleccion(const QString &tabla, const QString &orden, bool modoGrid,
                                                    std::initializer_list<TJoinConsulta> joins)
{
    QString columnas, enlaces;
    if (modoGrid) {
        for (const auto &j : joins) {
            // A join is added only when the sort names the column followed by a space, as in
            // "sContacto desc".
            if (!orden.contains(QLatin1String(j.columna) + QLatin1Char(' ')))
                continue;
            columnas += QStringLiteral("%1.sNombre as %2, ").arg(QLatin1String(j.alias), QLatin1String(j.columna));
            enlaces += QStringLiteral("left outer join %1 as %2 on (a.%3 = %2.Id) ")
                           .arg(QLatin1String(j.tabla), QLatin1String(j.alias), QLatin1String(j.clave));
        }
    }
    // With no join the table is selected unaliased, and false tells the caller to leave the filter
    // columns unqualified.
    if (columnas.isEmpty())
        return {QStringLiteral("select * from ") + tabla, false};
    // chopped(2) drops the last ", ". For example, the sort "sContacto asc" on BdPpal gives
    // "select a.*, c.sNombre as sContacto from BdPpal as a left outer join BdAgenda as c on
    // (a.pContacto = c.Id) ".
    return {QStringLiteral("select a.*, ") + columnas.chopped(2) + QStringLiteral(" from %1 as a ").arg(tabla) + enlaces, true};
}

QString TConsultaBdPpal::Lineas(const QString &seleccion, const QString &condicion, const QString &orden)
{
    QStringList lineas{seleccion};
    if (!condicion.trimmed().isEmpty())
        lineas << QStringLiteral("where ") + condicion;
    if (!orden.isEmpty())
        lineas << QStringLiteral("order by ") + orden;
    return lineas.join(QLatin1Char('\n'));
}

void TConsultaBdPpal::Construir_Query(Dataset &query, const QString &sql)
{
    // Only a query that was open is reopened; a closed one just takes the new SQL and stays
    // closed.
    const bool abierta = query.Activo();
    qint64 id = -1;
    // Opening and locating move the cursor: the handler runs once, at the end.
    Dataset::Evento afterScroll = std::exchange(query.AfterScroll, nullptr);
    // The controls stay disabled and the handler detached until restaurar runs, both on success
    // and before an exception is rethrown.
    query.Desactivar_Controles();
    const auto restaurar = [&] {
        query.AfterScroll = std::move(afterScroll);
        query.Activar_Controles();
    };
    try {
        if (abierta) {
            // The key of the current row, or -1 on an empty result. Relocation is tried only for a
            // key above 0.
            id = query.Vacio() ? -1 : query.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
            query.Cerrar();
        }
        query.Poner_Sql(sql);
        if (abierta) {
            query.Abrir();
            if (id > 0)
                query.Localizar(QStringLiteral("Id"), id);
        }
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    // The detached handler is called by hand once, and only if the query ended open and a handler
    // was set.
    if (query.Activo() && query.AfterScroll)
        query.AfterScroll(query);
}
