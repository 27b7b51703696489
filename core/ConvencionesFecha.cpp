/*
 * Derives date and time conventions from locale formats and keeps one process-wide current set.
 * That set is built lazily from the system locale and can be replaced with
 * Fijar_Convenciones_Fecha. It also converts between QDateTime and day counts from 30 Dec 1899,
 * with the time of day as the fraction.
 */
#include "core/ConvencionesFecha.h"

#include <cmath>

namespace {

const QDate kOrigen(1899, 12, 30);
constexpr double kMsDia = 86400000.0;

// The short time format with a two-digit hour; the first hour letter is doubled in its own case.
QString Hora_Dos_Digitos(const QString &formato)
{
    // The count ignores case, so "HH:mm" and "hh:mm" both come back unchanged.
    const qsizetype letras = formato.count(QLatin1Char('h'), Qt::CaseInsensitive);
    if (letras >= 2)
        return formato;
    QString resultado = formato;
    const qsizetype i = formato.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    // For example, "h:mm AP" becomes "hh:mm AP" and "H:mm" becomes "HH:mm"; a format with no hour
    // letter is returned as is.
    if (i >= 0)
        resultado.insert(i, formato[i]);
    return resultado;
}

TConvencionesFecha &Actuales()
{
    static TConvencionesFecha convenciones = Convenciones_Desde_Locale(QLocale::system());
    return convenciones;
}

} // namespace

TConvencionesFecha Convenciones_Desde_Formatos(const QString &fechaCorta, const QString &horaCorta,
                                               int primerDiaQt)
{
    TConvencionesFecha c;
    const qsizetype mes = fechaCorta.indexOf(QLatin1Char('M'));
    const qsizetype dia = fechaCorta.indexOf(QLatin1Char('d'));
    // Month comes first only when both letters are present and 'M' precedes 'd'; otherwise the
    // day-first format is used.
    c.fMesPrimero = mes >= 0 && dia >= 0 && mes < dia;
    c.FormatoFechaCorta = c.fMesPrimero ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
    // Qt writes the day-half marker as "AP"/"ap" (or "A"/"a"); other notations spell "AM"/"PM".
    const QString mayor = horaCorta.toUpper();
    c.fHora12 = mayor.contains(QLatin1String("AM")) || mayor.contains(QLatin1String("PM"))
        || mayor.contains(QLatin1Char('A'));
    c.FormatoHoraCorta = Hora_Dos_Digitos(horaCorta);
    c.FormatoHoraLarga = c.FormatoHoraCorta;
    // Qt counts Monday 1 to Sunday 7, and %7 turns Sunday into 0 with the others unchanged; values
    // outside 1..7 give Monday, 1.
    c.PrimerDiaSemana = primerDiaQt >= 1 && primerDiaQt <= 7 ? primerDiaQt % 7 : 1;
    return c;
}

TConvencionesFecha Convenciones_Desde_Locale(const QLocale &locale)
{
    return Convenciones_Desde_Formatos(locale.dateFormat(QLocale::ShortFormat),
                                       locale.timeFormat(QLocale::ShortFormat),
                                       int(locale.firstDayOfWeek()));
}

const TConvencionesFecha &Convenciones_Fecha()
{
    return Actuales();
}

void Fijar_Convenciones_Fecha(const TConvencionesFecha &convenciones)
{
    Actuales() = convenciones;
}

double FechaHora_A_Dias(const QDateTime &fecha)
{
    const double dias = double(kOrigen.daysTo(fecha.date()));
    // For example, 31 Dec 1899 18:00 gives 1 day plus 0.75.
    const double fraccion = fecha.time().msecsSinceStartOfDay() / kMsDia;
    // Before the origin the fraction still counts forward from midnight: -1.25 is 29 Dec 1899 06:00.
    return dias < 0 ? dias - fraccion : dias + fraccion;
}

QDateTime Dias_A_FechaHora(double dias)
{
    // Truncation toward zero keeps the date on the same side as the convention above, so -1.25
    // gives day -1, 29 Dec 1899, and 0.25 of a day, 06:00.
    const double entero = std::trunc(dias);
    QDate fecha = kOrigen.addDays(qint64(entero));
    qint64 ms = std::llround(std::fabs(dias - entero) * kMsDia);
    if (ms >= qint64(kMsDia)) { // rounded up to the next midnight
        fecha = fecha.addDays(1);
        ms = 0;
    }
    return QDateTime(fecha, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
