/*
 * Finds the view's columns by field name and keeps their sort and group positions consistent as
 * columns are sorted, grouped and ungrouped. It also stores the whole state in an INI file and
 * reads it back. Sort priority and group index are per-column integers, with -1 meaning the column
 * takes no part. Ordenadas and Agrupadas rebuild ordered lists from these integers, and Renumerar
 * closes the gaps a removal leaves. Escribir and Leer walk the same two key tables, so a row added
 * to a table is both written and read.
 */
#include "grids/EstadoVista.h"

#include <algorithm>

// This is a linear search, and the first case-insensitive match wins.
int TEstadoVista::Indice(const QString &campo) const
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TColumnaVista *TEstadoVista::Columna(const QString &campo)
{
    const int i = Indice(campo);
    // The pointer points into columnas and stays valid only until that list is modified; Leer, for
    // example, rebuilds it.
    return i < 0 ? nullptr : &columnas[i];
}

const TColumnaVista *TEstadoVista::Columna(const QString &campo) const
{
    const int i = Indice(campo);
    return i < 0 ? nullptr : &columnas[i];
}

namespace {

// The member pointer selects which index to sort by, and columns holding -1 are left out.
// std::sort is not stable, so columns with equal indices come out in no set order.
QList<const TColumnaVista *> Por_Indice(const QList<TColumnaVista> &columnas, int TColumnaVista::*indice)
{
    QList<const TColumnaVista *> r;
    for (const auto &c : columnas)
        if (c.*indice >= 0)
            r << &c;
    std::sort(r.begin(), r.end(), [indice](auto *a, auto *b) { return a->*indice < b->*indice; });
    return r;
}

// Renumbers 0..n-1 in the current order after one left the list.
void Renumerar(QList<TColumnaVista> &columnas, int TColumnaVista::*indice)
{
    // Example: priorities 0, 2 and 3, left after priority 1 was removed, become 0, 1 and 2.
    QList<TColumnaVista *> r;
    for (auto &c : columnas)
        if (c.*indice >= 0)
            r << &c;
    std::sort(r.begin(), r.end(), [indice](auto *a, auto *b) { return a->*indice < b->*indice; });
    for (int i = 0; i < r.size(); ++i)
        r[i]->*indice = i;
}

} // namespace

QList<const TColumnaVista *> TEstadoVista::Ordenadas() const
{
    return Por_Indice(columnas, &TColumnaVista::prioridadOrden);
}

QList<const TColumnaVista *> TEstadoVista::Agrupadas() const
{
    return Por_Indice(columnas, &TColumnaVista::indiceGrupo);
}

void TEstadoVista::Ordenar(const QString &campo, int orden, bool anadir)
{
    TColumnaVista *c = Columna(campo);
    if (!c)
        return;
    // Sorting alone clears every other column's sort, except on grouped columns. Those keep their
    // direction and priority.
    if (!anadir) {
        for (auto &o : columnas)
            if (&o != c && o.indiceGrupo < 0) {
                o.orden = 0;
                o.prioridadOrden = -1;
            }
    }
    // Ordenadas does not yet count this column, so it goes last. With two other sorted columns (0
    // and 1), it gets 2.
    if (c->prioridadOrden < 0)
        c->prioridadOrden = int(Ordenadas().size());
    c->orden = orden;
    // An order of 0 takes the column out of the sort, and Renumerar then closes the gap.
    if (orden == 0)
        c->prioridadOrden = -1;
    Renumerar(columnas, &TColumnaVista::prioridadOrden);
}

void TEstadoVista::Quitar_Orden()
{
    for (auto &c : columnas) {
        c.orden = 0;
        c.prioridadOrden = -1;
    }
}

void TEstadoVista::Agrupar(const QString &campo, int posicion)
{
    TColumnaVista *c = Columna(campo);
    // A column that is already grouped is left as it is, so this call never moves a group.
    if (!c || c->indiceGrupo >= 0)
        return;
    const int n = int(Agrupadas().size());
    // An out-of-range position appends. With 2 groups, a posicion of 5 or -1 becomes 2.
    if (posicion < 0 || posicion > n)
        posicion = n;
    // Groups at or after the position move up by one. This column still holds -1 here, so it is
    // not shifted.
    for (auto &o : columnas)
        if (o.indiceGrupo >= posicion)
            ++o.indiceGrupo;
    c->indiceGrupo = posicion;
    // A grouped column needs a direction, so an unsorted one becomes ascending without getting a
    // sort priority.
    if (c->orden == 0)
        c->orden = 1;
    if (opciones.ocultarAgrupadas)
        c->visible = false;
}

