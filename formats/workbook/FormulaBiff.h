#pragma once

#include "formats/workbook/Formula.h"

#include <QByteArray>

#include <functional>

// Formula trees to and from the token streams (RPN) of binary workbooks.
class TFormulaBiff {
public:
    // Index of a sheet name in the EXTERNSHEET table.
    using Ixti = std::function<int(const QString &hoja)>;
    using HojaDeIxti = std::function<QString(int ixti)>;

    // Names and unknown functions cannot be stored; they become #NAME?.
    static QByteArray Codificar(const TNodoFormula &raiz, const Ixti &ixti);

    enum class Resultado { Formula, Compartida, NoSoportada };
    // Reads `rgce`; throws TErrorBiff when the stream is damaged (runs past
    // its end, operators without operands, nesting too deep). Compartida:
    // the formula lives in a SHRFMLA record, at `filaBase`, `colBase` given
    // back. Relative references of shared formulas (RefN, AreaN) count from
    // `filaBase`, `colBase`.
    static Resultado Decodificar(const QByteArray &rgce, const HojaDeIxti &hojaDeIxti, int &filaBase, int &colBase,
                                 TNodoFormula &raiz);
};
