/*
 * Turns a stored member name into a target path and decides whether a restore rule writes it.
 * Ruta_Destino splits the name into parts and refuses any with "..". It drops a drive letter, then
 * walks down from the target folder part by part, taking each existing entry's own spelling.
 */
#include "formats/archive/ReglasRestauracion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {
bool es_unidad(const QString &parte)
{
    return parte.size() == 2 && parte[1] == u':' && parte[0].isLetter();
}

// The stored name's parts; false when one of them climbs out with "..".
bool partes_seguras(const QString &almacenado, QStringList &partes)
{
    static const QRegularExpression separadores(QStringLiteral("[/\\\\]"));
    partes.clear();
    // A NUL character anywhere refuses the name.
    if (almacenado.contains(QChar(0)))
        return false;
    for (const QString &p : almacenado.split(separadores, Qt::SkipEmptyParts)) {
        if (p == u"..")
            return false;
        if (p != u".")
            partes << p;
    }
    // A name made only of separators and "." parts has nothing to restore and is refused.
    return !partes.isEmpty();
}

// Joined by hand: QDir would take a part starting with ":" for a resource path
// and drop the folder.
QString unir(const QString &carpeta, const QString &parte)
{
    return carpeta.endsWith(u'/') ? carpeta + parte : carpeta + u'/' + parte;
}

// The existing entry of `carpeta` named like `parte` without regard to case,
// the exact spelling first.
QString entrada_existente(const QString &carpeta, const QString &parte)
{
    if (QFileInfo::exists(unir(carpeta, parte)))
        return parte;
    // The folder is listed only when the exact spelling is absent; the first case-insensitive
    // match in listing order wins.
    const QStringList todas = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : todas) {
        if (e.compare(parte, Qt::CaseInsensitive) == 0)
            return e;
    }
    return parte;
}
}

bool Decidir_Restauracion(TRestoreMode modo, bool existe, qint32 fechaDestino, qint32 fechaGuardada)
{
    // Dates compare as unsigned so that years from 2044 on, whose year sets the top bit, still
    // count as later.
    const bool anterior = quint32(fechaDestino) < quint32(fechaGuardada);
    switch (modo) {
    case rmAll:
        return true;
    case rmNoOverwrite:
        return !existe;
    case rmNewer:
        return !existe || anterior;
    case rmExisting:
        return existe;
    case rmExistingNewer:
        return existe && anterior;
    }
    return false;
}

QString Ruta_Destino(const QString &carpeta, const QString &almacenado, bool rutaCompleta)
{
    QStringList partes;
    if (!partes_seguras(almacenado, partes))
        return {};
    QString ruta = carpeta;
    if (carpeta.isEmpty()) {
        // Without a target folder, only absolute names of this platform are accepted: a leading
        // "/" and no backslash.
        if (!almacenado.startsWith(u'/') || almacenado.contains(u'\\'))
            return {};
        ruta = QStringLiteral("/");
    } else {
        if (es_unidad(partes.first()))
            partes.removeFirst();
        if (partes.isEmpty())
            return {};
        if (!rutaCompleta)
            partes = QStringList{partes.last()};
    }
    for (const QString &p : partes)
        ruta = unir(ruta, entrada_existente(ruta, p));
    return ruta;
}
