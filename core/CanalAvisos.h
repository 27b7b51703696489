#pragma once

#include <QString>

#include <functional>

// The way non-visual code shows a message or asks a question: the program
// installs its message dialog here at start-up. Without one, messages go to
// the debug output and questions are answered No.
class TCanalAvisos {
public:
    using FuncionAvisar = std::function<void(const QString &titulo, const QString &texto, int tipo)>;
    using FuncionPreguntar = std::function<bool(const QString &titulo, const QString &texto,
                                                bool noPorDefecto, int botones, int tipo)>;

    static void Instalar(FuncionAvisar avisar, FuncionPreguntar preguntar);
    static bool Instalado();
    static void Avisar(const QString &titulo, const QString &texto, int tipo);
    static bool Preguntar(const QString &titulo, const QString &texto, bool noPorDefecto,
                          int botones, int tipo);
};
