#pragma once

#include "tests/FicherosPrueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// What LibreOffice makes of an RTF document converted with `filtro` (for
// example "fodt" or "txt:Text (encoded):UTF8") into a file with the
// extension `extension` ("<missing>" when it made none); nullopt when
// LibreOffice is not installed or does not end.
inline std::optional<QByteArray> Convertir_LibreOffice(const QByteArray &rtf, const QString &filtro, const QString &extension)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("doc.rtf"));
    Escribir(ruta, rtf);
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), filtro, QStringLiteral("--outdir"),
                      dir.path(), ruta});
    if (!p.waitForFinished(120000))
        return std::nullopt;
    return Leer(dir.filePath(QStringLiteral("doc.") + extension));
}

// The non-empty lines, trimmed, of the text LibreOffice makes of an RTF
// document; nullopt when LibreOffice is not installed or fails.
inline std::optional<QStringList> Lineas_LibreOffice(const QByteArray &rtf)
{
    const auto txt = Convertir_LibreOffice(rtf, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt"));
    if (!txt)
        return std::nullopt;
    QString texto = QString::fromUtf8(*txt);
    texto.remove(QChar(0xFEFF));
    QStringList lineas;
    for (const QString &l : texto.split(u'\n')) {
        if (!l.trimmed().isEmpty())
            lineas << l.trimmed();
    }
    return lineas;
}
