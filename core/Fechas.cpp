/*
 * Builds the program's English date texts and does small date arithmetic. Day and month names come
 * from fixed tables, not from the locale. Whether the month or the day goes first is read from
 * Convenciones_Fecha() on each call. Times are formatted with FormatoHoraLarga through the C
 * locale. TextoTranscurrido splits a span into calendar years, months and days, and Leer_Hora
 * parses typed times for Hora_Valida.
 */
#include "core/Fechas.h"

#include "core/ConvencionesFecha.h"
#include "core/Textos.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// Sunday comes first so that dayOfWeek() % 7 indexes the table, since Qt numbers Monday as 1 and
// Sunday as 7, which becomes 0.
const char *const kDias[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
const char *const kMeses[] = {"january", "february", "march", "april", "may", "june", "july",
                              "august", "september", "october", "november", "december"};

QString Elevar(const QString &texto, bool elevar)
{
    return elevar ? Primera_Mayuscula(texto) : texto;
}

QString Con_Semana(const QString &texto, const QDate &fecha, bool semana)
{
    // The week number is the ISO one, so an early January date can print week 52 or 53.
    return semana ? QStringLiteral("%1, week %2").arg(texto).arg(Semana_Anio(fecha)) : texto;
}

// "1 year" or "3 years"
QString Cantidad(int n, const char *unidad)
{
    // The plural is formed by appending "s".
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(unidad))
                  : QStringLiteral("%1 %2s").arg(n).arg(QLatin1String(unidad));
}

} // namespace

QString Nombre_Dia(const QDate &fecha, bool elevar)
{
    return Elevar(QLatin1String(kDias[fecha.dayOfWeek() % 7]), elevar);
}

QString Nombre_Mes(int mes, bool elevar)
{
    // An out-of-range month gives an empty text rather than reading past the table.
    if (mes < 1 || mes > 12)
        return QString();
    return Elevar(QLatin1String(kMeses[mes - 1]), elevar);
}

QString Nombre_Mes_Fecha(const QDate &fecha, bool elevar)
{
    return Nombre_Mes(fecha.month(), elevar);
}

QString Fecha_Larga(const QDate &fecha, bool semana)
{
    const QString mes = Nombre_Mes_Fecha(fecha, true);
    const QString texto = Convenciones_Fecha().fMesPrimero
        ? QStringLiteral("%1 %2, %3").arg(mes).arg(fecha.day()).arg(fecha.year())
        : QStringLiteral("%1 %2 %3").arg(fecha.day()).arg(mes).arg(fecha.year());
    return Con_Semana(texto, fecha, semana);
}

QString Fecha_Larga_Dia(const QDate &fecha, bool semana)
{
    return Con_Semana(Nombre_Dia(fecha, true) + QStringLiteral(", ") + Fecha_Larga(fecha, false), fecha, semana);
}

QString Fecha_Corta(const QDate &fecha, bool semana)
{
    // The first three letters give the abbreviation, so "January" becomes "Jan".
    const QString mes = Nombre_Mes_Fecha(fecha, true).left(3);
    const QString texto = Convenciones_Fecha().fMesPrimero
        ? QStringLiteral("%1-%2-%3").arg(mes).arg(fecha.day()).arg(fecha.year())
        : QStringLiteral("%1-%2-%3").arg(fecha.day()).arg(mes).arg(fecha.year());
    return Con_Semana(texto, fecha, semana);
}

QString Fecha_Corta_Dia(const QDate &fecha, bool semana)
{
    return Con_Semana(Nombre_Dia(fecha, true) + QStringLiteral(", ") + Fecha_Corta(fecha, false), fecha, semana);
}

QString Fecha_Hora_Texto(const QDateTime &fecha)
{
    // The C locale keeps AM/PM markers and digits independent of the system locale.
    const QString hora = QLocale::c().toString(fecha.time(), Convenciones_Fecha().FormatoHoraLarga);
    return Fecha_Larga_Dia(fecha.date(), false) + QStringLiteral(" at %1").arg(hora);
}

int Anio_Actual()
{
    return QDate::currentDate().year();
}

int Anio(const QDate &fecha)
{
    return fecha.year();
}

int Mes(const QDate &fecha)
{
    return fecha.month();
}

int Dia(const QDate &fecha)
{
    return fecha.day();
}

QDateTime Ahora_Sin_Ms()
{
    QDateTime ahora = QDateTime::currentDateTime();
    const QTime t = ahora.time();
    // The milliseconds are dropped, so 09:30:15.742 becomes 09:30:15.
    ahora.setTime(QTime(t.hour(), t.minute(), t.second()));
    return ahora;
}

