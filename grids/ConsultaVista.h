#pragma once

#include "grids/EstadoVista.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Campo;
class Dataset;
struct DefIndice;

// The SQL of a grid view over a query "select * from <table> [where <cond>]":
// the view's filter and sort go into the statement, look-up columns that the
// view sorts, filters or groups by are joined in, and counts, totals, value
// lists and groups are computed by the engine. Values typed by the user enter
// only as quoted literals (DialectoSql::Citar) or bound parameters.
class ConsultaVista {
public:
    ConsultaVista(const Dataset &dataset, const QString &sqlBase, const TEstadoVista &estado);

    bool Reconstruible() const { return !tabla_.isEmpty(); }
    QString Tabla() const { return tabla_; }
    QString Condicion_Base() const { return condicion_; }

    // The view's filter as a condition ("" when none or inactive).
    QString Texto_Filtro() const;
    // The view's sort as an order list ("Fecha ASC, sNombre DESC").
    QString Texto_Orden() const;
    // The whole statement, ordered, with the view's filter.
    QString Sql() const;
    // Source of the aggregates: every row the view shows, without order.
    QString Sql_Sin_Orden(bool conFiltroVista = true, const QStringList &lookups = {}) const;

    QString Sql_Totales(QList<int> *indices) const;
    QString Sql_Lista_Valores(const QString &campo) const;
    // Values and row counts of grouping level `nivel` under the parent values;
    // with `indices`, the summaries of each group follow (their indices there).
    QString Sql_Grupos(int nivel, const QVariantList &padres, QVariantList *parametros,
                       QList<int> *indices = nullptr) const;
    // The condition of one group path, over the view's result columns.
    static QString Condicion_Grupo(const QStringList &campos, const QVariantList &valores, QVariantList *parametros);

    // A filter value as an SQL literal of the field's kind.
    static QString Valor_Sql(const QVariant &valor, const Campo *campo);

private:
    // The summaries as aggregates over `alias`; the indices of those computed
    // and the look-up columns they need.
    QStringList Partes_Totales(const QString &alias, QList<int> *indices, QStringList *lookups) const;
    QString Expresion(const QString &campo) const;
    QString Condicion_Like(const QString &expresion, const QString &patron) const;
    QStringList Lookups_Usados() const;
    QList<const TColumnaVista *> Columnas_Orden() const;
    QStringList Condiciones(bool conFiltroVista) const;
    static QString Donde(const QStringList &condiciones);
    QString Lookup_Delante(const DefIndice **indice) const;
    QString Desempate(const DefIndice &indice) const;
    QString Sin_Lookup(const Campo &c) const;
    // `delante`: the look-up that leads the join instead of the main table;
    // `conClave`: the look-up whose key is also a result column.
    QString Seleccion(const QStringList &lookups, const QString &delante = {}, const QString &conClave = {}) const;

    const Dataset &dataset_;
    QString sqlBase_;
    const TEstadoVista &estado_;
    QString tabla_, condicion_;
};
