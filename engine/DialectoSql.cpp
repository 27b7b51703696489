/*
 * Translates the program's SQL dialect into the text one back end runs, and takes queries apart
 * for the datasets that wrap them. Each operation first splits the text into tokens and works on
 * that list, counting parenthesis depth so that only top-level words count. Traducir_Fragmento
 * walks the tokens once, rewriting each construct it recognises and copying the rest. It calls
 * itself on pieces such as Extract's argument, Contiene's arguments and order lists. Traducir adds
 * the statements that fill a memory table; Quitar_Orden, Tabla_Principal, Filas_De_Tabla and
 * Campo_Con_Valor inspect the text without translating it.
 */
#include "engine/DialectoSql.h"

#include <QList>

namespace {

struct Token {
    enum Tipo { Espacio, Palabra, Numero, Cadena, Ident, Simbolo };
    Tipo tipo;
    QString texto;
    // True only for a bare word equal to palabra in any case; a quoted name is an Ident and never
    // matches.
    bool Es(const char *palabra) const
    {
        return tipo == Palabra && texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
    }
    bool Simb(QChar c) const { return tipo == Simbolo && texto == c; }
};

// Each character lands in exactly one token, so joining the token texts gives the input back and
// untouched tokens can be copied verbatim. Single quotes give a Cadena and double quotes an Ident;
// an unclosed quote runs to the end. Digits and dots form one Numero.
QList<Token> Tokenizar(const QString &sql)
{
    QList<Token> tokens;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        int j = i + 1;
        Token::Tipo tipo;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace())
                ++j;
            tipo = Token::Espacio;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Doubled quotes stay inside the token.
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote, as in 'it''s', is skipped as a pair so the token does not
                    // end there.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            tipo = c == QLatin1Char('\'') ? Token::Cadena : Token::Ident;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            tipo = Token::Palabra;
        } else if (c.isDigit()) {
            while (j < n && (sql[j].isDigit() || sql[j] == QLatin1Char('.')))
                ++j;
            tipo = Token::Numero;
        } else {
            // A <, > or ! followed by = or > forms one two-character symbol such as <=, <> or !=;
            // any other character is a one-character symbol.
            if ((c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'))
                && j < n && (sql[j] == QLatin1Char('=') || sql[j] == QLatin1Char('>')))
                ++j;
            tipo = Token::Simbolo;
        }
        tokens.append({tipo, sql.mid(i, j - i)});
        i = j;
    }
    return tokens;
}

// Joins token texts from desde up to but not including hasta; a negative hasta means the end.
QString Unir(const QList<Token> &tokens, int desde = 0, int hasta = -1)
{
    if (hasta < 0)
        hasta = tokens.size();
    QString s;
    for (int i = desde; i < hasta; ++i)
        s += tokens[i].texto;
    return s;
}

// Returns t.size() when only spaces remain.
int Siguiente_No_Espacio(const QList<Token> &t, int i)
{
    while (i < t.size() && t[i].tipo == Token::Espacio)
        ++i;
    return i;
}

// Returns -1 when only spaces come before.
int Anterior_No_Espacio(const QList<Token> &t, int i)
{
    while (i >= 0 && t[i].tipo == Token::Espacio)
        --i;
    return i;
}

// Index of the ")" closing the "(" at i, or -1.
int Cierre(const QList<Token> &t, int i)
{
    // Must start at the "(" itself: it raises nivel to 1 and the matching ")" brings it back to 0.
    // For the tokens ( a ( b ) ) from index 0, the result is 5.
    int nivel = 0;
    for (; i < t.size(); ++i) {
        if (t[i].Simb(QLatin1Char('(')))
            ++nivel;
        else if (t[i].Simb(QLatin1Char(')')) && --nivel == 0)
            return i;
    }
    return -1;
}

// Index of the first top-level word sequence ("order", "by") at depth 0, or -1.
int Buscar_Nivel0(const QList<Token> &t, const char *primera, const char *segunda = nullptr, bool ultima = false)
{
    // With segunda, a first word not followed, past spaces, by that word is skipped. With ultima
    // the last match is returned instead of the first.
    int nivel = 0, hallado = -1;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].Simb(QLatin1Char('(')))
            ++nivel;
        else if (t[i].Simb(QLatin1Char(')')))
            --nivel;
        else if (nivel == 0 && t[i].Es(primera)) {
            if (segunda) {
                const int k = Siguiente_No_Espacio(t, i + 1);
                if (k >= t.size() || !t[k].Es(segunda))
                    continue;
            }
            hallado = i;
            if (!ultima)
                return i;
        }
    }
    return hallado;
}

