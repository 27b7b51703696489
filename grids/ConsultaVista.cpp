/*
 * Turns a view state (filters, sort order, grouping, totals) into SQL over a base query of the
 * plain form "select * from Table [where ...]", which the constructor splits into table and
 * condition. Look-up fields become joined subqueries aliased "kl" plus the field's index, exposing
 * their key and result as "_k" and "_r" columns, and only the look-ups that the order, grouping,
 * filter or totals need are joined. Sql gives the ordered rows, with a union of two parts when a
 * look-up column leads the order; Sql_Totales, Sql_Lista_Valores and Sql_Grupos wrap Sql_Sin_Orden
 * as a subquery and aggregate over it.
 */
#include "grids/ConsultaVista.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/DefTabla.h"
#include "engine/DialectoSql.h"
#include "engine/Sesion.h"

#include <QRegularExpression>

namespace {

bool Operador_Valido(const QString &op)
{
    // Only these operators reach the SQL text, compared without regard to case.
    static const QStringList validos{"=", "<>", "<", "<=", ">", ">=", "like"};
    return validos.contains(op.toLower());
}

const char *Funcion_Sumario(TipoSumario t)
{
    switch (t) {
    case TipoSumario::Cuenta: return "count";
    case TipoSumario::Suma: return "sum";
    case TipoSumario::Minimo: return "min";
    case TipoSumario::Maximo: return "max";
    case TipoSumario::Media: return "avg";
    }
    return "count";
}

QString Alias_Lookup(int i) { return QStringLiteral("kl%1").arg(i); }

// Result column of the leading look-up's key, when ties are broken on it.
const QString ClaveDelante = QStringLiteral("kq_clave_lookup");

} // namespace

ConsultaVista::ConsultaVista(const Dataset &dataset, const QString &sqlBase, const TEstadoVista &estado)
    : dataset_(dataset), sqlBase_(DialectoSql::Quitar_Orden(sqlBase)), estado_(estado)
{
    // Only a bare "select * from name" with an optional where clause matches; any other base query
    // leaves tabla_ and condicion_ empty.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\w+)(?:\\s+where\\s+(.+))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = forma.match(sqlBase_);
    if (m.hasMatch()) {
        tabla_ = m.captured(1);
        condicion_ = m.captured(2).trimmed();
    }
}

QString ConsultaVista::Valor_Sql(const QVariant &valor, const Campo *campo)
{
    // A null becomes NULL; Texto_Filtro handles null values itself before calling here.
    if (valor.isNull())
        return QStringLiteral("NULL");
    const TipoCampo tipo = campo ? campo->Tipo() : TipoCampo::Cadena;
    switch (tipo) {
    case TipoCampo::Fecha: return DialectoSql::Literal_Fecha(valor.toDate());
    case TipoCampo::FechaHora: {
        const QDateTime dt = valor.toDateTime();
        // A date-time at midnight, or one given as a plain date, is written as a date literal, so
        // "2 Jan 00:00" becomes the date alone.
        if (valor.typeId() == QMetaType::QDate || dt.time() == QTime(0, 0))
            return DialectoSql::Literal_Fecha(dt.date());
        return DialectoSql::Literal_FechaHora(dt);
    }
    case TipoCampo::Real:
    case TipoCampo::Moneda: {
        bool ok = false;
        // A decimal comma is accepted: "3,5" becomes 3.5; text that is no number gives NULL
        // instead of breaking the statement.
        const double d = valor.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QString::number(d, 'g', 17) : QStringLiteral("NULL");
    }
    case TipoCampo::Entero:
    case TipoCampo::AutoIncremento: {
        bool ok = false;
        const qlonglong n = valor.toLongLong(&ok);
        return ok ? QString::number(n) : QStringLiteral("NULL");
    }
    case TipoCampo::Booleano: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Text, memo and other kinds are quoted by the dialect rather than pasted in.
    default: return DialectoSql::Citar(valor.toString());
    }
}

