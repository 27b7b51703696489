/*
 * Holds the diary entry editor's static checks, which the dialog calls before saving, plus reading
 * a typed time and joining it to the date; the constructor ties the shared record rules to the
 * diary function.
 */
#include "data/ReglasEditarBdPpal.h"

#include <QRegularExpression>

QString TReglasEditarBdPpal::Titulo(int modo, bool copia)
{
    return TReglasEditarRegistro::Titulo(TFuncion::Diario, modo, copia);
}

bool TReglasEditarBdPpal::Puede_Aceptar(int modo, bool hayMiembro, const QString &descripcion)
{
    // View mode never accepts, and a member and a non-empty description are both needed.
    return modo != mVer && hayMiembro && !descripcion.isEmpty();
}

TReglasEditarBdPpal::TFallo TReglasEditarBdPpal::Validar(const QString &descripcion, bool hayFecha,
                                                          const QString &hora)
{
    // The checks run in a fixed order, so only the first field that fails is reported.
    if (descripcion.isEmpty())
        return TFallo::Descripcion;
    if (!hayFecha)
        return TFallo::Fecha;
    if (!Leer_Hora(hora))
        return TFallo::Hora;
    return TFallo::Ninguno;
}

std::optional<QTime> TReglasEditarBdPpal::Leer_Hora(const QString &texto)
{
    // One or two hour digits, two minute digits, optional two-digit seconds and spaces around
    // them; missing seconds capture empty, which toInt reads as 0. "25:00" matches, but QTime
    // rejects it below.
    static const QRegularExpression patron(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = patron.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime hora(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!hora.isValid())
        return std::nullopt;
    return hora;
}

QString TReglasEditarBdPpal::Texto_Hora(const QTime &hora)
{
    return hora.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime TReglasEditarBdPpal::Unir_Fecha_Hora(const QDate &fecha, const QTime &hora)
{
    // The time is rebuilt from hour, minute and second, so any milliseconds are dropped.
    return QDateTime(fecha, QTime(hora.hour(), hora.minute(), hora.second()));
}

TReglasEditarBdPpal::TReglasEditarBdPpal(TFormModuloDatos &datos) : TReglasEditarRegistro(datos, TFuncion::Diario) {}
