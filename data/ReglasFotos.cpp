/*
 * Holds the photo module's rules: the SQL for diary entries that have a picture, built by the
 * shared diary query builder with group, contact and member joins, plus the arithmetic that sizes
 * cards to the grid and checks the stored grid counts.
 */
#include "data/ReglasFotos.h"

QString TReglasFotos::Condicion(const TFiltrosModulo &filtros, const QString &alias)
{
    // The alias is pasted straight before the column name, so it has to carry its own separator.
    const QString base = QStringLiteral("not (%1Imagen is NULL)").arg(alias);
    const QString modulo = TConsultaBdPpal::Filtro_Modulo(filtros, alias);
    return modulo.isEmpty() ? base : base + QStringLiteral(" and ") + modulo;
}

QString TReglasFotos::Sql(const TFiltrosModulo &filtros, const QString &orden)
{
    return TConsultaBdPpal::Sql_Joins(
        QStringLiteral("BdPpal"), orden, [&filtros](const QString &alias) { return Condicion(filtros, alias); }, QString(),
        true,
        {{"sGrupo", "b", "BdGrupos", "pGrupo"}, {"sContacto", "c", "BdAgenda", "pContacto"}, {"sMiembro", "d", "BdMiembros", "pMiembro"}});
}

int TReglasFotos::Ancho_Tarjeta(int anchoCliente, int columnas, int sangria)
{
    columnas = qMax(1, columnas);
    // Example: width 1000, 5 columns, sangria 10 gives 200 - 10 - (25 / 5 = 5) = 185.
    return anchoCliente / columnas - sangria - (30 - columnas) / columnas;
}

int TReglasFotos::Alto_Imagen(int altoCliente, int filas)
{
    filas = qMax(1, filas);
    // Example: height 600, 3 rows gives 200 - 7 - (25 / 3 = 8) - 3 = 182.
    return altoCliente / filas - 7 - 25 / filas - filas;
}

QString TReglasFotos::Hint(const QString &miembro, const QString &fecha, const QString &descripcion, const QString &notas)
{
    QString hint = miembro + QStringLiteral("    ") + fecha + QLatin1Char('\n') + descripcion;
    if (!notas.isEmpty())
        hint += QStringLiteral("\n---------------\n") + notas;
    return hint;
}

int TReglasFotos::Columnas(int guardadas)
{
    // Any value out of range, including 0, gives the default.
    return guardadas >= kMinColumnas && guardadas <= kMaxColumnas ? guardadas : kColumnasDefecto;
}

int TReglasFotos::Filas(int guardadas)
{
    return guardadas >= kMinFilas && guardadas <= kMaxFilas ? guardadas : kFilasDefecto;
}