QStringList ConsultaVista::Lookups_Usados() const
{
    QStringList usados;
    const auto usar = [&](const QString &nombre) {
        const Campo *c = dataset_.Buscar_Campo(nombre);
        if (c && c->Clase_Campo() == Campo::Clase::Lookup && !usados.contains(c->Nombre()))
            usados << c->Nombre();
    };
    // Only columns that are sorted or grouped, and fields of an active filter, need their look-up
    // joined; each look-up is listed once.
    for (const auto &c : estado_.columnas)
        if (c.orden != 0 || c.indiceGrupo >= 0)
            usar(c.campo);
    if (estado_.filtroActivo)
        for (const auto &f : estado_.filtro)
            usar(f.campo);
    return usados;
}

QString ConsultaVista::Expresion(const QString &campo) const
{
    const Campo *c = dataset_.Buscar_Campo(campo);
    // Calculated fields have no SQL form, and an empty result makes filters, orders and lists skip
    // them.
    if (!c || c->Clase_Campo() == Campo::Clase::Calculado)
        return {};
    if (c->Clase_Campo() == Campo::Clase::Lookup) {
        const int i = int(dataset_.Campos().indexOf(const_cast<Campo *>(c)));
        // Example: a look-up field at index 3 of the dataset's fields gives "kl3.kl3_r".
        return QStringLiteral("%1.%1_r").arg(Alias_Lookup(i));
    }
    return c->Nombre();
}

QString ConsultaVista::Seleccion(const QStringList &lookups, const QString &delante, const QString &conClave) const
{
    QStringList columnas{tabla_ + QStringLiteral(".*")};
    QString origen = tabla_, joins;
    for (const QString &nombre : lookups) {
        const Campo *c = dataset_.Buscar_Campo(nombre);
        const int i = int(dataset_.Campos().indexOf(const_cast<Campo *>(c)));
        const QString a = Alias_Lookup(i);
        // The look-up result is exposed under the field's own name, so outer queries and the order
        // by can use that plain name.
        columnas << QStringLiteral("%1.%1_r as %2").arg(a, c->Nombre());
        if (nombre == conClave)
            columnas << QStringLiteral("%1.%1_k as %2").arg(a, ClaveDelante);
        // Prefixed names keep the base condition's unqualified names unambiguous.
        const QString tablaLookup = QStringLiteral("(select %1 as %3_k, %2 as %3_r from %4) %3")
                                        .arg(c->CampoClaveLookup(), c->CampoResultado(), a, c->TablaLookup());
        const QString enlace = QStringLiteral(" on (%1.%1_k = %2.%3)").arg(a, tabla_, c->CampoClave());
        if (nombre == delante)
            origen = tablaLookup + QStringLiteral(" cross join ") + tabla_ + enlace; // the look-up drives the walk
        else
            joins += QStringLiteral(" left outer join ") + tablaLookup + enlace;
    }
    return QStringLiteral("select %1 from %2%3").arg(columnas.join(QStringLiteral(", ")), origen, joins);
}

QString ConsultaVista::Texto_Filtro() const
{
    if (!estado_.filtroActivo)
        return {};
    QStringList partes;
    for (const auto &f : estado_.filtro) {
        const QString e = Expresion(f.campo);
        const TColumnaVista *col = estado_.Columna(f.campo);
        // Conditions on unknown or calculated fields, on unlisted operators, or on columns marked
        // not filterable are dropped without notice.
        if (e.isEmpty() || !Operador_Valido(f.operador) || (col && !col->filtrable))
            continue;
        const Campo *c = dataset_.Buscar_Campo(f.campo);
        if (f.valor.isNull())
            partes << e + (f.operador == QLatin1String("<>") ? QStringLiteral(" is not null") : QStringLiteral(" is null"));
        else if (f.operador.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)
            partes << Condicion_Like(e, DialectoSql::Mayusculas(f.valor.toString()));
        else
            partes << QStringLiteral("%1 %2 %3").arg(e, f.operador, Valor_Sql(f.valor, c));
    }
    // All kept conditions are joined with one connective, "or" when filtroO is set, otherwise
    // "and".
    return partes.join(estado_.filtroO ? QStringLiteral(" or ") : QStringLiteral(" and "));
}

