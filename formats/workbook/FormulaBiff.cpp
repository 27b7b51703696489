/*
 * Converts formula trees to and from the postfix token streams of binary workbooks. Encoding walks
 * the tree with TCodificador, which writes each node's operands before the node itself and ORs an
 * operand class into reference and function tokens as each function's argsRango mask asks.
 * Decoding reads tokens in order onto a TPila, where each operator takes its operands off the top
 * and puts back one node, so a well-formed stream leaves exactly one root. Sheet references pass
 * through the Ixti and HojaDeIxti callbacks, and shared-formula offsets count from filaBase and
 * colBase.
 */
#include "formats/workbook/FormulaBiff.h"

#include "formats/workbook/BytesBiff.h"
#include "formats/workbook/Funciones.h"

#include <cmath>

namespace {
using Tipo = TNodoFormula::Tipo;

// Class bits ORed into reference and function tokens; the decoder masks them away again with t &
// 0x1F.
constexpr int kClaseRef = 0x20;
constexpr int kClaseValor = 0x40;
// Deepest tree TPila accepts: a leaf counts 1 and each reduction counts one more than its deepest
// child.
constexpr int kMaxProfundidad = 200;

// Parallel arrays: entry i of kPtgOperador is the token for entry i of kOperadorPtg, and the
// decoder indexes kOperadorPtg with token minus 0x03, so the two orders have to stay aligned.
constexpr int kPtgOperador[] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
constexpr TOperador kOperadorPtg[] = {TOperador::Suma,      TOperador::Resta,      TOperador::Mult,
                                      TOperador::Div,       TOperador::Potencia,   TOperador::Concat,
                                      TOperador::Menor,     TOperador::MenorIgual, TOperador::Igual,
                                      TOperador::MayorIgual, TOperador::Mayor,     TOperador::Distinto};

// Linear search over the parallel arrays; an operator that is not found falls back to the first
// token.
int Ptg_Operador(TOperador op)
{
    for (int i = 0; i < 12; ++i)
        if (kOperadorPtg[i] == op)
            return kPtgOperador[i];
    return 0x03;
}

// Inverse of Ref_Leida: the column goes in the low bits, 0x4000 marks a relative column and 0x8000
// a relative row, so column 2 with both parts relative gives 0xC002, and with both absolute it
// gives 2.
int Columna_Ref(const TRefFormula &r)
{
    return r.col | (r.colAbs ? 0 : 0x4000) | (r.filaAbs ? 0 : 0x8000);
}

class TCodificador {
public:
    TCodificador(const TFormulaBiff::Ixti &ixti) : ixti_(ixti) {}
    TBytesBiff b;

    // Writes n in postfix order. clase is the class the parent asks for; only reference tokens use
    // it, and only parentheses pass it down.
    void Nodo(const TNodoFormula &n, int clase)
    {
        switch (n.tipo) {
        case Tipo::Numero:
            // Whole numbers from 0 to 65535 take the short 16-bit token, so 3 is short, while 2.5,
            // 70000 or -3 are written as a 64-bit double.
            if (n.numero >= 0 && n.numero <= 65535 && n.numero == double(int(n.numero)))
                b.u8(0x1E).u16(int(n.numero));
            else
                b.u8(0x1F).f64(n.numero);
            return;
        case Tipo::Texto:
            b.u8(0x17).cadena8(n.texto);
            return;
        case Tipo::Logico:
            b.u8(0x1D).u8(n.numero != 0);
            return;
        case Tipo::Error:
            b.u8(0x1C).u8(int(n.error));
            return;
        case Tipo::Celda:
        case Tipo::Rango:
            Referencia(n, clase);
            return;
        // Defined names have no encoding here and are written as a #NAME? error constant.
        case Tipo::Nombre:
            b.u8(0x1C).u8(int(TErrorCelda::Nombre));
            return;
        case Tipo::Funcion:
            Funcion(n);
            return;
        case Tipo::Binario:
            // value() yields a default Numero node for a missing child, so a short hijos list
            // still writes a complete operand.
            Nodo(n.hijos.value(0), kClaseValor);
            Nodo(n.hijos.value(1), kClaseValor);
            b.u8(Ptg_Operador(n.op));
            return;
        case Tipo::Negativo:
        case Tipo::Positivo:
        case Tipo::Porcentaje:
        case Tipo::Parentesis:
            // Only parentheses pass the parent's class on, so a parenthesised range inside a SUM
            // argument stays in reference class.
            Nodo(n.hijos.value(0), n.tipo == Tipo::Parentesis ? clase : kClaseValor);
            b.u8(n.tipo == Tipo::Negativo ? 0x13 : n.tipo == Tipo::Positivo ? 0x12 : n.tipo == Tipo::Porcentaje ? 0x14 : 0x15);
            return;
        case Tipo::Omitido:
            b.u8(0x16);
            return;
        }
    }

private:
    const TFormulaBiff::Ixti &ixti_;

