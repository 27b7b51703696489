#pragma once

#include "core/CanalAvisos.h"

#include <QString>

#include <functional>

class QApplication;

// How the diary program is started: the program file (markers, language
// table, error log and settings are named after it), where its messages and
// questions go, and how it asks the access password.
struct TParametrosArranque {
    QString ejecutable;
    TCanalAvisos::FuncionAvisar avisar;
    TCanalAvisos::FuncionPreguntar preguntar;
    // Asks the access password with a caption; empty when cancelled.
    std::function<QString(const QString &titulo)> pedirPassword;
    bool esperarSplash = true;
    // Ends the program right after the main window's first paint.
    bool salirAlPintar = false;

    // The real program: its own file, the message dialog, no test switches
    // except KQ_SALIR_AL_PINTAR, which also leaves out the splash wait.
    static TParametrosArranque Programa();
};

// Runs the start-up sequence and the user interface until the main window
// closes; returns the process's exit code.
int Arrancar_KweQuillbook(QApplication &app, const TParametrosArranque &parametros);
