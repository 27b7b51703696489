/*
 * Implements the worksheet functions listed in kFunciones, a table that maps each function's name
 * and binary-workbook id to its argument limits, encoding flags and implementation. Each
 * implementation reads operands through TArgumentos, converts them with A_Numero, A_Texto or
 * Valor_Escalar, and returns a TValorCelda. When an argument fails to convert, its error becomes
 * the result. Buscar_Funcion and Buscar_Funcion_Biff search the same table by name and by id, so
 * one entry serves both lookups. Dates are serial day numbers, counted as QDate Julian days minus
 * kDiaBase, with the time of day held as the fraction.
 */
#include "formats/workbook/Funciones.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
using V = TValorCelda;
constexpr double kDiaBase = 2415019;  // Julian day of 1899-12-30, serial 0

V Err(TErrorCelda e) { return V::Error(e); }

// Walks every number of the arguments: cells of references give their
// numbers (text, Booleans and blanks are skipped); plain arguments are
// converted. Gives the first error met, or Vacio.
template <typename F> V Numeros(TArgumentos &a, F &&f)
{
    // Omitted arguments are skipped. For plain arguments, text that parses, Booleans and empty
    // values all count as numbers.
    const auto &ctx = a.Contexto();
    for (int i = 0; i < a.Cuantos(); ++i) {
        if (a.Omitido(i))
            continue;
        const TOperando o = a.Operando(i);
        if (o.esReferencia) {
            // The walk does not stop at an error: later numeric cells still reach f, but the first
            // error found is what gets returned.
            V error;
            ctx.Recorrer(o.hoja, o.rango, [&](const V &v) {
                if (v.tipo == V::Tipo::Numero)
                    f(v.numero);
                else if (v.Es_Error() && error.Es_Vacio())
                    error = v;
            });
            if (!error.Es_Vacio())
                return error;
            continue;
        }
        double n;
        TErrorCelda e;
        if (!A_Numero(o.valor, n, e))
            return Err(e);
        f(n);
    }
    return {};
}

V Suma(TArgumentos &a)
{
    double s = 0;
    const V e = Numeros(a, [&](double n) { s += n; });
    return e.Es_Error() ? e : V::Numero(s);
}

V Producto(TArgumentos &a)
{
    double s = 1;
    const V e = Numeros(a, [&](double n) { s *= n; });
    return e.Es_Error() ? e : V::Numero(s);
}

V Promedio(TArgumentos &a)
{
    double s = 0;
    int c = 0;
    const V e = Numeros(a, [&](double n) { s += n, ++c; });
    if (e.Es_Error())
        return e;
    // With no numbers at all, the average is #DIV/0! rather than 0.
    return c ? V::Numero(s / c) : Err(TErrorCelda::Div0);
}

V Extremo(TArgumentos &a, bool maximo)
{
    // When no number is seen, m stays 0, so MAX of empty cells gives 0.
    double m = 0;
    bool hay = false;
    const V e = Numeros(a, [&](double n) {
        if (!hay || (maximo ? n > m : n < m))
            m = n;
        hay = true;
    });
    return e.Es_Error() ? e : V::Numero(m);
}
V Max(TArgumentos &a) { return Extremo(a, true); }
V Min(TArgumentos &a) { return Extremo(a, false); }

V Mediana(TArgumentos &a)
{
    QList<double> v;
    const V e = Numeros(a, [&](double n) { v.append(n); });
    if (e.Es_Error())
        return e;
    // Example: 1, 3, 2, 4 sort to 1, 2, 3, 4; m is 2, and the result is (2 + 3) / 2 = 2.5. With no
    // numbers at all, the result is #NUM!.
    if (v.isEmpty())
        return Err(TErrorCelda::Num);
    std::sort(v.begin(), v.end());
    const qsizetype m = v.size() / 2;
    return V::Numero(v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2);
}

