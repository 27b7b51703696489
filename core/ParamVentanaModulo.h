#pragma once

#include "core/CamposLe.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

// The basic parameters a record module window remembers between showings,
// laid out inside its 596-byte region of the settings record.
struct TParamVentanaModulo {
    static constexpr int Tamano = 596;
    static constexpr quint8 MarcaGuardado = 255;

    TByteLe guardado;        // MarcaGuardado once written
    TEnteroLe miembro;       // member filter key, -1 none
    TEnteroLe grupo;         // event filter key, -1 none
    TEnteroLe anio;          // index of the chosen year item, -1 none
    TCadenaCorta<50> texto;  // text filter
    TByteLe pagina;          // active information page
    TEntero16Le altoPanel;   // information panel height (the last open one when collapsed)
    TEnteroLe columnas;      // cards per row of a card wall, 0 unset
    TEnteroLe filas;         // card rows per screen of a card wall, 0 unset
    TBytes<521> reservado;

    bool Guardado() const { return guardado == MarcaGuardado; }

    static TParamVentanaModulo De(const TBytes<Tamano> &region)
    {
        TParamVentanaModulo p;
        std::memcpy(&p, region.Datos(), Tamano);
        return p;
    }
    void Copiar_A(TBytes<Tamano> &region) const { std::memcpy(region.Datos(), this, Tamano); }
};

static_assert(std::is_trivially_copyable_v<TParamVentanaModulo>);
static_assert(sizeof(TParamVentanaModulo) == TParamVentanaModulo::Tamano);
static_assert(offsetof(TParamVentanaModulo, texto) == 13);
static_assert(offsetof(TParamVentanaModulo, pagina) == 64);
static_assert(offsetof(TParamVentanaModulo, altoPanel) == 65);
static_assert(offsetof(TParamVentanaModulo, columnas) == 67);
