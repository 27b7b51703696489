#pragma once

#include "grids/EstadoVista.h"

#include <QWidget>

#include <functional>

class QHeaderView;
class QLabel;
class QModelIndex;
class QTreeView;
class ModeloVista;
class TArbolVista;
class TBarraFiltro;
class TCajaGrupos;
class TFilaFiltro;
class TFormFiltro;
class tInfocxGrid;

// Where a right click landed in a grid view.
enum class ParteVista { Nada, Registro, Celda, Cabecera, CajaGrupos, Pie, Indicador, Navegador, FilaGrupo };

// A table view over the companion's dataset: column headers that sort on a
// click (shift adds the column to the sort), a group box that groups by the
// headers dropped on it (group rows with counts, expanded on demand), the
// footer with the view's summaries, the row indicator, alternating rows and
// the navigator. Sorting, grouping and totals are the companion's SQL.
class TVistaTabla : public QWidget {
    Q_OBJECT
public:
    TVistaTabla(tInfocxGrid *info, QWidget *parent = nullptr);

    tInfocxGrid *Info() const { return info_; }
    QTreeView *Arbol() const;
    QHeaderView *Pie() const { return pie_; }
    TCajaGrupos *Caja() const { return caja_; }
    QWidget *Navegador() const { return navegador_; }
    ModeloVista *Modelo() const { return modelo_; }
    TFilaFiltro *FilaFiltro() const { return filaFiltro_; }
    TBarraFiltro *BarraFiltro() const { return barraFiltro_; }

    // Reads the companion's state into the view (after a layout was applied).
    void Aplicar_Estado();
    void Ordenar_Por(const QString &campo, bool anadir);
    void Ordenar(const QString &campo, int orden);
    void Quitar_Orden();
    void Agrupar(const QString &campo, int posicion = -1);
    void Desagrupar(const QString &campo);
    void Mostrar_Columna(const QString &campo, bool visible);
    void Alinear_Columna(const QString &campo, Qt::Alignment alineacion);
    void Ajustar_Columna(const QString &campo);
    void Ajustar_Todas();
    void Expandir_Todo();
    void Contraer_Todo();
    void Dialogo_Columnas();
    // A view option changed in the companion's state.
    void Opciones_Cambiadas();
    void Refrescar_Pie();

    // The column's filter conditions from a filter cell's text; false when
    // the text is not a value of the column's kind.
    bool Filtrar_Columna(const QString &campo, const QString &texto);
    // The state's filter changed: rows, count, filter row and bar follow.
    void Aplicar_Filtro();
    // Opens the filter builder; OK applies its filter.
    TFormFiltro *Dialogo_Filtro();

    ParteVista Parte_En(QWidget *widget, const QPoint &punto, QString *campo) const;
    int Seccion_Campo(const QString &campo) const;

    // The double-click handler; false (with the developer's error shown)
    // when one was set already.
    bool Poner_DobleClick(std::function<void()> manejador);

signals:
    void Menu_Pedido(ParteVista parte, const QString &campo, const QPoint &global);
    void Estado_Cambiado();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Crear_Navegador();
    void Reconstruir_Modelo();
    void Guardar_Orden();
    TColumnaVista *Columna_Estado(int seccion);
    void Marcar_Grupos();
    void Ir_A_Fila(const QModelIndex &index);
    void Ordenar(const QString &campo, int orden, bool anadir);

    tInfocxGrid *info_;
    TCajaGrupos *caja_;
    TArbolVista *arbol_;
    QHeaderView *pie_;
    QWidget *navegador_;
    TFilaFiltro *filaFiltro_;
    TBarraFiltro *barraFiltro_;
    ModeloVista *modelo_;
    std::function<void()> dobleClick_;
    bool aplicando_ = false;
    QPoint inicioArrastre_;
    int seccionArrastre_ = -1;
};
