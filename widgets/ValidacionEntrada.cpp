/*
 * Holds the decisions behind the numeric, time and date edits: each takes the edit's text and
 * caret and returns what to insert or the new text, leaving it to the caller to apply. Time texts
 * hold the hour at 0–1, the colon at 2, the minutes at 3–4 and, on a 12-hour clock, a blank at 5
 * and the AM/PM text from 6.
 */
#include "widgets/ValidacionEntrada.h"

#include "core/Fechas.h"

#include <algorithm>

namespace {

bool Es_Signo(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool Misma_Letra(QChar a, const QString &texto)
{
    // First letters compared without case; an empty text never matches.
    return !texto.isEmpty() && a.toUpper() == texto.at(0).toUpper();
}

// AM unless the AM/PM position already starts like the AM text.
QString Alternar_AmPm(const QString &texto, const QString &am, const QString &pm)
{
    // "10:30 AM" becomes "10:30 PM"; a text with no AM/PM part gets the AM text.
    const bool esAm = texto.size() > 6 && Misma_Letra(texto.at(6), am);
    return texto.left(6) + (esAm ? pm : am);
}

// Two-digit number at posicion, stepped by one within 0..maximo.
QString Paso_Numero(const QString &texto, int posicion, bool arriba, int maximo)
{
    QString digitos = texto.mid(posicion, 2);
    // Blanks become spaces so a half-typed "_9" reads as 9; unreadable digits count as 0. The
    // value is clamped, not wrapped: hour 23 stays 23 going up.
    digitos.replace(QLatin1Char('_'), QLatin1Char(' '));
    bool ok = false;
    int valor = digitos.trimmed().toInt(&ok);
    if (!ok)
        valor = 0;
    valor = arriba ? std::min(valor + 1, maximo) : std::max(valor - 1, 0);
    return texto.left(posicion) + QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0'))
        + texto.mid(posicion + 2);
}

} // namespace

QString Mascara_Hora12(int letras)
{
    return QStringLiteral("99:99 %1;_").arg(QString(letras, QLatin1Char('x')));
}

std::optional<QChar> Filtrar_Tecla_Numerica(const QString &texto, int cursor, QChar tecla,
                                            int tag, QChar separador)
{
    // Control characters such as backspace always pass.
    if (tecla.category() == QChar::Other_Control)
        return tecla;
    const bool tieneSigno = !texto.isEmpty() && Es_Signo(texto.at(0));
    // A sign at or after the cursor means the caret sits before it, where nothing may be typed:
    // text "-5" with the cursor at 0 refuses digits, separators and signs.
    const bool delanteDeSigno = std::any_of(texto.begin() + std::min<qsizetype>(cursor, texto.size()),
                                            texto.end(), Es_Signo);
    if (tecla == separador || tecla == QLatin1Char('.')) {
        if (tag % 10 != 0 && !texto.contains(separador) && !delanteDeSigno)
            return separador;
        return std::nullopt;
    }
    if (Es_Signo(tecla)) {
        // A sign goes only into a signed edit, only at the start and only once.
        if (tag >= 10 && cursor == 0 && !tieneSigno)
            return tecla;
        return std::nullopt;
    }
    if (tecla.isDigit() && !delanteDeSigno)
        return tecla;
    return std::nullopt;
}

TTeclaHora Tecla_Hora12(const QString &texto, int cursor, QChar tecla, const QString &am,
                        const QString &pm)
{
    const bool blanco = tecla == QLatin1Char(' ');
    // Before the AM/PM part only a blank is swallowed; other keys are left to the mask.
    if (cursor < 6)
        return {blanco, std::nullopt};
    // AM is tried first, so when both texts share a first letter that key always gives AM.
    if (Misma_Letra(tecla, am))
        return {true, texto.left(6) + am};
    if (Misma_Letra(tecla, pm))
        return {true, texto.left(6) + pm};
    if (blanco)
        return {true, Alternar_AmPm(texto, am, pm)};
    return {true, std::nullopt};
}

std::optional<QString> Flecha_Hora(const QString &texto, int cursor, bool arriba, bool hora12,
                                   const QString &am, const QString &pm)
{
    // With the caret on the colon, or on the blank at 5, nothing changes.
    if (hora12 && cursor > 5)
        return Alternar_AmPm(texto, am, pm);
    if (cursor == 0 || cursor == 1)
        return Paso_Numero(texto, 0, arriba, hora12 ? 12 : 23);
    if (cursor == 3 || cursor == 4)
        return Paso_Numero(texto, 3, arriba, 59);
    return std::nullopt;
}

TValidacionHora Validar_Texto_Hora(const QString &crudo, bool hora12, const QString &am,
                                   const QString &pm)
{
    const QString limpio = QString(crudo).remove(QLatin1Char('_')).trimmed();
    // An all-blank field, which leaves only the colon, counts as valid and unchanged.
    if (limpio.isEmpty() || limpio == QLatin1String(":"))
        return {};
    if (!Hora_Valida(limpio))
        return {false, std::nullopt};
    // A blank in the hour or minutes is allowed only as the first digit of a one-digit hour.
    const QString inicio = crudo.left(5);
    const int blancos = inicio.count(QLatin1Char('_'));
    // "_9:30" passes; "1_:30" or two blanks fail.
    if (blancos > 1 || (blancos == 1 && !inicio.startsWith(QLatin1Char('_'))))
        return {false, std::nullopt};
    // A 12-hour text with a blank AM/PM part is completed with the AM text.
    if (hora12 && QString(crudo.mid(6)).remove(QLatin1Char('_')).trimmed().isEmpty())
        return {true, crudo.left(6) + am};
    return {};
}

std::optional<QDate> Texto_A_Fecha(const QString &texto, const QString &formato)
{
    const QString limpio = QString(texto).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    QDate fecha = QDate::fromString(limpio, formato);
    if (!fecha.isValid()) {
        QString flexible = formato;
        flexible.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
        fecha = QDate::fromString(limpio, flexible);
    }
    return fecha.isValid() ? std::optional<QDate>(fecha) : std::nullopt;
}

TValidacionFecha Validar_Texto_Fecha(const QString &texto, bool requerido, const QString &formato)
{
    if (Fecha_Vacia(texto)) {
        if (requerido)
            return {TValidacionFecha::Error, {}, QStringLiteral("The date field cannot be empty")};
        return {TValidacionFecha::Vaciar, {}, {}};
    }
    if (const auto fecha = Texto_A_Fecha(texto, formato))
        return {TValidacionFecha::Fecha, *fecha, {}};
    return {TValidacionFecha::Error, {}, QStringLiteral("\"%1\" is not a valid date").arg(texto)};
}
