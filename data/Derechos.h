#pragma once

#include <QVariantMap>

#include <cstdint>

// A network user's rights as a set of bits, built from a BdRedUsuarios row.
enum class TDerecho : int {
    fAdmin = 0,
    fBdsAux = 1,
    fCrear = 2,
    fModificar = 3,
    fEliminar = 4,
    fImprimir = 7,
};

class TDerechos {
public:
    TDerechos() = default;
    explicit TDerechos(std::uint8_t bits) : bits_(bits) {}

    // From a row's Boolean fields (missing or null ones count as false);
    // an administrator holds every right.
    static TDerechos De_Registro(const QVariantMap &registro);
    static TDerechos Todos();

    bool Tiene(TDerecho d) const { return Tiene(int(d)); }
    bool Tiene(int bit) const { return bit >= 0 && bit <= 7 && (bits_ >> bit) & 1; }
    bool Vacio() const { return bits_ == 0; }
    std::uint8_t Bits() const { return bits_; }
    bool operator==(const TDerechos &) const = default;

    // What the user may do on a dataset: the whole set on the record modules'
    // grids, and on the auxiliary tables only when fBdsAux is held.
    TDerechos Para_Dataset(bool moduloPrincipal) const;

private:
    std::uint8_t bits_ = 0;
};