void TEstadoVista::Desagrupar(const QString &campo)
{
    TColumnaVista *c = Columna(campo);
    if (!c || c->indiceGrupo < 0)
        return;
    c->indiceGrupo = -1;
    // Ungrouping always makes the column visible, even if it was hidden for another reason.
    c->visible = true;
    // The direction survives only if the column is also in the sort list. A direction that came
    // from grouping alone is dropped.
    if (c->prioridadOrden < 0)
        c->orden = 0;
    Renumerar(columnas, &TColumnaVista::indiceGrupo);
}

namespace {

struct OpcionIni {
    const char *nombre;
    bool TOpcionesVista::*miembro;
};

// Each entry maps a key in the INI group "View" to a boolean member of TOpcionesVista.
constexpr OpcionIni OpcionesIni[] = {
    {"Indicator", &TOpcionesVista::indicador},
    {"Headers", &TOpcionesVista::cabecera},
    {"Footer", &TOpcionesVista::pie},
    {"Navigator", &TOpcionesVista::navegador},
    {"GroupByBox", &TOpcionesVista::cajaGrupos},
    {"AlternateRows", &TOpcionesVista::filasAlternas},
    {"ColumnAutoWidth", &TOpcionesVista::anchoAutomatico},
    {"ColumnHidingOnGrouping", &TOpcionesVista::ocultarAgrupadas},
    {"GroupsAlwaysExpanded", &TOpcionesVista::gruposExpandidos},
    {"SumariosNoVacios", &TOpcionesVista::sumariosNoVacios},
    {"ColumnFiltering", &TOpcionesVista::filtroColumnas},
    {"CellSelect", &TOpcionesVista::seleccionCeldas},
    {"CellEndEllipsis", &TOpcionesVista::puntosSuspensivos},
    {"CellHints", &TOpcionesVista::pistas},
    {"CellAutoHeight", &TOpcionesVista::alturaAutomatica},
    {"HeaderAutoHeight", &TOpcionesVista::cabeceraAutomatica},
    {"BandHeaders", &TOpcionesVista::titulosBandas},
    {"InvertSelect", &TOpcionesVista::invertirSeleccion},
    {"EmptyRows", &TOpcionesVista::ocultarVacios},
};

struct NumeroIni {
    const char *nombre;
    int TOpcionesVista::*miembro;
    int minimo, maximo;
};

// Numeric options with their allowed range. Leer clamps stored values into it; Escribir writes
// them as they are.
constexpr NumeroIni NumerosIni[] = {
    {"GridLines", &TOpcionesVista::lineas, 0, 3},
    {"FilterBar", &TOpcionesVista::barraFiltro, 0, 2},
    {"GroupFooters", &TOpcionesVista::pieGrupos, 0, 2},
    {"PreviewMaxLineCount", &TOpcionesVista::lineasNotas, -1, 20},
    {"CellTextMaxLineCount", &TOpcionesVista::lineasCelda, 0, 20},
};

} // namespace

void TEstadoVista::Escribir(QSettings &ini) const
{
    ini.beginGroup(QStringLiteral("View"));
    for (const auto &o : OpcionesIni)
        ini.setValue(QLatin1String(o.nombre), opciones.*o.miembro);
    for (const auto &n : NumerosIni)
        ini.setValue(QLatin1String(n.nombre), opciones.*n.miembro);
    ini.setValue(QStringLiteral("PreviewField"), campoNotas);
    // Leer takes the presence of ColumnCount as the sign that a layout was stored.
    ini.setValue(QStringLiteral("ColumnCount"), int(columnas.size()));
    ini.setValue(QStringLiteral("FilterActive"), filtroActivo);
    ini.setValue(QStringLiteral("FilterOr"), filtroO);
    ini.setValue(QStringLiteral("LevelActive"), nivelActivo);
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Chart"));
    ini.setValue(QStringLiteral("Category"), grafico.categoria);
    ini.setValue(QStringLiteral("Series"), grafico.valor);
    ini.setValue(QStringLiteral("ChartType"), grafico.tipo);
    ini.endGroup();
    // Each column is stored by field name with its visibility, width, alignments, sort and group.
    // Title, tag and the ordenable and filtrable flags are not written, and neither are the
    // summaries.
    ini.beginWriteArray(QStringLiteral("Columns"), int(columnas.size()));
    for (int i = 0; i < columnas.size(); ++i) {
        const TColumnaVista &c = columnas[i];
        ini.setArrayIndex(i);
        ini.setValue(QStringLiteral("NombreColumna"), c.campo);
        ini.setValue(QStringLiteral("Visible"), c.visible);
        ini.setValue(QStringLiteral("Width"), c.ancho);
        ini.setValue(QStringLiteral("Alignment"), c.alineacion);
        ini.setValue(QStringLiteral("FooterAlignmentHorz"), c.alineacionPie);
        ini.setValue(QStringLiteral("SortOrder"), c.orden);
        ini.setValue(QStringLiteral("SortIndex"), c.prioridadOrden);
        ini.setValue(QStringLiteral("GroupIndex"), c.indiceGrupo);
    }
    ini.endArray();
    ini.beginWriteArray(QStringLiteral("Filter"), int(filtro.size()));
    for (int i = 0; i < filtro.size(); ++i) {
        ini.setArrayIndex(i);
        ini.setValue(QStringLiteral("Field"), filtro[i].campo);
        ini.setValue(QStringLiteral("Operator"), filtro[i].operador);
        ini.setValue(QStringLiteral("Value"), filtro[i].valor);
    }
    ini.endArray();
}