QString Sin_Comillas(const QString &ident)
{
    // Drops the first and last characters, the quotes, and turns each doubled quote back into one.
    QString s = ident.mid(1, ident.size() - 2);
    s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}

bool Es_Memoria(const QString &nombre, QString *resto)
{
    // The match ignores case, and resto receives everything after the prefix.
    static const QString prefijo = QStringLiteral("\\memory\\");
    if (!nombre.startsWith(prefijo, Qt::CaseInsensitive))
        return false;
    *resto = nombre.mid(prefijo.size());
    return true;
}

// Only names made of letters, digits and underscores can lose their quotes without changing
// meaning; a quoted name with a space stays quoted.
bool Es_Nombre_Simple(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

QString Traducir_Fragmento(QList<Token> t, DialectoSql::Motor motor, const DialectoSql::FuncionTrigramas *trigramas = nullptr);

// "not ( F is null )" (F maybe qualified) from the "not" at i: the index of
// its ")", with F's tokens in `campo`; -1 for anything else.
int Negacion_Nulo(const QList<Token> &t, int i, QList<Token> &campo)
{
    // Example: not (a.b is null) gives dentro = a . b is null, five tokens, and campo = a . b; the
    // loop then demands names at even positions and dots between them, so a value or a call inside
    // fails.
    const int a = Siguiente_No_Espacio(t, i + 1);
    const int c = a < t.size() && t[a].Simb(QLatin1Char('(')) ? Cierre(t, a) : -1;
    if (c < 0)
        return -1;
    QList<Token> dentro;
    for (int k = a + 1; k < c; ++k)
        if (t[k].tipo != Token::Espacio)
            dentro << t[k];
    const qsizetype n = dentro.size();
    if ((n != 3 && n != 5) || !dentro[n - 2].Es("is") || !dentro[n - 1].Es("null"))
        return -1;
    campo = dentro.mid(0, n - 2);
    for (qsizetype k = 0; k < campo.size(); ++k) {
        const bool nombre = campo[k].tipo == Token::Palabra || campo[k].tipo == Token::Ident;
        if (k % 2 == 0 ? !nombre : !campo[k].Simb(QLatin1Char('.')))
            return -1;
    }
    return c;
}

// The arguments of a call, split at its top-level commas and trimmed.
QList<QList<Token>> Argumentos(const QList<Token> &t)
{
    // Starts with one empty argument, so an empty call yields one empty argument. Depth rises on
    // "(" before the comma test, so commas inside nested calls stay in their argument.
    QList<QList<Token>> argumentos(1);
    int nivel = 0;
    for (const Token &k : t) {
        if (k.Simb(QLatin1Char('(')))
            ++nivel;
        else if (k.Simb(QLatin1Char(')')))
            --nivel;
        if (nivel == 0 && k.Simb(QLatin1Char(','))) {
            argumentos.append(QList<Token>());
            continue;
        }
        // A space is kept only once the argument has a token, which trims its front; trailing
        // spaces are removed below.
        if (k.tipo != Token::Espacio || !argumentos.last().isEmpty())
            argumentos.last().append(k);
    }
    for (QList<Token> &a : argumentos)
        while (!a.isEmpty() && a.last().tipo == Token::Espacio)
            a.removeLast();
    return argumentos;
}

// "Contiene(T, k, c, 'P')" -> "(upper(c) like 'P')", with the back end's
// narrowing condition in front when it gives one; "" when malformed.
QString Traducir_Contiene(const QList<Token> &t, DialectoSql::Motor motor, const DialectoSql::FuncionTrigramas *trigramas)
{
    // Needs exactly four arguments, the table as a single token and the pattern as a single string
    // literal; anything else returns empty, and the caller then copies the call unchanged.
    const QList<QList<Token>> a = Argumentos(t);
    if (a.size() != 4 || a[0].size() != 1 || a[3].size() != 1 || a[3][0].tipo != Token::Cadena)
        return {};
    const QString tabla = a[0][0].tipo == Token::Ident ? Sin_Comillas(a[0][0].texto) : a[0][0].texto;
    const QString clave = Traducir_Fragmento(a[1], motor), columna = Traducir_Fragmento(a[2], motor);
    const QString literal = a[3][0].texto;
    // The like condition is built from the untranslated column text and then translated as a
    // whole, so on Postgres its upper becomes kq_mayusculas and quoted names lose their quotes.
    const QString like = Traducir_Fragmento(Tokenizar(QStringLiteral("upper(%1) like %2").arg(Unir(a[2]), literal)), motor);
    // The narrowing function gets the pattern without its quotes and with each '' undoubled:
    // 'IT''S' gives IT'S.
    QString patron = literal.mid(1, literal.size() - 2);
    patron.replace(QStringLiteral("''"), QStringLiteral("'"));
    // The narrowing function is called only when one was passed and it holds a target.
    const QString extra = trigramas && *trigramas ? (*trigramas)(tabla, clave, columna, patron) : QString();
    return extra.isEmpty() ? QLatin1Char('(') + like + QLatin1Char(')')
                           : QStringLiteral("(%1 and %2)").arg(extra, like);
}

// "a ASC NOCASE" -> "upper(a) ASC", item by item of an order list.
QString Traducir_Orden(const QString &lista, DialectoSql::Motor motor)
{
    QStringList items;
    for (const DialectoSql::ItemOrden &i : DialectoSql::Items_Orden(lista)) {
        // On Postgres, "Fecha DESC" becomes "Fecha DESC NULLS LAST" and "sNombre" becomes "sNombre
        // NULLS FIRST"; on Sqlcipher, items keep only their written direction.
        QString dir = i.direccion;
        // Nulls sort first, as the local engine does.
        if (motor == DialectoSql::Motor::Postgres)
            dir = i.desc ? dir + QStringLiteral(" NULLS LAST")
                         : (dir.isEmpty() ? QStringLiteral("NULLS FIRST") : dir + QStringLiteral(" NULLS FIRST"));
        items << (dir.isEmpty() ? i.expr : i.expr + QLatin1Char(' ') + dir);
    }
    // The joined list is translated again, so the upper() that NOCASE adds becomes kq_mayusculas
    // on Postgres.
    return Traducir_Fragmento(Tokenizar(items.join(QStringLiteral(", "))), motor);
}

QString Traducir_Fragmento(QList<Token> t, DialectoSql::Motor motor, const DialectoSql::FuncionTrigramas *trigramas)
{
    const bool pg = motor == DialectoSql::Motor::Postgres;
    QString salida;
    int parametro = 0;
    bool asignando = false; // in an update's set list: "= NULL" assigns there
    // Each branch below either emits a rewrite and continues, with i moved past what it consumed,
    // or falls through so the token is copied as written.
    for (int i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        // In "update T set a = NULL where b = NULL", only the second comparison becomes "b IS
        // NULL".
        if (k.Es("set"))
            asignando = true;
        else if (k.Es("where"))
            asignando = false;
        if (k.tipo == Token::Ident) {
            const QString nombre = Sin_Comillas(k.texto);
            QString resto;
            // A quoted memory name becomes the back end's temporary table name; simple names are
            // written without quotes.
            if (Es_Memoria(nombre, &resto))
                salida += DialectoSql::Nombre_Tabla_Memoria(resto, motor);
            else if (Es_Nombre_Simple(nombre))
                salida += nombre;
            else
                salida += k.texto;
            continue;
        }
        if (k.Es("Extract")) {
            const int a = Siguiente_No_Espacio(t, i + 1);
            const int c = a < t.size() && t[a].Simb(QLatin1Char('(')) ? Cierre(t, a) : -1;
            const int p = Siguiente_No_Espacio(t, a + 1);
            const int f = Siguiente_No_Espacio(t, p + 1);
            // Applies only to the full form Extract ( part from expr ); otherwise the word is
            // copied and the rest is translated token by token.
            if (c > 0 && p < c && f < c && t[f].Es("from")) {
                const QString parte = t[p].texto.toLower();
                const QString expr = Traducir_Fragmento(t.mid(f + 1, c - f - 1), motor, trigramas).trimmed();
                // "= year" becomes a range on the value itself, which an index can serve.
                const int igual = Siguiente_No_Espacio(t, c + 1);
                const int ano = Siguiente_No_Espacio(t, igual + 1);
                bool esAno = false;
                const int n = ano < t.size() && t[ano].tipo == Token::Numero ? t[ano].texto.toInt(&esAno) : 0;
                // Example: Extract(Year from Fecha) = 2015 becomes (Fecha >= '2015-01-01' and
                // Fecha < '2016-01-01'). The year must be a whole number from 1 to 9998, so both
                // bounds fit four digits; i then skips past the number.
                if (parte == QLatin1String("year") && igual < t.size() && t[igual].Simb(QLatin1Char('=')) && esAno
                    && n >= 1 && n < 9999) {
                    salida += QStringLiteral("(%1 >= '%2-01-01' and %1 < '%3-01-01')")
                                  .arg(expr, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("%1").arg(n + 1, 4, 10, QLatin1Char('0')));
                    i = ano;
                    continue;
                }
                if (pg) {
                    salida += QStringLiteral("cast(extract(%1 from %2) as integer)").arg(parte, expr);
                } else {
                    // A part missing from this table falls back to the year format.
                    static const QHash<QString, QString> formatos = {
                        {QStringLiteral("year"), QStringLiteral("%Y")},   {QStringLiteral("month"), QStringLiteral("%m")},
                        {QStringLiteral("day"), QStringLiteral("%d")},    {QStringLiteral("hour"), QStringLiteral("%H")},
                        {QStringLiteral("minute"), QStringLiteral("%M")}, {QStringLiteral("second"), QStringLiteral("%S")}};
                    salida += QStringLiteral("cast(strftime('%1', %2) as integer)")
                                  .arg(formatos.value(parte, QStringLiteral("%Y")), expr);
                }
                i = c;
                continue;
            }
        }
        if (k.Es("Contiene")) {
            const int a = Siguiente_No_Espacio(t, i + 1);
            const int c = a < t.size() && t[a].Simb(QLatin1Char('(')) ? Cierre(t, a) : -1;
            // A malformed call gives an empty condition and falls through, to be copied as
            // written.
            if (c > 0) {
                const QString condicion = Traducir_Contiene(t.mid(a + 1, c - a - 1), motor, trigramas);
                if (!condicion.isEmpty()) {
                    salida += condicion;
                    i = c;
                    continue;
                }
            }
        }
        if (k.tipo == Token::Simbolo && (k.texto == QLatin1String("<>") || k.texto == QLatin1String("!=")
                                         || k.texto == QLatin1String("="))) {
            const int s = Siguiente_No_Espacio(t, i + 1);
            // Spaces between the operator and NULL are consumed too: "a <> NULL" gives "a IS NOT
            // NULL". An "=" inside a set list stays an assignment.
            if (s < t.size() && t[s].Es("NULL") && !(asignando && k.texto == QLatin1String("="))) {
                salida += k.texto == QLatin1String("=") ? QStringLiteral("IS NULL") : QStringLiteral("IS NOT NULL");
                i = s;
                continue;
            }
        }
        if (k.Es("not")) {
            // Written as index conditions are, so the back end can match a partial index.
            QList<Token> campo;
            const int fin = Negacion_Nulo(t, i, campo);
            const int previo = Anterior_No_Espacio(t, i - 1);
            // "not (c.F is null)" becomes "(c.F IS NOT NULL)"; after "is", as in "is not (…)", the
            // words are left alone.
            if (fin > 0 && !(previo >= 0 && t[previo].Es("is"))) {
                salida += QLatin1Char('(') + Traducir_Fragmento(campo, motor) + QStringLiteral(" IS NOT NULL)");
                i = fin;
                continue;
            }
        }
        // Booleans become 1 and 0 on Sqlcipher; Postgres keeps True and False.
        if (!pg && (k.Es("True") || k.Es("False"))) {
            salida += k.Es("True") ? QStringLiteral("1") : QStringLiteral("0");
            continue;
        }
        if (pg && (k.Es("upper") || k.Es("lower"))) {
            const int a = Siguiente_No_Espacio(t, i + 1);
            if (a < t.size() && t[a].Simb(QLatin1Char('('))) {
                // Only the function name changes; its "(" and arguments are then translated as
                // usual.
                salida += k.Es("upper") ? QStringLiteral("kq_mayusculas") : QStringLiteral("kq_minusculas");
                continue;
            }
        }
        if (pg && k.Simb(QLatin1Char('?'))) {
            // Placeholders are numbered left to right within this call: the first ? becomes $1,
            // the next $2.
            salida += QLatin1Char('$') + QString::number(++parametro);
            continue;
        }
        if (k.Es("order")) {
            const int b = Siguiente_No_Espacio(t, i + 1);
            if (b < t.size() && t[b].Es("by")) {
                // The order list runs to the end of this level.
                int nivel = 0, fin = b + 1;
                for (; fin < t.size(); ++fin) {
                    if (t[fin].Simb(QLatin1Char('(')))
                        ++nivel;
                    else if (t[fin].Simb(QLatin1Char(')')) && --nivel < 0)
                        break;
                    else if (nivel == 0 && (t[fin].Es("limit") || t[fin].Simb(QLatin1Char(';'))))
                        break;
                }
                // The translated list is trimmed: keep a space before what follows it.
                salida += Unir(t, i, b + 1) + QLatin1Char(' ')
                          + Traducir_Orden(Unir(t, b + 1, fin), motor) + (fin < t.size() ? QStringLiteral(" ") : QString());
                // fin - 1 makes the loop resume at the token that ended the list, which is then
                // handled normally.
                i = fin - 1;
                continue;
            }
        }
        salida += k.texto;
    }
    return salida;
}

} // namespace

