/*
 * Tests the calculator engine TCalculadora and the decimal type TDecimal with Qt Test's
 * data-driven slots. The helper Pulsar turns a blank-separated string of keys into calls on the
 * calculator and flattens its panels into one string, so each table row is just a key sequence and
 * the state it must reach. The decimal rows check arithmetic, rounding and the switch between
 * fixed and scientific text directly on TDecimal. The other slots cover currency conversion once
 * Poner_Info supplies a rate, register hints under a comma separator, initial values and pasting,
 * and Enter computing before it sends when the calculator is bound.
 */
#include "core/Excepciones.h"
#include "tools/Calculadora.h"
#include "tools/Decimal.h"

#include <QTest>

namespace {

using TOp = TCalculadora::TOperacion;
using TReg = TCalculadora::TRegistro;
using TAcc = TCalculadora::TAccion;

// Presses the keys of `secuencia` (separated by blanks) and gives the
// calculator's state as "display|operand 1|operation|operand 2|new operation|M|K",
// with the error messages seen ("!message") before it.
QString Pulsar(TCalculadora &c, const QString &secuencia)
{
    // Messages come in two ways, through the Poner_Aviso callback and as caught EKwe exceptions;
    // both get the same '!' prefix so expected strings treat them alike.
    QStringList errores;
    // The callback captures this call's local list by reference, so it is set again on every call
    // before any key is pressed.
    c.Poner_Aviso([&errores](const QString &texto) { errores << QLatin1Char('!') + texto; });
    // The table is built once for all calls. Only named keys live here; "+", "-", "*", "/", "=",
    // "%" and digits are not in it and reach the calculator through Caracter below. A name such as
    // "1/x" is looked up first, so it is never typed as separate characters.
    static const QHash<QString, std::function<void(TCalculadora &)>> teclas = {
        {QStringLiteral("CL"), [](TCalculadora &c) { c.Borrar_Ultima(); }},
        {QStringLiteral("CA"), [](TCalculadora &c) { c.Borrar_Todo(); }},
        {QStringLiteral("BS"), [](TCalculadora &c) { c.Retroceso(); }},
        {QStringLiteral("+/-"), [](TCalculadora &c) { c.Cambiar_Signo(); }},
        {QStringLiteral("1/x"), [](TCalculadora &c) { c.Inversa(); }},
        {QStringLiteral("sqrt"), [](TCalculadora &c) { c.Raiz_Cuadrada(); }},
        {QStringLiteral("x"), [](TCalculadora &c) { c.Operador(TOp::Multiplicar); }},
        {QStringLiteral("MS"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Guardar); }},
        {QStringLiteral("MR"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Recuperar); }},
        {QStringLiteral("MC"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Borrar); }},
        {QStringLiteral("M+"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Sumar); }},
        {QStringLiteral("M-"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Restar); }},
        {QStringLiteral("Mx"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Multiplicar); }},
        {QStringLiteral("M/"), [](TCalculadora &c) { c.Registro(TReg::Memoria, TAcc::Dividir); }},
        {QStringLiteral("KS"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Guardar); }},
        {QStringLiteral("KR"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Recuperar); }},
        {QStringLiteral("KC"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Borrar); }},
        {QStringLiteral("K+"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Sumar); }},
        {QStringLiteral("K-"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Restar); }},
        {QStringLiteral("Kx"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Multiplicar); }},
        {QStringLiteral("K/"), [](TCalculadora &c) { c.Registro(TReg::Constante, TAcc::Dividir); }},
        {QStringLiteral(">F"), [](TCalculadora &c) { c.Convertir(true); }},
        {QStringLiteral(">L"), [](TCalculadora &c) { c.Convertir(false); }},
        {QStringLiteral("SP"), [](TCalculadora &c) { c.Caracter(u' '); }},
    };
    // SkipEmptyParts matters because an empty token would reach tecla.front() below.
    for (const QString &tecla : secuencia.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Each key has its own try, so after a failing key the rest still run: in "5 / 0 + 2 ="
        // the "+ 2 =" after the division error still reaches the calculator.
        try {
            if (teclas.contains(tecla)) {
                teclas[tecla](c);
            } else if (tecla.size() > 1 && (tecla.front().isDigit() || tecla.front() == QLatin1Char('.'))) {
                for (QChar ch : tecla)  // a run of digits and points, typed
                    c.Caracter(ch);
            } else {
                // Single characters land here, and so does any other unknown token, of which only
                // the first character is sent.
                c.Caracter(tecla.front());
            }
        } catch (const EKwe &e) {
            errores << QLatin1Char('!') + e.Mensaje();
        }
    }
    // Seven fields in the order given above Pulsar; empty fields leave runs of bars, as in
    // "7||||||".
    QStringList estado = {c.Visor(), c.Operando1(), c.PanelOperacion(), c.Operando2(), c.NuevaOperacion(),
                          c.Indicador(TReg::Memoria), c.Indicador(TReg::Constante)};
    // Errors come first, separated by blanks, then the state: a division error on an empty display
    // gives "!Division by zero ||||||".
    return (errores + QStringList{estado.join(QLatin1Char('|'))}).join(QLatin1Char(' '));
}

} // namespace

