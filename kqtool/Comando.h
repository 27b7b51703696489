#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

// A kqtool subcommand. Each Cmd*.cpp file registers its own with a static
// RegistroComando, so adding a subcommand touches no other file.
struct ComandoKq {
    QString nombre;
    QString uso;
    std::function<int(const QStringList &args)> ejecutar;
    bool grafico = false; // needs fonts and painting: runs under a QGuiApplication
};

class RegistroComando {
public:
    explicit RegistroComando(ComandoKq comando);
    static const QList<ComandoKq> &Todos();
};

// Standard output and error for the subcommands' texts.
QTextStream &salida();
QTextStream &errores();