// pred gives a bool, added as 0 or 1. Its second argument tells whether the value came from a
// cell, so callers can judge cells and plain arguments differently.
template <typename Pred> V Contar_Si(TArgumentos &a, Pred &&pred)
{
    double c = 0;
    for (int i = 0; i < a.Cuantos(); ++i) {
        if (a.Omitido(i))
            continue;
        const TOperando o = a.Operando(i);
        if (o.esReferencia)
            a.Contexto().Recorrer(o.hoja, o.rango, [&](const V &v) { c += pred(v, true); });
        else
            c += pred(o.valor, false);
    }
    return V::Numero(c);
}
V Contar(TArgumentos &a)
{
    return Contar_Si(a, [](const V &v, bool celda) {
        double n;
        TErrorCelda e;
        // A cell counts only when it holds a number, while a plain argument counts whenever it
        // converts, so COUNT("5") is 1 but a cell holding the text "5" is not counted.
        return celda ? v.tipo == V::Tipo::Numero : !v.Es_Error() && A_Numero(v, n, e);
    });
}
V Contar_A(TArgumentos &a)
{
    // Any value that is not empty counts, errors included.
    return Contar_Si(a, [](const V &v, bool) { return !v.Es_Vacio(); });
}

// Criteria of COUNTIF and SUMIF: "=x", ">5", "<>a" or a plain value.
bool Cumple(const V &v, const V &criterio)
{
    QString c = criterio.tipo == V::Tipo::Texto ? criterio.texto : criterio.Mostrar();
    QString op = QStringLiteral("=");
    // Two-character operators are tried first so that "<=" is not taken as "<" followed by "=".
    // Example: ">5" leaves op ">" and c "5".
    for (const char *o : {"<=", ">=", "<>", "<", ">", "="})
        if (c.startsWith(QLatin1String(o))) {
            op = QLatin1String(o);
            c = c.mid(op.size());
            break;
        }
    bool esNum = false;
    const double n = c.toDouble(&esNum);
    int cmp;
    if (esNum) {
        // A numeric criterion matches a cell that is not a number only under "<>". Example: ">5"
        // against 7 gives cmp 1, which is true.
        if (v.tipo != V::Tipo::Numero)
            return op == QLatin1String("<>");
        cmp = v.numero < n ? -1 : v.numero > n;
    } else {
        if (v.tipo != V::Tipo::Texto && !(v.Es_Vacio() && c.isEmpty()))
            return op == QLatin1String("<>");
        // Text comparison ignores case and is reduced to -1, 0 or 1 like the numeric case.
        cmp = v.texto.compare(c, Qt::CaseInsensitive);
        cmp = cmp < 0 ? -1 : cmp > 0;
    }
    if (op == QLatin1String("="))
        return cmp == 0;
    if (op == QLatin1String("<>"))
        return cmp != 0;
    if (op == QLatin1String("<"))
        return cmp < 0;
    if (op == QLatin1String(">"))
        return cmp > 0;
    if (op == QLatin1String("<="))
        return cmp <= 0;
    return cmp >= 0;
}

V Sumar_Contar_Si(TArgumentos &a, bool sumar)
{
    const TOperando rango = a.Operando(0);
    const V criterio = Valor_Escalar(a.Operando(1), a.Contexto());
    if (!rango.esReferencia)
        return Err(TErrorCelda::Valor);
    // Without a third argument, the criteria range itself is summed.
    TOperando suma = rango;
    if (sumar && a.Cuantos() > 2 && !a.Omitido(2))
        suma = a.Operando(2);
    if (!suma.esReferencia)
        return Err(TErrorCelda::Valor);
    double total = 0;
    const auto &ctx = a.Contexto();
    for (int f = rango.rango.fila1; f <= rango.rango.fila2; ++f)
        for (int c = rango.rango.col1; c <= rango.rango.col2; ++c) {
            if (!Cumple(ctx.Valor(rango.hoja, f, c), criterio))
                continue;
            if (!sumar) {
                total += 1;
                continue;
            }
            // The summed cell sits at the same offset from the sum range's top-left corner as the
            // tested cell does from the criteria range's. With criteria B1:B3 and sum range D5,
            // cell B2 adds D6. Only numeric cells add.
            const V s = ctx.Valor(suma.hoja, suma.rango.fila1 + f - rango.rango.fila1,
                                  suma.rango.col1 + c - rango.rango.col1);
            if (s.tipo == V::Tipo::Numero)
                total += s.numero;
        }
    return V::Numero(total);
}
V Sumar_Si(TArgumentos &a) { return Sumar_Contar_Si(a, true); }
V Contar_Si_Criterio(TArgumentos &a) { return Sumar_Contar_Si(a, false); }