// Each _data slot fills a table, and Qt Test runs the slot of the same name once per row with the
// row's values fetched by QFETCH.
class tst_Calculadora : public QObject
{
    Q_OBJECT

private slots:
    void decimal_data();
    void decimal();
    void secuencias_data();
    void secuencias();
    void conversion_de_moneda_data();
    void conversion_de_moneda();
    void pistas_de_los_registros();
    void valor_inicial_y_pegar();
    void intro_calcula_y_luego_envia();
};

// The operation is "+", "-", "*", "/" or "sqrt"; anything else, here "round2", rounds a to two
// places. b is empty for the one-operand rows.
void tst_Calculadora::decimal_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("0.1 + 0.2") << "0.1" << "+" << "0.2" << "0.3";
    QTest::newRow("1 / 3, 15 digits") << "1" << "/" << "3" << "0.333333333333333";
    QTest::newRow("2 / 3 rounds") << "2" << "/" << "3" << "0.666666666666667";
    // Eighteen threes times 3 give eighteen nines after the point, which the text form rounds to
    // 15 significant digits and so shows as "1".
    QTest::newRow("1/3 * 3 shows 1") << "0.333333333333333333" << "*" << "3" << "1";
    // 99999999999999 x 1000 = 99999999999999000, seventeen digits, too long for fixed form, so it
    // becomes 9.9999999999999E16.
    QTest::newRow("large to scientific") << "99999999999999" << "*" << "1000" << "9.9999999999999E16";
    // This row and the next mark the edge: fifteen nines stay fixed, while 1E15, with sixteen
    // digits, switches to scientific form.
    QTest::newRow("1E15 scientific") << "1000000000000000" << "+" << "0" << "1E15";
    QTest::newRow("999999999999999 fixed") << "999999999999999" << "+" << "0" << "999999999999999";
    // Together with the next row this places the small edge between 1E-5, still fixed, and 1.5E-6,
    // shown as scientific.
    QTest::newRow("small fixed") << "0.00001" << "+" << "0" << "0.00001";
    QTest::newRow("smaller scientific") << "0.000001" << "*" << "1.5" << "1.5E-6";
    QTest::newRow("negative") << "1.25" << "-" << "3.5" << "-2.25";
    // 1 falls far beyond the digits kept for 1E30, so the sum is 1E30.
    QTest::newRow("far apart") << "1E30" << "+" << "1" << "1E30";
    QTest::newRow("square root") << "2" << "sqrt" << "" << "1.4142135623731";
    QTest::newRow("exact root") << "0.0144" << "sqrt" << "" << "0.12";
    // Halves round away from zero, so -2.345 becomes -2.35; 1.005 is held exactly as a decimal, so
    // it rounds up to 1.01.
    QTest::newRow("money halves away from zero") << "-2.345" << "round2" << "" << "-2.35";
    QTest::newRow("money 1.005") << "1.005" << "round2" << "" << "1.01";
}

void tst_Calculadora::decimal()
{
    QFETCH(QString, a);
    QFETCH(QString, operacion);
    QFETCH(QString, b);
    QFETCH(QString, resultado);
    const QChar punto(u'.');
    // The rows hold only valid numbers, so value() is taken without a check.
    const TDecimal x = TDecimal::Desde_Texto(a, punto).value();
    // For one-operand rows y stays a default TDecimal and is never used.
    const TDecimal y = b.isEmpty() ? TDecimal() : TDecimal::Desde_Texto(b, punto).value();
    TDecimal r;
    if (operacion == QLatin1String("+"))
        r = x + y;
    else if (operacion == QLatin1String("-"))
        r = x - y;
    else if (operacion == QLatin1String("*"))
        r = x * y;
    else if (operacion == QLatin1String("/"))
        r = x.Dividir(y).value();
    else if (operacion == QLatin1String("sqrt"))
        r = x.Raiz().value();
    else
        r = x.Redondeado(2);
    QCOMPARE(r.Texto(punto), resultado);
}

