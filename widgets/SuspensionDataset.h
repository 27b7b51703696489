#pragma once

#include "engine/Dataset.h"

// While alive, the dataset's controls are disabled and its after-scroll
// handler is held back; both come back however the scope ends.
class TSuspensionDataset {
public:
    explicit TSuspensionDataset(Dataset &dataset) : dataset_(dataset), despues_(std::move(dataset.AfterScroll))
    {
        dataset_.AfterScroll = nullptr;
        dataset_.Desactivar_Controles();
    }
    ~TSuspensionDataset()
    {
        dataset_.Activar_Controles();
        dataset_.AfterScroll = std::move(despues_);
    }
    TSuspensionDataset(const TSuspensionDataset &) = delete;
    TSuspensionDataset &operator=(const TSuspensionDataset &) = delete;

private:
    Dataset &dataset_;
    Dataset::Evento despues_;
};
