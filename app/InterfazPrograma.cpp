#include "app/InterfazPrograma.h"

#include "core/ConstantesPrograma.h"
#include "core/ReporteErrores.h"
#include "safety/ProgresoVentana.h"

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