void tst_Calculadora::secuencias_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("estado");  // display|operand 1|operation|operand 2|new operation|M|K
    // After = the operands and the operation stay on their panels beside the result.
    QTest::newRow("2 + 3 =") << "2 + 3 =" << "5|2|+|3|||";
    QTest::newRow("digit after = starts anew") << "2 + 3 = 7" << "7||||||";
    // Pressing * completes the pending 2 + 3, shows 5 and puts "x" in the new-operation field
    // while the finished operation stays on its panels.
    QTest::newRow("chained: 2 + 3 *") << "2 + 3 *" << "5|2|+|3|x||";
    // Operations run left to right with no precedence: (2 + 3) x 4 = 20.
    QTest::newRow("left to right: 2 + 3 * 4 =") << "2 + 3 * 4 =" << "20|5|x|4|||";
    // The minus shows as an en dash; with nothing typed, the second operator replaces the first.
    QTest::newRow("operator replaced on empty display") << "9 + -" << "|9|\u2013||||";
    QTest::newRow("chained operator replaced") << "2 + 3 * /" << "5|2|+|3|/||";
    // % takes 15 per cent of 200, which is 30.
    QTest::newRow("percentage") << "200 % 15 =" << "30|200|%|15|||";
    QTest::newRow("0.1 + 0.2 = 0.3") << ".1 + .2 =" << "0.3|0.1|+|0.2|||";
    QTest::newRow("point first") << "." << "0.||||||";
    QTest::newRow("one point only") << "1.2.3" << "1.23||||||";
    // The display takes at most 23 digits, so the 24th is dropped.
    QTest::newRow("24 digits keep 23") << "123456789012345678901234" << "12345678901234567890123||||||";
    // A division by zero clears every panel, as the next rows show, though M and K stay.
    QTest::newRow("division by zero") << "5 / 0 =" << "!Division by zero ||||||";
    QTest::newRow("division by zero keeps memory") << "3 MS 5 / 0 =" << "!Division by zero |||||M|";
    QTest::newRow("after the reset a digit starts clean") << "5 / 0 = 4" << "!Division by zero 4||||||";
    QTest::newRow("chained division by zero leaves nothing pending") << "5 / 0 + 2 =" << "!Division by zero 2||||||";
    // The root of -4 fails: the error is shown, and -4 stays on the display with the root's text
    // on the operation panel.
    QTest::newRow("square root of a negative") << "4 +/- sqrt" << "!Invalid floating point operation -4|-4|V\u00AF||||";
    QTest::newRow("square root") << "16 sqrt" << "4|16|V\u00AF||||";
    QTest::newRow("reciprocal") << "4 1/x" << "0.25|4|1/x||||";
    QTest::newRow("reciprocal of zero") << "0 1/x" << "!Division by zero ||||||";
    // The root applies to the operand being typed: 9 becomes 3, and 10 + 3 gives 13.
    QTest::newRow("root of the second operand") << "10 + 9 sqrt =" << "13|10|+|3|||";
    // With no second operand typed yet, 1/x works on the first one and replaces the pending +.
    QTest::newRow("reciprocal of the first operand") << "8 + 1/x" << "0.125|8|1/x||||";
    QTest::newRow("backspace while typing") << "123 BS" << "12||||||";
    QTest::newRow("backspace on a result does nothing") << "2 + 3 = BS" << "5|2|+|3|||";
    // Backspace on "-5" leaves an empty display, not a lone minus sign.
    QTest::newRow("backspace on minus five") << "5 +/- BS" << "||||||";
    QTest::newRow("sign") << "5 +/-" << "-5||||||";
    // The SP key sends a blank, which changes the sign like +/-.
    QTest::newRow("space changes the sign") << "7 SP" << "-7||||||";
    QTest::newRow("CL drops a chained operation") << "2 + 3 * CL" << "5|2|+|3|||";
    QTest::newRow("CL brings back the first operand") << "2 + CL" << "2||||||";
    QTest::newRow("CL clears the second operand") << "2 + 3 CL" << "|2|+||||";
    QTest::newRow("CL after = clears all") << "2 + 3 = CL" << "||||||";
    QTest::newRow("CA keeps memory and constant") << "2 MS KS + 3 CA" << "|||||M|K";
    QTest::newRow("memory store and recall") << "12 MS CA MR" << "12|||||M|";
    // Memory becomes 10, then 10 + 5 = 15, then 15 x 3 = 45, which MR recalls.
    QTest::newRow("memory arithmetic") << "10 MS 5 M+ CA 3 Mx CA MR" << "45|||||M|";
    // After M+ the display is still being typed, so 3 follows the 5 and gives 53.
    QTest::newRow("M+ leaves the number open") << "10 MS 5 M+ 3" << "53|||||M|";
    QTest::newRow("memory minus") << "10 MS 4 M- CA MR" << "6|||||M|";
    // M/ stores the display divided by memory: 10 / 4 = 2.5, not 4 / 10.
    QTest::newRow("memory divides the datum") << "4 MS 10 M/ CA MR" << "2.5|||||M|";
    // Dividing by a zero memory fails, but the memory flag stays.
    QTest::newRow("memory divide by zero") << "0 MS 10 M/" << "!Division by zero |||||M|";
    // After MC, MR finds nothing to recall and the display keeps its 4.
    QTest::newRow("memory clear") << "4 MS MC MR" << "4||||||";
    QTest::newRow("recall needs memory") << "MR" << "||||||";
    QTest::newRow("constant add") << "3 KS 10 K+" << "13||||||K";
    // Kx turns the second operand 4 into 8 (constant 2), so = gives 5 + 8 = 13.
    QTest::newRow("constant multiply in a pending operation") << "2 KS 5 + 4 Kx =" << "13|5|+|8|||K";
    QTest::newRow("constant divide") << "4 KS 10 K/" << "2.5||||||K";
    QTest::newRow("constant subtract") << "4 KS 10 K-" << "6||||||K";
    QTest::newRow("constant recall and clear") << "7 KS CA KR KC" << "7||||||";
    QTest::newRow("constant needs the constant") << "5 K+" << "5||||||";
    // A zero result shows as an empty display.
    QTest::newRow("zero shows an empty display") << "2 - 2 =" << "|2|\u2013|2|||";
    QTest::newRow("keyboard operators") << "6 * 7 =" << "42|6|x|7|||";
    // Characters that are not keys are ignored, so the 4 and the 2 join into 42.
    QTest::newRow("other characters are ignored") << "4 a ? 2" << "42||||||";
}

