#pragma once

#include <QString>

// The three filters of the members module window.
struct TFiltrosMiembros {
    qint64 grupo = -1; // member group key, -1 none
    int anio = 0;      // year of Fecha, 0 none
    QString texto;     // contained in the name, empty none
};

// Builds the SQL of the members grid query like the diary's: the module
// filters, the grid's filter, the sort with its look-up joins; names sort
// without regard to case.
class TConsultaMiembros {
public:
    static QString Filtro_Modulo(const TFiltrosMiembros &filtros, const QString &alias = {});
    // The sort text with " NOCASE" when it sorts by name.
    static QString Orden(const QString &orden);
    static QString Sql(const QString &orden, const TFiltrosMiembros &filtros, const QString &filtroGrid = {},
                       bool modoGrid = true);
};
