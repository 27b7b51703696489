#pragma once

#include "grids/EstadoVista.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Dataset.h"
class ModeloDataset;

// The rows of a grid view: the dataset's rows in the view's columns, or,
// when the view is grouped, one level of group rows per grouped column (value
// and record count, read by SQL) with the rows of each innermost group read
// in windows from a dataset of that group alone. With group footers each
// group row is followed by its footer row, the group's totals under their
// columns. Column 0 is the row indicator.
class ModeloVista : public QAbstractItemModel {
    Q_OBJECT
public:
    // Groups of one level under the parent values: (value, count) pairs.
    using FuenteGrupos = std::function<QList<TGrupoVista>(int nivel, const QVariantList &padres)>;
    // A dataset with the rows of one group path, opened; owned by the model.
    using FuenteFilas = std::function<Dataset *(const QVariantList &valores)>;

    // The text of the view's notes field for a data row (any column).
    static constexpr int RolNotas = Qt::UserRole + 1;
    // True on a group's footer row.
    static constexpr int RolPie = Qt::UserRole + 2;

    // A summary's value as the footers show it.
    static QString Texto_Sumario(TipoSumario tipo, const QVariant &valor);
    // A group footer's cell: the group's totals (by summary index) of the column.
    static QString Texto_Pie(const TEstadoVista &estado, const QVariantList &totales, const TColumnaVista &columna);

    ModeloVista(Dataset *dataset, const TEstadoVista *estado, QObject *parent = nullptr);
    ~ModeloVista() override;

    void Poner_Fuentes(FuenteGrupos grupos, FuenteFilas filas);
    // Re-reads columns and groups from the state and the dataset.
    void Reiniciar();
    const TColumnaVista *Columna(int columna) const; // nullptr for the indicator
    int Columna_Campo(const QString &campo) const;
    bool Es_Grupo(const QModelIndex &index) const;
    bool Es_Pie(const QModelIndex &index) const;
    // Group rows carry footer rows (fixed at the last reset).
    bool Con_Pies() const { return conPies_; }
    QString Texto_Grupo(const QModelIndex &index) const;
    int Fila_Actual() const { return filaActual_; }
    bool Modelo_Plano() const { return Niveles() == 0; }
    // The dataset row of a data index (-1 for group rows) and its dataset.
    int Fila_Dataset(const QModelIndex &index) const;
    Dataset *Dataset_Fila(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Nodo;
    Nodo *Nodo_De(const QModelIndex &index) const;
    void Cargar_Grupos(Nodo *nodo) const;
    ModeloDataset *Filas_De(Nodo *nodo) const;
    QVariant Notas(Nodo *padre, int fila) const;
    int Niveles() const;
    int Paso() const { return conPies_ ? 2 : 1; }
    // The group at a row of a parent's group rows (nullptr on a footer row or
    // a data row).
    Nodo *Grupo_En(Nodo *padre, int fila) const;
    QVariant Dato_Pie(const Nodo &grupo, int columna, int role) const;

    QPointer<Dataset> dataset_;
    const TEstadoVista *estado_;
    QList<int> visibles_; // state column per view column (after the indicator)
    FuenteGrupos fuenteGrupos_;
    FuenteFilas fuenteFilas_;
    std::unique_ptr<Nodo> raiz_;
    int filaActual_ = -1;
    bool conPies_ = false;
};
