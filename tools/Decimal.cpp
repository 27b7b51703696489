/*
 * Implements TDecimal arithmetic on a signed 128-bit mantissa and a power of ten. The private
 * constructor is the normalising point: most results are built through it, so they are rounded to
 * kDigitos digits and lose their trailing zeros. Addition and division first widen operands to 18
 * digits with Ancho, which keeps their intermediate products within 128 bits. The anonymous
 * helpers supply powers of ten, digit counts, rounding division and an integer square root.
 */
#include "tools/Decimal.h"

#include <cmath>

namespace {

using Entero128 = __int128;
using Natural128 = unsigned __int128;

Entero128 Potencia10(int n)
{
    Entero128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// 10^18; Ancho widens a mantissa until it reaches kTope / 10, that is 18 digits.
const Entero128 kTope = Potencia10(TDecimal::kDigitos);

int Cifras(Natural128 n)
{
    // Zero counts as one digit.
    int cifras = 1;
    while (n >= 10) {
        n /= 10;
        ++cifras;
    }
    return cifras;
}

// |n| divided by 10^k, halves rounded away from zero.
Natural128 Dividir_Redondeando(Natural128 n, int k)
{
    if (k <= 0)
        return n;
    // 10^39 does not fit in 128 bits, and every unsigned 128-bit value is below half of it, so it
    // rounds to 0.
    if (k > 38)
        return 0;
    const Natural128 divisor = Natural128(Potencia10(k));
    const Natural128 cociente = n / divisor;
    // Compares the remainder with the divisor minus the remainder instead of doubling it, so
    // nothing overflows. Example: n 125, k 1 gives 12 with remainder 5, and 5 >= 5 rounds up to
    // 13.
    return n % divisor >= divisor - n % divisor ? cociente + 1 : cociente;
}

Natural128 Raiz_Entera(Natural128 n)
{
    // The floating estimate can be off for large values, so the two loops below move it to the
    // exact floor of the root.
    Natural128 r = Natural128(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

} // namespace

// Rounds the mantissa to 18 digits and drops its trailing zeros.
TDecimal::TDecimal(Entero128 mantisa, int exponente)
{
    const bool negativo = mantisa < 0;
    Natural128 n = negativo ? Natural128(-mantisa) : Natural128(mantisa);
    // Zero keeps the default mantissa 0 and exponent 0, so every zero compares equal with the
    // defaulted ==.
    if (n == 0)
        return;
    const int sobran = Cifras(n) - kDigitos;
    if (sobran > 0) {
        // Rounding can carry into an extra digit: nineteen 9s become 10^18. The trailing-zero loop
        // below then reduces that to 1 with a larger exponent.
        n = Dividir_Redondeando(n, sobran);
        exponente += sobran;
    }
    while (n % 10 == 0) {
        n /= 10;
        ++exponente;
    }
    mantisa_ = negativo ? -Entero128(n) : Entero128(n);
    exponente_ = exponente;
}

TDecimal TDecimal::Entero(qint64 valor)
{
    return TDecimal(Entero128(valor), 0);
}

std::optional<TDecimal> TDecimal::Desde_Texto(const QString &texto, QChar separador)
{
    int i = 0;
    const int n = int(texto.size());
    // Only a leading "-" makes the value negative; a "+" is skipped without effect.
    const bool negativo = i < n && texto[i] == QLatin1Char('-');
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+')))
        ++i;
    Entero128 mantisa = 0;
    int exponente = 0, cifras = 0, significativas = 0;
    bool separado = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c == separador && !separado) {
            separado = true;
            continue;
        }
        // isDigit also accepts digits of other scripts; the second test keeps only ASCII 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        ++cifras;
        const int d = c.unicode() - '0';
        // Leading zeros leave mantisa at 0 and do not count as significant, though after the
        // separator they still lower the exponent. Example: "0.05" gives mantissa 5 and exponent
        // -2. Integer digits beyond the 19th raise the exponent instead; fraction digits beyond it
        // are dropped.
        if (significativas <= kDigitos) {  // one digit beyond the precision, for rounding
            mantisa = mantisa * 10 + d;
            if (mantisa != 0)
                ++significativas;
            if (separado)
                --exponente;
        } else if (!separado) {
            ++exponente;
        }
    }
    if (cifras == 0)
        return std::nullopt;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        ++i;
        const bool menos = i < n && texto[i] == QLatin1Char('-');
        if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+')))
            ++i;
        const int inicio = i;
        int valor = 0;
        // At most four exponent digits are read; a fifth is left over and fails the i != n check
        // below.
        for (; i < n && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9') && i - inicio < 4; ++i)
            valor = valor * 10 + (texto[i].unicode() - '0');
        if (i == inicio)
            return std::nullopt;
        exponente += menos ? -valor : valor;
    }
    if (i != n)
        return std::nullopt;
    return TDecimal(negativo ? -mantisa : mantisa, exponente);
}

std::pair<__int128, int> TDecimal::Ancho() const
{
    Entero128 m = mantisa_;
    int e = exponente_;
    while (m != 0 && (m < 0 ? -m : m) < kTope / 10) {
        m *= 10;
        --e;
    }
    return {m, e};
}

TDecimal TDecimal::operator+(const TDecimal &otro) const
{
    if (Es_Cero())
        return otro;
    if (otro.Es_Cero())
        return *this;
    auto [ma, ea] = Ancho();
    auto [mb, eb] = otro.Ancho();
    // After the swap the first operand has the larger exponent, so only it is scaled up.
    if (ea < eb) {
        std::swap(ma, mb);
        std::swap(ea, eb);
    }
    // Beyond 19 places the smaller one does not reach the 18th digit.
    if (ea - eb > kDigitos + 1)
        return TDecimal(ma, ea);
    // With both mantissas at 18 digits and a gap of at most 19 places, the scaled value stays
    // below about 10^37 and fits. Example: 1.5 + 0.25 widens to 15E16 at -17 and 25E16 at -18,
    // giving 175E16 at -18, which normalises to 1.75.
    return TDecimal(ma * Potencia10(ea - eb) + mb, eb);
}

TDecimal TDecimal::operator-() const
{
    TDecimal r = *this;
    r.mantisa_ = -r.mantisa_;
    return r;
}

TDecimal TDecimal::operator-(const TDecimal &otro) const
{
    return *this + (-otro);
}

TDecimal TDecimal::operator*(const TDecimal &otro) const
{
    // Stored mantissas have at most 18 digits, so the product stays below 10^36.
    return TDecimal(mantisa_ * otro.mantisa_, exponente_ + otro.exponente_);
}

std::optional<TDecimal> TDecimal::Dividir(const TDecimal &divisor) const
{
    if (divisor.Es_Cero())
        return std::nullopt;
    if (Es_Cero())
        return TDecimal();
    const auto [ma, ea] = Ancho();
    const bool negativo = (ma < 0) != (divisor.mantisa_ < 0);
    // The dividend is widened to 18 digits and scaled by 10^19. Against a divisor of at most 18
    // digits this leaves a quotient of at least 19 digits, enough for the constructor to round.
    const Natural128 dividendo = Natural128(ma < 0 ? -ma : ma) * Natural128(Potencia10(kDigitos + 1));
    const Natural128 d = Natural128(divisor.mantisa_ < 0 ? -divisor.mantisa_ : divisor.mantisa_);
    Natural128 cociente = dividendo / d;
    if (dividendo % d >= d - dividendo % d)
        ++cociente;
    const Entero128 q = Entero128(cociente);
    return TDecimal(negativo ? -q : q, ea - (kDigitos + 1) - divisor.exponente_);
}

std::optional<TDecimal> TDecimal::Raiz() const
{
    if (mantisa_ < 0)
        return std::nullopt;
    if (Es_Cero())
        return TDecimal();
    Natural128 n = Natural128(mantisa_);
    int e = exponente_;
    // Scaling to at least 10^34 gives a root of at least 18 digits.
    const Natural128 minimo = Natural128(Potencia10(2 * kDigitos - 2));
    while (n < minimo) {
        n *= 10;
        --e;
    }
    // An even exponent makes e / 2 exact; the extra factor of 10 still fits in 128 bits.
    if (e % 2 != 0) {
        n *= 10;
        --e;
    }
    Natural128 r = Raiz_Entera(n);
    if (r * r + r < n)  // (r + 1/2)^2 <= n: round up
        ++r;
    return TDecimal(Entero128(r), e / 2);
}

TDecimal TDecimal::Redondeado(int decimales) const
{
    // Already at or above `decimales` places, so nothing to round. Example: 1.235 (1235, -3) to 2
    // places divides by 10 into 124 at -2, giving 1.24.
    if (exponente_ >= -decimales)
        return *this;
    const bool negativo = mantisa_ < 0;
    const Natural128 n = Dividir_Redondeando(Natural128(negativo ? -mantisa_ : mantisa_), -decimales - exponente_);
    return TDecimal(negativo ? -Entero128(n) : Entero128(n), -decimales);
}

QString TDecimal::Texto(QChar separador, int digitos) const
{
    if (Es_Cero())
        return QStringLiteral("0");
    const bool negativo = mantisa_ < 0;
    Natural128 n = Natural128(negativo ? -mantisa_ : mantisa_);
    int e = exponente_;
    const int sobran = Cifras(n) - digitos;
    if (sobran > 0) {
        n = Dividir_Redondeando(n, sobran);
        e += sobran;
    }
    while (n % 10 == 0) {
        n /= 10;
        ++e;
    }
    QString cifras;
    for (; n > 0; n /= 10)
        cifras.prepend(QChar(u'0' + int(n % 10)));
    // Example: 1.5E20 has cifras "15" and e 19, so orden 20 reaches the scientific branch; 0.05
    // has orden -2 and is written in plain form.
    const int orden = int(cifras.size()) - 1 + e;  // power of ten of the first digit
    QString texto;
    if (orden >= digitos || orden < -5) {
        texto = cifras.left(1);
        if (cifras.size() > 1)
            texto += separador + cifras.mid(1);
        texto += QStringLiteral("E%1").arg(orden);
    } else if (e >= 0) {
        texto = cifras + QString(e, QLatin1Char('0'));
    } else {
        const int enteras = int(cifras.size()) + e;
        // When no digit is in the integer part, zeros fill in after "0" and the separator.
        // Example: cifras "5" with e -2 gives enteras -1 and "0.05".
        texto = enteras > 0 ? cifras.left(enteras) + separador + cifras.mid(enteras)
                            : QStringLiteral("0") + separador + QString(-enteras, QLatin1Char('0')) + cifras;
    }
    return negativo ? QLatin1Char('-') + texto : texto;
}
