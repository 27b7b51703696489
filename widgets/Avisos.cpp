/*
 * Routes notices and questions to the installed message channel, or else to a modal dialog built
 * on the stack for each call.
 */
#include "widgets/Avisos.h"

#include "core/CanalAvisos.h"
#include "widgets/FormAvisos.h"

#include <QApplication>

bool Mostrar_Aviso(const QString &titulo, const QString &texto, bool noPorDefecto, int botones, int tipo)
{
    // Owned by the active window so that the dialog stays above it.
    TFormAvisos dialogo(QApplication::activeWindow());
    dialogo.Preparar(titulo, texto, noPorDefecto, botones, tipo);
    // A beep sounds before the dialog opens when the data for the kind asks for one.
    if (Datos_Tipo_Aviso(tipo).pitido)
        QApplication::beep();
    // True only when the dialog ends with Accept; any other close counts as no.
    return dialogo.Ejecutar_Modal() == tFormBase::mrAceptar;
}

// A plain notice always gets button set 2, Accept alone, and its answer is discarded.
void Avisar(const QString &titulo, const QString &texto, int tipo)
{
    if (TCanalAvisos::Instalado())
        TCanalAvisos::Avisar(titulo, texto, tipo);
    else
        Mostrar_Aviso(titulo, texto, false, 2, tipo);
}

bool Preguntar(const QString &titulo, const QString &texto, bool noPorDefecto, int botones, int tipo)
{
    if (TCanalAvisos::Instalado())
        return TCanalAvisos::Preguntar(titulo, texto, noPorDefecto, botones, tipo);
    return Mostrar_Aviso(titulo, texto, noPorDefecto, botones, tipo);
}
