/*
 * Turns RTF row definitions into one QTextTable while the rows are read. The first row's \cellx
 * edges fix a grid of column right edges. Each later row maps its cells onto that grid in Mapear,
 * which adds columns past the end or splits a column where a new edge falls inside it, widening
 * earlier rows and open vertical merges to match. Cerrar_Fila formats the cells and applies
 * horizontal spans, and it tracks vertical merges per column until a row stops continuing them;
 * Terminar closes the merges that are still open.
 */
#include "formats/rtf/TablaRtf.h"

#include <QTextTable>

namespace {
// Cell edges closer than this to a column edge fall on it.
constexpr int kTolerancia = 40;
}

void TTablaRtf::Crear(const TFilaRtf &fila)
{
    QTextTableFormat f;
    f.setCellSpacing(0);
    f.setBorder(0);
    f.setBorderCollapse(true);
    // Twips divided by 20 are points. The padding is capped at one inch and the left indent at
    // 31680 twips.
    f.setCellPadding(qBound(0, fila.espacio, 1440) / 20.0);
    f.setAlignment(fila.alineacion);
    f.setLeftMargin(qBound(0, fila.izquierda, 31680) / 20.0);
    int previo = 0;
    for (const TCeldaRtf &c : fila.celdas) {
        if (rejilla_.size() == kColumnasMaximas)
            break;
        // Edges are forced to increase strictly: the edges 2000, 1500, 4000 become 2000, 2001,
        // 4000.
        previo = qMax(previo + 1, c.derecha);
        rejilla_.append(previo);
    }
    if (rejilla_.isEmpty())
        rejilla_.append(1440);
    tabla_ = cursor_.insertTable(1, int(rejilla_.size()), f);
    verticales_.resize(rejilla_.size());
    Anchos();
}

void TTablaRtf::Anchos()
{
    QList<QTextLength> anchos;
    int previo = 0;
    for (int borde : rejilla_) {
        // Each width is the gap between neighbouring edges, at least 1 twip, as a fixed length in
        // points.
        anchos.append(QTextLength(QTextLength::FixedLength, qBound(1, borde - previo, 31680) / 20.0));
        previo = borde;
    }
    QTextTableFormat f = tabla_->format();
    f.setColumnWidthConstraints(anchos);
    tabla_->setFormat(f);
}

void TTablaRtf::Agregar_Columna(int borde)
{
    tabla_->appendColumns(1);
    rejilla_.append(qMax(borde, rejilla_.last() + 1));
    verticales_.resize(rejilla_.size());
    Anchos();
}

// A cell edge inside column `columna`: the column splits there, and the cells
// of the rows above that ended with it now span both halves.
void TTablaRtf::Dividir_Columna(int columna, int borde)
{
    tabla_->insertColumns(columna + 1, 1);
    // The new edge goes before the old one, so column `columna` now ends at `borde` and the
    // inserted column keeps the old right edge.
    rejilla_.insert(columna, borde);
    for (int fila = 0; fila < filaActual_; ++fila) {
        const QTextTableCell c = tabla_->cellAt(fila, columna);
        if (c.row() == fila && c.column() + c.columnSpan() - 1 == columna)
            tabla_->mergeCells(c.row(), c.column(), c.rowSpan(), c.columnSpan() + 1);
    }
    // A vertical merge that is open and covers the split column gets one more column.
    for (int i = 0; i <= columna && i < verticales_.size(); ++i) {
        if (verticales_[i].filaInicio >= 0 && i + verticales_[i].columnas - 1 >= columna)
            ++verticales_[i].columnas;
    }
    verticales_.insert(columna + 1, TVertical());
    Anchos();
}

void TTablaRtf::Mapear(const TFilaRtf &fila)
{
    inicio_.clear();
    fin_.clear();
    int borde = 0;
    for (const TCeldaRtf &c : fila.celdas) {
        borde = qMax(borde + 1, c.derecha);
        int inicio = fin_.isEmpty() ? 0 : fin_.last() + 1;
        if (inicio >= rejilla_.size() && rejilla_.size() < kColumnasMaximas)
            Agregar_Columna(borde);
        inicio = qMin(inicio, int(rejilla_.size()) - 1);
        int fin = inicio;
        // With the grid 2000, 4000 and the cell edges 1000, 4010: the first cell splits column 0,
        // giving 1000, 2000, 4000, and the second cell spans columns 1 to 2 because 4000 lies
        // within kTolerancia of 4010.
        while (fin < rejilla_.size() - 1 && rejilla_[fin] < borde - kTolerancia)
            ++fin;
        // Once the table has kColumnasMaximas columns, nothing is added or split, and cells fall
        // into the columns that already exist.
        if (rejilla_.size() < kColumnasMaximas) {
            if (rejilla_[fin] < borde - kTolerancia) {
                Agregar_Columna(borde);
                fin = int(rejilla_.size()) - 1;
            } else if (rejilla_[fin] > borde + kTolerancia && (fin == 0 || rejilla_[fin - 1] < borde - kTolerancia)) {
                Dividir_Columna(fin, borde);
            }
        }
        inicio_.append(inicio);
        fin_.append(fin);
    }
}

