/*
 * Creates the Postgres back end through a factory function taken from a loadable module.
 */
#include "engine/FabricaBackend.h"

#include "core/Excepciones.h"
#include "core/ModuloCargable.h"
#include "engine/CodigosError.h"

std::unique_ptr<Backend> FabricaBackend::Crear_Postgres(const QString &conninfo, int esperaBloqueoMs)
{
    // Built on the first call and reused by later ones.
    static TModuloCargable modulo(QStringLiteral("kq_engine_pg"), FirmaPostgres);
    const auto crear = reinterpret_cast<FuncionPostgres>(modulo.Funcion(SimboloPostgres));
    if (!crear)
        throw EMotorBd(CodigosError::ConexionFallida, QStringLiteral("Cannot connect to the server: %1").arg(modulo.Error()));
    // The unique_ptr owns the returned back end.
    return std::unique_ptr<Backend>(crear(conninfo, esperaBloqueoMs));
}
