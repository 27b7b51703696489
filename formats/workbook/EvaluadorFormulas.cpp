/*
 * Evaluates a parsed formula tree by recursion against a shared TContextoCalculo. Evaluar turns
 * each node into a value. Operando keeps cell and range nodes as references, with a sheet index
 * and a normalised rectangle. A function call finds its sheet function by name and passes it a
 * TArgumentosNodo, which evaluates an argument only when the function asks for it. Errors in
 * operands pass through binary operators unchanged.
 */
#include "formats/workbook/EvaluadorFormulas.h"

#include "formats/workbook/Funciones.h"

#include <cmath>

namespace {
using V = TValorCelda;
using Tipo = TNodoFormula::Tipo;

// Order of kinds in comparisons: numbers < texts < Booleans.
int Rango_Tipo(const V &v)
{
    // Any kind other than text or Boolean ranks with numbers.
    return v.tipo == V::Tipo::Texto ? 1 : v.tipo == V::Tipo::Logico ? 2 : 0;
}

V Comparar(TOperador op, V a, V b)
{
    // An empty operand takes the other side's kind with its zero value, so empty = "" and empty =
    // FALSE are true, and empty < 1 compares 0 with 1.
    if (a.Es_Vacio())
        a = b.tipo == V::Tipo::Texto ? V::Texto({}) : b.tipo == V::Tipo::Logico ? V::Logico(false) : V::Numero(0);
    if (b.Es_Vacio())
        b = a.tipo == V::Tipo::Texto ? V::Texto({}) : a.tipo == V::Tipo::Logico ? V::Logico(false) : V::Numero(0);
    // Values of different kinds are decided by rank alone, so "a" > 5 is true whatever the text.
    int c = Rango_Tipo(a) - Rango_Tipo(b);
    if (c == 0) {
        if (a.tipo == V::Tipo::Texto)
            c = a.texto.compare(b.texto, Qt::CaseInsensitive);
        else
            c = a.numero < b.numero ? -1 : a.numero > b.numero;
    }
    switch (op) {
    case TOperador::Menor: return V::Logico(c < 0);
    case TOperador::MenorIgual: return V::Logico(c <= 0);
    case TOperador::Igual: return V::Logico(c == 0);
    case TOperador::MayorIgual: return V::Logico(c >= 0);
    case TOperador::Mayor: return V::Logico(c > 0);
    // The default case covers Distinto.
    default: return V::Logico(c != 0);
    }
}

// Evaluates a call's children lazily. Each call to Operando evaluates the child again, so a
// function that reads one argument twice computes it twice.
class TArgumentosNodo : public TArgumentos {
public:
    TArgumentosNodo(const TNodoFormula &n, const TEvaluadorFormulas &ev, const TContextoCalculo &ctx)
        : n_(n), ev_(ev), ctx_(ctx) {}
    int Cuantos() const override { return int(n_.hijos.size()); }
    // Indices past the end count as omitted, so functions can probe optional trailing arguments.
    bool Omitido(int i) const override { return i >= Cuantos() || n_.hijos[i].tipo == Tipo::Omitido; }
    TOperando Operando(int i) override
    {
        if (Omitido(i))
            return {};
        return ev_.Operando(n_.hijos[i]);
    }
    const TContextoCalculo &Contexto() const override { return ctx_; }

private:
    const TNodoFormula &n_;
    const TEvaluadorFormulas &ev_;
    const TContextoCalculo &ctx_;
};
}

TOperando TEvaluadorFormulas::Operando(const TNodoFormula &n) const
{
    TOperando o;
    if (n.tipo == Tipo::Celda || n.tipo == Tipo::Rango) {
        // Unqualified references use the formula's own sheet. A negative index from the context
        // yields #REF! instead of a reference.
        o.hoja = n.hoja.isEmpty() ? ctx_.Hoja_Formula() : ctx_.Indice_Hoja(n.hoja);
        if (o.hoja < 0) {
            o.valor = V::Error(TErrorCelda::Ref);
            return o;
        }
        o.esReferencia = true;
        // A single cell uses its one corner twice. The rectangle is normalised, so B3:A1 becomes
        // rows 0-2 and columns 0-1.
        const TRefFormula b = n.tipo == Tipo::Celda ? n.a : n.b;
        o.rango = {std::min(n.a.fila, b.fila), std::min(n.a.col, b.col), std::max(n.a.fila, b.fila),
                   std::max(n.a.col, b.col)};
        return o;
    }
    if (n.tipo == Tipo::Parentesis)
        return Operando(n.hijos.value(0));
    o.valor = Evaluar(n);
    return o;
}