int TTablaRtf::Abrir_Fila(const TFilaRtf &fila)
{
    if (!tabla_)
        Crear(fila);
    else
        tabla_->appendRows(1);
    ++filaActual_;
    fila_ = fila;
    Mapear(fila);
    celda_ = 0;
    filaAbierta_ = true;
    return tabla_->columns();
}

QTextCursor TTablaRtf::Cursor_Celda()
{
    while (celda_ >= inicio_.size()) {
        // More cells than the row defines: one more column while the limit allows.
        const int ultima = int(rejilla_.size()) - 1;
        const int siguiente = fin_.isEmpty() ? 0 : fin_.last() + 1;
        // Each cell beyond the row definition gets a new column 1440 twips wide while the limit
        // allows. After that, the extra cells share the last column.
        if (siguiente > ultima && rejilla_.size() < kColumnasMaximas)
            Agregar_Columna(rejilla_.last() + 1440);
        const int columna = qMin(siguiente, int(rejilla_.size()) - 1);
        inicio_.append(columna);
        fin_.append(columna);
    }
    return tabla_->cellAt(filaActual_, inicio_[celda_]).lastCursorPosition();
}

void TTablaRtf::Siguiente_Celda()
{
    ++celda_;
}

void TTablaRtf::Formato_Celda(int columna, const TCeldaRtf &c)
{
    QTextTableCell celda = tabla_->cellAt(filaActual_, columna);
    QTextTableCellFormat f = celda.format().toTableCellFormat();
    for (int i = 0; i < 4; ++i) {
        const TBordeRtf &b = c.bordes[i];
        if (b.estilo == QTextFrameFormat::BorderStyle_None)
            continue;
        // The property ids for top, bottom, left and right follow one another, so i picks the
        // side. Widths are capped at 72 points, and a border with no colour is drawn black.
        f.setProperty(QTextFormat::TableCellTopBorder + i, qBound(0, b.ancho, 1440) / 20.0);
        f.setProperty(QTextFormat::TableCellTopBorderStyle + i, int(b.estilo));
        f.setProperty(QTextFormat::TableCellTopBorderBrush + i, QBrush(b.color.isValid() ? b.color : QColor(Qt::black)));
    }
    if (c.fondo.isValid())
        f.setBackground(c.fondo);
    if (c.alineacionV == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (c.alineacionV == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    celda.setFormat(f);
}

void TTablaRtf::Cerrar_Vertical(int columna, int ultimaFila)
{
    TVertical &v = verticales_[columna];
    if (v.filaInicio < 0)
        return;
    const int filas = ultimaFila - v.filaInicio + 1;
    if (filas > 1 || v.columnas > 1)
        tabla_->mergeCells(v.filaInicio, columna, filas, v.columnas);
    v = TVertical();
}

void TTablaRtf::Cerrar_Fila()
{
    QList<bool> siguen(rejilla_.size(), false);
    const int n = int(qMin(fila_.celdas.size(), inicio_.size()));
    for (int k = 0; k < n; ++k) {
        const TCeldaRtf &c = fila_.celdas[k];
        // A cell with mergeH that is not the first cell has already been absorbed by the span of
        // the cell before it.
        if (c.mergeH && k > 0)
            continue; // covered by the \clmgf cell before it
        const int columna = inicio_[k];
        int fin = fin_[k];
        for (int k2 = k + 1; c.inicioMergeH && k2 < n && fila_.celdas[k2].mergeH; ++k2)
            fin = fin_[k2];
        const int columnas = fin - columna + 1;
        TVertical &v = verticales_[columna];
        // A continuing vertical merge gets no format, because the cell will be covered by the
        // merge's first cell.
        if (c.mergeV == 2 && v.filaInicio >= 0) {
            siguen[columna] = true;
            continue;
        }
        // Any earlier vertical merge in this column ends at the previous row. The format is set
        // before merging, so the merged cell keeps the format of its first cell.
        Cerrar_Vertical(columna, filaActual_ - 1);
        Formato_Celda(columna, c);
        if (c.mergeV == 1) {
            v = {filaActual_, columnas};
            siguen[columna] = true;
        } else if (columnas > 1) {
            tabla_->mergeCells(filaActual_, columna, 1, columnas);
        }
    }
    // A vertical merge that this row did not continue ends at the previous row.
    for (int columna = 0; columna < siguen.size(); ++columna) {
        if (!siguen[columna])
            Cerrar_Vertical(columna, filaActual_ - 1);
    }
    filaAbierta_ = false;
}

QTextCursor TTablaRtf::Terminar()
{
    if (!tabla_)
        return cursor_;
    if (filaAbierta_)
        Cerrar_Fila();
    for (int columna = 0; columna < verticales_.size(); ++columna)
        Cerrar_Vertical(columna, filaActual_);
    // Points just past the table's last position, which is where text after the table goes.
    QTextCursor despues(tabla_->document());
    despues.setPosition(tabla_->lastPosition() + 1);
    return despues;
}