// A column of the table with a trigram index is searched through it.
QString ConsultaVista::Condicion_Like(const QString &expresion, const QString &patron) const
{
    const DefTabla *def = dataset_.Sesion_Dataset() ? dataset_.Sesion_Dataset()->Buscar_Definicion(tabla_) : nullptr;
    // The shortcut needs the expression to be one of the table's trigram columns and the table to
    // have a key column; other cases use a plain upper-case like.
    if (def && def->trigramas.contains(expresion, Qt::CaseInsensitive) && !def->Campo_Clave().isEmpty())
        return DialectoSql::Contiene(tabla_, tabla_ + QLatin1Char('.') + def->Campo_Clave(), expresion, patron);
    return QStringLiteral("upper(%1) like %2").arg(expresion, DialectoSql::Citar(patron));
}

QList<const TColumnaVista *> ConsultaVista::Columnas_Orden() const
{
    // Grouped columns lead the order, so that each group's rows come together.
    QList<const TColumnaVista *> columnas;
    QList<const TColumnaVista *> todas = estado_.Agrupadas();
    for (const TColumnaVista *c : estado_.Ordenadas())
        if (c->indiceGrupo < 0)
            todas << c;
    // Columns that cannot be sorted, or have no SQL expression, are left out, so the SQL order can
    // differ from what the state lists.
    for (const TColumnaVista *c : todas)
        if (c->ordenable && !Expresion(c->campo).isEmpty())
            columnas << c;
    return columnas;
}

