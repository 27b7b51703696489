/*
 * Renders a numeric cell value as text under a spreadsheet number format. Seccion first reduces
 * the format to its first section and collects quoted text, escapes and underscore spacers as a
 * prefix or suffix. If any d, m, y, h or s remains, the date and time path is taken. Otherwise the
 * numeric path formats the span from the first digit placeholder to the last placeholder or
 * percent sign. Non-numbers, General and unrecognised formats fall back to the value's own
 * display.
 */
#include "formats/workbook/FormatoNumero.h"

#include "formats/workbook/Funciones.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// The part of a number format that matters here: its first section, without
// colours, conditions, quoted text and escapes.
QString Seccion(const QString &formato, QString &prefijo, QString &sufijo)
{
    // Only the first section is used, so a negative number under "0;(0)" still shows with a minus
    // sign.
    QString s = formato.section(u';', 0, 0);
    // Bracketed parts such as [Red] or [>100] are dropped whole.
    s.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
    QString limpia;
    // Literals count as prefix until the first plain character. Every later literal goes to the
    // suffix, even one that sits between placeholders.
    bool antes = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QString literal;
        if (s[i] == u'"') {
            const qsizetype fin = s.indexOf(u'"', i + 1);
            literal = s.mid(i + 1, (fin < 0 ? s.size() : fin) - i - 1);
            // An unclosed quote takes the rest of the format.
            i = fin < 0 ? s.size() : fin;
        } else if (s[i] == u'\\' && i + 1 < s.size()) {
            literal = s[++i];
        } else if (s[i] == u'_' && i + 1 < s.size()) {
            // _x reserves the width of x; here it becomes a single space.
            ++i;
            literal = QStringLiteral(" ");
        } else {
            limpia += s[i];
            antes = false;
            continue;
        }
        (antes ? prefijo : sufijo) += literal;
    }
    return limpia;
}

QString Fecha_Hora(double serie, QString f)
{
    int anio = 0, mes = 0, dia = 0;
    // When the whole-day part can't be turned into a date, the number is shown in general form.
    if (!Fecha_De_Serie(std::floor(serie), anio, mes, dia))
        return Numero_General(serie);
    // The fraction of the day is rounded to seconds, so 0.75 gives 64800, which is 18:00. A
    // fraction that rounds up to 86400 wraps to 00:00 on the same date.
    const qint64 segundos = std::llround((serie - std::floor(serie)) * 86400.0);
    const QDateTime momento(QDate(anio, mes, dia), QTime(0, 0).addSecs(int(segundos % 86400)));
    // A run of "m" after an "h" or before an "s" is minutes; elsewhere the month.
    f = f.toLower();
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != u'm')
            continue;
        qsizetype fin = i;
        while (fin < f.size() && f[fin] == u'm')
            ++fin;
        const QString antes = f.left(i).remove(QRegularExpression(QStringLiteral("[^a-z]")));
        const QString despues = f.mid(fin).remove(QRegularExpression(QStringLiteral("[^a-z]")));
        // In "h:mm" the letters before the run are "h", so mm becomes minutes. In "dd/mm/yyyy"
        // neither test holds and it stays the month.
        if (antes.endsWith(u'h') || despues.startsWith(u's'))
            f.replace(i, fin - i, QString(fin - i, u'n'));
        i = fin;
    }
    QString qt;
    for (QChar c : f) {
        // Qt patterns use M for months and m for minutes, the reverse of the sheet letters.
        qt += c == u'm' ? u'M' : c == u'n' ? u'm' : c;
    }
    // The C locale keeps month names and digits independent of the system locale.
    return QLocale::c().toString(momento, qt);
}

QString Numero(double n, const QString &f)
{
    // Any % in the span scales the value by 100, and only once.
    const bool porcentaje = f.contains(u'%');
    if (porcentaje)
        n *= 100;
    const qsizetype punto = f.indexOf(u'.');
    int decimales = 0;
    // Decimals are the 0 or # placeholders straight after the first point. "0.0#" gives 2, and a
    // span without a point gives 0.
    for (qsizetype i = punto + 1; punto >= 0 && i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i)
        ++decimales;
    QString texto;
    if (f.contains(u'E', Qt::CaseInsensitive)) {
        texto = QString::number(n, 'E', decimales);
        // Drops surplus leading zeros from the exponent while keeping at least two digits.
        texto.replace(QRegularExpression(QStringLiteral("E([+-])0*(\\d\\d)")), QStringLiteral("E\\1\\2"));
    } else if (f.contains(u',')) {
        QLocale ingles = QLocale::c();
        // Clearing the number options turns on group separators in the C locale, so 1234.5 under
        // "#,##0.00" gives 1,234.50.
        ingles.setNumberOptions({});
        texto = ingles.toString(n, 'f', decimales);
    } else {
        texto = QString::number(n, 'f', decimales);
    }
    // A negative value that rounds to all zeros, such as -0.004 under "0.00", loses its sign
    // instead of showing -0.00.
    if (texto.startsWith(u'-') && texto.count(QRegularExpression(QStringLiteral("[1-9]"))) == 0)
        texto.remove(0, 1);
    return porcentaje ? texto + u'%' : texto;
}

} // namespace

QString Mostrar_Con_Formato(const TValorCelda &valor, const QString &formato)
{
    // Texts, Booleans, errors and empty values ignore the format.
    if (valor.tipo != TValorCelda::Tipo::Numero || formato.isEmpty()
        || formato.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return valor.Mostrar();
    QString prefijo, sufijo;
    const QString f = Seccion(formato, prefijo, sufijo);
    QString cuerpo;
    // Any of these letters, in either case, anywhere in the cleaned section selects the date and
    // time path.
    if (f.contains(QRegularExpression(QStringLiteral("[dmyhs]"), QRegularExpression::CaseInsensitiveOption)))
        cuerpo = Fecha_Hora(valor.numero, f);
    else if (const qsizetype primero = f.indexOf(QRegularExpression(QStringLiteral("[0#?]"))); primero >= 0) {
        // Plain characters around the digits ("0.00 €") stay where they are.
        const qsizetype ultimo = f.lastIndexOf(QRegularExpression(QStringLiteral("[0#?%]")));
        // Text before the first placeholder joins the prefix, and text after the last joins the
        // front of the suffix. "0.00 €" gives the body "0.00" and the suffix " €".
        prefijo += f.left(primero);
        sufijo.prepend(f.mid(ultimo + 1));
        cuerpo = Numero(valor.numero, f.mid(primero, ultimo - primero + 1));
    }
    else if (f.trimmed().isEmpty())
        cuerpo = QString();
    else
        return valor.Mostrar();
    // A minus sign moves ahead of the prefix, so -5 under "$0" shows -$5.
    if (cuerpo.startsWith(u'-') && !prefijo.isEmpty())
        return u'-' + prefijo + cuerpo.mid(1) + sufijo;
    return prefijo + cuerpo + sufijo;
}
