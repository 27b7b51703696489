/*
 * Implements the data layer's interface for the program by passing each call to a program service.
 * Errors go to the exception log, message processing to Qt's event loop, progress to a window and
 * password prompts to the start-up prompt. The table-password list is the inherited one, with the
 * current table password put in front when there is one.
 */
#include "app/InterfazPrograma.h"

#include "core/ConstantesPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "core/ReporteErrores.h"
#include "safety/ProgresoVentana.h"
#include "settings/Password.h"

#include <QApplication>

void TInterfazPrograma::Registrar_Error(const QString &texto)
{
    tExcepcion::Instancia().Registrar_Error(texto);
}

void TInterfazPrograma::Procesar_Mensajes()
{
    QApplication::processEvents();
}

QString TInterfazPrograma::Titulo_Aplicacion()
{
    return Titulo_Programa(true);
}

std::unique_ptr<TProgresoDatos> TInterfazPrograma::Crear_Progreso()
{
    return std::make_unique<TProgresoVentana>();
}

QList<QByteArray> TInterfazPrograma::Passwords_Tablas()
{
    QList<QByteArray> passwords = TInterfazDatos::Passwords_Tablas();
    const QByteArray actual = Password_Programa().Password_Tablas_Actual(Opciones_Programa().Registro());
    // An empty result means no current table password, and the inherited list is returned
    // unchanged.
    if (!actual.isEmpty())
        passwords.prepend(actual);
    return passwords;
}

QString TInterfazPrograma::Pedir_Password(const QString &titulo)
{
    return Pedir_Password_Arranque(titulo);
}
