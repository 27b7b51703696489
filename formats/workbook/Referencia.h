#pragma once

#include <QString>

// Sheet limits of the workbooks we read and write.
constexpr int kMaxFilas = 65536;
constexpr int kMaxColumnas = 256;

// A cell position, 0-based.
struct TCeldaPos {
    int fila = 0;
    int col = 0;
    bool operator==(const TCeldaPos &) const = default;
};

// A rectangle of cells, inclusive on both ends.
struct TRango {
    int fila1 = 0, col1 = 0, fila2 = 0, col2 = 0;
    bool Contiene(int fila, int col) const { return fila >= fila1 && fila <= fila2 && col >= col1 && col <= col2; }
    bool Solapa(const TRango &o) const
    {
        return fila1 <= o.fila2 && o.fila1 <= fila2 && col1 <= o.col2 && o.col1 <= col2;
    }
    bool Es_Celda() const { return fila1 == fila2 && col1 == col2; }
    bool operator==(const TRango &) const = default;
};

// "A", "Z", "AA" … for a 0-based column; -1 when the letters are no column.
QString Letras_Columna(int col);
int Columna_De_Letras(const QString &letras);
// "B3" for row 2, column 1; "A1:C5" for a range ("A1" for one cell).
QString Direccion_A1(int fila, int col);
QString Direccion_Rango(const TRango &r);
// Parses "B3" or "A1:C5" (with or without $); false when it is neither.
bool Analizar_Rango(const QString &texto, TRango &r);
