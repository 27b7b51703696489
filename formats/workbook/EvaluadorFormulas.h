#pragma once

#include "formats/workbook/ContextoCalculo.h"
#include "formats/workbook/Formula.h"

// Computes a formula's value from its tree against a workbook.
class TEvaluadorFormulas {
public:
    explicit TEvaluadorFormulas(const TContextoCalculo &ctx) : ctx_(ctx) {}
    TValorCelda Evaluar(const TNodoFormula &raiz) const;
    TOperando Operando(const TNodoFormula &n) const;

private:
    const TContextoCalculo &ctx_;
    TValorCelda Binario(const TNodoFormula &n) const;
    TValorCelda Funcion(const TNodoFormula &n) const;
};
