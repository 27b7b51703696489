#pragma once

#include "grids/EstadoVista.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>

#include "engine/Dataset.h"

// The companion of a grid view: the view's state over its dataset, the record
// count handed to the window, and the SQL handlers that turn the view's sort,
// filter, value lists, footer totals and groups into statements run by the
// engine, so a view over a large query never reads all its rows.
class tInfocxGrid : public QObject {
    Q_OBJECT
public:
    tInfocxGrid(Dataset *dataset, QObject *owner);
    ~tInfocxGrid() override;

    Dataset *Dataset_Vista() const { return dataset_; }
    TEstadoVista estado;
    QString titulo;
    bool sinModoGrid = false;
    int menuArgumento = 0;

    // Called with the record count after opening, posting, deleting,
    // refreshing and filtering.
    std::function<void(int registros)> contador;
    // The module's query builder; without one the companion writes the
    // statement itself (ConsultaVista::Sql).
    static std::function<void(Dataset &)> Callback_Construir_Query;
    // A window's own builder for this view's dataset: it rebuilds and reopens
    // the query itself (keeping the current record), taking the statement
    // from Sql_Vista(). Takes the place of the shared one when set.
    std::function<void(Dataset &)> constructor;
    // Shown when a grouping changes and groups are to start collapsed.
    static bool ColapsarGrupos;

    // Columns from the dataset's visible fields, column restrictions, the
    // incremental-search tags, the default sort and the footer's count.
    void Preparar(const QString &camposBusqueda, const QString &ordenDefecto);
    static void Aplicar_Orden_Defecto(TEstadoVista &estado, const QString &lista);

    // Counts in the background; `contador` and the totals follow.
    void ActualizarContador();
    int ContarRegistros() const;
    QString TextoFiltroVista() const;
    QString TextoOrdenVista() const;
    // Card views sort by the default-sort list.
    static QString TextoOrdenVista(const QString &ordenDefecto);
    bool ModoGrid();
    bool En_Modo_Grid() const { return modoGrid_; }

    // SQL handlers.
    void Orden_Cambiado();
    void Filtro_Cambiado();
    void Calcular_Totales();
    QVariantList Lista_Valores(const QString &campo) const;
    // The groups of one level under the parent values, with the footer
    // totals of each group when group footers are shown.
    QList<TGrupoVista> Grupos(int nivel, const QVariantList &padres) const;
    // New datasets, owned by the caller: the view's rows (not opened), and
    // the rows of one group path (opened).
    Dataset *Dataset_Copia() const;
    Dataset *Dataset_Grupo(const QVariantList &valores) const;
    QString Sql_Vista() const;
    QString Sql_Base() const { return sqlBase_; }
    // Rows per fetch window of a dataset in grid mode.
    static constexpr int FilasModoGrid = 64;
    // The statement the view's SQL starts from ("select * from T [where C]"),
    // when the window's own conditions change.
    void Poner_Sql_Base(const QString &sql) { sqlBase_ = sql; }

signals:
    void Totales_Calculados();
    // A stored layout was applied to the state: levels and charts follow it.
    void Estado_Restaurado();
    void Datos_Reconstruidos();

private:
    void Registros_Contados(int registros);
    void Reconstruir();
    void Encadenar_Eventos();

    QPointer<Dataset> dataset_;
    QString sqlBase_;
    bool modoGrid_ = false;
    bool enReconstruccion_ = false;
    std::function<void(Dataset &)> afterOpen_, afterPost_, afterDelete_, afterRefresh_;
};
