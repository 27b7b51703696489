/*
 * Converts between 0-based row and column numbers and A1-style letters and addresses, and parses
 * cell or range text into a TRango. Analizar_Rango uses Columna_De_Letras and checks the result
 * against the sheet limits. Direccion_Rango builds on Direccion_A1, which uses Letras_Columna.
 */
#include "formats/workbook/Referencia.h"

#include <QRegularExpression>

QString Letras_Columna(int col)
{
    QString s;
    // Columns are counted in bijective base 26. For col 27, c starts at 28: (28-1)%26 = 1 prepends
    // 'B', then c = 27/26 = 1 prepends 'A', giving "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

int Columna_De_Letras(const QString &letras)
{
    // At most three letters keeps the sum small, but "ZZZ" still yields 18277, so callers must
    // compare the result with kMaxColumnas.
    if (letras.isEmpty() || letras.size() > 3)
        return -1;
    int c = 0;
    for (QChar ch : letras) {
        const QChar u = ch.toUpper();
        if (u < u'A' || u > u'Z')
            return -1;
        c = c * 26 + (u.unicode() - u'A' + 1);
    }
    return c - 1;
}

QString Direccion_A1(int fila, int col)
{
    return Letras_Columna(col) + QString::number(fila + 1);
}

QString Direccion_Rango(const TRango &r)
{
    const QString a = Direccion_A1(r.fila1, r.col1);
    return r.Es_Celda() ? a : a + u':' + Direccion_A1(r.fila2, r.col2);
}

bool Analizar_Rango(const QString &texto, TRango &r)
{
    static const QRegularExpression re(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,5})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,5}))?$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return false;
    const int c1 = Columna_De_Letras(m.captured(1));
    const int f1 = m.captured(2).toInt() - 1;
    const int c2 = m.captured(3).isEmpty() ? c1 : Columna_De_Letras(m.captured(3));
    const int f2 = m.captured(4).isEmpty() ? f1 : m.captured(4).toInt() - 1;
    // The regex allows up to five digits and three letters, so values past the sheet limits can
    // get here and are refused at this point.
    if (c1 < 0 || c2 < 0 || c1 >= kMaxColumnas || c2 >= kMaxColumnas || f1 < 0 || f2 < 0 || f1 >= kMaxFilas
        || f2 >= kMaxFilas)
        return false;
    // Reversed corners such as "C5:A1" are normalised, so fila1 <= fila2 and col1 <= col2 always
    // hold in the result.
    r = {std::min(f1, f2), std::min(c1, c2), std::max(f1, f2), std::max(c1, c2)};
    return true;
}
