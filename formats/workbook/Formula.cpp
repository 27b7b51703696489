/*
 * Parses formula text into a TNodoFormula tree and prints a tree back as text. It also rewrites
 * the references in a tree when rows or columns are inserted or deleted, when a formula is copied
 * by an offset, or when a sheet is renamed. TAnalizador is a recursive-descent parser with one
 * method per precedence level, from comparisons down to primaries. It tracks depth so that
 * over-deep nesting fails, and it keeps only the first error message. Texto_Formula inverts the
 * parse and quotes sheet names through Nombre_Hoja. The rewriting functions walk children first
 * and replace any reference pushed off the grid with a #REF! node.
 */
#include "formats/workbook/Formula.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
using Tipo = TNodoFormula::Tipo;

// Caps the nesting of parentheses, function arguments and unary signs, so deep input fails instead
// of exhausting the stack.
constexpr int kMaxProfundidad = 200;

struct TOperadorTexto {
    TOperador op;
    const char *texto;
};
// Two-character operators come first, so "<=" is not read as "<" followed by "=". Nivel and
// Texto_Operador both scan this table in order.
constexpr TOperadorTexto kOperadores[] = {
    {TOperador::MenorIgual, "<="}, {TOperador::MayorIgual, ">="}, {TOperador::Distinto, "<>"},
    {TOperador::Menor, "<"},       {TOperador::Mayor, ">"},       {TOperador::Igual, "="},
    {TOperador::Concat, "&"},      {TOperador::Suma, "+"},        {TOperador::Resta, "-"},
    {TOperador::Mult, "*"},        {TOperador::Div, "/"},         {TOperador::Potencia, "^"},
};

QString Texto_Operador(TOperador op)
{
    for (const auto &o : kOperadores)
        if (o.op == op)
            return QString::fromLatin1(o.texto);
    // An operator missing from the table prints as nothing.
    return {};
}

bool Es_Letra_Nombre(QChar c)
{
    // $ and . are allowed, so absolute references like $A$1 and dotted names read as one word.
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
}

// Recursive descent over the text; each level one precedence class.
class TAnalizador {
public:
    explicit TAnalizador(const QString &t) : t_(t) {}

    bool Analizar(TNodoFormula &raiz, QString &error)
    {
        if (!Comparacion(raiz))
            return Fallo(error);
        Espacios();
        // Input left over after a full expression is an error at its 1-based position; for "1 2"
        // the error is at 3.
        if (p_ < t_.size()) {
            error_ = QStringLiteral("unexpected '%1' at %2").arg(t_.at(p_)).arg(p_ + 1);
            return Fallo(error);
        }
        return true;
    }

private:
    const QString &t_;
    int p_ = 0;
    int profundidad_ = 0;
    QString error_;

    bool Fallo(QString &error)
    {
        // Falla records only the first message, so the innermost failure wins over the messages
        // its callers add later.
        error = error_.isEmpty() ? QStringLiteral("syntax error") : error_;
        return false;
    }
    void Espacios()
    {
        while (p_ < t_.size() && t_.at(p_).isSpace())
            ++p_;
    }
    bool Ver(QStringView s)
    {
        Espacios();
        // Matches the text exactly and case-sensitively after skipping spaces.
        return t_.mid(p_, s.size()) == s;
    }
    bool Tomar(QStringView s)
    {
        if (!Ver(s))
            return false;
        p_ += int(s.size());
        return true;
    }
    bool Falla(const QString &m)
    {
        if (error_.isEmpty())
            error_ = m;
        return false;
    }
    static TNodoFormula Binario(TOperador op, TNodoFormula a, TNodoFormula b)
    {
        TNodoFormula n;
        n.tipo = Tipo::Binario;
        n.op = op;
        n.hijos = {std::move(a), std::move(b)};
        return n;
    }