QString DialectoSql::Citar(const QString &texto)
{
    // Example: it's gives 'it''s'.
    QString s = texto;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString DialectoSql::Literal_FechaHora(const QDateTime &momento)
{
    // Seconds are kept; milliseconds and time zone are dropped.
    return QLatin1Char('\'') + momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

QString DialectoSql::Literal_Fecha(const QDate &fecha)
{
    return QLatin1Char('\'') + fecha.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString DialectoSql::Mayusculas(const QString &texto)
{
    static const QString minus = QStringLiteral("áéíñóú");
    static const QString mayus = QStringLiteral("ÁÉÍÑÓÚ");
    QString s = texto;
    // ASCII a to z shift down by 32 to A to Z. The listed accented letters map by position between
    // minus and mayus, so both strings must stay aligned; any other character, such as ü, is left
    // as is. Example: año gives AÑO.
    for (QChar &c : s) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        else if (const int k = minus.indexOf(c); k >= 0)
            c = mayus[k];
    }
    return s;
}

QString DialectoSql::Minusculas(const QString &texto)
{
    static const QString minus = QStringLiteral("áéíñóú");
    static const QString mayus = QStringLiteral("ÁÉÍÑÓÚ");
    QString s = texto;
    for (QChar &c : s) {
        // The mirror of Mayusculas: A to Z shift up by 32, and the accented capitals map back by
        // position.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
        else if (const int k = mayus.indexOf(c); k >= 0)
            c = minus[k];
    }
    return s;
}

QString DialectoSql::Nombre_Tabla_Memoria(const QString &nombre, Motor motor)
{
    const QString base = QStringLiteral("mem_") + nombre;
    // Example: X becomes temp.mem_X for Sqlcipher and pg_temp.mem_X for Postgres.
    return motor == Motor::Sqlcipher ? QStringLiteral("temp.") + base : QStringLiteral("pg_temp.") + base;
}

QString DialectoSql::Contiene(const QString &tabla, const QString &clave, const QString &columna, const QString &patron)
{
    // Only the pattern is quoted; table, key and column are placed as given.
    return QStringLiteral("Contiene(%1, %2, %3, %4)").arg(tabla, clave, columna, Citar(patron));
}

DialectoSql::Traduccion DialectoSql::Traducir(const QString &sql, Motor motor, const FuncionTrigramas &trigramas)
{
    QList<Token> t = Tokenizar(sql);
    Traduccion r;
    // The first top-level into counts only in a statement that starts with select, and only when
    // the next token is a quoted memory name; otherwise the whole text is translated as one
    // statement.
    const int into = Buscar_Nivel0(t, "into");
    const bool esSelect = !t.isEmpty() && t[Siguiente_No_Espacio(t, 0)].Es("select");
    if (esSelect && into >= 0) {
        const int destino = Siguiente_No_Espacio(t, into + 1);
        QString resto;
        if (destino < t.size() && t[destino].tipo == Token::Ident
            && Es_Memoria(Sin_Comillas(t[destino].texto), &resto)) {
            const QString tabla = Nombre_Tabla_Memoria(resto, motor);
            // The tokens from into through the target name are cut out, so the rest of the select
            // becomes the source of the new table.
            QList<Token> select = t.mid(0, into) + t.mid(destino + 1);
            r.tablaMemoria = resto;
            r.previas << QStringLiteral("drop table if exists ") + tabla;
            // On Postgres the create uses the bare mem_ name, which create temp table places in
            // the session's temporary schema; the drop and the read-back use the pg_temp. form.
            const QString base = motor == Motor::Sqlcipher ? tabla : QStringLiteral("mem_") + resto;
            r.previas << QStringLiteral("create temp table ") + base + QStringLiteral(" as ")
                             + Traducir_Fragmento(select, motor, &trigramas);
            // The memory table is dropped and rebuilt each time the statement runs, with previas
            // run before sql.
            r.sql = QStringLiteral("select * from ") + tabla;
            return r;
        }
    }
    r.sql = Traducir_Fragmento(t, motor, &trigramas);
    return r;
}

QString DialectoSql::Quitar_Orden(const QString &sql, QString *orden)
{
    const QList<Token> t = Tokenizar(sql);
    // The last top-level "order by" is taken, so one inside a subquery is ignored.
    const int i = Buscar_Nivel0(t, "order", "by", true);
    // Without one, the text comes back unchanged and untrimmed, and orden is cleared.
    if (i < 0) {
        if (orden)
            orden->clear();
        return sql;
    }
    const int b = Siguiente_No_Espacio(t, i + 1);
    if (orden)
        *orden = Unir(t, b + 1).trimmed();
    return Unir(t, 0, i).trimmed();
}

QString DialectoSql::Tabla_Principal(const QString &sql)
{
    const QList<Token> t = Tokenizar(sql);
    // Only the one token after from is taken, so an alias is never included; a memory name comes
    // back without quotes and untranslated.
    const int i = Buscar_Nivel0(t, "from");
    if (i < 0)
        return {};
    const int k = Siguiente_No_Espacio(t, i + 1);
    if (k >= t.size())
        return {};
    return t[k].tipo == Token::Ident ? Sin_Comillas(t[k].texto) : t[k].texto;
}

bool DialectoSql::Filas_De_Tabla(const QString &sql)
{
    const QList<Token> t = Tokenizar(sql);
    const int desde = Buscar_Nivel0(t, "from");
    if (desde < 0)
        return false;
    static const char *const prohibidas[] = {"where", "group", "having", "distinct", "union", "intersect",
                                             "except", "limit", "inner", "cross", "right", "full", "natural"};
    int nivel = 0;
    // Every top-level token is checked, the select list included, so a distinct there also gives
    // false; "order by" is allowed.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].Simb(QLatin1Char('(')))
            ++nivel;
        else if (t[i].Simb(QLatin1Char(')')))
            --nivel;
        if (nivel != 0)
            continue;
        for (const char *p : prohibidas)
            if (t[i].Es(p))
                return false;
        // Commas before from belong to the select list; one after it means several tables.
        if (i > desde && t[i].Simb(QLatin1Char(',')))
            return false; // a comma join
        if (t[i].Es("join")) {
            // "left join" and "left outer join" pass; a bare "join" or "inner join" gives false.
            const int a = Anterior_No_Espacio(t, i - 1);
            const int b = a >= 0 && t[a].Es("outer") ? Anterior_No_Espacio(t, a - 1) : a;
            if (b < 0 || !t[b].Es("left"))
                return false;
        }
    }
    return true;
}

namespace {

// The first table's name and alias ("select … from T [as] a …"): the
// qualifiers that name its columns.
QStringList Nombres_Principal(const QList<Token> &t, int desde)
{
    // Example: "from Clientes c left join …" gives Clientes and c; "from Clientes left join …"
    // gives only Clientes.
    QStringList nombres;
    int k = Siguiente_No_Espacio(t, desde + 1);
    if (k >= t.size())
        return nombres;
    nombres << (t[k].tipo == Token::Ident ? Sin_Comillas(t[k].texto) : t[k].texto);
    k = Siguiente_No_Espacio(t, k + 1);
    if (k < t.size() && t[k].Es("as"))
        k = Siguiente_No_Espacio(t, k + 1);
    // An alias must be a bare word; left and where end the table reference instead.
    if (k < t.size() && t[k].tipo == Token::Palabra && !t[k].Es("left") && !t[k].Es("where"))
        nombres << t[k].texto;
    return nombres;
}

} // namespace

QString DialectoSql::Campo_Con_Valor(const QString &sql)
{
    // The order list is removed first, so the condition runs to the end of the text.
    const QList<Token> todos = Tokenizar(Quitar_Orden(sql));
    const int donde = Buscar_Nivel0(todos, "where");
    const int desde = Buscar_Nivel0(todos, "from");
    // The from must come before the where, and the text before the where must return its table's
    // rows as they are.
    if (donde < 0 || desde < 0 || desde > donde || !Filas_De_Tabla(Unir(todos, 0, donde)))
        return {};
    QList<Token> c;
    for (int i = donde + 1; i < todos.size(); ++i)
        if (todos[i].tipo != Token::Espacio)
            c << todos[i];
    // "not ( F is null )" is "F is not null" with its words moved.
    if (c.size() >= 6 && c.first().Es("not") && c[1].Simb(QLatin1Char('(')) && c.last().Simb(QLatin1Char(')'))) {
        // Example: not ( F is null ), six tokens, becomes F is null and then F is not null; a
        // qualified field gives eight tokens and ends with six.
        c = c.mid(2, c.size() - 3);
        c.insert(c.size() - 1, {Token::Palabra, QStringLiteral("not")});
    }
    // Four tokens are F is not null and six are Q . F is not null; any other condition, such as
    // one joined by and, gives empty.
    if (c.size() != 4 && c.size() != 6)
        return {};
    if (!c[c.size() - 3].Es("is") || !c[c.size() - 2].Es("not") || !c.last().Es("null"))
        return {};
    const Token &campo = c[c.size() - 4];
    // A quoted field name is refused.
    if (campo.tipo != Token::Palabra)
        return {};
    if (c.size() == 6) {
        // The qualifier must be the first table's name or alias, ignoring case: with "from
        // Clientes c", both c.F and Clientes.F are accepted.
        const bool propio = c[0].tipo == Token::Palabra && c[1].Simb(QLatin1Char('.'))
                            && Nombres_Principal(todos, desde).contains(c[0].texto, Qt::CaseInsensitive);
        if (!propio)
            return {};
    }
    return campo.texto;
}

QList<DialectoSql::ItemOrden> DialectoSql::Items_Orden(const QString &lista)
{
    // Example: "sNombre NOCASE, Fecha DESC" gives upper(sNombre) with no direction, then Fecha
    // with DESC.
    const QList<Token> t = Tokenizar(lista);
    QList<ItemOrden> items;
    int nivel = 0, inicio = 0;
    // NOCASE counts only as the last word, and a direction only just before it: "a DESC NOCASE"
    // works, but in "a NOCASE DESC" the NOCASE stays in the expression.
    auto cerrar = [&](int fin) {
        QList<Token> item = t.mid(inicio, fin - inicio);
        int u = Anterior_No_Espacio(item, item.size() - 1);
        ItemOrden r;
        bool nocase = false;
        if (u >= 0 && item[u].Es("NOCASE")) {
            nocase = true;
            item = item.mid(0, u);
            u = Anterior_No_Espacio(item, item.size() - 1);
        }
        if (u >= 0 && (item[u].Es("ASC") || item[u].Es("DESC"))) {
            r.desc = item[u].Es("DESC");
            r.direccion = item[u].texto;
            item = item.mid(0, u);
        }
        r.expr = Unir(item).trimmed();
        if (nocase)
            r.expr = QStringLiteral("upper(") + r.expr + QLatin1Char(')');
        // Empty items, from an empty list or a stray comma, are dropped.
        if (!r.expr.isEmpty())
            items << r;
    };
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].Simb(QLatin1Char('(')))
            ++nivel;
        else if (t[i].Simb(QLatin1Char(')')))
            --nivel;
        else if (nivel == 0 && t[i].Simb(QLatin1Char(','))) {
            cerrar(i);
            inicio = i + 1;
        }
    }
    // The last item has no comma after it, so it is closed here.
    cerrar(int(t.size()));
    return items;
}