int Dias_Entre(const QDate &a, const QDate &b)
{
    // b.daysTo(a) is a − b, so a later a gives a positive count.
    return int(b.daysTo(a));
}

int Minutos_Entre(const QDateTime &a, const QDateTime &b)
{
    // The result is rounded to whole minutes, so 90 seconds gives 1.5 and then 2.
    return int(std::lround(b.msecsTo(a) / 60000.0));
}

int Dias_Mes(const QDate &fecha)
{
    return fecha.daysInMonth();
}

int Semana_Anio(const QDate &fecha)
{
    return fecha.weekNumber();
}

QString TextoTranscurrido(const QDate &desde, const QDate &hasta)
{
    // A reversed range is computed forwards and then prefixed with "- ".
    if (hasta < desde)
        return QStringLiteral("- ") + TextoTranscurrido(hasta, desde);
    if (hasta == desde)
        return QStringLiteral("%1 days").arg(0);

    const int y1 = desde.year(), m1 = desde.month(), d1 = desde.day();
    const int y2 = hasta.year(), m2 = hasta.month(), d2 = hasta.day();
    int anios = 0;
    if (y2 != y1) {
        anios = y2 - y1;
        // A year is dropped until its anniversary is reached. For example, 2024-03-15 to
        // 2026-02-10 gives 1 year.
        if (m2 < m1 || (m2 == m1 && d2 < d1))
            --anios;
    }
    int meses = 0;
    if (m2 > m1)
        meses = m2 - m1;
    else if (m2 < m1)
        meses = m2 - m1 + 12;
    else if (d2 < d1)
        meses = 12;
    int dias = d2 - d1;
    if (d2 < d1) {
        if (meses > 0)
            --meses;
        // Days are borrowed from the length of the month before hasta. For example, 2024-03-15 to
        // 2026-02-10 gives 11 months less 1 = 10, and 31 + 10 - 15 = 26 days. Together this makes
        // "1 year, 10 months, 26 days".
        dias = hasta.addMonths(-1).daysInMonth() + d2 - d1;
    }

    QStringList partes;
    if (anios > 0)
        partes << Cantidad(anios, "year");
    if (meses > 0)
        partes << Cantidad(meses, "month");
    if (dias > 0)
        partes << Cantidad(dias, "day");
    // Zero parts are left out.
    return partes.join(QStringLiteral(", "));
}

QString Texto_Dias_Relativo(const QDate &fecha, const QDate &referencia, bool elevar)
{
    // A positive n means fecha lies after referencia, which reads as "to go".
    const int n = Dias_Entre(fecha, referencia);
    QString texto;
    if (n == 0) {
        texto = QStringLiteral("today");
    } else {
        const int cuenta = std::abs(n);
        const QString dias = cuenta == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(cuenta);
        texto = n > 0 ? QStringLiteral("%1 to go").arg(dias) : QStringLiteral("%1 ago").arg(dias);
    }
    return Elevar(texto, elevar);
}

bool Fecha_Vacia(const QString &texto)
{
    // The two literals are a date mask left unfilled, shown either with spaces or with
    // underscores.
    return texto.isEmpty() || texto == QLatin1String("  /  /    ") || texto == QLatin1String("__/__/____");
}

std::optional<QTime> Leer_Hora(const QString &texto)
{
    // The pattern is compiled once. It accepts one- or two-digit fields, optional seconds, an
    // optional A, P, AM or PM in any case, and surrounding spaces.
    static const QRegularExpression patron(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(AM|PM|A|P)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = patron.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    int hora = m.captured(1).toInt();
    const int minuto = m.captured(2).toInt();
    const int segundo = m.captured(3).toInt();
    const QString mitad = m.captured(4).toUpper();
    if (!mitad.isEmpty()) {
        // With a marker, only hours 1 to 12 are allowed. Then 12 AM becomes 0, 12 PM stays 12 and
        // 3 P becomes 15.
        if (hora < 1 || hora > 12)
            return std::nullopt;
        hora = hora % 12 + (mitad.startsWith(QLatin1Char('P')) ? 12 : 0);
    }
    // Missing seconds capture as empty text and so read as 0. QTime rejects values such as 25:00
    // or 10:75.
    const QTime t(hora, minuto, segundo);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

bool Hora_Valida(const QString &texto)
{
    return Leer_Hora(texto).has_value();
}
