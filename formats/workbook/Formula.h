#pragma once

#include "formats/workbook/Referencia.h"
#include "formats/workbook/ValorCelda.h"

#include <QList>
#include <QString>

// One end of a reference in a formula: absolute position plus the $ flags.
struct TRefFormula {
    int fila = 0, col = 0;
    bool filaAbs = false, colAbs = false;
    bool operator==(const TRefFormula &) const = default;
};

enum class TOperador : quint8 {
    Suma, Resta, Mult, Div, Potencia, Concat, Menor, MenorIgual, Igual, MayorIgual, Mayor, Distinto
};

// A formula as a tree. References keep absolute positions, so a formula
// does not change when its cell moves; relative flags matter only when it
// is copied (Trasladar_Formula).
struct TNodoFormula {
    enum class Tipo : quint8 {
        Numero, Texto, Logico, Error, Celda, Rango, Nombre, Funcion, Binario, Negativo, Positivo,
        Porcentaje, Parentesis, Omitido
    };
    Tipo tipo = Tipo::Numero;
    TOperador op = TOperador::Suma;
    double numero = 0;
    TErrorCelda error = TErrorCelda::Nulo;
    QString texto;  // text constant, function or name (upper case)
    QString hoja;   // sheet of a reference; empty for the formula's own sheet
    TRefFormula a, b;  // a reference, or the corners of a range
    QList<TNodoFormula> hijos;

    bool operator==(const TNodoFormula &) const = default;
};

// Parses a formula text without its leading "="; on failure gives false
// and the reason in `error`.
bool Analizar_Formula(const QString &texto, TNodoFormula &raiz, QString *error = nullptr);
// The formula text without "=", as typed (A1 style, English names).
QString Texto_Formula(const TNodoFormula &raiz);

// Rows (filas = true) or columns inserted (cuantos > 0) at `desde`, or
// deleted (cuantos < 0) from `desde`, on sheet `hojaCambio`. `hojaFormula`
// is the formula's own sheet. `banda` limits the change to those columns
// (for rows) or rows (for columns) when cells, not whole lines, move.
// References into deleted cells become #REF!. Gives true when it changed.
struct TCambioLineas {
    QString hoja;
    bool filas = true;
    int desde = 0;
    int cuantos = 0;
    int bandaDesde = 0, bandaHasta = kMaxColumnas - 1;
};
// Moves one line position; false when the line is deleted.
bool Mover_Posicion(int &pos, const TCambioLineas &cambio);
bool Desplazar_Referencias(TNodoFormula &raiz, const QString &hojaFormula, const TCambioLineas &cambio);
// A formula copied `dfilas`, `dcols` away: relative references move with it;
// those that leave the sheet become #REF!.
void Trasladar_Formula(TNodoFormula &raiz, int dfilas, int dcols);
// Sheet renamed: references naming `antes` name `despues`.
void Renombrar_Hoja_Formula(TNodoFormula &raiz, const QString &antes, const QString &despues);
// Calls f(hoja, rango) for every reference (hoja empty for the own sheet).
template <typename F> void Recorrer_Referencias(const TNodoFormula &n, F &&f)
{
    if (n.tipo == TNodoFormula::Tipo::Celda)
        f(n.hoja, TRango{n.a.fila, n.a.col, n.a.fila, n.a.col});
    else if (n.tipo == TNodoFormula::Tipo::Rango)
        f(n.hoja, TRango{std::min(n.a.fila, n.b.fila), std::min(n.a.col, n.b.col), std::max(n.a.fila, n.b.fila),
                         std::max(n.a.col, n.b.col)});
    for (const auto &h : n.hijos)
        Recorrer_Referencias(h, f);
}
