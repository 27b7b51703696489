#pragma once

#include "data/InterfazDatos.h"

// What the data layer needs from the program's windows: the error log,
// letting window messages run during long operations, the progress window
// and the program's title.
class TInterfazPrograma : public TInterfazDatos {
public:
    void Registrar_Error(const QString &texto) override;
    void Procesar_Mensajes() override;
    std::unique_ptr<TProgresoDatos> Crear_Progreso() override;
    QString Titulo_Aplicacion() override;
    // The fixed passwords and, once known, the access password's table password.
    QList<QByteArray> Passwords_Tablas() override;
    QString Pedir_Password(const QString &titulo) override;
};