    // With no sheet, local tokens are used; with a sheet, 3-D tokens carry the callback's index,
    // and a negative index writes a #REF! constant instead of any reference.
    void Referencia(const TNodoFormula &n, int clase)
    {
        const bool area = n.tipo == Tipo::Rango;
        const int ixti = n.hoja.isEmpty() ? -1 : ixti_(n.hoja);
        if (!n.hoja.isEmpty() && ixti < 0) {
            b.u8(0x1C).u8(int(TErrorCelda::Ref));
            return;
        }
        b.u8((ixti >= 0 ? (area ? 0x1B : 0x1A) : (area ? 0x05 : 0x04)) | clase);
        if (ixti >= 0)
            b.u16(ixti);
        // Ranges write both rows and then both columns, the order Decodificar reads them back in.
        if (area)
            b.u16(n.a.fila).u16(n.b.fila).u16(Columna_Ref(n.a)).u16(Columna_Ref(n.b));
        else
            b.u16(n.a.fila).u16(Columna_Ref(n.a));
    }

    // An unknown name, or an argument count outside minArgs..maxArgs, becomes #NAME? with no
    // operands written. Bit i of argsRango puts argument i in reference class, and arguments past
    // 31 all share bit 31. Functions marked fija omit the count byte.
    void Funcion(const TNodoFormula &n)
    {
        const TFuncionHoja *f = Buscar_Funcion(n.texto);
        const int argc = int(n.hijos.size());
        if (!f || argc < f->minArgs || argc > f->maxArgs) {
            b.u8(0x1C).u8(int(TErrorCelda::Nombre));
            return;
        }
        for (int i = 0; i < argc; ++i)
            Nodo(n.hijos[i], (f->argsRango >> std::min(i, 31)) & 1 ? kClaseRef : kClaseValor);
        if (f->fija)
            b.u8(0x21 | kClaseValor).u16(f->idBiff);
        else
            b.u8(0x22 | kClaseValor).u8(argc).u16(f->idBiff);
    }
};

// A cleared 0x4000 or 0x8000 bit means the column or row is absolute; only the low byte is kept as
// the column.
TRefFormula Ref_Leida(int fila, int col)
{
    TRefFormula r;
    r.fila = fila;
    r.col = col & 0xFF;
    r.colAbs = !(col & 0x4000);
    r.filaAbs = !(col & 0x8000);
    return r;
}

// Shared-formula references: relative parts are offsets from the base cell.
TRefFormula Ref_Relativa(int fila, int col, int filaBase, int colBase)
{
    // Relative parts are signed offsets: a row field of 0xFFFF with base row 10 gives row 9, and a
    // column byte of 0xFE with base column 3 gives column 1. Results wrap to 16 and 8 bits.
    TRefFormula r = Ref_Leida(fila, col);
    if (!r.filaAbs)
        r.fila = (filaBase + qint16(fila)) & 0xFFFF;
    if (!r.colAbs)
        r.col = (colBase + qint8(col & 0xFF)) & 0xFF;
    return r;
}

// Operand stack of the decoder; profundidad runs parallel to nodos and holds each node's tree
// depth.
struct TPila {
    QList<TNodoFormula> nodos;
    QList<int> profundidad;

