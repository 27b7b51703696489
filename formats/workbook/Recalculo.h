#pragma once

#include "formats/workbook/HojaCalculo.h"

#include <QList>
#include <QSet>

// Recomputes formulas in dependency order. Cells caught in a reference
// cycle (and those that depend on one) get #VALUE!; nothing loops.
class TRecalculo {
public:
    explicit TRecalculo(QList<THojaCalculo> &hojas) : hojas_(hojas) {}
    // Every formula.
    void Todo();
    // The formulas that depend, directly or not, on the given cells (and
    // the formulas among them), plus the volatile ones.
    void Cambiadas(const QSet<quint64> &celdas);

    static quint64 Clave_Global(int hoja, quint32 clave) { return quint64(hoja) << 32 | clave; }

private:
    QList<THojaCalculo> &hojas_;
    void Calcular(const QSet<quint64> &sucias);
};
