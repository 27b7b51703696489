#pragma once
// TCalculadora: the desk calculator's state and keys, without a window. The
// panels are texts the window shows as they are; the logic reads them back
// where the user's view decides (a number on display, an operation shown).

#include "tools/Decimal.h"

#include <QString>

#include <functional>

// The currency conversion settings; the rate is foreign units per own unit.
struct TInfoCalculadora {
    QString NombrePropia;
    QString NombreExtranjera;
    QString SimboloPropio;
    QString SimboloExtranjero;
    TDecimal Tasa = TDecimal::Entero(1);
};

class TCalculadora {
public:
    enum class TOperacion { Ninguna, Sumar, Restar, Multiplicar, Dividir, Porcentaje };
    enum class TRegistro { Memoria, Constante };
    enum class TAccion { Guardar, Recuperar, Borrar, Sumar, Restar, Multiplicar, Dividir };
    static constexpr int kMaxVisor = 23;

    explicit TCalculadora(QChar separador = QChar());

    // The edit's text as the starting number; false (after the error message)
    // when it is not a number.
    bool Poner_Valor_Inicial(const QString &texto);
    void Poner_Ligada(bool ligada) { ligada_ = ligada; }
    void Poner_Info(const TInfoCalculadora &info) { info_ = info; }
    // Shows an error message (division by zero, an invalid starting number).
    void Poner_Aviso(std::function<void(const QString &)> aviso) { aviso_ = std::move(aviso); }

    void Digito(int digito);
    void Punto();
    void Operador(TOperacion operacion);
    void Igual();
    void Borrar_Ultima();  // CL
    void Borrar_Todo();    // CA
    void Retroceso();
    void Cambiar_Signo();
    void Inversa();
    // Throws EKwe for a negative number, as the platform's arithmetic does.
    void Raiz_Cuadrada();
    void Registro(TRegistro registro, TAccion accion);
    void Convertir(bool aExtranjera);
    // A typed character: digits, ".", + - * / % =, and the space for the sign.
    void Caracter(QChar c);
    // Enter: true when it sends the result; otherwise it has computed like "=".
    bool Intro();
    void Pegar(const QString &texto);

    const QString &Visor() const { return visor_; }
    const QString &Operando1() const { return operando1_; }
    const QString &PanelOperacion() const { return panelOperacion_; }
    const QString &Operando2() const { return operando2_; }
    const QString &NuevaOperacion() const { return nuevaOperacion_; }
    QString Indicador(TRegistro registro) const;
    QString Pista(TRegistro registro) const;
    bool Hay_Numero() const { return !visor_.isEmpty(); }
    bool Enviar_Habilitado() const { return ligada_ && Hay_Numero(); }
    bool Conversion_Habilitada() const;
    QString Titulo_Conversion(bool aExtranjera) const;
    QString Pista_Conversion(bool aExtranjera) const;
    QChar Separador() const { return separador_; }

    static QString Caracter_Operacion(TOperacion operacion);

private:
    struct TValorRegistro {
        TDecimal Valor;
        bool Lleno = false;
    };

    QString Texto(const TDecimal &valor) const { return valor.Texto(separador_); }
    TDecimal Valor_Visor() const;
    void Mostrar(const TDecimal &valor);
    void Preparar_Entrada();
    void Entrar_Numero(const TDecimal &valor);
    bool Panel_Con_Operacion() const;
    bool Calcular();
    void Reiniciar_Por_Division();
    void Funcion(bool raiz);
    std::optional<TDecimal> Aplicar(bool raiz, const TDecimal &valor);
    void Accion_Registro(TValorRegistro &r, TAccion accion);
    void Operar_Constante(TAccion accion);

    QChar separador_;
    TDecimal a_, b_;
    TValorRegistro memoria_, constante_;
    TOperacion operacion_ = TOperacion::Ninguna;
    bool nuevoNumero_ = true;
    bool limpiarPaneles_ = false;
    bool mostrarOperacion_ = false;
    bool ligada_ = false;
    TInfoCalculadora info_;
    std::function<void(const QString &)> aviso_;
    QString visor_, operando1_, panelOperacion_, operando2_, nuevaOperacion_;
};
