/*
 * Builds the members query in the same way as the diary's. Its filter goes through
 * TConsultaBdPpal::Filtro_Claves on BdMiembros, with the member group on pTipo. Its sort passes
 * through Orden before TConsultaBdPpal::Sql_Joins builds the lines, with look-up joins for sTipo
 * and sContacto.
 */
#include "data/ConsultaMiembros.h"

#include "core/Textos.h"
#include "data/ConsultaBdPpal.h"

#include <QStringList>

QString TConsultaMiembros::Filtro_Modulo(const TFiltrosMiembros &f, const QString &alias)
{
    return TConsultaBdPpal::Filtro_Claves(QStringLiteral("BdMiembros"), {{"pTipo", f.grupo}}, f.anio, f.texto, alias);
}

// The name item gets NOCASE, wherever it stands in the list: on the last
// item it would fall on another column.
QString TConsultaMiembros::Orden(const QString &orden)
{
    // For example, "sNombre, Fecha desc" becomes "sNombre NOCASE, Fecha desc". An item that
    // already holds NOCASE is left alone, and the match is made on the upper-cased item. Empty
    // input comes back as it is.
    QStringList items = orden.split(QLatin1Char(','));
    for (QString &item : items) {
        item = item.trimmed();
        const QString u = Mayusculas(item);
        if (u.contains(QLatin1String("SNOMBRE")) && !u.contains(QLatin1String("NOCASE")))
            item += QStringLiteral(" NOCASE");
    }
    return orden.isEmpty() ? orden : items.join(QStringLiteral(", "));
}

QString TConsultaMiembros::Sql(const QString &orden, const TFiltrosMiembros &filtros, const QString &filtroGrid,
                               bool modoGrid)
{
    // The sort goes through Orden before the joins are chosen, so the join check sees the text
    // with NOCASE added.
    return TConsultaBdPpal::Sql_Joins(
        QStringLiteral("BdMiembros"), Orden(orden),
        [&filtros](const QString &alias) { return Filtro_Modulo(filtros, alias); }, filtroGrid, modoGrid,
        {{"sTipo", "b", "BdGrupos", "pTipo"}, {"sContacto", "c", "BdAgenda", "pContacto"}});
}