    template <typename Siguiente>
    bool Nivel(TNodoFormula &n, std::initializer_list<TOperador> ops, Siguiente siguiente)
    {
        if (!(this->*siguiente)(n))
            return false;
        for (;;) {
            bool hallado = false;
            for (const auto &o : kOperadores) {
                // Only this level's operators are tried, in table order, so the longer comparison
                // tokens match first.
                if (std::find(ops.begin(), ops.end(), o.op) == ops.end())
                    continue;
                if (Tomar(QString::fromLatin1(o.texto))) {
                    TNodoFormula d;
                    if (!(this->*siguiente)(d))
                        return false;
                    n = Binario(o.op, std::move(n), std::move(d));
                    hallado = true;
                    break;
                }
            }
            if (!hallado)
                return true;
        }
    }

    bool Comparacion(TNodoFormula &n)
    {
        // Depth is counted here and for unary signs. Every parenthesis and every function argument
        // comes back through this method.
        if (++profundidad_ > kMaxProfundidad)
            return Falla(QStringLiteral("formula nested too deeply"));
        const bool ok = Nivel(n,
                              {TOperador::MenorIgual, TOperador::MayorIgual, TOperador::Distinto, TOperador::Menor,
                               TOperador::Mayor, TOperador::Igual},
                              &TAnalizador::Concatenacion);
        // The counter is restored on both the success and the failure path.
        --profundidad_;
        return ok;
    }
    bool Concatenacion(TNodoFormula &n) { return Nivel(n, {TOperador::Concat}, &TAnalizador::Aditiva); }
    bool Aditiva(TNodoFormula &n) { return Nivel(n, {TOperador::Suma, TOperador::Resta}, &TAnalizador::Multiplicativa); }
    bool Multiplicativa(TNodoFormula &n) { return Nivel(n, {TOperador::Mult, TOperador::Div}, &TAnalizador::Potencia); }
    bool Potencia(TNodoFormula &n) { return Nivel(n, {TOperador::Potencia}, &TAnalizador::Unario); }

    bool Unario(TNodoFormula &n)
    {
        // Signs bind tighter than ^, so -2^2 parses as (-2)^2 and gives 4.
        for (const auto &[signo, tipo] : {std::pair{u'-', Tipo::Negativo}, std::pair{u'+', Tipo::Positivo}}) {
            if (Tomar(QString(QChar(signo)))) {
                if (++profundidad_ > kMaxProfundidad)
                    return Falla(QStringLiteral("formula nested too deeply"));
                TNodoFormula h;
                const bool ok = Unario(h);
                --profundidad_;
                if (!ok)
                    return false;
                // Replaces whatever n held with a fresh sign node.
                n = TNodoFormula{};
                n.tipo = tipo;
                n.hijos = {std::move(h)};
                return true;
            }
        }
        if (!Primario(n))
            return false;
        // Postfix % can repeat; 50%% is 50/100/100.
        while (Tomar(u"%")) {
            TNodoFormula p;
            p.tipo = Tipo::Porcentaje;
            p.hijos = {std::move(n)};
            n = std::move(p);
        }
        return true;
    }

    bool Primario(TNodoFormula &n)
    {
        Espacios();
        if (p_ >= t_.size())
            return Falla(QStringLiteral("unexpected end of formula"));
        // Clears n so fields from an earlier attempt don't carry over.
        n = TNodoFormula{};
        const QChar c = t_.at(p_);
        if (c == u'(') {
            ++p_;
            n.tipo = Tipo::Parentesis;
            n.hijos.append(TNodoFormula{});
            if (!Comparacion(n.hijos[0]))
                return false;
            // Succeeds on ")". Otherwise Falla records the message and returns false.
            return Tomar(u")") || Falla(QStringLiteral("missing ')'"));
        }
        if (c == u'"')
            return Cadena(n);
        // A leading point is allowed, so .5 is a number.
        if (c.isDigit() || c == u'.')
            return Numero(n);
        if (c == u'#')
            return Error(n);
        // A quoted sheet name must be followed by ! and a reference.
        if (c == u'\'')
            return Referencia_Con_Hoja(n, Nombre_Citado());
        return Identificador(n);
    }