V Escalar(TArgumentos &a, int i) { return Valor_Escalar(a.Operando(i), a.Contexto()); }

// Helpers reading argument i as a number or a text; they give false and
// set `r` to the error when the argument does not convert.
bool Num(TArgumentos &a, int i, double &n, V &r, double omision = 0)
{
    // A missing or omitted argument takes the default omision instead of failing.
    if (i >= a.Cuantos() || a.Omitido(i)) {
        n = omision;
        return true;
    }
    TErrorCelda e;
    if (A_Numero(Escalar(a, i), n, e))
        return true;
    r = Err(e);
    return false;
}
bool Txt(TArgumentos &a, int i, QString &t, V &r)
{
    TErrorCelda e;
    if (A_Texto(Escalar(a, i), t, e))
        return true;
    r = Err(e);
    return false;
}

template <typename F> V Num1(TArgumentos &a, F &&f)
{
    double x;
    V r;
    if (!Num(a, 0, x, r))
        return r;
    const double y = f(x);
    return std::isfinite(y) ? V::Numero(y) : Err(TErrorCelda::Num);
}

double Redondear(double x, int digitos, int modo)
{
    // The scaled value is cut to 15 significant digits before rounding. For 2.675 with 2 digits,
    // x*p is just under 267.5; the text pass yields 267.5, which rounds to 268, giving 2.68.
    const double p = std::pow(10.0, digitos);
    // 15 significant digits first, so that 2.675 rounds as written.
    const double y = QString::number(x * p, 'g', 15).toDouble();
    // modo 0 rounds half away from zero, a positive modo rounds away from zero, and a negative
    // modo truncates toward zero.
    const double r = modo == 0 ? std::round(y) : modo > 0 ? (y < 0 ? -std::ceil(-y) : std::ceil(y)) : std::trunc(y);
    return r / p;
}
V Redondeo(TArgumentos &a, int modo)
{
    double x, d;
    V r;
    if (!Num(a, 0, x, r) || !Num(a, 1, d, r))
        return r;
    // The digit count is truncated and clamped to ±308 so that pow stays finite. A missing second
    // argument means 0 digits, which is what TRUNC with one argument relies on.
    return V::Numero(Redondear(x, int(std::clamp(std::trunc(d), -308.0, 308.0)), modo));
}
V Round(TArgumentos &a) { return Redondeo(a, 0); }
V RoundUp(TArgumentos &a) { return Redondeo(a, 1); }
V RoundDown(TArgumentos &a) { return Redondeo(a, -1); }
V Trunc(TArgumentos &a) { return Redondeo(a, -1); }

V Mod(TArgumentos &a)
{
    double x, y;
    V r;
    if (!Num(a, 0, x, r) || !Num(a, 1, y, r))
        return r;
    if (y == 0)
        return Err(TErrorCelda::Div0);
    // The result takes the sign of the divisor: MOD(-7, 3) = -7 - 3 * floor(-2.33) = -7 + 9 = 2.
    return V::Numero(x - y * std::floor(x / y));
}

