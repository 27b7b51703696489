/*
 * Builds and drives the live query behind the locate list: a read-only Dataset over the module's
 * table, ordered by its text field, which Filtrar narrows by the typed text combined with the
 * module's own filter. The SQL is fixed at construction from ParametrosLocalizar; later narrowing
 * goes through the dataset's filter with bound parameters, and Clave maps a list row back to the
 * record key.
 */
#include "grids/ConsultaLocalizar.h"

#include "core/Textos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"

ConsultaLocalizar::ConsultaLocalizar(Sesion *sesion, ParametrosLocalizar parametros)
    : p_(std::move(parametros)), consulta_(std::make_unique<Dataset>(sesion))
{
    consulta_->Poner_Sql(Sql(p_));
    consulta_->Poner_SoloLectura(true);
}

ConsultaLocalizar::~ConsultaLocalizar() = default;

bool ConsultaLocalizar::Seleccion_Completa() const
{
    return !p_.filtro.isEmpty() || !p_.condicion.isEmpty();
}

QString ConsultaLocalizar::Sql(const ParametrosLocalizar &p)
{
    // A table name already holding a double quote is taken as quoted and used as it stands.
    const QString tabla = p.tabla.contains(QLatin1Char('"')) ? p.tabla : QLatin1Char('"') + p.tabla + QLatin1Char('"');
    QStringList lineas;
    // With a module filter or condition every column is selected, since those texts may name any
    // field; otherwise only the key and text fields are read.
    if (!p.filtro.isEmpty() || !p.condicion.isEmpty())
        lineas << QStringLiteral("select * from %1").arg(tabla);
    else
        lineas << QStringLiteral("select %1, %2 from %3").arg(p.campoClave, p.campoTexto, tabla);
    if (!p.condicion.isEmpty())
        lineas << QStringLiteral("where (") + p.condicion + QLatin1Char(')');
    lineas << QStringLiteral("order by ") + p.campoTexto + QStringLiteral(" NOCASE");
    return lineas.join(QLatin1Char('\n'));
}

int ConsultaLocalizar::Retardo_Ms() const
{
    // The wider selection waits longer, 500 ms against 200 ms, before narrowing.
    return Seleccion_Completa() ? 500 : 200;
}

void ConsultaLocalizar::Abrir()
{
    // The filter is set before opening so the first read already carries the module's filter.
    Filtrar({});
    consulta_->Abrir();
}

void ConsultaLocalizar::Filtrar(const QString &texto)
{
    QString filtro;
    QVariantList parametros;
    if (!texto.isEmpty()) {
        filtro = QStringLiteral("Upper(%1) like ?").arg(p_.campoTexto);
        // The typed text becomes an upper-case "contains" pattern, so "ana" binds as "%ANA%"
        // against Upper of the text field.
        parametros << QLatin1Char('%') + Mayusculas(texto) + QLatin1Char('%');
    }
    if (!p_.filtro.isEmpty()) {
        // The typed-text placeholder comes first in the combined filter, so its parameter is
        // appended before the module filter's own.
        filtro = filtro.isEmpty() ? p_.filtro : QStringLiteral("(%1) and (%2)").arg(filtro, p_.filtro);
        parametros << p_.parametrosFiltro;
    }
    consulta_->Poner_Filtro(filtro, parametros);
    // With neither typed text nor a module filter, filtering is switched off rather than set to an
    // empty filter.
    consulta_->Poner_Filtrado(!filtro.isEmpty());
}

int ConsultaLocalizar::Num_Registros() const
{
    return consulta_->Activo() ? consulta_->Num_Registros() : 0;
}

qint64 ConsultaLocalizar::Clave(int fila) const
{
    // Rows outside the loaded count, or any row of a query that is not open, give -1.
    if (fila < 0 || fila >= Num_Registros())
        return -1;
    // The key column is found by name among the dataset's fields; that works whether the query
    // selected all columns or just the key and text.
    const int columna = consulta_->Campos().indexOf(consulta_->Campo_Por_Nombre(p_.campoClave));
    return consulta_->Valor_Fila(fila, columna).toLongLong();
}