    bool Cadena(TNodoFormula &n)
    {
        ++p_;
        QString s;
        for (;;) {
            if (p_ >= t_.size())
                return Falla(QStringLiteral("unterminated text"));
            const QChar c = t_.at(p_++);
            if (c == u'"') {
                // A doubled quote inside text is one literal quote, so "a""b" reads as a"b.
                if (p_ < t_.size() && t_.at(p_) == u'"') {
                    s += u'"';
                    ++p_;
                    continue;
                }
                break;
            }
            s += c;
        }
        n.tipo = Tipo::Texto;
        n.texto = s;
        return true;
    }

    bool Numero(TNodoFormula &n)
    {
        const int inicio = p_;
        while (p_ < t_.size() && (t_.at(p_).isDigit() || t_.at(p_) == u'.'))
            ++p_;
        // An exponent is taken only if a digit follows the optional sign, so in "2E" the scan
        // stops before the E.
        if (p_ < t_.size() && (t_.at(p_) == u'e' || t_.at(p_) == u'E')) {
            int q = p_ + 1;
            if (q < t_.size() && (t_.at(q) == u'+' || t_.at(q) == u'-'))
                ++q;
            if (q < t_.size() && t_.at(q).isDigit()) {
                p_ = q;
                while (p_ < t_.size() && t_.at(p_).isDigit())
                    ++p_;
            }
        }
        bool ok = false;
        n.tipo = Tipo::Numero;
        n.numero = t_.mid(inicio, p_ - inicio).toDouble(&ok);
        return ok || Falla(QStringLiteral("bad number"));
    }