    void Poner(TNodoFormula n, int prof = 1)
    {
        // Throwing here bounds the depth of every tree the decoder builds.
        if (prof > kMaxProfundidad)
            throw TErrorBiff{QStringLiteral("a formula is nested too deeply")};
        nodos.append(std::move(n));
        profundidad.append(prof);
    }
    // Takes the last `k` operands as the children of `n`.
    void Reducir(TNodoFormula n, int k)
    {
        if (nodos.size() < k)
            throw TErrorBiff{QStringLiteral("a formula has an operator without its operands")};
        // Children are moved in stack order, so for a binary operator hijos[0] is the left
        // operand, which was pushed first. With k equal to 0 the node is pushed as a leaf of depth
        // 1.
        int prof = 0;
        for (qsizetype i = nodos.size() - k; i < nodos.size(); ++i) {
            n.hijos.append(std::move(nodos[i]));
            prof = std::max(prof, profundidad[i]);
        }
        nodos.resize(nodos.size() - k);
        profundidad.resize(profundidad.size() - k);
        Poner(std::move(n), prof + 1);
    }
};

TNodoFormula Nodo_Tipo(Tipo t)
{
    TNodoFormula n;
    n.tipo = t;
    return n;
}

TNodoFormula Nodo_Error(TErrorCelda e)
{
    TNodoFormula n = Nodo_Tipo(Tipo::Error);
    n.error = e;
    return n;
}
}

QByteArray TFormulaBiff::Codificar(const TNodoFormula &raiz, const Ixti &ixti)
{
    TCodificador c(ixti);
    // The root is encoded in value class.
    c.Nodo(raiz, kClaseValor);
    return c.b.datos();
}

