#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QHeaderView;
class TVistaTabla;
class tInfocxGrid;

// A band: a caption over a run of columns.
struct TBanda {
    QString titulo;
    QStringList campos;
};

// A banded table view: a table view whose columns are gathered under band
// headers. The columns follow their bands in order; columns no band names
// come last, under a band without caption. Each band header is as wide as
// its visible columns and scrolls with them.
class TVistaBandas : public QWidget {
    Q_OBJECT
public:
    TVistaBandas(tInfocxGrid *info, QWidget *parent = nullptr);

    TVistaTabla *Tabla() const { return tabla_; }
    QHeaderView *Cabecera_Bandas() const { return bandas_; }
    void Poner_Bandas(const QList<TBanda> &bandas);
    const QList<TBanda> &Bandas() const { return bandasActivas_; }
    // The band headers shown or hidden.
    void Mostrar_Titulos(bool visible);
    bool Titulos_Visibles() const { return titulos_; }

private:
    void Ajustar_Bandas();

    TVistaTabla *tabla_;
    QHeaderView *bandas_;
    QList<TBanda> bandasActivas_;
    bool titulos_ = true;
};
