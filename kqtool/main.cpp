// kqtool: support and scripting tool for KweQuillbook data, archives and settings.

#include "Comando.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {
// Prints the usage line and then one line per registered command, sorted by name, to stderr. It
// returns exit code 2.
int uso()
{
    QTextStream err(stderr);
    err << "usage: kqtool COMMAND [ARGS...]\n";
    // `auto` deduces a non-reference type, so this is a copy and sorting it leaves the registry's
    // own order untouched.
    auto comandos = RegistroComando::Todos();
    std::sort(comandos.begin(), comandos.end(),
              [](const ComandoKq &a, const ComandoKq &b) { return a.nombre < b.nombre; });
    for (const ComandoKq &c : comandos)
        err << "  kqtool " << c.nombre << ' ' << c.uso << '\n';
    return 2;
}
}

int main(int argc, char *argv[])
{
    const auto &comandos = RegistroComando::Todos();
    // The application type is chosen before Qt parses the arguments, so the raw argv[1] is
    // matched. Only a command flagged `grafico` gets a QGuiApplication.
    const bool grafico = argc > 1 && std::any_of(comandos.begin(), comandos.end(), [&](const ComandoKq &c) {
        return c.grafico && c.nombre == QLatin1String(argv[1]);
    });
    std::unique_ptr<QCoreApplication> app;
    if (grafico) {
        // A tool without windows: no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Drops the program name. The first remaining argument names the command, and the rest are
    // handed to it.
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return uso();
    const QString nombre = args.takeFirst();
    for (const ComandoKq &c : RegistroComando::Todos()) {
        if (c.nombre == nombre)
            return c.ejecutar(args);
    }
    // An unknown command name falls back to the usage text and exit code 2.
    return uso();
}