TFormulaBiff::Resultado TFormulaBiff::Decodificar(const QByteArray &rgce, const HojaDeIxti &hojaDeIxti, int &filaBase,
                                                  int &colBase, TNodoFormula &raiz)
{
    TCursorBiff c(rgce);
    TPila pila;
    // Runs until every byte is consumed. A token that is not understood returns NoSoportada at
    // once and leaves raiz untouched.
    while (c.quedan() > 0) {
        const int t = c.u8();
        if (t >= 0x03 && t <= 0x0E) {
            TNodoFormula n = Nodo_Tipo(Tipo::Binario);
            n.op = kOperadorPtg[t - 0x03];
            pila.Reducir(std::move(n), 2);
            continue;
        }
        switch (t) {
        // This token marks a cell whose formula is shared: only the base cell is read and handed
        // back, and raiz is not set.
        case 0x01:
            filaBase = c.u16();
            colBase = c.u16();
            return Resultado::Compartida;
        case 0x12: pila.Reducir(Nodo_Tipo(Tipo::Positivo), 1); continue;
        case 0x13: pila.Reducir(Nodo_Tipo(Tipo::Negativo), 1); continue;
        case 0x14: pila.Reducir(Nodo_Tipo(Tipo::Porcentaje), 1); continue;
        case 0x15: pila.Reducir(Nodo_Tipo(Tipo::Parentesis), 1); continue;
        case 0x16: pila.Poner(Nodo_Tipo(Tipo::Omitido)); continue;
        case 0x17: {
            TNodoFormula n = Nodo_Tipo(Tipo::Texto);
            n.texto = c.cadena8();
            pila.Poner(std::move(n));
            continue;
        }
        // Attribute token. With bit 0x04 set, w+1 further 16-bit words follow and are skipped.
        // With bit 0x10 set, the top operand is wrapped in a one-argument SUM. Other forms consume
        // only their three bytes.
        case 0x19: {
            const int grbit = c.u8();
            const int w = c.u16();
            if (grbit & 0x04)
                c.saltar(2 * (qsizetype(w) + 1));
            if (grbit & 0x10) {
                TNodoFormula n = Nodo_Tipo(Tipo::Funcion);
                n.texto = QStringLiteral("SUM");
                pila.Reducir(std::move(n), 1);
            }
            continue;
        }
        case 0x1C: pila.Poner(Nodo_Error(TErrorCelda(c.u8()))); continue;
        case 0x1D: {
            TNodoFormula n = Nodo_Tipo(Tipo::Logico);
            n.numero = c.u8() != 0;
            pila.Poner(std::move(n));
            continue;
        }
        case 0x1E:
        case 0x1F: {
            TNodoFormula n = Nodo_Tipo(Tipo::Numero);
            n.numero = t == 0x1E ? c.u16() : c.f64();
            // A non-finite double is pushed as #NUM! instead of a number.
            pila.Poner(std::isfinite(n.numero) ? std::move(n) : Nodo_Error(TErrorCelda::Num));
            continue;
        }
        default:
            break;
        }
        // Every other token below 0x20 is not understood.
        if (t < 0x20)
            return Resultado::NoSoportada;
        // Folds the class bits away so that all variants of a token share one case: 0x44 and 0x64
        // both become 0x24, and 0x5A becomes 0x3A.
        const int base = 0x20 | (t & 0x1F);
        switch (base) {
        case 0x21:
        case 0x22: {
            // The variable form carries its own count with the top bit masked off. The fixed form
            // passes -1, so minArgs operands are taken.
            const int argc = base == 0x22 ? c.u8() & 0x7F : -1;
            const int id = c.u16() & 0x7FFF;
            const TFuncionHoja *f = Buscar_Funcion_Biff(id);
            if (!f)
                return Resultado::NoSoportada;
            TNodoFormula n = Nodo_Tipo(Tipo::Funcion);
            n.texto = QString::fromLatin1(f->nombre);
            pila.Reducir(std::move(n), argc < 0 ? f->minArgs : argc);
            continue;
        }
        case 0x24:
        case 0x2C: {
            const int fila = c.u16(), col = c.u16();
            TNodoFormula n = Nodo_Tipo(Tipo::Celda);
            // Base 0x2C is the shared-formula form, whose relative parts are offsets from filaBase
            // and colBase.
            n.a = base == 0x24 ? Ref_Leida(fila, col) : Ref_Relativa(fila, col, filaBase, colBase);
            pila.Poner(std::move(n));
            continue;
        }
        case 0x25:
        case 0x2D: {
            const int f1 = c.u16(), f2 = c.u16(), c1 = c.u16(), c2 = c.u16();
            TNodoFormula n = Nodo_Tipo(Tipo::Rango);
            n.a = base == 0x25 ? Ref_Leida(f1, c1) : Ref_Relativa(f1, c1, filaBase, colBase);
            n.b = base == 0x25 ? Ref_Leida(f2, c2) : Ref_Relativa(f2, c2, filaBase, colBase);
            pila.Poner(std::move(n));
            continue;
        }
        case 0x26:
        case 0x27:
        // These tokens are consumed without pushing an operand.
        case 0x28: c.saltar(6); continue;
        case 0x29: c.saltar(2); continue;
        // These tokens push #REF! in place of their payload, so the operand count stays right.
        case 0x2A: c.saltar(4); pila.Poner(Nodo_Error(TErrorCelda::Ref)); continue;
        case 0x2B: c.saltar(8); pila.Poner(Nodo_Error(TErrorCelda::Ref)); continue;
        case 0x3C: c.saltar(6); pila.Poner(Nodo_Error(TErrorCelda::Ref)); continue;
        case 0x3D: c.saltar(10); pila.Poner(Nodo_Error(TErrorCelda::Ref)); continue;
        case 0x3A:
        case 0x3B: {
            // The sheet index is read before the coordinates. When the callback gives an empty
            // name, the node is replaced by #REF!.
            const QString hoja = hojaDeIxti(c.u16());
            TNodoFormula n = Nodo_Tipo(base == 0x3A ? Tipo::Celda : Tipo::Rango);
            if (base == 0x3A) {
                const int fila = c.u16(), col = c.u16();
                n.a = Ref_Leida(fila, col);
            } else {
                const int f1 = c.u16(), f2 = c.u16(), c1 = c.u16(), c2 = c.u16();
                n.a = Ref_Leida(f1, c1);
                n.b = Ref_Leida(f2, c2);
            }
            n.hoja = hoja;
            pila.Poner(hoja.isEmpty() ? Nodo_Error(TErrorCelda::Ref) : std::move(n));
            continue;
        }
        default:
            return Resultado::NoSoportada;
        }
    }
    // A valid stream leaves exactly one node; an empty stream or leftover operands throw.
    if (pila.nodos.size() != 1)
        throw TErrorBiff{QStringLiteral("a formula's tokens do not form one expression")};
    raiz = std::move(pila.nodos.first());
    return Resultado::Formula;
}
