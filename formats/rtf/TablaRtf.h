#pragma once

#include <QColor>
#include <QList>
#include <QTextCursor>
#include <QTextFormat>

#include <array>

class QTextTable;

struct TBordeRtf {
    QTextFrameFormat::BorderStyle estilo = QTextFrameFormat::BorderStyle_None;
    int ancho = 0; // twips
    QColor color;
};

// One cell of an RTF row definition (\cellx and the \cl words before it).
struct TCeldaRtf {
    int derecha = 0;           // right edge, twips from the row's left
    bool inicioMergeH = false; // \clmgf
    bool mergeH = false;       // \clmrg
    int mergeV = 0;            // 1 \clvmgf, 2 \clvmrg
    std::array<TBordeRtf, 4> bordes; // top, bottom, left, right (Qt's order)
    QColor fondo;
    int alineacionV = 0;       // 0 top, 1 centre, 2 bottom
};

struct TFilaRtf {
    QList<TCeldaRtf> celdas;
    int izquierda = 0;    // \trleft
    int espacio = 0;      // \trgaph
    Qt::Alignment alineacion = Qt::AlignLeft;
};

// Builds a QTextTable from RTF rows as they are read: the first row sets the
// column grid, later rows map their cell edges onto it (wider cells span
// columns), and horizontal and vertical merges are applied as rows close.
class TTablaRtf {
public:
    static constexpr int kColumnasMaximas = 64;

    // The table is inserted at `cursor` when the first row opens.
    explicit TTablaRtf(const QTextCursor &cursor) : cursor_(cursor) {}

    // Opens a row; returns the number of cells it created.
    int Abrir_Fila(const TFilaRtf &fila);
    bool Fila_Abierta() const { return filaAbierta_; }
    int Filas() const { return filaActual_ + 1; }
    // The insertion point in the current cell.
    QTextCursor Cursor_Celda();
    // \cell: moves to the next cell (extra cells stay in the last one).
    void Siguiente_Celda();
    // \row: cell formats and merges of the row.
    void Cerrar_Fila();
    // Closes pending merges; returns the position after the table.
    QTextCursor Terminar();

private:
    void Crear(const TFilaRtf &fila);
    void Agregar_Columna(int borde);
    void Dividir_Columna(int columna, int borde);
    void Anchos();
    void Mapear(const TFilaRtf &fila);
    void Cerrar_Vertical(int columna, int ultimaFila);
    void Formato_Celda(int columna, const TCeldaRtf &c);

    struct TVertical {
        int filaInicio = -1;
        int columnas = 1;
    };
    QTextCursor cursor_;
    QTextTable *tabla_ = nullptr;
    QList<int> rejilla_;   // right edges of the columns
    TFilaRtf fila_;
    QList<int> inicio_, fin_; // columns of each cell of the open row
    QList<TVertical> verticales_; // by column
    int filaActual_ = -1;
    int celda_ = 0;
    bool filaAbierta_ = false;
};
