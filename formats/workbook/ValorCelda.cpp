/*
 * Builds cell values of each kind, renders them as a cell would show them, and compares them.
 * Error codes are mapped to and from their "#…" names through one table. Numbers are rendered by
 * Numero_General, which Mostrar also uses.
 */
#include "formats/workbook/ValorCelda.h"

#include <cmath>

TValorCelda TValorCelda::Numero(double n)
{
    TValorCelda v;
    v.tipo = Tipo::Numero;
    v.numero = n;
    return v;
}

TValorCelda TValorCelda::Texto(const QString &t)
{
    TValorCelda v;
    v.tipo = Tipo::Texto;
    v.texto = t;
    return v;
}

TValorCelda TValorCelda::Logico(bool b)
{
    TValorCelda v;
    v.tipo = Tipo::Logico;
    // A Boolean keeps its truth in numero as 0 or 1, which Mostrar and operator== read back.
    v.numero = b ? 1 : 0;
    return v;
}

TValorCelda TValorCelda::Error(TErrorCelda e)
{
    TValorCelda v;
    v.tipo = Tipo::Error;
    v.error = e;
    return v;
}

QString TValorCelda::Mostrar() const
{
    switch (tipo) {
    case Tipo::Vacio:
        return {};
    case Tipo::Numero:
        return Numero_General(numero);
    case Tipo::Texto:
        return texto;
    case Tipo::Logico:
        return numero != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Tipo::Error:
        return Texto_Error(error);
    }
    return {};
}

bool TValorCelda::operator==(const TValorCelda &o) const
{
    // The kinds are compared first, so a Logico TRUE never equals a Numero 1 even though both
    // store 1.
    if (tipo != o.tipo)
        return false;
    switch (tipo) {
    case Tipo::Vacio:
        return true;
    case Tipo::Numero:
    case Tipo::Logico:
        return numero == o.numero;
    case Tipo::Texto:
        return texto == o.texto;
    case Tipo::Error:
        return error == o.error;
    }
    return false;
}

namespace {
struct TNombreError {
    TErrorCelda error;
    const char *texto;
};
constexpr TNombreError kErrores[] = {
    {TErrorCelda::Nulo, "#NULL!"}, {TErrorCelda::Div0, "#DIV/0!"}, {TErrorCelda::Valor, "#VALUE!"},
    {TErrorCelda::Ref, "#REF!"},   {TErrorCelda::Nombre, "#NAME?"}, {TErrorCelda::Num, "#NUM!"},
    {TErrorCelda::NA, "#N/A"},
};
}

QString Texto_Error(TErrorCelda e)
{
    for (const auto &n : kErrores)
        if (n.error == e)
            return QString::fromLatin1(n.texto);
    // Any code missing from kErrores is shown as "#VALUE!".
    return QStringLiteral("#VALUE!");
}

bool Error_De_Texto(const QString &texto, TErrorCelda &error)
{
    for (const auto &n : kErrores)
        if (texto.compare(QLatin1String(n.texto), Qt::CaseInsensitive) == 0) {
            error = n.error;
            return true;
        }
    return false;
}

QString Numero_General(double n)
{
    // NaN and infinities have no general form and show as "#NUM!".
    if (std::isnan(n) || std::isinf(n))
        return QStringLiteral("#NUM!");
    if (n == 0)
        return QStringLiteral("0");
    const double a = std::fabs(n);
    // Magnitudes of 1e15 or more, or below 1e-9, use 'g' with 15 significant digits, which may
    // print an exponent.
    if (a >= 1e15 || a < 1e-9)
        return QString::number(n, 'g', 15);
    // The number of decimals gives about 15 significant digits. For 123.5, floor(log10) is 2, so
    // 12 decimals give "123.500000000000", which is then trimmed to "123.5".
    QString s = QString::number(n, 'f', std::max(0, 14 - int(std::floor(std::log10(a)))));
    // Zeros are trimmed only after a decimal point, so "1200" keeps its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}
