#pragma once

#include "formats/workbook/ContextoCalculo.h"

#include <QStringList>

// A worksheet function: its name, its number in binary workbooks, its
// arguments and how it is computed.
struct TFuncionHoja {
    const char *nombre;
    int idBiff;
    int minArgs, maxArgs;
    bool fija;         // stored with a fixed argument count
    quint32 argsRango; // bit i: argument i is passed as a reference; ~0u: all
    bool volatil;
    TValorCelda (*calcular)(TArgumentos &args);
};

const TFuncionHoja *Buscar_Funcion(const QString &nombre);
const TFuncionHoja *Buscar_Funcion_Biff(int idBiff);
QStringList Nombres_Funciones();

// Conversions shared by operators and functions.
bool A_Numero(const TValorCelda &v, double &n, TErrorCelda &error);
bool A_Texto(const TValorCelda &v, QString &t, TErrorCelda &error);
// The value of an operand used as one value: a one-cell reference gives its
// cell; a larger one gives #VALUE!.
TValorCelda Valor_Escalar(const TOperando &o, const TContextoCalculo &ctx);
// Day serial numbers (1 = 1900-01-01 for dates after February 1900).
double Serie_De_Fecha(int anio, int mes, int dia);
bool Fecha_De_Serie(double serie, int &anio, int &mes, int &dia);
