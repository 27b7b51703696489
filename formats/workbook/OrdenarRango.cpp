/*
 * Sorts the rows of a range in place by the cached values of its first column. Each moved row is
 * written back through the workbook's editing methods inside one undo action.
 */
#include "formats/workbook/OrdenarRango.h"

#include <algorithm>
#include <numeric>

namespace {

// Sets the order of key types: numbers, texts, Booleans, errors, then empty.
int Rango_Tipo(const TValorCelda &v)
{
    switch (v.tipo) {
    case TValorCelda::Tipo::Numero: return 0;
    case TValorCelda::Tipo::Texto: return 1;
    case TValorCelda::Tipo::Logico: return 2;
    case TValorCelda::Tipo::Error: return 3;
    case TValorCelda::Tipo::Vacio: break;
    }
    return 4;
}

// <0, 0 or >0 for two non-empty keys of the same order.
int Comparar(const TValorCelda &a, const TValorCelda &b)
{
    const int ta = Rango_Tipo(a), tb = Rango_Tipo(b);
    if (ta != tb)
        return ta - tb;
    if (ta == 1)
        return a.texto.compare(b.texto, Qt::CaseInsensitive);
    if (ta == 3)
        return int(a.error) - int(b.error);
    // Numbers and Booleans compare by their numero field.
    return a.numero < b.numero ? -1 : a.numero > b.numero ? 1 : 0;
}

} // namespace

void Ordenar_Rango(TLibroCalculo &libro, int hoja, const TRango &r, bool ascendente)
{
    // The sheet is copied first because writing a row overwrites cells still needed as sources for
    // later rows.
    const THojaCalculo copia = libro.Hoja(hoja);
    QList<int> orden(r.fila2 - r.fila1 + 1);
    std::iota(orden.begin(), orden.end(), r.fila1);
    const auto clave = [&](int fila) { return libro.Valor(hoja, fila, r.col1); };
    // The comparator puts a non-empty key before an empty one in both directions and keeps pairs
    // of empty keys in their order.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const TValorCelda va = clave(a), vb = clave(b);
        if (va.Es_Vacio() || vb.Es_Vacio())
            return !va.Es_Vacio() && vb.Es_Vacio();
        const int c = Comparar(va, vb);
        return ascendente ? c < 0 : c > 0;
    });
    libro.Iniciar_Accion(QStringLiteral("Sort"));
    for (int i = 0; i < orden.size(); ++i) {
        const int destino = r.fila1 + i, origen = orden[i];
        // Rows already in place are skipped. Nested edits join the Sort action, so recalculation
        // runs once, at the end.
        if (destino == origen)
            continue;
        for (int c = r.col1; c <= r.col2; ++c) {
            const TCelda *celda = copia.Celda(origen, c);
            if (!celda) {
                libro.Borrar(hoja, TRango{destino, c, destino, c});
                continue;
            }
            if (celda->formula) {
                TNodoFormula f = *celda->formula;
                Trasladar_Formula(f, destino - origen, 0);
                // The moved formula is printed and parsed again through Establecer_Formula, and
                // its result is not checked.
                libro.Establecer_Formula(hoja, destino, c, Texto_Formula(f));
            } else {
                libro.Establecer_Valor(hoja, destino, c, celda->valor);
            }
            const TEstiloCelda estilo = libro.Estilo(celda->estilo);
            // The source style is copied last, over the style the target cell kept.
            libro.Cambiar_Estilo(hoja, TRango{destino, c, destino, c}, [&](TEstiloCelda &e) { e = estilo; });
        }
    }
    libro.Terminar_Accion();
}
