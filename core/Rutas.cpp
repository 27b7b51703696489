/*
 * Builds full paths from texts by joining them, collapsing separators and applying
 * QDir::cleanPath, then compares or matches names on the results. Unir_Ruta and Mismo_Fichero both
 * end in Expandir_Ruta.
 */
#include "core/Rutas.h"

#include <QDir>
#include <QRegularExpression>

QString Expandir_Ruta(const QString &ruta)
{
    if (ruta.isEmpty())
        return ruta;
    // cleanPath reduces a leading "//" to "/", so a pair (but not three or more) is noted here and
    // restored afterwards. A trailing "/" on anything longer than "/" is kept the same way.
    const bool parDelante = ruta.startsWith(QLatin1String("//")) && !ruta.startsWith(QLatin1String("///"));
    const bool barraDetras = ruta.size() > 1 && ruta.endsWith(QLatin1Char('/'));
    QString completa = QDir::isAbsolutePath(ruta) ? ruta : QDir::currentPath() + QLatin1Char('/') + ruta;
    completa = QDir::cleanPath(completa);
    if (parDelante)
        completa.prepend(QLatin1Char('/'));
    if (barraDetras && !completa.endsWith(QLatin1Char('/')))
        completa += QLatin1Char('/');
    return completa;
}

QString Unir_Ruta(const QString &carpeta, const QString &nombre)
{
    QString ruta = nombre;
    if (!carpeta.isEmpty())
        ruta = carpeta.endsWith(QLatin1Char('/')) ? carpeta + nombre : carpeta + QLatin1Char('/') + nombre;
    ruta = ruta.trimmed();
    // Collapse every doubled separator but a pair at the very start.
    qsizetype i;
    // The search starts at index 1 so that a pair at index 0 survives: "a//b///c" becomes "a/b/c",
    // and "//srv//x" becomes "//srv/x".
    while ((i = ruta.indexOf(QLatin1String("//"), 1)) > 0)
        ruta.remove(i, 1);
    return Expandir_Ruta(ruta);
}

bool Mismo_Fichero(const QString &a, const QString &b)
{
    return Expandir_Ruta(a) == Expandir_Ruta(b);
}

QString Filtro_Mascara(const QString &mascara)
{
    return mascara == QLatin1String("*.*") ? QStringLiteral("*") : mascara;
}

bool Coincide_Mascara(const QString &nombre, const QString &mascara)
{
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(Filtro_Mascara(mascara)),
                                    QRegularExpression::CaseInsensitiveOption);
    return patron.match(nombre).hasMatch();
}
