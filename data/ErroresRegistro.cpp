/*
 * Answers the engine errors raised while a record is put into edit or deleted, returning
 * Reintentar or Abortar to the dataset. Both handlers share the lock prompt. A record changed by
 * another user is re-read with Refrescar and judged by whether the current Id survives; any other
 * code is logged through the data interface. Each handler stamps its own last-error moment from
 * the injectable clock after answering, and the six-second check reads that stamp on the next
 * error.
 */
#include "data/ErroresRegistro.h"

#include "data/InterfazDatos.h"
#include "core/Excepciones.h"
#include "engine/Campo.h"
#include "engine/CodigosError.h"

#include <cmath>

namespace {

const QString TextoBorradoPorOtro =
    QStringLiteral("The record you are trying to reach has been deleted by another user.");
const QString TextoModificadoOBorrado =
    QStringLiteral("The record has been modified or deleted by other user.");

// Key of the current row, or -1 when the dataset has no Id field or no rows. Comparing it before
// and after a refresh tells whether the row still exists.
qint64 Id_Actual(Dataset &ds)
{
    auto *id = ds.Buscar_Campo(QStringLiteral("Id"));
    return id && !ds.Vacio() ? id->Entero() : -1;
}

} // namespace

// ahora_ is declared before both moments, so the clock is ready when they are set. One call stamps
// both, so an error within six seconds of creation already counts as recent.
TErroresRegistro::TErroresRegistro(Reloj ahora)
    : ahora_(std::move(ahora)), ultimoEditError_(ahora_()), ultimoDeleteError_(ultimoEditError_)
{
}

bool TErroresRegistro::Reciente(const QDateTime &momento) const
{
    // The age is rounded to whole seconds before the comparison: 5.4 s becomes 5 and is recent,
    // while 5.5 s becomes 6 and is not.
    return std::lround(momento.msecsTo(ahora_()) / 1000.0) < 6;
}

bool TErroresRegistro::Ultimo_OnEditError_Reciente() const { return Reciente(ultimoEditError_); }

bool TErroresRegistro::Ultimo_OnDeleteError_Reciente() const { return Reciente(ultimoDeleteError_); }

AccionError TErroresRegistro::Respuesta_Bloqueo(int codigo) const
{
    const auto texto = codigo == CodigosError::RegistroBloqueado
        ? QStringLiteral("The record you are trying to modify is locked by another user.\r\r"
                         "Do you want to retry the operation?")
        : QStringLiteral("The database you are trying to access is locked by another user.\r\r"
                         "Do you want to retry the operation?");
    return Preguntar_Datos(texto, TInterfazDatos::Aviso) ? AccionError::Reintentar
                                                                    : AccionError::Abortar;
}

AccionError TErroresRegistro::Editar_Registro_Modificado(Dataset &dataset)
{
    // The stamp read here belongs to the previous error, because Rutina_EditError stamps only
    // after this returns. Declining the prompt aborts without re-reading.
    if (Ultimo_OnEditError_Reciente()
        && !Preguntar_Datos(TextoModificadoOBorrado + QStringLiteral("\r\rDo you want to retry the operation?"),
                                       TInterfazDatos::Aviso))
        return AccionError::Abortar;
    try {
        const auto id = Id_Actual(dataset);
        dataset.Refrescar();
        // A different key after re-reading means the row was removed under the cursor, so retrying
        // the edit would act on another row.
        if (Id_Actual(dataset) != id) {
            Avisar_Datos(TextoBorradoPorOtro, TInterfazDatos::Aviso);
            return AccionError::Abortar;
        }
    } catch (const std::exception &) {
    }
    return AccionError::Reintentar;
}

AccionError TErroresRegistro::Borrar_Registro_Modificado(Dataset &dataset)
{
    // A delete always aborts here; the re-read only chooses between the modified and the deleted
    // message.
    try {
        const auto id = Id_Actual(dataset);
        dataset.Refrescar();
        Avisar_Datos(Id_Actual(dataset) == id
                                    ? QStringLiteral("The record has been modified by other user.")
                                    : TextoBorradoPorOtro,
                                TInterfazDatos::Aviso);
    } catch (const std::exception &) {
        Avisar_Datos(TextoModificadoOBorrado, TInterfazDatos::Aviso);
    }
    return AccionError::Abortar;
}

AccionError TErroresRegistro::Rutina_EditError(Dataset &dataset, const EMotorBd &error)
{
    AccionError accion = AccionError::Abortar;
    switch (error.Codigo()) {
    case CodigosError::RegistroBloqueado:
    case CodigosError::TablaBloqueada:
        accion = Respuesta_Bloqueo(error.Codigo());
        break;
    case CodigosError::RegistroModificado:
        accion = Editar_Registro_Modificado(dataset);
        break;
    default:
        Interfaz_Datos().Registrar_Error(
            QStringLiteral("An error occurred editing a record.\r%1").arg(error.Mensaje()));
    }
    // Stamped for every code, retries included, so a second modified-record error within six
    // seconds asks before refreshing again.
    ultimoEditError_ = ahora_();
    return accion;
}

AccionError TErroresRegistro::Rutina_DeleteError(Dataset &dataset, const EMotorBd &error)
{
    AccionError accion = AccionError::Abortar;
    switch (error.Codigo()) {
    case CodigosError::RegistroBloqueado:
    case CodigosError::TablaBloqueada:
        accion = Respuesta_Bloqueo(error.Codigo());
        break;
    case CodigosError::RegistroModificado:
        accion = Borrar_Registro_Modificado(dataset);
        break;
    default:
        Interfaz_Datos().Registrar_Error(
            QStringLiteral("An error occurred deleting a record.\r%1").arg(error.Mensaje()));
    }
    ultimoDeleteError_ = ahora_();
    return accion;
}
