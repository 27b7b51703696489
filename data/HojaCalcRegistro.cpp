/*
 * Reads, writes and deletes a record's workbook as a BdBlobs row found by type, module, record and
 * name. A write opens the row for insert or edit, sets the blob and posts. A refusal from the
 * dataset becomes an EKwe exception, and any failure cancels the open row before rethrowing.
 */
#include "data/HojaCalcRegistro.h"

#include "core/Excepciones.h"
#include "engine/Dataset.h"

namespace {

// An edit or post refused by the table's error handler.
[[noreturn]] void Abortado()
{
    throw EKwe(QStringLiteral("The spreadsheet row could not be changed."));
}

} // namespace

THojaCalcRegistro::THojaCalcRegistro(Dataset &blobs, int funcion, qint64 registro, const QString &nombre)
    : blobs_(blobs), funcion_(Funcion_Blobs(funcion)), registro_(registro), nombre_(nombre)
{
}

bool THojaCalcRegistro::Localizar()
{
    return blobs_.Localizar({QStringLiteral("TipoBlob"), QStringLiteral("pFuncion"), QStringLiteral("pRegistro"),
                             QStringLiteral("sNombre")},
                            {kTipoHojaCalc, funcion_, registro_, nombre_});
}

bool THojaCalcRegistro::Tiene_Hoja(Dataset &blobs, int funcion, qint64 registro)
{
    // Unlike Localizar, this does not match the name, so a row under any name counts.
    return blobs.Localizar({QStringLiteral("TipoBlob"), QStringLiteral("pFuncion"), QStringLiteral("pRegistro")},
                           {kTipoHojaCalc, Funcion_Blobs(funcion), registro});
}

bool THojaCalcRegistro::Leer(QByteArray &libro)
{
    if (!Localizar())
        return false;
    libro = blobs_.Campo_Por_Nombre(QStringLiteral("Blob"))->Bytes();
    return true;
}

void THojaCalcRegistro::Grabar(const QByteArray &libro, bool anadir)
{
    try {
        // A new row is also made when the row read before can no longer be found. Its key fields
        // are set before the blob.
        if (anadir || !Localizar()) {
            blobs_.Anadir();
            blobs_.Campo_Por_Nombre(QStringLiteral("TipoBlob"))->Poner(kTipoHojaCalc);
            blobs_.Campo_Por_Nombre(QStringLiteral("pFuncion"))->Poner(funcion_);
            blobs_.Campo_Por_Nombre(QStringLiteral("pRegistro"))->Poner(registro_);
            blobs_.Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner(nombre_);
        } else if (!blobs_.Editar()) {
            Abortado();
        }
        blobs_.Campo_Por_Nombre(QStringLiteral("Blob"))->Poner(libro);
        if (!blobs_.Grabar())
            Abortado();
    } catch (...) {
        // Only an open edit or insert is cancelled, which leaves a browse state untouched; the
        // original exception is then rethrown.
        if (blobs_.Estado() == EstadoDataset::Edicion || blobs_.Estado() == EstadoDataset::Insercion)
            blobs_.Cancelar();
        throw;
    }
}

bool THojaCalcRegistro::Eliminar()
{
    if (!Localizar())
        return false;
    if (!blobs_.Borrar())
        Abortado();
    return true;
}
