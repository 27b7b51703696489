/*
 * Keeps the registry in a function-local static, so registrations from other files' static
 * initializers find it built whatever order those run in.
 */
#include "Comando.h"

namespace {
QList<ComandoKq> &lista()
{
    static QList<ComandoKq> comandos;
    return comandos;
}
}

RegistroComando::RegistroComando(ComandoKq comando)
{
    lista().append(std::move(comando));
}

const QList<ComandoKq> &RegistroComando::Todos()
{
    return lista();
}

QTextStream &salida()
{
    // One stream per process, shared by every subcommand's output.
    static QTextStream s(stdout);
    return s;
}

QTextStream &errores()
{
    static QTextStream s(stderr);
    return s;
}
