#pragma once

#include "core/CamposLe.h"

#include <cstddef>

// A stored window placement: state (0 normal, 2 maximised) and bounds.
struct TPosicionVentana {
    enum : quint8 { Normal = 0, Maximizada = 2 };

    TByteLe Estado;
    TEnteroLe Izquierda;
    TEnteroLe Arriba;
    TEnteroLe Ancho;
    TEnteroLe Alto;
};

static_assert(sizeof(TPosicionVentana) == 17 && alignof(TPosicionVentana) == 1);
static_assert(offsetof(TPosicionVentana, Alto) == 13);
