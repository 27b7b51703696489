/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of key/value
 * pairs, so a file that is read and written back keeps its order. Leer replaces the whole content,
 * and the getters go through Buscar. Poner and Quitar change only memory until Escribir writes it
 * all out. Section and key names are compared without case.
 */
#include "server/FicheroIni.h"

#include <QFile>
#include <QSaveFile>

bool FicheroIni::Leer(const QString &fichero)
{
    // Content is dropped first, so a missing file leaves an empty document and still counts as
    // success.
    secciones_.clear();
    QFile f(fichero);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Lines are split on \n only. Trimming each line also drops the \r of Windows line ends.
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString linea : lineas) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            // A repeated section header makes a second section, and Buscar reads only the first
            // one.
            secciones_.append({linea.mid(1, linea.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // Lines with no '=', or with '=' first, are ignored, and so are keys before any section.
        // The value keeps any later '=', so a=b=c gives key a with value b=c.
        if (igual <= 0 || secciones_.isEmpty())
            continue;
        secciones_.last().claves.append({linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed()});
    }
    return true;
}

bool FicheroIni::Escribir(const QString &fichero) const
{
    QString texto;
    for (const Seccion &s : secciones_) {
        texto += QLatin1Char('[') + s.nombre + QStringLiteral("]\n");
        for (const auto &[clave, valor] : s.claves)
            texto += clave + QLatin1Char('=') + valor + QLatin1Char('\n');
        texto += QLatin1Char('\n');
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(texto.toUtf8());
    return f.commit();
}

const QPair<QString, QString> *FicheroIni::Buscar(const QString &seccion, const QString &clave) const
{
    // The first matching key in the first matching section wins.
    for (const Seccion &s : secciones_)
        if (s.nombre.compare(seccion, Qt::CaseInsensitive) == 0)
            for (const auto &par : s.claves)
                if (par.first.compare(clave, Qt::CaseInsensitive) == 0)
                    return &par;
    return nullptr;
}

QString FicheroIni::Texto(const QString &seccion, const QString &clave, const QString &defecto) const
{
    const auto *par = Buscar(seccion, clave);
    return par ? par->second : defecto;
}

int FicheroIni::Entero(const QString &seccion, const QString &clave, int defecto) const
{
    bool ok = false;
    // An empty or non-numeric value makes toInt fail, so the default is returned.
    const int n = Texto(seccion, clave).toInt(&ok);
    return ok ? n : defecto;
}

bool FicheroIni::Booleano(const QString &seccion, const QString &clave, bool defecto) const
{
    const QString v = Texto(seccion, clave).trimmed();
    if (v.isEmpty())
        return defecto;
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool FicheroIni::Existe(const QString &seccion, const QString &clave) const
{
    return Buscar(seccion, clave) != nullptr;
}

void FicheroIni::Poner(const QString &seccion, const QString &clave, const QString &valor)
{
    Seccion *destino = nullptr;
    // Picks the last section of that name, whereas Buscar reads the first.
    for (Seccion &s : secciones_)
        if (s.nombre.compare(seccion, Qt::CaseInsensitive) == 0)
            destino = &s;
    if (!destino) {
        secciones_.append({seccion, {}});
        destino = &secciones_.last();
    }
    for (auto &par : destino->claves)
        if (par.first.compare(clave, Qt::CaseInsensitive) == 0) {
            par.second = valor;
            return;
        }
    // A new key goes at the end of its section, and a new section goes at the end of the file.
    destino->claves.append({clave, valor});
}

void FicheroIni::Poner(const QString &seccion, const QString &clave, int valor)
{
    Poner(seccion, clave, QString::number(valor));
}

void FicheroIni::Quitar(const QString &seccion, const QString &clave)
{
    for (Seccion &s : secciones_)
        if (s.nombre.compare(seccion, Qt::CaseInsensitive) == 0)
            s.claves.removeIf([&clave](const auto &par) { return par.first.compare(clave, Qt::CaseInsensitive) == 0; });
}