V Potencia(TArgumentos &a)
{
    double x, y;
    V r;
    if (!Num(a, 0, x, r) || !Num(a, 1, y, r))
        return r;
    const double p = std::pow(x, y);
    return std::isfinite(p) ? V::Numero(p) : Err(TErrorCelda::Num);
}

V Raiz(TArgumentos &a)
{
    double x;
    V r;
    if (!Num(a, 0, x, r))
        return r;
    return x < 0 ? Err(TErrorCelda::Num) : V::Numero(std::sqrt(x));
}

V Si(TArgumentos &a)
{
    const V c = Escalar(a, 0);
    if (c.Es_Error())
        return c;
    double n;
    TErrorCelda e;
    if (!A_Numero(c, n, e))
        return Err(e);
    // A nonzero condition selects argument 1, and zero selects argument 2. If that branch is
    // absent, the condition's truth is returned, so IF(0, 1) gives FALSE. An omitted branch gives
    // 0.
    const int rama = n != 0 ? 1 : 2;
    if (rama >= a.Cuantos())
        return V::Logico(rama == 1);
    if (a.Omitido(rama))
        return V::Numero(0);
    return Escalar(a, rama);
}

V Logica(TArgumentos &a, bool y)
{
    bool r = y;
    bool hay = false;
    for (int i = 0; i < a.Cuantos(); ++i) {
        const TOperando o = a.Operando(i);
        // Text and empty values are ignored in cells but give #VALUE! as plain arguments. Numbers
        // and Booleans are both judged by v.numero.
        auto tomar = [&](const V &v, bool celda) -> V {
            if (v.Es_Error())
                return v;
            if (v.tipo == V::Tipo::Texto || v.Es_Vacio()) {
                if (!celda)
                    return Err(TErrorCelda::Valor);
                return {};
            }
            hay = true;
            r = y ? r && v.numero != 0 : r || v.numero != 0;
            return {};
        };
        V error;
        if (o.esReferencia)
            a.Contexto().Recorrer(o.hoja, o.rango, [&](const V &v) {
                // Once a cell yields an error, later cells of the reference are no longer
                // examined.
                if (error.Es_Vacio())
                    error = tomar(v, true);
            });
        else
            error = tomar(o.valor, false);
        if (error.Es_Error())
            return error;
    }
    // When no number or Boolean was seen, the result is #VALUE!.
    return hay ? V::Logico(r) : Err(TErrorCelda::Valor);
}
V Y(TArgumentos &a) { return Logica(a, true); }
V O(TArgumentos &a) { return Logica(a, false); }

V No(TArgumentos &a)
{
    double x;
    V r;
    return Num(a, 0, x, r) ? V::Logico(x == 0) : r;
}

V Concatenar(TArgumentos &a)
{
    QString s;
    for (int i = 0; i < a.Cuantos(); ++i) {
        QString t;
        V r;
        if (!Txt(a, i, t, r))
            return r;
        s += t;
    }
    return V::Texto(s);
}

V Lados(TArgumentos &a, bool izquierda)
{
    QString t;
    double n;
    V r;
    // The count defaults to 1 and is clamped to the text length, so LEFT("abc", 10) gives "abc".
    if (!Txt(a, 0, t, r) || !Num(a, 1, n, r, 1))
        return r;
    if (n < 0)
        return Err(TErrorCelda::Valor);
    const int k = int(std::min<double>(n, t.size()));
    return V::Texto(izquierda ? t.left(k) : t.right(k));
}
V Izquierda(TArgumentos &a) { return Lados(a, true); }
V Derecha(TArgumentos &a) { return Lados(a, false); }

V Medio(TArgumentos &a)
{
    QString t;
    double desde, n;
    V r;
    if (!Txt(a, 0, t, r) || !Num(a, 1, desde, r) || !Num(a, 2, n, r))
        return r;
    // desde is 1-based; a start past the end gives empty text rather than an error.
    if (desde < 1 || n < 0)
        return Err(TErrorCelda::Valor);
    if (desde > t.size())
        return V::Texto({});
    return V::Texto(t.mid(int(desde) - 1, int(std::min<double>(n, t.size()))));
}

