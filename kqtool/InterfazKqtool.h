#pragma once

#include "data/InterfazDatos.h"

// The data layer's passwords and, when KQ_PASSWORD is set, the table password
// of that access password (first). The access password never comes from argv.
QList<QByteArray> Passwords_Entorno();

// The data layer's interface for a run without windows, installed while it
// lives: passwords from the environment, no progress, errors and messages on
// stderr, every question answered No.
class TInterfazKqtool : public TInterfazDatos {
public:
    TInterfazKqtool();
    ~TInterfazKqtool() override;
    TInterfazKqtool(const TInterfazKqtool &) = delete;
    TInterfazKqtool &operator=(const TInterfazKqtool &) = delete;

    void Registrar_Error(const QString &texto) override;
    void Esperar(int ms) override;
    QList<QByteArray> Passwords_Tablas() override;

    bool Hubo_Errores() const { return errores_; }

private:
    bool errores_ = false;
};
