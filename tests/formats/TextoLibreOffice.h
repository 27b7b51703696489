#pragma once

#include "tests/FicherosPrueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The non-empty lines, trimmed, of the text LibreOffice makes of an RTF
// document; nullopt when LibreOffice is not installed or fails.
inline std::optional<QStringList> Lineas_LibreOffice(const QByteArray &rtf)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("doc.rtf"));
    Escribir(ruta, rtf);
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                      QStringLiteral("--outdir"), dir.path(), ruta});
    if (!p.waitForFinished(120000))
        return std::nullopt;
    QString texto = QString::fromUtf8(Leer(dir.filePath(QStringLiteral("doc.txt"))));
    texto.remove(QChar(0xFEFF));
    QStringList lineas;
    for (const QString &l : texto.split(u'\n')) {
        if (!l.trimmed().isEmpty())
            lineas << l.trimmed();
    }
    return lineas;
}
