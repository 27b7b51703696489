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
