/*
 * Turns a BdRedUsuarios row into a TDerechos bit set through a fixed table of right bits and field
 * names, and narrows the set for a dataset.
 */
#include "data/Derechos.h"

namespace {

constexpr struct {
    TDerecho bit;
    const char *campo;
} Campos[] = {
    {TDerecho::fAdmin, "fAdmin"},         {TDerecho::fBdsAux, "fBdsAux"},
    {TDerecho::fCrear, "fCrear"},         {TDerecho::fModificar, "fModificar"},
    {TDerecho::fEliminar, "fEliminar"},   {TDerecho::fImprimir, "fImprimir"},
};

bool Marcado(const QVariantMap &registro, const char *campo)
{
    // Field names match without regard to case, the first match decides, and a null value counts
    // as false.
    for (auto it = registro.cbegin(); it != registro.cend(); ++it)
        if (it.key().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
            return !it.value().isNull() && it.value().toBool();
    return false;
}

} // namespace

TDerechos TDerechos::Todos()
{
    std::uint8_t bits = 0;
    for (const auto &c : Campos)
        bits |= std::uint8_t(1u << int(c.bit));
    return TDerechos(bits);
}

TDerechos TDerechos::De_Registro(const QVariantMap &registro)
{
    // fAdmin alone yields every right, whatever the other fields say.
    if (Marcado(registro, "fAdmin"))
        return Todos();
    std::uint8_t bits = 0;
    for (const auto &c : Campos)
        if (Marcado(registro, c.campo))
            bits |= std::uint8_t(1u << int(c.bit));
    return TDerechos(bits);
}

TDerechos TDerechos::Para_Dataset(bool moduloPrincipal) const
{
    // An auxiliary table without fBdsAux yields the empty set.
    if (moduloPrincipal || Tiene(TDerecho::fBdsAux))
        return *this;
    return {};
}
