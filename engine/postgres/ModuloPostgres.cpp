// Entry points of the module kq_engine_pg.

#include "engine/FabricaBackend.h"
#include "engine/postgres/BackendPostgres.h"

extern "C" Q_DECL_EXPORT const char *kq_firma_modulo()
{
    return FabricaBackend::FirmaPostgres;
}

// Ownership of the new back end passes to the caller, and a refused connection throws EMotorBd out
// of this call.
extern "C" Q_DECL_EXPORT Backend *kq_crear_backend_postgres(const QString &conninfo, int esperaBloqueoMs)
{
    return new BackendPostgres(conninfo, esperaBloqueoMs);
}
