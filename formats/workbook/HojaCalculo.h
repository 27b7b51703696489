#pragma once

#include "formats/workbook/Formula.h"
#include "formats/workbook/Referencia.h"
#include "formats/workbook/ValorCelda.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// A cell: its value (the cached result when it holds a formula), its
// formula and the index of its style in the workbook's style list.
struct TCelda {
    TValorCelda valor;
    std::shared_ptr<const TNodoFormula> formula;
    int estilo = 0;

    bool Tiene_Formula() const { return formula != nullptr; }
    // The formula text with its "=", or the value as typed.
    QString Texto_Entrada() const;
    bool operator==(const TCelda &o) const;
};

// Cells are kept by row, then column, so walking them gives file order.
inline quint32 Clave_Celda(int fila, int col) { return quint32(fila) << 8 | quint32(col); }
inline int Fila_Clave(quint32 k) { return int(k >> 8); }
inline int Columna_Clave(quint32 k) { return int(k & 0xFF); }

// One sheet: cells, merged ranges, sizes (column widths in 1/256 of a
// character, row heights in twips), hidden lines, the print area and the
// frozen panes.
// Members are implicitly shared, so copies for undo cost little.
struct THojaCalculo {
    QString nombre;
    QMap<quint32, TCelda> celdas;
    QList<TRango> combinadas;
    QMap<int, int> anchos;
    QMap<int, int> altos;
    QSet<int> columnasOcultas;
    QSet<int> filasOcultas;
    int anchoDefecto = 8;    // characters
    int altoDefecto = 255;   // twips
    std::optional<TRango> areaImpresion;
    // Frozen panes: the rows above and the columns left of the split stay in view.
    int filasFijas = 0;
    int columnasFijas = 0;

    const TCelda *Celda(int fila, int col) const;
    int Ancho_Columna(int col) const { return anchos.value(col, anchoDefecto * 256); }
    int Alto_Fila(int fila) const { return altos.value(fila, altoDefecto); }
    // The rectangle holding every cell; an empty sheet gives A1.
    TRango Dimensiones() const;
};
