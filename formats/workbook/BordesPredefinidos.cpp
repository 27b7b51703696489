#include "formats/workbook/BordesPredefinidos.h"

#include <optional>

namespace {

using TLinea = TEstiloCelda::Linea;
// nullopt keeps the edge as it is; Linea::Ninguna clears it.
using TEdge = std::optional<TLinea>;

struct TPreset {
    TEdge izquierda, arriba, derecha, abajo, interiores;
};

constexpr TEdge K = std::nullopt;
constexpr TEdge C = TLinea::Ninguna;
constexpr TEdge F = TLinea::Fina;
constexpr TEdge G = TLinea::Gruesa;
constexpr TEdge D = TLinea::Doble;

constexpr TPreset kPresets[kNumBordesPredefinidos] = {
    {C, C, C, C, C}, {K, K, K, D, K}, {K, F, K, G, K}, {K, K, K, F, K}, {K, K, K, G, K}, {F, F, F, F, F},
    {F, K, K, K, K}, {K, F, K, F, K}, {F, F, F, F, K}, {K, K, F, K, K}, {K, F, K, D, K}, {G, G, G, G, K},
};

// The edge `borde` of one cell set to `linea`; the neighbour that shares the
// edge loses its own line there when the edge is cleared, so nothing of the
// old line remains on screen or in the file.
void Poner_Borde(TLibroCalculo &libro, int hoja, int fila, int col, TEstiloCelda::Borde borde, TLinea linea)
{
    if (libro.Estilo_Celda(hoja, fila, col).bordes[borde] != linea)
        libro.Cambiar_Estilo(hoja, TRango{fila, col, fila, col}, [&](TEstiloCelda &e) {
            e.bordes[borde] = linea;
            if (linea == TLinea::Ninguna)
                e.colorBordes[borde] = kColorAuto;
        });
    if (linea != TLinea::Ninguna)
        return;
    int f = fila, c = col;
    TEstiloCelda::Borde opuesto = TEstiloCelda::BordeIzquierdo;
    switch (borde) {
    case TEstiloCelda::BordeIzquierdo: c = col - 1; opuesto = TEstiloCelda::BordeDerecho; break;
    case TEstiloCelda::BordeDerecho: c = col + 1; opuesto = TEstiloCelda::BordeIzquierdo; break;
    case TEstiloCelda::BordeSuperior: f = fila - 1; opuesto = TEstiloCelda::BordeInferior; break;
    default: f = fila + 1; opuesto = TEstiloCelda::BordeSuperior; break;
    }
    if (f < 0 || c < 0 || f >= kMaxFilas || c >= kMaxColumnas || !libro.Hoja(hoja).Celda(f, c)
        || libro.Estilo_Celda(hoja, f, c).bordes[opuesto] == TLinea::Ninguna)
        return;
    libro.Cambiar_Estilo(hoja, TRango{f, c, f, c}, [&](TEstiloCelda &e) { e.bordes[opuesto] = TLinea::Ninguna; });
}

} // namespace

void Aplicar_Bordes_Predefinidos(TLibroCalculo &libro, int hoja, const TRango &r, int preset)
{
    if (preset < 0 || preset >= kNumBordesPredefinidos)
        return;
    const TPreset &p = kPresets[preset];
    libro.Iniciar_Accion(QStringLiteral("Borders change"));
    for (int f = r.fila1; f <= r.fila2; ++f) {
        if (p.izquierda)
            Poner_Borde(libro, hoja, f, r.col1, TEstiloCelda::BordeIzquierdo, *p.izquierda);
        if (p.derecha)
            Poner_Borde(libro, hoja, f, r.col2, TEstiloCelda::BordeDerecho, *p.derecha);
    }
    for (int c = r.col1; c <= r.col2; ++c) {
        if (p.arriba)
            Poner_Borde(libro, hoja, r.fila1, c, TEstiloCelda::BordeSuperior, *p.arriba);
        if (p.abajo)
            Poner_Borde(libro, hoja, r.fila2, c, TEstiloCelda::BordeInferior, *p.abajo);
    }
    if (p.interiores) {
        // Inner lines are the top edges of the second to last rows and the
        // left edges of the second to last columns.
        for (int f = r.fila1 + 1; f <= r.fila2; ++f)
            for (int c = r.col1; c <= r.col2; ++c)
                Poner_Borde(libro, hoja, f, c, TEstiloCelda::BordeSuperior, *p.interiores);
        for (int f = r.fila1; f <= r.fila2; ++f)
            for (int c = r.col1 + 1; c <= r.col2; ++c)
                Poner_Borde(libro, hoja, f, c, TEstiloCelda::BordeIzquierdo, *p.interiores);
    }
    libro.Terminar_Accion();
}