    bool Error(TNodoFormula &n)
    {
        // Error literals match case-insensitively, and the canonical spelling is what gets
        // converted.
        for (const char *e : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}) {
            const QString s = QString::fromLatin1(e);
            if (t_.mid(p_, s.size()).compare(s, Qt::CaseInsensitive) == 0) {
                p_ += int(s.size());
                n.tipo = Tipo::Error;
                Error_De_Texto(s, n.error);
                return true;
            }
        }
        return Falla(QStringLiteral("unknown error value"));
    }

    QString Nombre_Citado()
    {
        ++p_;
        QString s;
        while (p_ < t_.size()) {
            const QChar c = t_.at(p_++);
            if (c == u'\'') {
                if (p_ < t_.size() && t_.at(p_) == u'\'') {
                    s += u'\'';
                    ++p_;
                    continue;
                }
                return s;
            }
            s += c;
        }
        // An unterminated quoted name returns empty, which Referencia_Con_Hoja rejects as a bad
        // sheet reference.
        return {};
    }

    // "A1", "$B$2" → one end of a reference.
    static bool Celda(const QString &s, TRefFormula &r)
    {
        int i = 0;
        // A $ before the letters or the digits marks that part absolute; adding the bool to i
        // skips 0 or 1 character.
        r.colAbs = i < s.size() && s.at(i) == u'$';
        i += r.colAbs;
        const int l0 = i;
        while (i < s.size() && s.at(i).isLetter())
            ++i;
        const int col = Columna_De_Letras(s.mid(l0, i - l0));
        r.filaAbs = i < s.size() && s.at(i) == u'$';
        i += r.filaAbs;
        const int d0 = i;
        while (i < s.size() && s.at(i).isDigit())
            ++i;
        // Rejects a column index below zero or at or past kMaxColumnas, trailing characters, no
        // digits, or more than five digits. "A0" passes here but fails the row check below.
        if (col < 0 || col >= kMaxColumnas || i != s.size() || d0 == i || i - d0 > 5)
            return false;
        // Rows are stored 0-based, so A1 is row 0.
        const int fila = s.mid(d0).toInt() - 1;
        if (fila < 0 || fila >= kMaxFilas)
            return false;
        r.fila = fila;
        r.col = col;
        return true;
    }

    QString Palabra()
    {
        Espacios();
        const int inicio = p_;
        while (p_ < t_.size() && Es_Letra_Nombre(t_.at(p_)))
            ++p_;
        return t_.mid(inicio, p_ - inicio);
    }

    bool Referencia_Con_Hoja(TNodoFormula &n, const QString &hoja)
    {
        if (hoja.isEmpty() || !Tomar(u"!"))
            return Falla(QStringLiteral("bad sheet reference"));
        // Sheet!#REF! drops the sheet and becomes a bare #REF! error node.
        if (Tomar(u"#REF!")) {
            n.tipo = Tipo::Error;
            n.error = TErrorCelda::Ref;
            return true;
        }
        if (!Referencia(n, Palabra()))
            return Falla(QStringLiteral("bad reference after sheet name"));
        n.hoja = hoja;
        return true;
    }

    bool Referencia(TNodoFormula &n, const QString &palabra)
    {
        if (!Celda(palabra, n.a))
            return false;
        n.tipo = Tipo::Celda;
        // If the part after ':' is not a cell, the parser backs up and leaves the ':' for the
        // caller to report.
        const int guardado = p_;
        if (Tomar(u":")) {
            if (Celda(Palabra(), n.b)) {
                n.tipo = Tipo::Rango;
                return true;
            }
            p_ = guardado;
        }
        return true;
    }

    bool Identificador(TNodoFormula &n)
    {
        const QString w = Palabra();
        if (w.isEmpty())
            return Falla(QStringLiteral("unexpected '%1' at %2").arg(t_.at(p_)).arg(p_ + 1));
        // A word followed directly by ! is an unquoted sheet name.
        if (p_ < t_.size() && t_.at(p_) == u'!')
            return Referencia_Con_Hoja(n, w);
        // A word followed by ( is a function call even when the word looks like a cell.
        if (Ver(u"("))
            return Funcion(n, w.toUpper());
        if (Referencia(n, w))
            return true;
        const QString u = w.toUpper();
        // Boolean literals match case-insensitively, and n.numero holds 1 or 0.
        if (u == QLatin1String("TRUE") || u == QLatin1String("FALSE")) {
            n.tipo = Tipo::Logico;
            n.numero = u == QLatin1String("TRUE");
            return true;
        }
        // Any other word becomes a name node, which the evaluator turns into #NAME?.
        n.tipo = Tipo::Nombre;
        n.texto = w;
        return true;
    }

    bool Funcion(TNodoFormula &n, const QString &nombre)
    {
        // Consumes the '(' that Identificador already saw.
        Tomar(u"(");
        n.tipo = Tipo::Funcion;
        n.texto = nombre;
        if (Tomar(u")"))
            return true;
        for (;;) {
            TNodoFormula arg;
            // An empty slot before ',' or ')' is an omitted argument, so F(1,,3) has three
            // children.
            if (Ver(u",") || Ver(u")"))
                arg.tipo = Tipo::Omitido;
            else if (!Comparacion(arg))
                return false;
            n.hijos.append(std::move(arg));
            // A call may have at most 255 arguments.
            if (n.hijos.size() > 255)
                return Falla(QStringLiteral("too many arguments"));
            if (Tomar(u")"))
                return true;
            // Both ',' and ';' separate arguments.
            if (!Tomar(u",") && !Tomar(u";"))
                return Falla(QStringLiteral("missing ')' after arguments of %1").arg(nombre));
        }
    }
};

