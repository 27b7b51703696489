#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built tool with a subcommand and its arguments; its standard
// output as written, its standard error trimmed.
struct TResultadoKqtool {
    int codigo;
    QString salida;
    QString error;
};

inline TResultadoKqtool Ejecutar_Kqtool(const QString &subcomando, const QStringList &args)
{
    QProcess proceso;
    proceso.start(QStringLiteral(KQ_BIN_DIR "/kqtool"), QStringList(subcomando) + args);
    if (!proceso.waitForFinished(60000))
        return {-1, {}, proceso.errorString()};
    return {proceso.exitCode(), QString::fromUtf8(proceso.readAllStandardOutput()),
            QString::fromUtf8(proceso.readAllStandardError()).trimmed()};
}
