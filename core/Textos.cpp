/*
 * Changes case one character at a time: ASCII letters move by the fixed gap between 'a' and 'A',
 * six accented letters go through two parallel tables, and every other character passes through
 * unchanged. The string helpers are built on that rule and on plain QString operations.
 */
#include "core/Textos.h"

namespace {

// The accented letters that change case, lower and upper in the same order.
constexpr char16_t kMinusculas[] = u"áéíñóú";
constexpr char16_t kMayusculas[] = u"ÁÉÍÑÓÚ";

// The accented letter of `desde` at c's place in `hacia`, or c itself.
QChar Acento(QChar c, const char16_t *desde, const char16_t *hacia)
{
    // Walks desde up to its terminating zero and uses the same index in hacia, so the two tables
    // must keep the same length and order.
    for (int i = 0; desde[i]; ++i) {
        if (desde[i] == c.unicode())
            return QChar(hacia[i]);
    }
    return c;
}

QString Convertir(const QString &texto, QChar (*convertir)(QChar))
{
    QString resultado = texto;
    for (QChar &c : resultado)
        c = convertir(c);
    return resultado;
}

} // namespace

QChar Mayuscula(QChar c)
{
    if (c >= u'a' && c <= u'z')
        return QChar(char16_t(c.unicode() - u'a' + u'A'));
    return Acento(c, kMinusculas, kMayusculas);
}

QChar Minuscula(QChar c)
{
    if (c >= u'A' && c <= u'Z')
        return QChar(char16_t(c.unicode() - u'A' + u'a'));
    return Acento(c, kMayusculas, kMinusculas);
}

QString Mayusculas(const QString &texto)
{
    return Convertir(texto, Mayuscula);
}

QString Minusculas(const QString &texto)
{
    return Convertir(texto, Minuscula);
}

QString Primera_Mayuscula(const QString &texto)
{
    if (texto.isEmpty())
        return texto;
    QString resultado = texto;
    resultado[0] = Mayuscula(resultado[0]);
    return resultado;
}

void Separar_Lista(const QString &texto, QStringList &lista)
{
    lista.clear();
    if (texto.isEmpty())
        return;
    // split keeps empty pieces, so "a;;b" gives three items with an empty one in the middle; only
    // one trailing empty piece is dropped, so "a;" gives ["a"] and ";" gives [""].
    lista = texto.split(QLatin1Char(';'));
    if (texto.endsWith(QLatin1Char(';')))
        lista.removeLast();
}

QChar Tecla_Rapida(const QString &titulo)
{
    const qsizetype i = titulo.indexOf(QLatin1Char('&'));
    // An "&" as the last character has nothing after it and counts as no key: "Save&" gives a null
    // QChar.
    if (i < 0 || i + 1 >= titulo.size())
        return QChar();
    return Mayuscula(titulo[i + 1]);
}

QString Reemplazar_Caracter(const QString &texto, QChar a, QChar b)
{
    QString resultado = texto;
    if (b.isNull())
        return resultado.remove(a);
    return resultado.replace(a, b);
}

int Contar_Caracter(const QString &texto, QChar a)
{
    return int(texto.count(a));
}