template <typename F> V Txt1(TArgumentos &a, F &&f)
{
    QString t;
    V r;
    return Txt(a, 0, t, r) ? f(t) : r;
}
V Largo(TArgumentos &a) { return Txt1(a, [](const QString &t) { return V::Numero(t.size()); }); }
V Mayusculas(TArgumentos &a) { return Txt1(a, [](const QString &t) { return V::Texto(t.toUpper()); }); }
V Minusculas(TArgumentos &a) { return Txt1(a, [](const QString &t) { return V::Texto(t.toLower()); }); }
V Recortar(TArgumentos &a)
{
    return Txt1(a, [](const QString &t) { return V::Texto(t.simplified()); });
}
V Nombre_Propio(TArgumentos &a)
{
    return Txt1(a, [](const QString &t) {
        QString s = t.toLower();
        bool inicio = true;
        // Letters that follow any non-letter are upper-cased, so "hello-wORLD" becomes
        // "Hello-World".
        for (QChar &c : s) {
            if (inicio && c.isLetter())
                c = c.toUpper();
            inicio = !c.isLetter();
        }
        return V::Texto(s);
    });
}
V Valor(TArgumentos &a)
{
    return Txt1(a, [](const QString &t) {
        bool ok;
        const double n = t.trimmed().toDouble(&ok);
        return ok ? V::Numero(n) : Err(TErrorCelda::Valor);
    });
}
V Repetir(TArgumentos &a)
{
    QString t;
    double n;
    V r;
    if (!Txt(a, 0, t, r) || !Num(a, 1, n, r))
        return r;
    // Negative counts, and results longer than 32767 characters, give #VALUE!.
    if (n < 0 || n > 32767 || t.size() * n > 32767)
        return Err(TErrorCelda::Valor);
    return V::Texto(t.repeated(int(n)));
}
V Igual(TArgumentos &a)
{
    QString x, y;
    V r;
    if (!Txt(a, 0, x, r) || !Txt(a, 1, y, r))
        return r;
    return V::Logico(x == y);
}

V Es(TArgumentos &a, bool (*pred)(const V &))
{
    return V::Logico(pred(Escalar(a, 0)));
}
V EsError(TArgumentos &a) { return Es(a, [](const V &v) { return v.Es_Error(); }); }
V EsNod(TArgumentos &a) { return Es(a, [](const V &v) { return v.Es_Error() && v.error == TErrorCelda::NA; }); }
V EsTexto(TArgumentos &a) { return Es(a, [](const V &v) { return v.tipo == V::Tipo::Texto; }); }
V EsNumero(TArgumentos &a) { return Es(a, [](const V &v) { return v.tipo == V::Tipo::Numero; }); }
V EsBlanco(TArgumentos &a) { return Es(a, [](const V &v) { return v.Es_Vacio(); }); }

V Nod(TArgumentos &) { return Err(TErrorCelda::NA); }
V Pi(TArgumentos &) { return V::Numero(M_PI); }
V Verdadero(TArgumentos &) { return V::Logico(true); }
V Falso(TArgumentos &) { return V::Logico(false); }

V Abs(TArgumentos &a) { return Num1(a, [](double x) { return std::fabs(x); }); }
V Entero(TArgumentos &a) { return Num1(a, [](double x) { return std::floor(x); }); }
V Signo(TArgumentos &a) { return Num1(a, [](double x) { return double((x > 0) - (x < 0)); }); }
V Exp(TArgumentos &a) { return Num1(a, [](double x) { return std::exp(x); }); }
V Ln(TArgumentos &a) { return Num1(a, [](double x) { return x > 0 ? std::log(x) : NAN; }); }
V Log10(TArgumentos &a) { return Num1(a, [](double x) { return x > 0 ? std::log10(x) : NAN; }); }

