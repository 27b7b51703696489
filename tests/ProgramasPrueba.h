#pragma once

// Stand-ins for desktop programs: executable scripts in a folder that is put
// on PATH. Each start appends its working folder to "<name>.log" beside it
// and its process number to "<name>.pid", and then waits, as a program with
// a window would.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtGlobal>

inline void Instalar_Programa_Prueba(const QString &carpeta, const QString &nombre, bool ejecutable = true)
{
    QFile f(QDir(carpeta).filePath(nombre));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\necho \"$PWD\" >> \"$0.log\"\necho $$ > \"$0.pid\"\nexec /bin/sleep 60\n");
    f.close();
    if (ejecutable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

// The working folders of the starts of a stand-in so far.
inline QStringList Arranques_Programa_Prueba(const QString &carpeta, const QString &nombre)
{
    QFile f(QDir(carpeta).filePath(nombre + QStringLiteral(".log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Whether the last start of a stand-in still runs.
inline bool Programa_Prueba_Vivo(const QString &carpeta, const QString &nombre)
{
    QFile f(QDir(carpeta).filePath(nombre + QStringLiteral(".pid")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(f.readAll().trimmed()));
}

// PATH set to the given folders for the life of the object.
class TPathPrueba {
public:
    explicit TPathPrueba(const QStringList &carpetas) : anterior_(qgetenv("PATH"))
    {
        qputenv("PATH", carpetas.join(u':').toLocal8Bit());
    }
    ~TPathPrueba() { qputenv("PATH", anterior_); }
    TPathPrueba(const TPathPrueba &) = delete;
    TPathPrueba &operator=(const TPathPrueba &) = delete;

private:
    QByteArray anterior_;
};
