/*
 * Holds the state of a desk calculator with memory and constant registers and currency conversion,
 * kept apart from any widgets. The state is the display text visor_, the left operand a_, the
 * right operand b_, the pending operation, and four panel strings that show the expression. Keys
 * arrive through Digito, Punto, Operador, Igual and the register and function calls, or through
 * Caracter for typed characters. Number entry first runs Preparar_Entrada, which applies the panel
 * clearing or operation display that the previous key left flagged. A division by zero anywhere
 * goes through Reiniciar_Por_Division, which warns and clears everything.
 */
#include "tools/Calculadora.h"

#include "core/CanalAvisos.h"
#include "core/Excepciones.h"

#include <QLocale>

namespace {

const QString kReciproco = QStringLiteral("1/x");
const QString kRaiz = QStringLiteral("V\u00AF");

} // namespace

// A null separator falls back to the locale's decimal point; warnings go to the notice channel
// unless aviso_ is replaced.
TCalculadora::TCalculadora(QChar separador)
    : separador_(separador.isNull() ? QLocale().decimalPoint().front() : separador)
    , aviso_([](const QString &texto) { TCanalAvisos::Avisar(QString(), texto, 0); })
{
}

QString TCalculadora::Caracter_Operacion(TOperacion operacion)
{
    switch (operacion) {
    case TOperacion::Sumar: return QStringLiteral("+");
    case TOperacion::Restar: return QStringLiteral("\u2013");
    case TOperacion::Multiplicar: return QStringLiteral("x");
    case TOperacion::Dividir: return QStringLiteral("/");
    case TOperacion::Porcentaje: return QStringLiteral("%");
    case TOperacion::Ninguna: break;
    }
    // Ninguna maps to a blank, so the operation panel counts as holding an operation only when a
    // real one is shown, since Panel_Con_Operacion trims it.
    return QStringLiteral(" ");
}

TDecimal TCalculadora::Valor_Visor() const
{
    // An empty or unparsable display reads as zero.
    return TDecimal::Desde_Texto(visor_, separador_).value_or(TDecimal());
}

void TCalculadora::Mostrar(const TDecimal &valor)
{
    // A zero result leaves the display empty rather than showing 0.
    visor_ = valor.Es_Cero() ? QString() : Texto(valor);
}

bool TCalculadora::Panel_Con_Operacion() const
{
    return !panelOperacion_.trimmed().isEmpty();
}

// Returns true for a valid number or a blank text; any other text clears the display, warns and
// returns false.
bool TCalculadora::Poner_Valor_Inicial(const QString &texto)
{
    const auto valor = TDecimal::Desde_Texto(texto.trimmed(), separador_);
    if (!valor) {
        visor_.clear();
        if (!texto.trimmed().isEmpty())
            aviso_(QStringLiteral("\"%1\" is not a valid number").arg(texto));
        return texto.trimmed().isEmpty();
    }
    Mostrar(*valor);
    return true;
}

// The flags are set by earlier keys. After "5 +", for example, the panels show "5" and "+" only
// once the next number starts, and after "=" the old panels are cleared at that point.
void TCalculadora::Preparar_Entrada()
{
    if (limpiarPaneles_) {
        operando1_.clear();
        panelOperacion_.clear();
        operando2_.clear();
        nuevaOperacion_.clear();
        limpiarPaneles_ = false;
    }
    if (mostrarOperacion_) {
        operando1_ = Texto(a_);
        operando2_.clear();
        panelOperacion_ = Caracter_Operacion(operacion_);
        nuevaOperacion_.clear();
        mostrarOperacion_ = false;
    }
}

void TCalculadora::Digito(int digito)
{
    Preparar_Entrada();
    // The digit must be 0 to 9. The first digit of a new number replaces the display; later ones
    // are appended up to kMaxVisor characters.
    const QChar c(u'0' + digito);
    if (nuevoNumero_) {
        visor_ = c;
        nuevoNumero_ = false;
    } else if (visor_.size() < kMaxVisor) {
        visor_ += c;
    }
}

