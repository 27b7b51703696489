#include "app/InterfazPrograma.h"

#include "core/ConstantesPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "core/ReporteErrores.h"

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

QList<QByteArray> TInterfazPrograma::Passwords_Tablas()
{
    QList<QByteArray> passwords = TInterfazDatos::Passwords_Tablas();
    const QByteArray actual = Password_Programa().Password_Tablas_Actual(Opciones_Programa().Registro());
    if (!actual.isEmpty())
        passwords.prepend(actual);
    return passwords;
}
