/*
 * Defaults for back ends: polling for a record lock and offering no trigram condition.
 */
#include "engine/Backend.h"

#include <QThread>

bool Backend::Bloquear_Registro(const QString &tabla, qint64 id, int intentos, int pausaMs)
{
    // intentos 3 and pausaMs 100 give four attempts with up to 300 ms of blocking sleep.
    for (int intento = 0;; ++intento) {
        if (Intentar_Bloqueo_Registro(tabla, id))
            return true;
        if (intento >= intentos)
            return false;
        QThread::msleep(pausaMs);
    }
}

QString Backend::Condicion_Trigramas(const QString &, const QString &, const QString &, const QString &)
{
    return {};
}