void TCalculadora::Punto()
{
    Preparar_Entrada();
    // A number started with the separator becomes "0" plus the separator.
    if (nuevoNumero_)
        visor_ = QStringLiteral("0") + separador_;
    else if (!visor_.contains(separador_) && visor_.size() < kMaxVisor)
        visor_ += separador_;
    nuevoNumero_ = false;
}

// A recalled or pasted number replaces the display as if typed; the next digit starts anew.
void TCalculadora::Entrar_Numero(const TDecimal &valor)
{
    Preparar_Entrada();
    visor_ = Texto(valor);
    nuevoNumero_ = true;
}

void TCalculadora::Operador(TOperacion operacion)
{
    // Without a number, the key only swaps an operation that is already shown; otherwise it does
    // nothing.
    if (!Hay_Numero()) {
        if (Panel_Con_Operacion()) {
            operacion_ = operacion;
            panelOperacion_ = Caracter_Operacion(operacion);
        }
        return;
    }
    // Three cases. The first operator stores the display as a_. An operator pressed right after a
    // result only swaps the pending one. Otherwise the pending operation is computed first: "7 + 3
    // *" shows 10 with multiply pending.
    if (operacion_ == TOperacion::Ninguna) {
        a_ = Valor_Visor();
        operando1_ = Texto(a_);
        operando2_.clear();
        operacion_ = operacion;
        panelOperacion_ = Caracter_Operacion(operacion);
        visor_.clear();
        nuevaOperacion_.clear();
    } else if (!nuevaOperacion_.isEmpty()) {
        operacion_ = operacion;
        nuevaOperacion_ = Caracter_Operacion(operacion);
    } else {
        b_ = Valor_Visor();
        operando1_ = Texto(a_);
        operando2_ = Texto(b_);
        // After a division by zero everything is cleared: no operation is left pending.
        if (!Calcular())
            return;
        operacion_ = operacion;
        nuevaOperacion_ = Caracter_Operacion(operacion);
    }
    mostrarOperacion_ = true;
    nuevoNumero_ = true;
}

bool TCalculadora::Calcular()
{
    switch (operacion_) {
    case TOperacion::Sumar: a_ = a_ + b_; break;
    case TOperacion::Restar: a_ = a_ - b_; break;
    case TOperacion::Multiplicar: a_ = a_ * b_; break;
    case TOperacion::Dividir: {
        const auto cociente = a_.Dividir(b_);
        if (!cociente) {
            Reiniciar_Por_Division();
            return false;
        }
        a_ = *cociente;
        break;
    }
    // Percent is a·b/100, so 200 % 15 gives 30; dividing by 100 always yields a value.
    case TOperacion::Porcentaje: a_ = (a_ * b_).Dividir(TDecimal::Entero(100)).value(); break;
    case TOperacion::Ninguna: break;
    }
    Mostrar(a_);
    return true;
}

void TCalculadora::Reiniciar_Por_Division()
{
    aviso_(QStringLiteral("Division by zero"));
    a_ = b_ = TDecimal();
    operacion_ = TOperacion::Ninguna;
    visor_.clear();
    operando1_.clear();
    panelOperacion_.clear();
    operando2_.clear();
    nuevaOperacion_.clear();
    nuevoNumero_ = true;
    limpiarPaneles_ = true;
    mostrarOperacion_ = false;
}

void TCalculadora::Igual()
{
    // The calculation runs only with a pending operation, a number on display and no operation
    // chosen after a result. On success the operands and operation are reset while the result
    // stays on display, so the next digit starts a new number and clears the panels.
    if (operacion_ != TOperacion::Ninguna && Hay_Numero() && nuevaOperacion_.isEmpty()) {
        b_ = Valor_Visor();
        operando1_ = Texto(a_);
        operando2_ = Texto(b_);
        if (Calcular()) {
            a_ = b_ = TDecimal();
            operacion_ = TOperacion::Ninguna;
        }
    }
    nuevoNumero_ = true;
    limpiarPaneles_ = true;
}

