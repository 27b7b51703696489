/*
 * Keeps exceptions from ending the program unnoticed. Event delivery is wrapped so that a throw
 * from a handler is reported and the event loop goes on. A terminate handler logs whatever escaped
 * elsewhere before it aborts.
 */
#include "app/Aplicacion.h"

#include "core/Excepciones.h"
#include "core/ReporteErrores.h"

#include <cstdlib>
#include <exception>

namespace {

void Fin_Inesperado()
{
    try {
        // Rethrowing the pending exception lets the catch clauses below read its what() text.
        if (const std::exception_ptr actual = std::current_exception())
            std::rethrow_exception(actual);
        Registrar_Error(QStringLiteral("The program ended unexpectedly."));
    } catch (const std::exception &e) {
        Registrar_Error(QStringLiteral("The program ended unexpectedly.\r") + QString::fromUtf8(e.what()));
    } catch (...) {
        Registrar_Error(QStringLiteral("The program ended unexpectedly."));
    }
    std::abort();
}

}  // namespace

TAplicacion::TAplicacion(int &argc, char **argv) : QApplication(argc, argv) {}

bool TAplicacion::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    } catch (...) {
        // A throw of a type not derived from std::exception is reported as an EKwe with a fixed
        // text.
        Reportar_Excepcion(EKwe(QStringLiteral("Unknown exception")));
    }
    return false;
}

void Instalar_Fin_Inesperado()
{
    std::set_terminate(Fin_Inesperado);
}
