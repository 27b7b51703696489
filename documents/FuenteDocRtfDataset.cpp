/*
 * Adapts a Dataset's current record to the document editor's record interface. The edit state, the
 * reading and writing of one field as bytes, the post and the title text all come straight from
 * the dataset and its fields.
 */
#include "documents/FuenteDocRtfDataset.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"

TFuenteDocRtfDataset::TFuenteDocRtfDataset(Dataset &dataset, const QString &modulo, const QString &campoDescriptivo)
    : dataset_(dataset), modulo_(modulo), campoDescriptivo_(campoDescriptivo)
{
}

bool TFuenteDocRtfDataset::Editando() const
{
    return dataset_.Estado() == EstadoDataset::Edicion || dataset_.Estado() == EstadoDataset::Insercion;
}

std::optional<QByteArray> TFuenteDocRtfDataset::Leer_Campo(const QString &campo) const
{
    // A field is looked up only when the dataset is open and either has a record or is inserting.
    // Otherwise the result is nullopt, the same as for a null field.
    const Campo *c = dataset_.Activo() && !(dataset_.Vacio() && !Editando()) ? dataset_.Buscar_Campo(campo) : nullptr;
    if (!c || c->Es_Nulo())
        return std::nullopt;
    return c->Tipo() == TipoCampo::Blob ? c->Bytes() : c->Texto().toUtf8();
}

void TFuenteDocRtfDataset::Escribir_Campo(const QString &campo, const QByteArray &datos)
{
    Campo *c = dataset_.Campo_Por_Nombre(campo);
    // Blob fields take the bytes as they are, and other fields take them decoded as UTF-8, which
    // mirrors how Leer_Campo reads them.
    c->Poner(c->Tipo() == TipoCampo::Blob ? QVariant(datos) : QVariant(QString::fromUtf8(datos)));
}

void TFuenteDocRtfDataset::Grabar()
{
    dataset_.Grabar();
}

QString TFuenteDocRtfDataset::Valor_Descriptivo() const
{
    return dataset_.Campo_Por_Nombre(campoDescriptivo_)->Texto();
}
