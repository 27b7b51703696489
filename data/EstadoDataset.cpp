/*
 * Snapshots a shared dataset's filter, index and bookmark when built, and reapplies them on
 * Restaurar. It returns to the bookmark only if the bookmark is still valid.
 */
#include "data/EstadoDataset.h"

#include "engine/Dataset.h"

TEstadoDataset::TEstadoDataset(Dataset &dataset)
    : dataset_(&dataset),
      filtro_(dataset.Filtro()),
      parametrosFiltro_(dataset.Parametros_Filtro()),
      filtrado_(dataset.Filtrado()),
      indice_(dataset.Indice()),
      marcador_(dataset.Activo() ? dataset.Marcador() : QVariant())
{
}

void TEstadoDataset::Restaurar()
{
    if (!dataset_)
        return;
    dataset_->Poner_Indice(indice_);
    dataset_->Poner_Filtro(filtro_, parametrosFiltro_);
    dataset_->Poner_Filtrado(filtrado_);
    if (marcador_.isValid() && dataset_->Activo() && dataset_->Marcador_Valido(marcador_))
        dataset_->Ir_A_Marcador(marcador_);
}
