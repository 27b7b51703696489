#pragma once

#include <QHeaderView>

struct TOpcionesVista;

// The column headers of a table view. With automatic header height the
// captions wrap within their column and the header grows to the tallest.
class TCabeceraVista : public QHeaderView {
    Q_OBJECT
public:
    TCabeceraVista(const TOpcionesVista *opciones, QWidget *parent);

    // Re-reads the automatic height option.
    void Opciones_Cambiadas();

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void Recalcular_Alto();

    const TOpcionesVista *opciones_;
    Qt::Alignment alineacion_;
};
