#pragma once
// TDecimal: a decimal floating-point number of 18 significant digits, so that
// sums of typed amounts come out as typed (0.1 + 0.2 is 0.3). Values are a
// 128-bit mantissa without trailing zeros and a power of ten.

#include <QString>

#include <optional>
#include <utility>

class TDecimal {
public:
    static constexpr int kDigitos = 18;

    TDecimal() = default;
    static TDecimal Entero(qint64 valor);
    // Sign, digits with at most one separator, and an optional exponent
    // ("1.5E-3"); nothing else, not even blanks.
    static std::optional<TDecimal> Desde_Texto(const QString &texto, QChar separador);

    // The shortest form with up to `digitos` significant digits; scientific
    // notation ("1.5E20", "1E-7") from 10^digitos up and below 0.00001.
    QString Texto(QChar separador, int digitos = 15) const;

    TDecimal operator+(const TDecimal &otro) const;
    TDecimal operator-(const TDecimal &otro) const;
    TDecimal operator*(const TDecimal &otro) const;
    TDecimal operator-() const;
    // Nothing when dividing by zero.
    std::optional<TDecimal> Dividir(const TDecimal &divisor) const;
    // Nothing for a negative number.
    std::optional<TDecimal> Raiz() const;
    // Rounded to `decimales` places, halves away from zero (as money is).
    TDecimal Redondeado(int decimales) const;

    bool Es_Cero() const { return mantisa_ == 0; }
    bool operator==(const TDecimal &otro) const = default;

private:
    using Entero128 = __int128;
    TDecimal(Entero128 mantisa, int exponente);
    // The mantissa widened to 18 digits, with its exponent.
    std::pair<Entero128, int> Ancho() const;

    Entero128 mantisa_ = 0;
    int exponente_ = 0;
};