void tst_Calculadora::secuencias()
{
    QFETCH(QString, teclas);
    QFETCH(QString, estado);
    // The calculator is built with '.' as its decimal separator.
    TCalculadora c(QChar(u'.'));
    QCOMPARE(Pulsar(c, teclas), estado);
}

void tst_Calculadora::conversion_de_moneda_data()
{
    // tasa is the rate Poner_Info receives, written with a point.
    QTest::addColumn<QString>("tasa");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("estado");
    // 19.99 x 1.0875 = 21.739125, shown rounded to cents as 21.74; the panels show both currency
    // symbols.
    QTest::newRow("to the foreign currency, cents rounded") << "1.0875" << "19.99 >F" << "21.74|19.99|€||$||";
    // The other way divides: 100 / 1.0875 = 91.954..., shown as 91.95.
    QTest::newRow("to the own currency") << "1.0875" << "100 >L" << "91.95|100|$||€||";
    // Converting to the local currency divides by the rate, so a rate of 0 is a division by zero.
    QTest::newRow("rate 0") << "0" << "100 >L" << "!Division by zero ||||||";
    // With rate 2, 3 >F shows 6, and the next digit starts a new number.
    QTest::newRow("next digit starts anew") << "2" << "3 >F 4" << "4||||||";
}

void tst_Calculadora::conversion_de_moneda()
{
    QFETCH(QString, tasa);
    QFETCH(QString, teclas);
    QFETCH(QString, estado);
    TCalculadora c(QChar(u'.'));
    // Until Poner_Info is called, conversion is disabled, the title is empty, the hints are
    // generic and ">F" does nothing.
    QVERIFY(!c.Conversion_Habilitada());
    QCOMPARE(c.Titulo_Conversion(true), QString());
    QCOMPARE(c.Pista_Conversion(true), QStringLiteral("Convert to foreign currency"));
    QCOMPARE(c.Pista_Conversion(false), QStringLiteral("Convert to local currency"));
    QCOMPARE(Pulsar(c, QStringLiteral("5 >F")), QStringLiteral("5||||||"));  // unavailable by default
    c.Borrar_Todo();
    // The info holds two names, two symbols and the rate; the hint uses the name "euros" and the
    // title uses the symbol "$".
    c.Poner_Info({QStringLiteral("euros"), QStringLiteral("dollars"), QStringLiteral("€"), QStringLiteral("$"),
                  TDecimal::Desde_Texto(tasa, QChar(u'.')).value()});
    QVERIFY(c.Conversion_Habilitada());
    QCOMPARE(c.Titulo_Conversion(true), QStringLiteral("$"));
    QCOMPARE(c.Pista_Conversion(false), QStringLiteral("Convert to euros"));
    QCOMPARE(Pulsar(c, teclas), estado);
}

