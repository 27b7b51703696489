/*
 * Command-line entry that fills the given folder with the installation data for today's date. It
 * exits with 2 when the argument count is wrong, with 1 when generation throws a std::exception,
 * and with 0 otherwise.
 */
#include "datagen/GeneradorDatos.h"

#include <QDate>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

// kqdatagen FOLDER: writes the installation data folder.
int main(int argc, char *argv[])
{
    // Painting the sample pictures needs a QGuiApplication, so the offscreen platform is chosen
    // and no display is needed. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const auto args = app.arguments();
    if (args.size() != 2) {
        err << "usage: kqdatagen FOLDER\n";
        return 2;
    }
    try {
        Generar_Datos_Instalacion(args[1], QDate::currentDate());
    } catch (const std::exception &e) {
        err << "kqdatagen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