V Fecha(TArgumentos &a)
{
    double y, m, d;
    V r;
    if (!Num(a, 0, y, r) || !Num(a, 1, m, r) || !Num(a, 2, d, r))
        return r;
    // Years below 1900 are taken as offsets from 1900, so DATE(99, 1, 1) means year 1999.
    if (y < 1900)
        y += 1900;
    if (!(y >= 1900 && y <= 9999 && std::fabs(m) <= 120000 && std::fabs(d) <= 3e6))
        return Err(TErrorCelda::Num);
    // Months count from January of the year through addMonths, so month 13 rolls into the next
    // year. The day is then added to the first of that month, so day 0 gives the previous month's
    // last day.
    const QDate base = QDate(int(y), 1, 1).addMonths(int(m) - 1);
    const double s = Serie_De_Fecha(base.year(), base.month(), 1) + std::trunc(d) - 1;
    return s < 0 ? Err(TErrorCelda::Num) : V::Numero(s);
}

V Hora_Exacta(TArgumentos &a)
{
    double h, m, s;
    V r;
    if (!Num(a, 0, h, r) || !Num(a, 1, m, r) || !Num(a, 2, s, r))
        return r;
    // Only the fraction of a day is kept, so TIME(25, 0, 0) gives 90000 / 86400 - 1 = 0.0417.
    const double t = (std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s)) / 86400.0;
    return t < 0 ? Err(TErrorCelda::Num) : V::Numero(t - std::floor(t));
}

V Parte_Fecha(TArgumentos &a, int parte)
{
    double x;
    V r;
    if (!Num(a, 0, x, r))
        return r;
    int y, m, d;
    if (!Fecha_De_Serie(x, y, m, d))
        return Err(TErrorCelda::Num);
    return V::Numero(parte == 0 ? y : parte == 1 ? m : d);
}
V Anio(TArgumentos &a) { return Parte_Fecha(a, 0); }
V Mes(TArgumentos &a) { return Parte_Fecha(a, 1); }
V Dia(TArgumentos &a) { return Parte_Fecha(a, 2); }

V Parte_Hora(TArgumentos &a, int divisor, int modulo)
{
    double x;
    V r;
    if (!Num(a, 0, x, r))
        return r;
    if (!(x >= 0))
        return Err(TErrorCelda::Num);
    // The day fraction is rounded to whole seconds first, so 0.75 gives 64800 seconds and hour 18.
    const qint64 segundos = qint64(std::round((x - std::floor(x)) * 86400));
    return V::Numero(double((segundos / divisor) % modulo));
}
V Horas(TArgumentos &a) { return Parte_Hora(a, 3600, 24); }
V Minutos(TArgumentos &a) { return Parte_Hora(a, 60, 60); }
V Segundos(TArgumentos &a) { return Parte_Hora(a, 1, 60); }

V Dia_Semana(TArgumentos &a)
{
    double x, tipo;
    V r;
    if (!Num(a, 0, x, r) || !Num(a, 1, tipo, r, 1))
        return r;
    if (!(x >= 0 && x < 2958466))
        return Err(TErrorCelda::Num);
    const int d = int(qint64(std::floor(x) + 6) % 7);  // 0 = Sunday
    if (tipo == 1)
        return V::Numero(d + 1);
    // Type 2 numbers Monday as 1 through Sunday as 7, and type 3 numbers Monday as 0 through
    // Sunday as 6. With d = 0 (Sunday), types 1, 2 and 3 give 1, 7 and 6.
    if (tipo == 2)
        return V::Numero((d + 6) % 7 + 1);
    if (tipo == 3)
        return V::Numero((d + 6) % 7);
    return Err(TErrorCelda::Num);
}