void TCalculadora::Borrar_Ultima()
{
    // Clears, in this order of preference: an operator just chosen after a result, then an
    // operator shown with no number yet (bringing a_ back onto the display), then the number on
    // display.
    if (!nuevaOperacion_.isEmpty()) {
        nuevaOperacion_.clear();
        operacion_ = TOperacion::Ninguna;
        nuevoNumero_ = true;
    } else if (!Hay_Numero() && Panel_Con_Operacion()) {
        Mostrar(a_);
        operando1_.clear();
        panelOperacion_.clear();
        operacion_ = TOperacion::Ninguna;
        nuevoNumero_ = true;
    } else if (Hay_Numero()) {
        // A number with leftover panels but no pending operation, as after a function or
        // conversion, clears everything.
        if (operacion_ == TOperacion::Ninguna && !panelOperacion_.isEmpty()) {
            Borrar_Todo();
            return;
        }
        visor_.clear();
        nuevoNumero_ = true;
    }
}

void TCalculadora::Borrar_Todo()
{
    a_ = b_ = TDecimal();
    visor_.clear();
    operando1_.clear();
    panelOperacion_.clear();
    operando2_.clear();
    nuevaOperacion_.clear();
    operacion_ = TOperacion::Ninguna;
    nuevoNumero_ = true;
    limpiarPaneles_ = false;
    mostrarOperacion_ = false;
}

void TCalculadora::Retroceso()
{
    // A computed result cannot be edited: backspace works only while a number is being typed.
    // Deleting the last digit of "-5" leaves "-", which is cleared too.
    if (!Hay_Numero() || !nuevaOperacion_.isEmpty() || !operando2_.isEmpty())
        return;
    visor_.chop(1);
    if (visor_ == QLatin1String("-"))
        visor_.clear();
}

void TCalculadora::Cambiar_Signo()
{
    // The length check keeps room for the minus sign.
    if (Hay_Numero() && visor_.size() < kMaxVisor)
        Mostrar(-Valor_Visor());
}

// A root that Raiz cannot give throws EKwe; a reciprocal of zero resets through
// Reiniciar_Por_Division and returns no value.
std::optional<TDecimal> TCalculadora::Aplicar(bool raiz, const TDecimal &valor)
{
    if (raiz) {
        const auto r = valor.Raiz();
        if (!r)
            throw EKwe(QStringLiteral("Invalid floating point operation"));
        return r;
    }
    const auto r = TDecimal::Entero(1).Dividir(valor);
    if (!r)
        Reiniciar_Por_Division();
    return r;
}

void TCalculadora::Funcion(bool raiz)
{
    const QString nombre = raiz ? kRaiz : kReciproco;
    // With no number, the function applies to the shown left operand. With a number and a pending
    // operation, it applies to the display as the right operand and keeps the operation: "4 + 9 √
    // =" shows 3, then 7. With a number alone, it applies to the display.
    if (!Hay_Numero() && Panel_Con_Operacion()) {
        a_ = TDecimal::Desde_Texto(operando1_, separador_).value_or(a_);
        panelOperacion_ = nombre;
    } else if (Hay_Numero() && operacion_ != TOperacion::Ninguna) {
        operando2_.clear();
        nuevaOperacion_.clear();
        const auto r = Aplicar(raiz, Valor_Visor());
        if (!r)
            return;
        Mostrar(*r);
        b_ = TDecimal();
        nuevoNumero_ = true;
        return;
    } else if (Hay_Numero()) {
        a_ = Valor_Visor();
        operando1_ = Texto(a_);
        panelOperacion_ = nombre;
    } else {
        return;
    }
    operando2_.clear();
    nuevaOperacion_.clear();
    const auto r = Aplicar(raiz, a_);
    if (!r)
        return;
    a_ = *r;
    Mostrar(a_);
    operacion_ = TOperacion::Ninguna;
    nuevoNumero_ = true;
    limpiarPaneles_ = true;
}

