// kqtool: support and scripting tool for KweQuillbook data, archives and settings.

#include "Comando.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

namespace {
int uso()
{
    QTextStream err(stderr);
    err << "usage: kqtool COMMAND [ARGS...]\n";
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
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return uso();
    const QString nombre = args.takeFirst();
    for (const ComandoKq &c : RegistroComando::Todos()) {
        if (c.nombre == nombre)
            return c.ejecutar(args);
    }
    return uso();
}
