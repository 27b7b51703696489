/*
 * Four-piece dotted address texts. Each piece is read by Pieza, which turns anything that is not
 * an integer into 0, so the padded and plain forms never fail.
 */
#include "core/Ip.h"

#include <QStringList>

namespace {

// A trimmed piece read as a decimal integer; 0 when it is not one.
int Pieza(const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? valor : 0;
}

} // namespace

QString NormalizarIp(const QString &direccion)
{
    QStringList piezas;
    QString resto = direccion;
    for (int i = 0; i < 3; ++i) {
        const qsizetype punto = resto.indexOf(QLatin1Char('.'));
        if (punto < 0) {
            piezas << QString();
            continue;
        }
        piezas << resto.left(punto);
        resto = resto.mid(punto + 1);
    }
    piezas << resto;

    QStringList escritas;
    for (const QString &pieza : piezas)
        escritas << QString::asprintf("%.3d", Pieza(pieza));
    const QString resultado = escritas.join(QLatin1Char('.'));
    return resultado == QLatin1String("000.000.000.000") ? QString() : resultado;
}

QString SimplificarIp(const QString &direccion)
{
    QStringList escritas;
    for (const QString &pieza : direccion.split(QLatin1Char('.')))
        escritas << QString::number(Pieza(pieza));
    return escritas.join(QLatin1Char('.'));
}

bool Ip_Valida(const QString &direccion)
{
    const QStringList piezas = direccion.split(QLatin1Char('.'));
    if (piezas.size() != 4)
        return false;
    for (const QString &pieza : piezas) {
        if (pieza.isEmpty())
            return false;
        for (QChar c : pieza) {
            // The digit test comes first, since toInt alone would accept a sign.
            if (c < u'0' || c > u'9')
                return false;
        }
        bool ok = false;
        // A digit run too long for an int fails ok and is rejected. Leading zeros pass: "010"
        // reads as 10.
        if (pieza.toInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}
