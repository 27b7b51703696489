/*
 * Campo keeps a field's description and sends every read and write through its dataset's current
 * record. Valor asks the dataset for the value, and Poner normalizes the value, checks string
 * length, then hands it back to the dataset. Normalizar turns raw back-end values into the field's
 * type, trying a fast reader for stored date-time text before Qt's format parsing. Poner_Calculado
 * and Poner_Lookup only set the field's class and lookup names. Texto writes date-times in the
 * same layout the fast reader accepts.
 */
#include "engine/Campo.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"

#include <optional>

namespace {

// The stored form "yyyy-MM-dd HH:mm:ss" with an optional ".zzz", read without
// the general format parser (grids read many rows at once). Anything else,
// and a local time the clock skips, is left to the general parser.
std::optional<QDateTime> Fecha_Hora_Almacenada(const QString &s)
{
    // Only the 19-character form without milliseconds and the 23-character form with ".zzz" pass.
    // This length check also keeps every index read below in range.
    if (s.size() != 19 && s.size() != 23)
        return std::nullopt;
    // Reads `cifras` decimal digits starting at `desde` into `valor` and fails on the first
    // non-digit, so signs and spaces are rejected.
    const auto numero = [&s](int desde, int cifras, int &valor) {
        valor = 0;
        for (int i = desde; i < desde + cifras; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            valor = valor * 10 + (c - u'0');
        }
        return true;
    };
    // Separators are checked before any digit, so other layouts, such as ISO text with 'T' at
    // position 10, drop out early.
    static constexpr std::pair<int, char16_t> separadores[] = {{4, u'-'}, {7, u'-'}, {10, u' '}, {13, u':'}, {16, u':'}};
    for (const auto &[posicion, separador] : separadores)
        if (s[posicion] != separador)
            return std::nullopt;
    int anio, mes, dia, hora, minuto, segundo, ms = 0;
    if (!numero(0, 4, anio) || !numero(5, 2, mes) || !numero(8, 2, dia) || !numero(11, 2, hora)
        || !numero(14, 2, minuto) || !numero(17, 2, segundo))
        return std::nullopt;
    // Milliseconds are read only in the 23-character form and only after a '.'. Otherwise `ms`
    // stays 0.
    if (s.size() == 23 && (s[19] != u'.' || !numero(20, 3, ms)))
        return std::nullopt;
    const QDate fecha(anio, mes, dia);
    const QTime tiempo(hora, minuto, segundo, ms);
    if (!fecha.isValid() || !tiempo.isValid())
        return std::nullopt;
    const QDateTime t(fecha, tiempo);
    // A local time skipped by a clock change comes back invalid or shifted, so its time() differs
    // from the parsed one. Such strings go to the general parser instead.
    if (!t.isValid() || t.time() != tiempo)
        return std::nullopt;
    return t;
}

} // namespace

Campo::Campo(Dataset *dataset, const QString &nombre, TipoCampo tipo, int tamano)
    : dataset_(dataset), nombre_(nombre), tipo_(tipo), tamano_(tamano)
{
}

void Campo::Poner_Calculado()
{
    clase_ = Clase::Calculado;
}

void Campo::Poner_Lookup(const QString &campoClave, const QString &tablaLookup, const QString &campoClaveLookup,
                         const QString &campoResultado)
{
    clase_ = Clase::Lookup;
    campoClave_ = campoClave;
    tablaLookup_ = tablaLookup;
    campoClaveLookup_ = campoClaveLookup;
    campoResultado_ = campoResultado;
}

QVariant Campo::Valor() const
{
    return dataset_->Valor_Actual(this);
}

bool Campo::Es_Nulo() const
{
    return Valor().isNull();
}

QString Campo::Texto() const
{
    const QVariant v = Valor();
    switch (tipo_) {
    // This uses the stored layout without milliseconds, so sub-second parts are not shown.
    case TipoCampo::FechaHora: return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case TipoCampo::Fecha: return v.isNull() ? QString() : v.toDate().toString(Qt::ISODate);
    case TipoCampo::Booleano: return v.isNull() ? QString() : (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    default: return v.toString();
    }
}

qint64 Campo::Entero() const { return Valor().toLongLong(); }
double Campo::Real() const { return Valor().toDouble(); }
bool Campo::Booleano() const { return Valor().toBool(); }
QDateTime Campo::FechaHora() const
{
    const QVariant v = Valor();
    // A plain date in the value becomes local midnight, as Normalizar does for FechaHora.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}
QDate Campo::Fecha() const { return Valor().toDate(); }
QByteArray Campo::Bytes() const { return Valor().toByteArray(); }

void Campo::Poner(const QVariant &valor)
{
    const QVariant v = Normalizar(valor);
    // Only stored Cadena fields with a positive size are limited. Calculated, lookup and Memo
    // fields are not. The length counts QString UTF-16 units.
    if (clase_ == Clase::Datos && tipo_ == TipoCampo::Cadena && tamano_ > 0 && !v.isNull()
        && v.toString().size() > tamano_)
        throw EMotorBd(CodigosError::ErrorEscritura,
                       QStringLiteral("The value of field %1.%2 has %3 characters; at most %4 are allowed.")
                           .arg(dataset_->Tabla(), nombre_)
                           .arg(v.toString().size())
                           .arg(tamano_));
    dataset_->Poner_Valor_Actual(this, v);
}

QVariant Campo::Normalizar(const QVariant &valor) const
{
    // Null and invalid inputs both become an invalid QVariant, so a null stays null for every
    // type.
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (tipo_) {
    case TipoCampo::AutoIncremento:
    case TipoCampo::Entero: return QVariant(valor.toLongLong());
    case TipoCampo::Real:
    case TipoCampo::Moneda: return QVariant(valor.toDouble());
    case TipoCampo::Booleano:
        // Only "t", "1" and "true" in any case count as true. Every other string, including "f",
        // "0" and "", is false.
        if (valor.typeId() == QMetaType::QString)
            return QVariant(valor.toString() == QLatin1String("t") || valor.toString() == QLatin1String("1")
                            || valor.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        return QVariant(valor.toBool());
    case TipoCampo::Fecha:
        if (valor.typeId() == QMetaType::QDateTime)
            return QVariant(valor.toDateTime().date());
        if (valor.typeId() == QMetaType::QString)
            return QVariant(QDate::fromString(valor.toString().left(10), Qt::ISODate));
        return QVariant(valor.toDate());
    case TipoCampo::FechaHora:
        if (valor.typeId() == QMetaType::QDate)
            return QVariant(valor.toDate().startOfDay());
        if (valor.typeId() == QMetaType::QString) {
            const QString s = valor.toString();
            if (const auto almacenada = Fecha_Hora_Almacenada(s))
                return QVariant(*almacenada);
            // The fallbacks run in order: with milliseconds, then without, then the date alone at
            // midnight. If all of them fail, the result is an invalid QDateTime.
            QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            if (!t.isValid())
                t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!t.isValid())
                t = QDate::fromString(s.left(10), Qt::ISODate).startOfDay();
            return QVariant(t);
        }
        return QVariant(valor.toDateTime());
    case TipoCampo::Blob: return QVariant(valor.toByteArray());
    case TipoCampo::Cadena:
    case TipoCampo::Memo: return QVariant(valor.toString());
    }
    // Only a type not handled by the switch gets here, and its value passes through unchanged.
    return valor;
}
