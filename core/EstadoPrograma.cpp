/*
 * Hands out the single process-wide state, which is created on first call.
 */
#include "core/EstadoPrograma.h"

TEstadoPrograma &Estado_Programa()
{
    static TEstadoPrograma estado;
    return estado;
}