double Serie_Ahora()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDate d = ahora.date();
    // Uses local time; the whole day's serial plus the elapsed fraction of the day.
    return Serie_De_Fecha(d.year(), d.month(), d.day()) + ahora.time().msecsSinceStartOfDay() / 86400000.0;
}
V Hoy(TArgumentos &) { return V::Numero(std::floor(Serie_Ahora())); }
V Ahora(TArgumentos &) { return V::Numero(Serie_Ahora()); }

// With every bit set, each argument of the function is encoded in reference class.
constexpr quint32 kTodos = ~0u;
// Fields in order: name, binary id, minimum and maximum argument counts, whether the arity is
// fixed, the argsRango mask, a flag set only on NOW and TODAY, and the implementation. SUMIF's
// mask 0b101 marks arguments 0 and 2 as references.
const TFuncionHoja kFunciones[] = {
    {"COUNT", 0, 0, 255, false, kTodos, false, Contar},
    {"IF", 1, 2, 3, false, 0, false, Si},
    {"ISNA", 2, 1, 1, true, 0, false, EsNod},
    {"ISERROR", 3, 1, 1, true, 0, false, EsError},
    {"SUM", 4, 0, 255, false, kTodos, false, Suma},
    {"AVERAGE", 5, 1, 255, false, kTodos, false, Promedio},
    {"MIN", 6, 1, 255, false, kTodos, false, Min},
    {"MAX", 7, 1, 255, false, kTodos, false, Max},
    {"NA", 10, 0, 0, true, 0, false, Nod},
    {"PI", 19, 0, 0, true, 0, false, Pi},
    {"SQRT", 20, 1, 1, true, 0, false, Raiz},
    {"EXP", 21, 1, 1, true, 0, false, Exp},
    {"LN", 22, 1, 1, true, 0, false, Ln},
    {"LOG10", 23, 1, 1, true, 0, false, Log10},
    {"ABS", 24, 1, 1, true, 0, false, Abs},
    {"INT", 25, 1, 1, true, 0, false, Entero},
    {"SIGN", 26, 1, 1, true, 0, false, Signo},
    {"ROUND", 27, 2, 2, true, 0, false, Round},
    {"REPT", 30, 2, 2, true, 0, false, Repetir},
    {"MID", 31, 3, 3, true, 0, false, Medio},
    {"LEN", 32, 1, 1, true, 0, false, Largo},
    {"VALUE", 33, 1, 1, true, 0, false, Valor},
    {"TRUE", 34, 0, 0, true, 0, false, Verdadero},
    {"FALSE", 35, 0, 0, true, 0, false, Falso},
    {"AND", 36, 1, 255, false, kTodos, false, Y},
    {"OR", 37, 1, 255, false, kTodos, false, O},
    {"NOT", 38, 1, 1, true, 0, false, No},
    {"MOD", 39, 2, 2, true, 0, false, Mod},
    {"DATE", 65, 3, 3, true, 0, false, Fecha},
    {"TIME", 66, 3, 3, true, 0, false, Hora_Exacta},
    {"DAY", 67, 1, 1, true, 0, false, Dia},
    {"MONTH", 68, 1, 1, true, 0, false, Mes},
    {"YEAR", 69, 1, 1, true, 0, false, Anio},
    {"WEEKDAY", 70, 1, 2, false, 0, false, Dia_Semana},
    {"HOUR", 71, 1, 1, true, 0, false, Horas},
    {"MINUTE", 72, 1, 1, true, 0, false, Minutos},
    {"SECOND", 73, 1, 1, true, 0, false, Segundos},
    {"NOW", 74, 0, 0, true, 0, true, Ahora},
    {"LOWER", 112, 1, 1, true, 0, false, Minusculas},
    {"UPPER", 113, 1, 1, true, 0, false, Mayusculas},
    {"PROPER", 114, 1, 1, true, 0, false, Nombre_Propio},
    {"LEFT", 115, 1, 2, false, 0, false, Izquierda},
    {"RIGHT", 116, 1, 2, false, 0, false, Derecha},
    {"EXACT", 117, 2, 2, true, 0, false, Igual},
    {"TRIM", 118, 1, 1, true, 0, false, Recortar},
    {"ISTEXT", 127, 1, 1, true, 0, false, EsTexto},
    {"ISNUMBER", 128, 1, 1, true, 0, false, EsNumero},
    {"ISBLANK", 129, 1, 1, true, 0, false, EsBlanco},
    {"COUNTA", 169, 0, 255, false, kTodos, false, Contar_A},
    {"PRODUCT", 183, 1, 255, false, kTodos, false, Producto},
    {"TRUNC", 197, 1, 2, false, 0, false, Trunc},
    {"ROUNDUP", 212, 2, 2, true, 0, false, RoundUp},
    {"ROUNDDOWN", 213, 2, 2, true, 0, false, RoundDown},
    {"TODAY", 221, 0, 0, true, 0, true, Hoy},
    {"MEDIAN", 227, 1, 255, false, kTodos, false, Mediana},
    {"CONCATENATE", 336, 1, 255, false, 0, false, Concatenar},
    {"POWER", 337, 2, 2, true, 0, false, Potencia},
    {"SUMIF", 345, 2, 3, false, 0b101, false, Sumar_Si},
    {"COUNTIF", 346, 2, 2, true, 0b1, false, Contar_Si_Criterio},
};
}

