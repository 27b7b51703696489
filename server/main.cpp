/*
 * Runs the server in the foreground inside the Qt event loop until SIGTERM or SIGINT arrives. The
 * signal handler only writes one byte to a pipe. A socket notifier on the pipe's read end turns
 * that byte into a quit of the event loop, so the server is stopped outside the handler. Terminar
 * runs both after a failed start and after the loop ends.
 */
#include "core/Excepciones.h"
#include "server/ServidorMU.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// A self-pipe: the notifier reads index 0 and the handler writes index 1. Both stay -1 until
// pipe() succeeds.
int tuberiaSenal[2] = {-1, -1};

// This runs as the signal handler, so it does nothing but write, which is allowed there. The
// result is ignored because a handler has no way to report a failure.
void Al_Recibir_Senal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tuberiaSenal[1], &c, 1);
}
} // namespace

// Dbsrvr_KweQuillbookMU [--base FOLDER]: runs in the foreground until
// SIGTERM or SIGINT, then stops the cluster.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser linea;
    linea.addHelpOption();
    linea.addOption({QStringLiteral("base"), QStringLiteral("Base folder of the server (default: the program's folder)."),
                     QStringLiteral("folder")});
    linea.process(app);
    const QString base = QDir(linea.isSet(QStringLiteral("base")) ? linea.value(QStringLiteral("base"))
                                                                   : QCoreApplication::applicationDirPath()).absolutePath();

    // The pipe must exist before the handlers are installed, so that a signal never writes to
    // descriptor -1.
    if (::pipe(tuberiaSenal) != 0)
        return 1;
    QSocketNotifier notificador(tuberiaSenal[0], QSocketNotifier::Read);
    QObject::connect(&notificador, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, Al_Recibir_Senal);
    std::signal(SIGINT, Al_Recibir_Senal);

    ServidorMU servidor(base);
    try {
        servidor.Iniciar();
    } catch (const EKwe &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ServidorMU::NombreEjecutable), e.what());
        servidor.Terminar();
        return 1;
    }
    std::printf("%s: running in %s\n", qPrintable(ServidorMU::NombreEjecutable), qPrintable(base));
    std::fflush(stdout);
    const int r = app.exec();
    servidor.Terminar();
    return r;
}