void TCalculadora::Inversa()
{
    Funcion(false);
}

void TCalculadora::Raiz_Cuadrada()
{
    Funcion(true);
}

QString TCalculadora::Indicador(TRegistro registro) const
{
    if (registro == TRegistro::Memoria)
        return memoria_.Lleno ? QStringLiteral("M") : QString();
    return constante_.Lleno ? QStringLiteral("K") : QString();
}

QString TCalculadora::Pista(TRegistro registro) const
{
    const bool memoria = registro == TRegistro::Memoria;
    const TValorRegistro &r = memoria ? memoria_ : constante_;
    const QString nombre = memoria ? QStringLiteral("memory") : QStringLiteral("constant");
    if (!r.Lleno)
        return QStringLiteral("Empty|The calculator %1 is empty").arg(nombre);
    const QString valor = Texto(r.Valor);
    return QStringLiteral("%1|The value of the %2 is %1").arg(valor, nombre);
}

void TCalculadora::Registro(TRegistro registro, TAccion accion)
{
    // Arithmetic on the constant register applies the constant to the display; arithmetic on
    // memory changes the memory itself.
    const bool aritmetica = accion != TAccion::Guardar && accion != TAccion::Recuperar && accion != TAccion::Borrar;
    if (registro == TRegistro::Constante && aritmetica)
        Operar_Constante(accion);
    else
        Accion_Registro(registro == TRegistro::Memoria ? memoria_ : constante_, accion);
}

void TCalculadora::Accion_Registro(TValorRegistro &r, TAccion accion)
{
    const bool necesitaLleno = accion == TAccion::Recuperar || accion == TAccion::Borrar;
    // Recalling and clearing need a full register; every other action needs a number on display.
    if (necesitaLleno ? !r.Lleno : !Hay_Numero())
        return;
    const TDecimal dato = Valor_Visor();
    switch (accion) {
    case TAccion::Guardar:
        r = {dato, true};
        nuevoNumero_ = true;
        break;
    case TAccion::Recuperar: Entrar_Numero(r.Valor); break;
    case TAccion::Borrar: r = {}; break;
    case TAccion::Sumar: r = {r.Valor + dato, true}; break;
    case TAccion::Restar: r = {r.Valor - dato, true}; break;
    case TAccion::Multiplicar: r = {r.Valor * dato, true}; break;
    case TAccion::Dividir: {
        // The datum divided by the memory.
        const auto cociente = dato.Dividir(r.Valor);
        if (!cociente) {
            Reiniciar_Por_Division();
            return;
        }
        r = {*cociente, true};
        break;
    }
    }
}

void TCalculadora::Operar_Constante(TAccion accion)
{
    // Needs a number, a full constant and no operation chosen after a result. With constant 3 and
    // 12 on display, Dividir shows 4.
    if (!Hay_Numero() || !constante_.Lleno || !nuevaOperacion_.isEmpty())
        return;
    const TDecimal dato = Valor_Visor();
    const TDecimal k = constante_.Valor;
    std::optional<TDecimal> resultado;
    switch (accion) {
    case TAccion::Sumar: resultado = dato + k; break;
    case TAccion::Restar: resultado = dato - k; break;
    case TAccion::Multiplicar: resultado = dato * k; break;
    case TAccion::Dividir: resultado = dato.Dividir(k); break;
    default: return;
    }
    if (!resultado) {
        Reiniciar_Por_Division();
        return;
    }
    Mostrar(*resultado);
    nuevoNumero_ = true;
    // With no operation pending, the result stands alone and the panels are cleared; with one
    // pending, the panels stay as they are.
    if (operacion_ == TOperacion::Ninguna) {
        operando1_.clear();
        panelOperacion_.clear();
        operando2_.clear();
        nuevaOperacion_.clear();
    }
}

