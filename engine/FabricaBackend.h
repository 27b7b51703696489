#pragma once

#include "engine/Backend.h"

#include <memory>

// Back ends that live in loadable modules, so that their client libraries are
// mapped only when a session first needs them: the PostgreSQL back end is the
// module kq_engine_pg.
class FabricaBackend {
public:
    // What the module exports.
    static constexpr char FirmaPostgres[] = "kq_engine_pg: Backend 1";
    static constexpr char SimboloPostgres[] = "kq_crear_backend_postgres";
    using FuncionPostgres = Backend *(*)(const QString &conninfo, int esperaBloqueoMs);

    // A connected PostgreSQL back end. Throws EMotorBd: the back end's own
    // errors, or ConexionFallida naming the module when it cannot be loaded.
    static std::unique_ptr<Backend> Crear_Postgres(const QString &conninfo, int esperaBloqueoMs);
};
