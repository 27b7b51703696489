/*
 * Turns text typed for a column filter into typed values and filter conditions for that column's
 * field. Valor parses the text according to the field's kind. Condiciones strips a leading
 * operator, parses the rest with Valor and appends one or two TCondicionFiltro entries. The two
 * helpers decide which fields count as text and which date formats are tried.
 */
#include "grids/TextoFiltro.h"

#include "engine/Campo.h"

#include <QDateTime>
#include <QLocale>

namespace {

// A missing field counts as text, so a column without a field is filtered by substring. Lookup
// fields also count as text, whatever their type.
bool Es_Texto(const Campo *c)
{
    return !c || c->Tipo() == TipoCampo::Cadena || c->Tipo() == TipoCampo::Memo
           || c->Clase_Campo() == Campo::Clase::Lookup;
}

QDateTime Fecha_Hora(const QString &texto)
{
    // The fixed year-first and day-first formats are tried in order, so a format with a time wins
    // over the date-only form of the same text. Only when none matches is the locale's short date
    // format tried, and that gives midnight.
    for (const char *formato : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"})
        if (const QDateTime dt = QDateTime::fromString(texto, QLatin1String(formato)); dt.isValid())
            return dt;
    const QDate d = QLocale().toDate(texto, QLocale::ShortFormat);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace

bool TextoFiltro::Valor(const QString &texto, const Campo *campo, QVariant *valor)
{
    const QString t = texto.trimmed();
    bool ok = true;
    // Text fields, lookups and a null field all take the default branch and keep the trimmed text
    // unchanged.
    switch (campo && !Es_Texto(campo) ? campo->Tipo() : TipoCampo::Cadena) {
    case TipoCampo::Fecha:
    case TipoCampo::FechaHora: {
        const QDateTime dt = Fecha_Hora(t);
        ok = dt.isValid();
        *valor = campo->Tipo() == TipoCampo::Fecha || dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        break;
    }
    case TipoCampo::Entero:
    case TipoCampo::AutoIncremento: *valor = t.toLongLong(&ok); break;
    case TipoCampo::Real:
    // A decimal comma is accepted: "3,5" becomes 3.5.
    case TipoCampo::Moneda: *valor = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok); break;
    case TipoCampo::Booleano: {
        const QString m = t.toLower();
        ok = QStringList{"1", "0", "true", "false", "sí", "si", "no"}.contains(m);
        *valor = m == QLatin1String("1") || m == QLatin1String("true") || m.startsWith(QLatin1Char('s'));
        break;
    }
    default: *valor = t; break;
    }
    // Empty text fails even for a kind that would parse it. For example, "<=" with nothing after
    // it gives an empty rest and therefore false.
    return ok && !t.isEmpty();
}

bool TextoFiltro::Condiciones(const QString &campo, const QString &texto, const Campo *c,
                              QList<TCondicionFiltro> *condiciones)
{
    // Blank text means no filter, and it succeeds without adding any condition.
    QString resto = texto.trimmed();
    if (resto.isEmpty())
        return true;
    QString operador;
    // Two-character operators are tried first so that "<=5" gives operator "<=" and value "5", not
    // "<" and "=5".
    for (const char *op : {"<=", ">=", "<>", "=", "<", ">"})
        if (resto.startsWith(QLatin1String(op))) {
            operador = QLatin1String(op);
            resto = resto.mid(operador.size()).trimmed();
            break;
        }
    QVariant valor;
    if (!Valor(resto, c, &valor))
        return false;
    // With no operator, text fields match by substring: typing "ab" gives like "%ab%".
    if (operador.isEmpty() && Es_Texto(c)) {
        condiciones->append({campo, QStringLiteral("like"), QStringLiteral("%%1%").arg(resto)});
    } else if ((operador.isEmpty() || operador == QLatin1String("=")) && c && c->Tipo() == TipoCampo::FechaHora
               && valor.typeId() == QMetaType::QDate) {
        // For "=" or no operator on a date-and-time field whose value parsed as a date, the day
        // becomes a half-open range: at or after that day and before the next day, so every time
        // within it matches.
        condiciones->append({campo, QStringLiteral(">="), valor});
        condiciones->append({campo, QStringLiteral("<"), valor.toDate().addDays(1)});
    } else {
        // Any other case compares with the typed operator, or with "=" when none was typed.
        condiciones->append({campo, operador.isEmpty() ? QStringLiteral("=") : operador, valor});
    }
    return true;
}
