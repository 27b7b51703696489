#include "app/InterfazPrograma.h"

#include "core/ConstantesPrograma.h"
#include "widgets/Avisos.h"

#include <QApplication>

bool TInterfazPrograma::Preguntar(const QString &texto, int tipo, const QString &titulo, bool noPorDefecto)
{
    return ::Preguntar(titulo, texto, noPorDefecto, 0, tipo);
}

void TInterfazPrograma::Avisar(const QString &texto, int tipo, const QString &titulo)
{
    ::Avisar(titulo, texto, tipo);
}

void TInterfazPrograma::Procesar_Mensajes()
{
    QApplication::processEvents();
}

QString TInterfazPrograma::Titulo_Aplicacion()
{
    return Titulo_Programa(true);
}