void tst_Calculadora::pistas_de_los_registros()
{
    // A comma separator checks that the hints format values with the separator the calculator was
    // built with.
    TCalculadora c(QChar(u','));
    QCOMPARE(c.Pista(TReg::Memoria), QStringLiteral("Empty|The calculator memory is empty"));
    QCOMPARE(c.Pista(TReg::Constante), QStringLiteral("Empty|The calculator constant is empty"));
    // Here the point is its own token, so it goes to Caracter alone, and the calculator turns it
    // into its separator, the comma.
    Pulsar(c, QStringLiteral("1 . 5 MS 2 KS"));  // the point key gives the locale's separator
    QCOMPARE(c.Pista(TReg::Memoria), QStringLiteral("1,5|The value of the memory is 1,5"));
    QCOMPARE(c.Pista(TReg::Constante), QStringLiteral("2|The value of the constant is 2"));
}

void tst_Calculadora::valor_inicial_y_pegar()
{
    TCalculadora c(QChar(u'.'));
    QStringList errores;
    c.Poner_Aviso([&errores](const QString &texto) { errores << texto; });
    // Blanks around the value are trimmed and the trailing zero is dropped from the display.
    QVERIFY(c.Poner_Valor_Inicial(QStringLiteral(" 12.50 ")));
    QCOMPARE(c.Visor(), QStringLiteral("12.5"));
    // Zero is accepted but shows as an empty display, like a zero result.
    QVERIFY(c.Poner_Valor_Inicial(QStringLiteral("0")));
    QCOMPARE(c.Visor(), QString());
    // An empty string is accepted without any warning.
    QVERIFY(c.Poner_Valor_Inicial(QString()));
    QVERIFY(errores.isEmpty());
    // An invalid value returns false and warns through the callback.
    QVERIFY(!c.Poner_Valor_Inicial(QStringLiteral("12a")));
    QCOMPARE(errores, QStringList{QStringLiteral("\"12a\" is not a valid number")});
    QCOMPARE(c.Visor(), QString());

    // Invalid pasted text leaves the display unchanged.
    c.Pegar(QStringLiteral("not a number"));
    QCOMPARE(c.Visor(), QString());
    c.Pegar(QStringLiteral("3.25"));
    QCOMPARE(c.Visor(), QStringLiteral("3.25"));
    c.Caracter(u'+');
    // The exponent form is accepted: "1e1" is 10, so 3.25 + 10 gives 13.25.
    c.Pegar(QStringLiteral("1e1"));
    c.Igual();
    QCOMPARE(c.Visor(), QStringLiteral("13.25"));
}

void tst_Calculadora::intro_calcula_y_luego_envia()
{
    TCalculadora c(QChar(u'.'));
    // Bound calculators can send their result, but sending stays disabled until there is one.
    c.Poner_Ligada(true);
    QVERIFY(!c.Enviar_Habilitado());
    Pulsar(c, QStringLiteral("2 + 3"));
    // The first Enter computes 2 + 3 and returns false; the second, with a result shown, returns
    // true, meaning send.
    QVERIFY(!c.Intro());
    QCOMPARE(c.Visor(), QStringLiteral("5"));
    QVERIFY(c.Enviar_Habilitado());
    QVERIFY(c.Intro());

    // An unbound calculator returns false from every Intro and only computes.
    TCalculadora libre(QChar(u'.'));  // nothing to send: Enter always computes
    Pulsar(libre, QStringLiteral("2 + 3"));
    QVERIFY(!libre.Intro());
    QVERIFY(!libre.Intro());
    QCOMPARE(libre.Visor(), QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(tst_Calculadora)
#include "tst_Calculadora.moc"
