#pragma once

#include <QString>

// The error values a cell can hold; the numbers are the codes files store.
enum class TErrorCelda : quint8 {
    Nulo = 0x00,
    Div0 = 0x07,
    Valor = 0x0F,
    Ref = 0x17,
    Nombre = 0x1D,
    Num = 0x24,
    NA = 0x2A,
};

// The value of a cell or the result of a formula: empty, number, text,
// Boolean or error.
struct TValorCelda {
    enum class Tipo : quint8 { Vacio, Numero, Texto, Logico, Error };

    Tipo tipo = Tipo::Vacio;
    double numero = 0;  // the number, or the Boolean as 0/1
    TErrorCelda error = TErrorCelda::Nulo;
    QString texto;

    static TValorCelda Numero(double n);
    static TValorCelda Texto(const QString &t);
    static TValorCelda Logico(bool b);
    static TValorCelda Error(TErrorCelda e);

    bool Es_Vacio() const { return tipo == Tipo::Vacio; }
    bool Es_Error() const { return tipo == Tipo::Error; }
    // The value as shown in a cell (numbers in general format).
    QString Mostrar() const;

    bool operator==(const TValorCelda &o) const;
};

QString Texto_Error(TErrorCelda e);
// The error named by `texto` ("#DIV/0!" …), or false when it names none.
bool Error_De_Texto(const QString &texto, TErrorCelda &error);
// A number in general format: up to 15 significant digits, no exponent for
// ordinary magnitudes.
QString Numero_General(double n);
