#pragma once

#include "engine/Dataset.h"

#include <QDateTime>

#include <functional>

class EMotorBd;

// The answers to the engine's errors while a record is put into edit or
// deleted: locks offer a retry, a record changed by another user is re-read
// (asking first when the last such error is less than six seconds old, so a
// refresh-and-retry cannot loop), anything else is logged and dropped.
class TErroresRegistro {
public:
    using Reloj = std::function<QDateTime()>;
    // Both last-error moments start at the creation time.
    explicit TErroresRegistro(Reloj ahora = [] { return QDateTime::currentDateTime(); });

    AccionError Rutina_EditError(Dataset &dataset, const EMotorBd &error);
    AccionError Rutina_DeleteError(Dataset &dataset, const EMotorBd &error);

    bool Ultimo_OnEditError_Reciente() const;
    bool Ultimo_OnDeleteError_Reciente() const;

private:
    bool Reciente(const QDateTime &momento) const;
    AccionError Respuesta_Bloqueo(int codigo) const;
    AccionError Editar_Registro_Modificado(Dataset &dataset);
    AccionError Borrar_Registro_Modificado(Dataset &dataset);

    Reloj ahora_;
    QDateTime ultimoEditError_;
    QDateTime ultimoDeleteError_;
};
