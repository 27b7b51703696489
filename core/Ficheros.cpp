/*
 * File tests and listings built on QDir and QFileInfo. Existe_Fichero and Listar_Ficheros split a
 * path into its folder and its last name, and pass that name as the mask to Entradas_Carpeta,
 * which holds the shared filters and the case-insensitive name order. Contar_Ficheros asks the
 * folder directly, for plain files only.
 */
#include "core/Ficheros.h"

#include "core/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool Tiene_Comodines(const QString &nombre)
{
    return nombre.contains(QLatin1Char('*')) || nombre.contains(QLatin1Char('?'));
}

// The name without its last extension.
QString Sin_Extension(const QString &nombre)
{
    const qsizetype barra = nombre.lastIndexOf(QLatin1Char('/'));
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // A dot that opens the last name is no extension: "/data/.cfg" has barra 5 and punto 6, so it
    // stays whole, while "/data/Bd.dat" gives "/data/Bd". A dot inside a folder name lies before
    // the slash and is ignored.
    return punto > barra + 1 ? nombre.left(punto) : nombre;
}

} // namespace

QFileInfoList Entradas_Carpeta(const QString &carpeta, const QString &mascara, bool incluirCarpetas)
{
    // Hidden and System widen the match past plain visible files; NoDotAndDotDot keeps "." and
    // ".." out once Dirs is added.
    QDir::Filters filtros = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (incluirCarpetas)
        filtros |= QDir::Dirs;
    return QDir(carpeta).entryInfoList(QStringList{Filtro_Mascara(mascara)}, filtros,
                                       QDir::Name | QDir::IgnoreCase);
}

bool Existe_Fichero(const QString &ruta)
{
    if (ruta.trimmed().isEmpty())
        return false;
    const QFileInfo info(ruta);
    // Only the last name is treated as a mask; wildcards in the folder part are taken literally.
    if (Tiene_Comodines(info.fileName()))
        return !Entradas_Carpeta(info.path(), info.fileName(), true).isEmpty();
    // exists() follows links, so a dangling link counts only through isSymLink.
    return info.exists() || info.isSymLink();
}

qint64 Tamano_Fichero(const QString &ruta)
{
    QFile fichero(ruta);
    // A file that exists but cannot be read reports 0, the same as a missing one.
    if (!fichero.open(QIODevice::ReadOnly))
        return 0;
    return fichero.size();
}

int Contar_Ficheros(const QString &carpeta, const QString &mascara)
{
    const QDir dir(carpeta);
    if (carpeta.isEmpty() || !dir.exists())
        return 0;
    return int(dir.entryList(QStringList{Filtro_Mascara(mascara)}, QDir::Files).size());
}

void Listar_Ficheros(const QString &rutaMascara, QStringList &lista, bool nombresCompletos,
                     bool incluirCarpetas, bool conExtensiones)
{
    const QFileInfo mascara(rutaMascara);
    for (const QFileInfo &entrada : Entradas_Carpeta(mascara.path(), mascara.fileName(), incluirCarpetas)) {
        const QString nombre = nombresCompletos ? entrada.absoluteFilePath() : entrada.fileName();
        // The extension is cut from whichever form was chosen, the full path or the bare name.
        lista << (conExtensiones ? nombre : Sin_Extension(nombre));
    }
}
