#include "app/InterfazPrograma.h"

#include "core/ConstantesPrograma.h"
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
