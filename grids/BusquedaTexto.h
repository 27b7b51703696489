#pragma once

#include "engine/DefTabla.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Campo;
class Dataset;

struct OpcionesBusqueda {
    QString texto;
    QString campo;           // empty: every searchable field
    bool exacto = false;     // the whole text must be equal
    bool mayusculas = false; // case matters
    bool desdeInicio = true; // a new search starts at the first record
    bool repetir = false;    // continue after the current record
};

enum class ResultadoBusqueda { Encontrado, NoEncontrado, Cancelado };

// Walks a dataset from the current record (or the first) to the first record
// where a field contains or equals a text, and leaves the cursor there; when
// nothing matches the cursor goes back where it was. Large live results of
// stored text fields are searched in SQL with the text bound.
class BusquedaTexto {
public:
    // Called after every record with the position; false cancels.
    using Progreso = std::function<bool(int posicion, int maximo)>;

    // Rows above which a search over stored text fields runs in SQL.
    static constexpr int kUmbralSql = 2000;

    static QStringList Campos_Buscables(const Dataset &dataset);
    static QString Nombre_Tipo(TipoCampo tipo);
    // `buscado` is already in the case form of the search.
    static bool Coincide(const QVariant &valor, TipoCampo tipo, const QString &buscado, bool exacto, bool mayusculas);
    static QString Mensaje_No_Encontrado(const OpcionesBusqueda &opciones, const QString &etiquetaCampo);

    ResultadoBusqueda Buscar(Dataset &dataset, const OpcionesBusqueda &opciones, const Progreso &progreso = {});
    bool Uso_Sql() const { return usoSql_; }

private:
    QList<int> Indices_Campos(const Dataset &dataset, const QString &campo) const;
    bool Se_Puede_Sql(const Dataset &dataset, const QList<int> &campos, const OpcionesBusqueda &opciones) const;
    int Buscar_Recorriendo(Dataset &dataset, const QList<int> &campos, const OpcionesBusqueda &opciones, int desde,
                           const Progreso &progreso, bool &cancelado);
    int Buscar_Sql(Dataset &dataset, const QList<int> &campos, const OpcionesBusqueda &opciones, int desde);

    bool usoSql_ = false;
};