const TFuncionHoja *Buscar_Funcion(const QString &nombre)
{
    // Linear and case-insensitive; the first match in table order wins.
    for (const auto &f : kFunciones)
        if (nombre.compare(QLatin1String(f.nombre), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const TFuncionHoja *Buscar_Funcion_Biff(int idBiff)
{
    for (const auto &f : kFunciones)
        if (f.idBiff == idBiff)
            return &f;
    return nullptr;
}

QStringList Nombres_Funciones()
{
    QStringList l;
    for (const auto &f : kFunciones)
        l << QString::fromLatin1(f.nombre);
    return l;
}

bool A_Numero(const TValorCelda &v, double &n, TErrorCelda &error)
{
    switch (v.tipo) {
    case V::Tipo::Vacio:
        n = 0;
        return true;
    case V::Tipo::Numero:
    case V::Tipo::Logico:
        n = v.numero;
        return true;
    case V::Tipo::Texto: {
        // The error is set to #VALUE! before parsing and is read by callers only when the parse
        // fails. Empty values convert to 0.
        bool ok = false;
        n = v.texto.trimmed().toDouble(&ok);
        error = TErrorCelda::Valor;
        return ok;
    }
    case V::Tipo::Error:
        error = v.error;
        return false;
    }
    return false;
}

bool A_Texto(const TValorCelda &v, QString &t, TErrorCelda &error)
{
    if (v.Es_Error()) {
        error = v.error;
        return false;
    }
    t = v.Mostrar();
    return true;
}

TValorCelda Valor_Escalar(const TOperando &o, const TContextoCalculo &ctx)
{
    if (!o.esReferencia)
        return o.valor;
    // A range of more than one cell cannot be a scalar and gives #VALUE!.
    if (!o.rango.Es_Celda())
        return Err(TErrorCelda::Valor);
    return ctx.Valor(o.hoja, o.rango.fila1, o.rango.col1);
}

double Serie_De_Fecha(int anio, int mes, int dia)
{
    return double(QDate(anio, mes, dia).toJulianDay() - qint64(kDiaBase));
}

bool Fecha_De_Serie(double serie, int &anio, int &mes, int &dia)
{
    // Serials outside the accepted range give false, and the fraction of a day is dropped with
    // floor.
    if (!(serie >= 0 && serie < 2958466))
        return false;
    const QDate d = QDate::fromJulianDay(qint64(kDiaBase) + qint64(std::floor(serie)));
    anio = d.year();
    mes = d.month();
    dia = d.day();
    return true;
}
