#include "app/InterfazPrograma.h"

#include "core/ConstantesPrograma.h"

#include <QApplication>

void TInterfazPrograma::Procesar_Mensajes()
{
    QApplication::processEvents();
}

QString TInterfazPrograma::Titulo_Aplicacion()
{
    return Titulo_Programa(true);
}