TValorCelda TEvaluadorFormulas::Evaluar(const TNodoFormula &n) const
{
    switch (n.tipo) {
    case Tipo::Numero:
        return V::Numero(n.numero);
    case Tipo::Texto:
        return V::Texto(n.texto);
    case Tipo::Logico:
        return V::Logico(n.numero != 0);
    case Tipo::Error:
        return V::Error(n.error);
    case Tipo::Celda:
    case Tipo::Rango: {
        // A reference used as a plain value is reduced to one value by Valor_Escalar.
        const V v = Valor_Escalar(Operando(n), ctx_);
        return v;
    }
    case Tipo::Nombre:
        // Names are not resolved; every name node evaluates to #NAME?.
        return V::Error(TErrorCelda::Nombre);
    case Tipo::Funcion:
        return Funcion(n);
    case Tipo::Binario:
        return Binario(n);
    case Tipo::Negativo:
    case Tipo::Positivo:
    case Tipo::Porcentaje: {
        const V v = Evaluar(n.hijos.value(0));
        double x;
        TErrorCelda e;
        if (!A_Numero(v, x, e))
            return V::Error(e);
        // Unary plus returns the original value, not its converted number, once the conversion
        // check has passed.
        if (n.tipo == Tipo::Positivo)
            return v;
        // Percent divides by 100, so 50% is 0.5.
        return V::Numero(n.tipo == Tipo::Negativo ? -x : x / 100);
    }
    case Tipo::Parentesis:
        return Evaluar(n.hijos.value(0));
    case Tipo::Omitido:
        return {};
    }
    return V::Error(TErrorCelda::Valor);
}

TValorCelda TEvaluadorFormulas::Binario(const TNodoFormula &n) const
{
    // Both sides are evaluated before any error check, and the left error wins when both sides
    // fail.
    const V a = Evaluar(n.hijos.value(0));
    const V b = Evaluar(n.hijos.value(1));
    if (a.Es_Error())
        return a;
    if (b.Es_Error())
        return b;
    if (n.op == TOperador::Concat)
        return V::Texto(a.Mostrar() + b.Mostrar());
    // Every operator ordered at or after Menor in TOperador is treated as a comparison.
    if (n.op >= TOperador::Menor)
        return Comparar(n.op, a, b);
    double x, y;
    TErrorCelda e;
    if (!A_Numero(a, x, e) || !A_Numero(b, y, e))
        return V::Error(e);
    double r = 0;
    switch (n.op) {
    case TOperador::Suma: r = x + y; break;
    case TOperador::Resta: r = x - y; break;
    case TOperador::Mult: r = x * y; break;
    case TOperador::Div:
        if (y == 0)
            return V::Error(TErrorCelda::Div0);
        r = x / y;
        break;
    case TOperador::Potencia:
        // 0^0 is #NUM!. Results such as (-8)^0.5 give NaN, and the finiteness check below also
        // turns them into #NUM!.
        if (x == 0 && y == 0)
            return V::Error(TErrorCelda::Num);
        r = std::pow(x, y);
        break;
    default: break;
    }
    // Overflow to infinity, for example 1E308*10, becomes #NUM!.
    return std::isfinite(r) ? V::Numero(r) : V::Error(TErrorCelda::Num);
}

TValorCelda TEvaluadorFormulas::Funcion(const TNodoFormula &n) const
{
    const TFuncionHoja *f = Buscar_Funcion(n.texto);
    if (!f)
        return V::Error(TErrorCelda::Nombre);
    // Arity is checked before the function runs, and omitted arguments count toward it.
    if (n.hijos.size() < f->minArgs || n.hijos.size() > f->maxArgs)
        return V::Error(TErrorCelda::Valor);
    TArgumentosNodo args(n, *this, ctx_);
    // args refers to this node and evaluator and lives only for this call.
    return f->calcular(args);
}
