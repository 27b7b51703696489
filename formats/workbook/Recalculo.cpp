#include "formats/workbook/Recalculo.h"

#include "formats/workbook/EvaluadorFormulas.h"
#include "formats/workbook/Funciones.h"

#include <QHash>
#include <QQueue>

namespace {
struct TRefResuelta {
    int hoja;
    TRango rango;
};

// Gives the evaluator read access to the sheets. It holds them by reference, so it must not
// outlive them. Sheet names are matched after upper-casing, so case does not matter.
class TContextoLibro : public TContextoCalculo {
public:
    TContextoLibro(const QList<THojaCalculo> &hojas) : hojas_(hojas)
    {
        for (int i = 0; i < hojas.size(); ++i)
            indices_.insert(hojas[i].nombre.toUpper(), i);
    }
    // Set to the formula's sheet before each evaluation.
    int hoja = 0;
    int Hoja_Formula() const override { return hoja; }
    int Indice_Hoja(const QString &nombre) const override { return indices_.value(nombre.toUpper(), -1); }
    TValorCelda Valor(int h, int fila, int col) const override
    {
        // Sheet indexes out of range read as empty.
        const TCelda *c = h >= 0 && h < hojas_.size() ? hojas_[h].Celda(fila, col) : nullptr;
        return c ? c->valor : TValorCelda{};
    }
    void Recorrer(int h, const TRango &r, const std::function<void(const TValorCelda &)> &f) const override
    {
        if (h < 0 || h >= hojas_.size())
            return;
        const auto &celdas = hojas_[h].celdas;
        // Only stored cells are visited, row by row. After a row the walk jumps to the row of the
        // next stored key, so empty rows cost nothing, and it stops when the map ends.
        for (int fila = r.fila1; fila <= r.fila2; ++fila) {
            auto it = celdas.lowerBound(Clave_Celda(fila, r.col1));
            const quint32 fin = Clave_Celda(fila, r.col2);
            for (; it != celdas.cend() && it.key() <= fin; ++it)
                f(it.value().valor);
            if (it == celdas.cend())
                return;
            if (Fila_Clave(it.key()) > fila + 1)
                fila = Fila_Clave(it.key()) - 1;
        }
    }

private:
    const QList<THojaCalculo> &hojas_;
    QHash<QString, int> indices_;
};

bool Es_Volatil(const TNodoFormula &n)
{
    if (n.tipo == TNodoFormula::Tipo::Funcion) {
        // Unknown function names do not count as volatile.
        const TFuncionHoja *f = Buscar_Funcion(n.texto);
        if (f && f->volatil)
            return true;
    }
    for (const auto &h : n.hijos)
        if (Es_Volatil(h))
            return true;
    return false;
}

QList<TRefResuelta> Referencias(const TNodoFormula &n, int hojaPropia, const TContextoLibro &ctx)
{
    QList<TRefResuelta> refs;
    Recorrer_Referencias(n, [&](const QString &hoja, const TRango &r) {
        // A reference with no sheet name is to the formula's own sheet; names that are not found
        // are dropped.
        const int h = hoja.isEmpty() ? hojaPropia : ctx.Indice_Hoja(hoja);
        if (h >= 0)
            refs.append({h, r});
    });
    return refs;
}
}

void TRecalculo::Todo()
{
    QSet<quint64> sucias;
    for (int h = 0; h < hojas_.size(); ++h)
        for (auto it = hojas_[h].celdas.cbegin(); it != hojas_[h].celdas.cend(); ++it)
            if (it->Tiene_Formula())
                sucias.insert(Clave_Global(h, it.key()));
    Calcular(sucias);
}

