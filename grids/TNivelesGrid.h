#pragma once

#include <QTabWidget>

class tInfocxGrid;

enum class TipoNivel { Tabla, Bandas, Tarjetas, Grafico };

// The levels of a grid: views over one companion, one per tab. The tabs show
// on top only when there are two levels or more. Picking a level decides
// grid mode again and refreshes the record count and the totals.
class TNivelesGrid : public QTabWidget {
    Q_OBJECT
public:
    TNivelesGrid(tInfocxGrid *info, QWidget *parent = nullptr);

    // A level without a caption gets "<title> (<kind>)".
    int Agregar_Nivel(QWidget *vista, TipoNivel tipo, const QString &titulo = {});
    TipoNivel Tipo_Nivel(int indice) const;

private:
    void Nivel_Cambiado();
    void Ajustar_Pestanas();

    tInfocxGrid *info_;
    QList<TipoNivel> tipos_;
};