QString ConsultaVista::Texto_Orden() const
{
    QStringList partes;
    for (const TColumnaVista *c : Columnas_Orden())
        partes << c->campo + (c->orden == 2 ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return partes.join(QStringLiteral(", "));
}

QStringList ConsultaVista::Condiciones(bool conFiltroVista) const
{
    QStringList condiciones;
    if (!condicion_.isEmpty())
        condiciones << QStringLiteral("(%1)").arg(condicion_);
    const QString filtro = conFiltroVista ? Texto_Filtro() : QString();
    if (!filtro.isEmpty())
        condiciones << QStringLiteral("(%1)").arg(filtro);
    return condiciones;
}

QString ConsultaVista::Donde(const QStringList &condiciones)
{
    // An empty list gives no where clause at all.
    return condiciones.isEmpty() ? QString() : QStringLiteral(" where ") + condiciones.join(QStringLiteral(" and "));
}

QString ConsultaVista::Sql_Sin_Orden(bool conFiltroVista, const QStringList &lookups) const
{
    QStringList usados = Lookups_Usados();
    for (const QString &l : lookups)
        if (!usados.contains(l))
            usados << l;
    return Seleccion(usados) + Donde(Condiciones(conFiltroVista));
}

// The look-up column the order starts with, when the engine can walk its
// table in that order and find the rows without a look-up row by the key's
// index (given in `indice`): "" otherwise.
QString ConsultaVista::Lookup_Delante(const DefIndice **indice) const
{
    const QList<const TColumnaVista *> columnas = Columnas_Orden();
    const Campo *c = columnas.isEmpty() ? nullptr : dataset_.Buscar_Campo(columnas.first()->campo);
    // Only a look-up as the first order column qualifies, and the table's definition must be
    // reachable through the session.
    if (!c || c->Clase_Campo() != Campo::Clase::Lookup || !dataset_.Sesion_Dataset())
        return {};
    const DefTabla *def = dataset_.Sesion_Dataset()->Buscar_Definicion(tabla_);
    if (!def)
        return {};
    for (const DefIndice &i : def->indices)
        if (!i.sinMayusculas && i.conValor.isEmpty() && !i.campos.isEmpty() && i.campos.first().compare(c->CampoClave(), Qt::CaseInsensitive) == 0) {
            *indice = &i;
            return c->Nombre();
        }
    return {};
}

// Rows of equal look-up values, when the look-up column is the whole order:
// by the look-up row's key (each look-up row's rows stay together; rows
// without one first), then by the rest of the key's index and the row key,
// all in the column's direction. Walking the look-up table's index on the
// value (which ends with its key) and then the key's index gives this order
// without sorting.
QString ConsultaVista::Desempate(const DefIndice &indice) const
{
    const QList<const TColumnaVista *> columnas = Columnas_Orden();
    const DefTabla *def = dataset_.Sesion_Dataset()->Buscar_Definicion(tabla_);
    // Any second order column would outrank these tie-breakers, so with more than one nothing is
    // added; a table without a key column gets none either.
    if (columnas.size() != 1 || def->Campo_Clave().isEmpty())
        return {};
    const QString sentido = columnas.first()->orden == 2 ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QString desempate = QStringLiteral(", ") + ClaveDelante + sentido;
    // Example: index (pCliente, Fecha), key Id, descending: ", kq_clave_lookup DESC, Fecha DESC,
    // Id DESC".
    for (const QString &campo : indice.campos.mid(1) + QStringList{def->Campo_Clave()})
        desempate += QStringLiteral(", ") + campo + sentido;
    return desempate;
}

// Rows whose look-up key is null or names no look-up row. The keys in use
// are read one by one on the key's index, so finding none reads little.
QString ConsultaVista::Sin_Lookup(const Campo &c) const
{
    // The recursive query jumps from each key value to the next larger one, one index probe per
    // distinct key, and stops on null; only keys with no look-up row are kept.
    return QStringLiteral("(%1.%2 is null or %1.%2 in (with recursive kqr(v) as (select min(%2) from %1 union all "
                          "select (select min(%2) from %1 where %2 > kqr.v) from kqr where kqr.v is not null) "
                          "select v from kqr where v is not null and not exists (select 1 from %3 where %4 = kqr.v)))")
        .arg(tabla_, c.CampoClave(), c.TablaLookup(), c.CampoClaveLookup());
}

QString ConsultaVista::Sql() const
{
    const QString orden = Texto_Orden();
    // Without any SQL order the plain select is enough.
    if (orden.isEmpty())
        return Sql_Sin_Orden();
    const QString orderBy = QStringLiteral(" order by ") + orden;
    const DefIndice *indice = nullptr;
    const QString delante = Lookup_Delante(&indice);
    if (delante.isEmpty())
        return Sql_Sin_Orden() + orderBy;
    // A left join keeps the main table outside and sorts the whole result;
    // instead the rows with a look-up row walk the look-up table's order,
    // and the engine merges them with the rest, both parts in the order.
    const QStringList usados = Lookups_Usados();
    // The tie-breakers need the look-up key column in both parts of the union, so conClave is set
    // only when they are used.
    const QString desempate = Desempate(*indice);
    const QString conClave = desempate.isEmpty() ? QString() : delante;
    QStringList condiciones = Condiciones(true);
    // This part, with the rows that have a look-up row, is built before the Sin_Lookup condition
    // is appended, so only the first part carries it.
    const QString conLookup = Seleccion(usados, delante, conClave) + Donde(condiciones);
    condiciones << Sin_Lookup(*dataset_.Buscar_Campo(delante));
    // Both parts select the same columns, which union all requires; order by and the tie-breakers
    // then apply to the whole union.
    return Seleccion(usados, {}, conClave) + Donde(condiciones) + QStringLiteral(" union all ") + conLookup + orderBy
           + desempate;
}

QStringList ConsultaVista::Partes_Totales(const QString &alias, QList<int> *indices, QStringList *lookups) const
{
    QStringList partes;
    for (int i = 0; i < estado_.sumarios.size(); ++i) {
        const TSumario &s = estado_.sumarios[i];
        const Campo *c = dataset_.Buscar_Campo(s.campo);
        const bool datos = c && c->Clase_Campo() == Campo::Clase::Datos;
        QString parte;
        if (s.tipo == TipoSumario::Cuenta)
            parte = estado_.opciones.sumariosNoVacios && c && c->Clase_Campo() != Campo::Clase::Calculado
                        ? QStringLiteral("count(%1.%2)").arg(alias, c->Nombre())
                        : QStringLiteral("count(*)");
        else if (datos)
            parte = QStringLiteral("%1(%2.%3)").arg(QLatin1String(Funcion_Sumario(s.tipo)), alias, c->Nombre());
        else
            continue; // calculated and look-up fields are not totalled
        partes << parte;
        // Each produced column records the index of the summary it answers, so callers can match
        // result columns to summaries despite skipped ones.
        indices->append(i);
        // A count over a look-up field needs that look-up joined in the subquery, so its name is
        // returned to the caller.
        if (c && c->Clase_Campo() == Campo::Clase::Lookup && !lookups->contains(c->Nombre()))
            lookups->append(c->Nombre());
    }
    return partes;
}

QString ConsultaVista::Sql_Totales(QList<int> *indices) const
{
    QStringList lookups;
    const QStringList partes = Partes_Totales(QStringLiteral("kqs"), indices, &lookups);
    // No totallable summary gives no statement, and the caller should not run one.
    if (partes.isEmpty())
        return {};
    return QStringLiteral("select %1 from (%2) kqs").arg(partes.join(QStringLiteral(", ")), Sql_Sin_Orden(true, lookups));
}

QString ConsultaVista::Sql_Lista_Valores(const QString &campo) const
{
    const Campo *c = dataset_.Buscar_Campo(campo);
    if (!c || c->Clase_Campo() == Campo::Clase::Calculado)
        return {};
    // Memo and blob values are listed without distinct.
    const bool distinto = c->Tipo() != TipoCampo::Memo && c->Tipo() != TipoCampo::Blob;
    const QStringList lookups = c->Clase_Campo() == Campo::Clase::Lookup ? QStringList{c->Nombre()} : QStringList();
    // The view's own filter is left out, so the list offers every value the base condition allows,
    // without nulls.
    return QStringLiteral("select %1kqv.%2 from (%3) kqv where kqv.%2 is not null order by 1")
        .arg(distinto ? QStringLiteral("distinct ") : QString(), c->Nombre(), Sql_Sin_Orden(false, lookups));
}

QString ConsultaVista::Condicion_Grupo(const QStringList &campos, const QVariantList &valores, QVariantList *parametros)
{
    QStringList partes;
    for (int i = 0; i < valores.size(); ++i) {
        // A null parent value uses "is null", since "= ?" never matches null; only non-null values
        // add parameters, in placeholder order.
        if (valores[i].isNull()) {
            partes << campos[i] + QStringLiteral(" is null");
        } else {
            partes << campos[i] + QStringLiteral(" = ?");
            parametros->append(valores[i]);
        }
    }
    return partes.join(QStringLiteral(" and "));
}

QString ConsultaVista::Sql_Grupos(int nivel, const QVariantList &padres, QVariantList *parametros,
                                  QList<int> *indices) const
{
    const QList<const TColumnaVista *> grupos = estado_.Agrupadas();
    QStringList campos, lookups;
    // Grouped columns down to the requested level are gathered, so the first ones match the parent
    // values and the last is the one grouped.
    for (int i = 0; i <= nivel && i < grupos.size(); ++i) {
        campos << QStringLiteral("kqg.") + grupos[i]->campo;
        if (const Campo *c = dataset_.Buscar_Campo(grupos[i]->campo); c && c->Clase_Campo() == Campo::Clase::Lookup)
            lookups << c->Nombre();
    }
    const QString campo = campos.value(nivel);
    QStringList columnas{campo, QStringLiteral("count(*)")};
    if (indices)
        columnas += Partes_Totales(QStringLiteral("kqg"), indices, &lookups);
    // Example: groups Pais then Ciudad, nivel 1, padres {"ES"}: where kqg.Pais = ? with "ES"
    // bound, group by kqg.Ciudad.
    const QString condicion = Condicion_Grupo(campos, padres, parametros);
    // A level beyond the grouped columns sorts ascending.
    const int orden = grupos.value(nivel) ? grupos[nivel]->orden : 1;
    return QStringLiteral("select %1 from (%2) kqg%3 group by %4 order by %4 %5")
        .arg(columnas.join(QStringLiteral(", ")), Sql_Sin_Orden(true, lookups),
             condicion.isEmpty() ? QString() : QStringLiteral(" where ") + condicion, campo,
             orden == 2 ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}