void TRecalculo::Cambiadas(const QSet<quint64> &celdas)
{
    const TContextoLibro ctx(hojas_);
    // Who reads each cell: one-cell references by position, ranges in a list.
    QHash<quint64, QList<quint64>> lectoresCelda;
    QList<QPair<TRefResuelta, quint64>> lectoresRango;
    QSet<quint64> sucias;
    for (int h = 0; h < hojas_.size(); ++h)
        for (auto it = hojas_[h].celdas.cbegin(); it != hojas_[h].celdas.cend(); ++it) {
            if (!it->Tiene_Formula())
                continue;
            const quint64 yo = Clave_Global(h, it.key());
            // Volatile formulas are dirty on every partial recalculation.
            if (Es_Volatil(*it->formula))
                sucias.insert(yo);
            for (const auto &r : Referencias(*it->formula, h, ctx)) {
                if (r.rango.Es_Celda())
                    lectoresCelda[Clave_Global(r.hoja, Clave_Celda(r.rango.fila1, r.rango.col1))].append(yo);
                else
                    lectoresRango.append({r, yo});
            }
        }
    QQueue<quint64> cola;
    for (quint64 c : celdas)
        cola.enqueue(c);
    // vistas stops a cell from being queued twice, which also ends the walk on cycles.
    QSet<quint64> vistas = celdas;
    while (!cola.isEmpty()) {
        const quint64 c = cola.dequeue();
        const int h = int(c >> 32);
        const quint32 k = quint32(c);
        // A changed cell is dirty only if it still holds a formula. A removed or plain cell is
        // not, but its readers are still queued.
        if (h < hojas_.size()) {
            const TCelda *celda = hojas_[h].Celda(Fila_Clave(k), Columna_Clave(k));
            if (celda && celda->Tiene_Formula())
                sucias.insert(c);
        }
        auto encolar = [&](quint64 lector) {
            if (!vistas.contains(lector)) {
                vistas.insert(lector);
                cola.enqueue(lector);
            }
        };
        for (quint64 lector : lectoresCelda.value(c))
            encolar(lector);
        // Range readers are found by a linear scan for each queued cell.
        for (const auto &[r, lector] : lectoresRango)
            if (r.hoja == h && r.rango.Contiene(Fila_Clave(k), Columna_Clave(k)))
                encolar(lector);
    }
    Calcular(sucias);
}

void TRecalculo::Calcular(const QSet<quint64> &sucias)
{
    TContextoLibro ctx(hojas_);
    // Edges from each dirty formula to the dirty formulas it reads.
    QHash<quint64, QList<quint64>> lectores;
    QHash<quint64, int> pendientes;
    for (quint64 c : sucias) {
        const int h = int(c >> 32);
        // Every key in sucias must name a formula cell.
        const TCelda *celda = hojas_[h].Celda(Fila_Clave(quint32(c)), Columna_Clave(quint32(c)));
        // n counts the distinct dirty formulas this one reads, and leidas keeps a cell read by two
        // references from counting twice. With B1=A1+1 and C1=B1*2 dirty and A1 a number, B1 gets
        // 0 and C1 gets 1, so B1 is evaluated first and then frees C1.
        int n = 0;
        QSet<quint64> leidas;
        for (const auto &r : Referencias(*celda->formula, h, ctx)) {
            const auto &celdas = hojas_[r.hoja].celdas;
            for (int fila = r.rango.fila1; fila <= r.rango.fila2; ++fila) {
                auto it = celdas.lowerBound(Clave_Celda(fila, r.rango.col1));
                const quint32 fin = Clave_Celda(fila, r.rango.col2);
                for (; it != celdas.cend() && it.key() <= fin; ++it) {
                    const quint64 p = Clave_Global(r.hoja, it.key());
                    // Inputs that are not dirty are read as they stand. A formula that reads
                    // itself waits on itself and stays pending.
                    if (it->Tiene_Formula() && sucias.contains(p) && !leidas.contains(p)) {
                        leidas.insert(p);
                        lectores[p].append(c);
                        ++n;
                    }
                }
                if (it == celdas.cend())
                    break;
                if (Fila_Clave(it.key()) > fila + 1)
                    fila = Fila_Clave(it.key()) - 1;
            }
        }
        pendientes.insert(c, n);
    }
    // Formulas with no dirty inputs start the queue.
    QQueue<quint64> listas;
    for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it)
        if (it.value() == 0)
            listas.enqueue(it.key());
    while (!listas.isEmpty()) {
        const quint64 c = listas.dequeue();
        pendientes.remove(c);
        const int h = int(c >> 32);
        TCelda &celda = hojas_[h].celdas[quint32(c)];
        ctx.hoja = h;
        // The result is written straight into the sheet, so readers evaluated later see it.
        celda.valor = TEvaluadorFormulas(ctx).Evaluar(*celda.formula);
        for (quint64 l : lectores.value(c))
            if (--pendientes[l] == 0)
                listas.enqueue(l);
    }
    // What is left waits on a cycle.
    for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it)
        hojas_[int(it.key() >> 32)].celdas[quint32(it.key())].valor = TValorCelda::Error(TErrorCelda::Valor);
}
