#pragma once

#include <QTreeView>

struct TOpcionesVista;

// The rows of a table view: with automatic row height each row grows with
// the wrapped text of its cells up to the view's line count, and with the
// notes preview band the row's notes are shown across the row under its
// cells, up to their own line count.
class TArbolVista : public QTreeView {
    Q_OBJECT
public:
    TArbolVista(const TOpcionesVista *opciones, QWidget *parent);

    // Re-reads the options that change the rows' heights.
    void Opciones_Cambiadas();
    // Height of the notes band of a row (0 without band or notes).
    int Alto_Notas(const QModelIndex &index) const;
    // Height of a text in `ancho` pixels with at most `lineas` lines (0: all).
    int Alto_Texto(const QString &texto, int ancho, int lineas) const;

protected:
    void drawRow(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override;

private:
    const TOpcionesVista *opciones_;
};