QString Nombre_Hoja(const QString &hoja)
{
    // A sheet name prints bare only if it starts with a letter and holds only letters, digits and
    // underscores.
    bool simple = !hoja.isEmpty() && hoja.at(0).isLetter();
    for (QChar c : hoja)
        simple = simple && (c.isLetterOrNumber() || c == u'_');
    TRefFormula r;
    // A name that starts like a column and contains a digit, such as AB12, is quoted.
    if (simple && Columna_De_Letras(hoja.left(hoja.indexOf(QRegularExpression(QStringLiteral("[0-9]"))))) >= 0
        && hoja.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        simple = false;  // "AB12" would read as a cell
    if (simple)
        return hoja;
    QString s = hoja;
    // Inner quotes are doubled, the reverse of Nombre_Citado, so O'Neil becomes 'O''Neil'.
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString Texto_Ref(const TRefFormula &r)
{
    // The row prints 1-based, with $ restored on the absolute parts.
    return (r.colAbs ? QStringLiteral("$") : QString()) + Letras_Columna(r.col) + (r.filaAbs ? QStringLiteral("$") : QString())
        + QString::number(r.fila + 1);
}


bool Desplazar_Nodo(TNodoFormula &n, const QString &hojaFormula, const TCambioLineas &c)
{
    bool cambio = false;
    for (auto &h : n.hijos)
        cambio |= Desplazar_Nodo(h, hojaFormula, c);
    if (n.tipo != Tipo::Celda && n.tipo != Tipo::Rango)
        return cambio;
    // Only references to the changed sheet move. Unqualified references count as being on the
    // formula's own sheet.
    if ((n.hoja.isEmpty() ? hojaFormula : n.hoja) != c.hoja)
        return cambio;
    // A single cell is handled as a one-cell range so both ends move together; for Celda nodes n.b
    // is scratch space.
    if (n.tipo == Tipo::Celda)
        n.b = n.a;
    // p1 and p2 are the coordinates along the changed axis, and o1 and o2 are the crosswise ones.
    int &p1 = c.filas ? n.a.fila : n.a.col;
    int &p2 = c.filas ? n.b.fila : n.b.col;
    const int o1 = c.filas ? n.a.col : n.a.fila, o2 = c.filas ? n.b.col : n.b.fila;
    // References that reach outside the affected band of crosswise lines are left untouched.
    if (std::min(o1, o2) < c.bandaDesde || std::max(o1, o2) > c.bandaHasta)
        return cambio;
    if (p1 > p2)
        std::swap(p1, p2);
    const int a1 = p1, a2 = p2;
    bool ok1 = Mover_Posicion(p1, c), ok2 = Mover_Posicion(p2, c);
    // Deleting rows 3-4 (desde 2, cuantos -2) from A1:A5 keeps row 0 and moves row 4 to 2, giving
    // A1:A3. A3:A4 loses both ends and becomes #REF!.
    if (c.cuantos < 0 && n.tipo == Tipo::Rango && (ok1 || ok2)) {
        // A range losing some of its lines shrinks.
        if (!ok1)
            p1 = c.desde;
        if (!ok2)
            p2 = c.desde - 1;
        // If the surviving span is empty, the range becomes #REF!.
        ok1 = ok2 = p1 <= p2;
    }
    if (!ok1 || !ok2) {
        n = TNodoFormula{};
        n.tipo = Tipo::Error;
        n.error = TErrorCelda::Ref;
        return true;
    }
    // Reports a change only when a position moved or a child changed.
    return cambio || a1 != p1 || a2 != p2;
}

bool Trasladar_Ref(TRefFormula &r, int df, int dc)
{
    // Absolute ($) parts stay put, and relative parts shift by the offset.
    if (!r.filaAbs)
        r.fila += df;
    if (!r.colAbs)
        r.col += dc;
    // Fails when either coordinate leaves the grid.
    return r.fila >= 0 && r.fila < kMaxFilas && r.col >= 0 && r.col < kMaxColumnas;
}
}

bool Mover_Posicion(int &pos, const TCambioLineas &c)
{
    // An insertion pushes positions at or after desde forward and fails if one falls past the last
    // row or column.
    if (c.cuantos > 0) {
        if (pos >= c.desde)
            pos += c.cuantos;
        return pos < (c.filas ? kMaxFilas : kMaxColumnas);
    }
    // For a deletion, fin is the first line after the gap, and positions inside the gap fail. With
    // desde 2 and cuantos -3, fin is 5: 7 becomes 4, 3 fails and 1 stays.
    const int fin = c.desde - c.cuantos;
    if (pos >= fin)
        pos += c.cuantos;
    else if (pos >= c.desde)
        return false;
    return true;
}

bool Analizar_Formula(const QString &texto, TNodoFormula &raiz, QString *error)
{
    QString e;
    TAnalizador a(texto);
    // raiz is cleared first, and after a failure it may hold a partial tree.
    raiz = {};
    if (a.Analizar(raiz, e))
        return true;
    // The error text is optional.
    if (error)
        *error = e;
    return false;
}

QString Texto_Formula(const TNodoFormula &n)
{
    const QString hoja = n.hoja.isEmpty() ? QString() : Nombre_Hoja(n.hoja) + u'!';
    switch (n.tipo) {
    case Tipo::Numero:
        // Uses the shortest round-trip form, so 0.1 prints as 0.1.
        return QString::number(n.numero, 'g', QLocale::FloatingPointShortest);
    case Tipo::Texto:
        // Inner quotes are doubled again, the reverse of Cadena.
        return u'"' + QString(n.texto).replace(u'"', QStringLiteral("\"\"")) + u'"';
    case Tipo::Logico:
        return n.numero != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Tipo::Error:
        return Texto_Error(n.error);
    case Tipo::Celda:
        return hoja + Texto_Ref(n.a);
    case Tipo::Rango:
        return hoja + Texto_Ref(n.a) + u':' + Texto_Ref(n.b);
    case Tipo::Nombre:
        return n.texto;
    case Tipo::Funcion: {
        QStringList args;
        for (const auto &h : n.hijos)
            args << Texto_Formula(h);
        // Omitted arguments print as empty, so F(1,,3) round-trips.
        return n.texto + u'(' + args.join(u',') + u')';
    }
    case Tipo::Binario:
        // Binary nodes print with no added parentheses; grouping survives only through Parentesis
        // nodes.
        return Texto_Formula(n.hijos.value(0)) + Texto_Operador(n.op) + Texto_Formula(n.hijos.value(1));
    case Tipo::Negativo:
        return u'-' + Texto_Formula(n.hijos.value(0));
    case Tipo::Positivo:
        return u'+' + Texto_Formula(n.hijos.value(0));
    case Tipo::Porcentaje:
        return Texto_Formula(n.hijos.value(0)) + u'%';
    case Tipo::Parentesis:
        return u'(' + Texto_Formula(n.hijos.value(0)) + u')';
    case Tipo::Omitido:
        return {};
    }
    return {};
}

bool Desplazar_Referencias(TNodoFormula &raiz, const QString &hojaFormula, const TCambioLineas &cambio)
{
    return Desplazar_Nodo(raiz, hojaFormula, cambio);
}

void Trasladar_Formula(TNodoFormula &n, int dfilas, int dcols)
{
    // Children go first, so a nested reference that leaves the grid becomes #REF! in place.
    for (auto &h : n.hijos)
        Trasladar_Formula(h, dfilas, dcols);
    if (n.tipo != Tipo::Celda && n.tipo != Tipo::Rango)
        return;
    // Both ends of a range must stay on the grid, or the whole node becomes #REF!.
    const bool ok = Trasladar_Ref(n.a, dfilas, dcols) && (n.tipo == Tipo::Celda || Trasladar_Ref(n.b, dfilas, dcols));
    if (!ok) {
        n = TNodoFormula{};
        n.tipo = Tipo::Error;
        n.error = TErrorCelda::Ref;
    }
}

void Renombrar_Hoja_Formula(TNodoFormula &n, const QString &antes, const QString &despues)
{
    for (auto &h : n.hijos)
        Renombrar_Hoja_Formula(h, antes, despues);
    // Matches the stored sheet name exactly and case-sensitively.
    if (n.hoja == antes)
        n.hoja = despues;
}
