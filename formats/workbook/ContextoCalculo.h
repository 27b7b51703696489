#pragma once

#include "formats/workbook/Referencia.h"
#include "formats/workbook/ValorCelda.h"

#include <functional>

// What a formula sees of its workbook while it is evaluated.
class TContextoCalculo {
public:
    virtual ~TContextoCalculo() = default;
    virtual int Hoja_Formula() const = 0;
    // The sheet's index, or -1 when there is none of that name.
    virtual int Indice_Hoja(const QString &nombre) const = 0;
    virtual TValorCelda Valor(int hoja, int fila, int col) const = 0;
    // The non-empty cells of the range, row by row.
    virtual void Recorrer(int hoja, const TRango &r, const std::function<void(const TValorCelda &)> &f) const = 0;
};

// An evaluated operand: a value, or a reference kept as such for the
// functions that take ranges.
struct TOperando {
    TValorCelda valor;
    bool esReferencia = false;
    int hoja = 0;
    TRango rango;
};

// The arguments of a function call, evaluated when asked for (IF evaluates
// only the branch it takes).
class TArgumentos {
public:
    virtual ~TArgumentos() = default;
    virtual int Cuantos() const = 0;
    virtual bool Omitido(int i) const = 0;
    virtual TOperando Operando(int i) = 0;
    virtual const TContextoCalculo &Contexto() const = 0;
};
