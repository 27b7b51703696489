#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// File helpers shared by the tests that build folders of small files.

// Writes `datos` to `ruta`, creating its folder.
inline void Escribir(const QString &ruta, const QByteArray &datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(datos), datos.size());
}

// The contents of `ruta`, or "<missing>" when it cannot be read.
inline QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The folder `sub` of `tmp`, emptied or created.
inline QString Carpeta_Nueva(const QTemporaryDir &tmp, const QString &sub)
{
    const QString d = tmp.filePath(sub);
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    return d;
}
