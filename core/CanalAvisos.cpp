/*
 * Routes messages and questions from non-visual code to the handlers held in one function-local
 * static pair. Instalar replaces both handlers at once, and each later call reads them. When no
 * handler is installed, messages go to qWarning and questions are answered No.
 */
#include "core/CanalAvisos.h"

#include <QDebug>

namespace {
struct TManejadores {
    TCanalAvisos::FuncionAvisar avisar;
    TCanalAvisos::FuncionPreguntar preguntar;
};

TManejadores &manejadores()
{
    static TManejadores m;
    return m;
}
}

void TCanalAvisos::Instalar(FuncionAvisar avisar, FuncionPreguntar preguntar)
{
    manejadores() = {std::move(avisar), std::move(preguntar)};
}

bool TCanalAvisos::Instalado()
{
    // Only the message handler is tested, so a question handler installed alone still reports not
    // installed.
    return bool(manejadores().avisar);
}

void TCanalAvisos::Avisar(const QString &titulo, const QString &texto, int tipo)
{
    if (manejadores().avisar)
        manejadores().avisar(titulo, texto, tipo);
    else
        qWarning().noquote() << titulo << ':' << texto;
}

bool TCanalAvisos::Preguntar(const QString &titulo, const QString &texto, bool noPorDefecto,
                             int botones, int tipo)
{
    if (manejadores().preguntar)
        return manejadores().preguntar(titulo, texto, noPorDefecto, botones, tipo);
    qWarning().noquote() << titulo << ':' << texto << "(answered No)";
    return false;
}
