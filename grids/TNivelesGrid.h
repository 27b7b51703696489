#pragma once

#include <QTabWidget>

class tInfocxGrid;

enum class TipoNivel { Tabla, Bandas, Tarjetas, Grafico };

// The levels of a grid: views over one companion, one per tab. The tabs show
// on top only when there are two levels or more. Picking a level decides
// grid mode again and refreshes the record count and the totals. The level
// shown is part of the view's state, so layouts keep it.
class TNivelesGrid : public QTabWidget {
    Q_OBJECT
public:
    TNivelesGrid(tInfocxGrid *info, QWidget *parent = nullptr);

    // A level without a caption gets "<title> (<kind>)".
    int Agregar_Nivel(QWidget *vista, TipoNivel tipo, const QString &titulo = {});
    TipoNivel Tipo_Nivel(int indice) const;
    // Shows the state's level (the first when it names none of the tabs).
    void Aplicar_Estado();

private:
    void Nivel_Cambiado();
    void Ajustar_Pestanas();

    tInfocxGrid *info_;
    QList<TipoNivel> tipos_;
};