bool TEstadoVista::Leer(QSettings &ini)
{
    ini.beginGroup(QStringLiteral("View"));
    // Without ColumnCount nothing is read, and the state stays unchanged.
    const bool hay = ini.contains(QStringLiteral("ColumnCount"));
    if (hay) {
        for (const auto &o : OpcionesIni)
            opciones.*o.miembro = ini.value(QLatin1String(o.nombre), opciones.*o.miembro).toBool();
        for (const auto &n : NumerosIni)
            opciones.*n.miembro = std::clamp(ini.value(QLatin1String(n.nombre), opciones.*n.miembro).toInt(), n.minimo, n.maximo);
        campoNotas = ini.value(QStringLiteral("PreviewField"), campoNotas).toString();
        filtroActivo = ini.value(QStringLiteral("FilterActive"), true).toBool();
        filtroO = ini.value(QStringLiteral("FilterOr"), false).toBool();
        // A negative stored level becomes 0.
        nivelActivo = std::max(0, ini.value(QStringLiteral("LevelActive"), 0).toInt());
    }
    ini.endGroup();
    if (!hay)
        return false;
    ini.beginGroup(QStringLiteral("Chart"));
    grafico.categoria = ini.value(QStringLiteral("Category"), grafico.categoria).toString();
    grafico.valor = ini.value(QStringLiteral("Series"), grafico.valor).toString();
    grafico.tipo = std::clamp(ini.value(QStringLiteral("ChartType"), grafico.tipo).toInt(), 0, 2);
    ini.endGroup();
    QList<TColumnaVista> leidas;
    const int n = ini.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < n; ++i) {
        ini.setArrayIndex(i);
        // Names are matched case-insensitively against the columns still left in columnas. Each
        // match is taken out, so a name repeated in the file binds only once, and unknown names
        // are skipped.
        const int j = Indice(ini.value(QStringLiteral("NombreColumna")).toString());
        if (j < 0)
            continue;
        // After the loop, columnas holds only the columns the file does not name. Missing
        // alignment, sort and group keys fall back to 0, 0, 0, -1 and -1.
        TColumnaVista c = columnas.takeAt(j);
        c.visible = ini.value(QStringLiteral("Visible"), true).toBool();
        c.ancho = ini.value(QStringLiteral("Width"), c.ancho).toInt();
        c.alineacion = ini.value(QStringLiteral("Alignment")).toInt();
        c.alineacionPie = ini.value(QStringLiteral("FooterAlignmentHorz")).toInt();
        c.orden = ini.value(QStringLiteral("SortOrder")).toInt();
        c.prioridadOrden = ini.value(QStringLiteral("SortIndex"), -1).toInt();
        c.indiceGrupo = ini.value(QStringLiteral("GroupIndex"), -1).toInt();
        leidas << c;
    }
    ini.endArray();
    // Columns the file does not name lose their sort and group settings but keep their visibility
    // and width.
    for (auto &c : columnas) {
        c.orden = 0;
        c.prioridadOrden = c.indiceGrupo = -1;
    }
    // The stored columns come first, in file order, followed by the rest in their previous order.
    columnas = leidas + columnas;
    filtro.clear();
    const int m = ini.beginReadArray(QStringLiteral("Filter"));
    for (int i = 0; i < m; ++i) {
        ini.setArrayIndex(i);
        // The filter is replaced. A condition whose field is not a column of the merged list is
        // dropped.
        if (Indice(ini.value(QStringLiteral("Field")).toString()) >= 0)
            filtro << TCondicionFiltro{ini.value(QStringLiteral("Field")).toString(),
                                       ini.value(QStringLiteral("Operator")).toString(),
                                       ini.value(QStringLiteral("Value"))};
    }
    ini.endArray();
    return true;
}
