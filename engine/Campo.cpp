#include "engine/Campo.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"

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
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}
QDate Campo::Fecha() const { return Valor().toDate(); }
QByteArray Campo::Bytes() const { return Valor().toByteArray(); }

void Campo::Poner(const QVariant &valor)
{
    const QVariant v = Normalizar(valor);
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
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (tipo_) {
    case TipoCampo::AutoIncremento:
    case TipoCampo::Entero: return QVariant(valor.toLongLong());
    case TipoCampo::Real:
    case TipoCampo::Moneda: return QVariant(valor.toDouble());
    case TipoCampo::Booleano:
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
    return valor;
}