bool TCalculadora::Conversion_Habilitada() const
{
    // Conversion is offered when any of the two currency names or two symbols is set.
    return !(info_.NombrePropia.isEmpty() && info_.NombreExtranjera.isEmpty() && info_.SimboloPropio.isEmpty()
             && info_.SimboloExtranjero.isEmpty());
}

QString TCalculadora::Titulo_Conversion(bool aExtranjera) const
{
    if (!Conversion_Habilitada())
        return QString();
    return aExtranjera ? info_.SimboloExtranjero : info_.SimboloPropio;
}

QString TCalculadora::Pista_Conversion(bool aExtranjera) const
{
    QString nombre;
    if (Conversion_Habilitada())
        nombre = aExtranjera ? info_.NombreExtranjera : info_.NombrePropia;
    else
        nombre = aExtranjera ? QStringLiteral("foreign currency") : QStringLiteral("local currency");
    return QStringLiteral("Convert to %1").arg(nombre);
}

void TCalculadora::Convertir(bool aExtranjera)
{
    if (!Conversion_Habilitada() || !Hay_Numero())
        return;
    a_ = Valor_Visor();
    operando1_ = Texto(a_);
    b_ = info_.Tasa;
    operando2_.clear();
    // Converting to foreign currency multiplies by the rate and converting back divides by it; the
    // panels show the from-symbol and the to-symbol. With rate 3, converting 10 to local gives
    // 3.33 after rounding; a zero rate resets as a division by zero.
    if (aExtranjera) {
        a_ = a_ * info_.Tasa;
        panelOperacion_ = info_.SimboloPropio;
        nuevaOperacion_ = info_.SimboloExtranjero;
    } else {
        const auto cociente = a_.Dividir(info_.Tasa);
        if (!cociente) {
            Reiniciar_Por_Division();
            return;
        }
        a_ = *cociente;
        panelOperacion_ = info_.SimboloExtranjero;
        nuevaOperacion_ = info_.SimboloPropio;
    }
    // Amounts of money: cents, halves away from zero.
    a_ = a_.Redondeado(2);
    Mostrar(a_);
    operacion_ = TOperacion::Ninguna;
    nuevoNumero_ = true;
    limpiarPaneles_ = true;
    mostrarOperacion_ = false;
}

void TCalculadora::Caracter(QChar c)
{
    // '.' always means the separator, whatever character it is; a space changes the sign, and any
    // other character is ignored.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        Digito(c.unicode() - '0');
    else if (c == QLatin1Char('.'))
        Punto();
    else if (c == QLatin1Char('+'))
        Operador(TOperacion::Sumar);
    else if (c == QLatin1Char('-'))
        Operador(TOperacion::Restar);
    else if (c == QLatin1Char('*'))
        Operador(TOperacion::Multiplicar);
    else if (c == QLatin1Char('/'))
        Operador(TOperacion::Dividir);
    else if (c == QLatin1Char('%'))
        Operador(TOperacion::Porcentaje);
    else if (c == QLatin1Char('='))
        Igual();
    else if (c == QLatin1Char(' '))
        Cambiar_Signo();
}

bool TCalculadora::Intro()
{
    // With an operation pending, or when sending is not enabled, Enter acts as "=" and returns
    // false; otherwise it returns true and leaves the state untouched.
    const bool esperando = operacion_ != TOperacion::Ninguna && Panel_Con_Operacion();
    if (esperando || !Enviar_Habilitado()) {
        Igual();
        return false;
    }
    return true;
}

void TCalculadora::Pegar(const QString &texto)
{
    // Text that is not a number is ignored without a warning, unlike Poner_Valor_Inicial.
    const auto valor = TDecimal::Desde_Texto(texto.trimmed(), separador_);
    if (valor)
        Entrar_Numero(*valor);
}
