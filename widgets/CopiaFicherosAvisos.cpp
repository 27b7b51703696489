/*
 * Wraps the core copy routines for windows: each copy runs under a TCursorEspera, and the dialog
 * helpers supply the overwrite question or the failure warning.
 */
#include "widgets/CopiaFicherosAvisos.h"

#include "core/CopiaFicheros.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"

namespace {

constexpr int kBotonesSiNo = 0;
constexpr int kTipoAdvertencia = 2;
constexpr int kTipoConfirmacion = 3;

} // namespace

bool Copiar_Fichero(const QString &origen, const QString &destino, bool preguntar)
{
    TPreguntaSobrescribir pregunta;
    if (preguntar) {
        pregunta = [](const QString &texto) {
            Restaurar_Cursor(); // the question is asked under the normal cursor
            const bool si = Preguntar(QString(), texto, true, kBotonesSiNo, kTipoConfirmacion);
            Cursor_Espera();
            return si;
        };
    }
    TCursorEspera espera;
    return Copiar_Fichero(origen, destino, pregunta);
}

bool Copiar_Carpeta(const QString &origen, const QString &destino, const QString &mascara, bool sobrescribir,
                    const QString &exclusiones)
{
    QString error;
    bool copiado;
    {
        // The inner scope ends the wait cursor before the warning appears, so the dialog is shown
        // under the cursor that was on screen before the copy.
        TCursorEspera espera;
        copiado = Copiar_Carpeta(origen, destino, mascara, sobrescribir, exclusiones, error);
    }
    if (!copiado)
        Avisar(QString(), error, kTipoAdvertencia);
    return copiado;
}
