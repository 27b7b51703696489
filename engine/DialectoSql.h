#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The program's SQL dialect and its translation for each back end: memory
// result tables ("\memory\Bd"), Extract(Year from …), "order by … NOCASE",
// "<> NULL", True/False, quoted names and the program's upper-case rule.
// User text reaches SQL only through Citar or a bound parameter.
class DialectoSql {
public:
    enum class Motor { Sqlcipher, Postgres };

    // 'text' with every ' doubled: the only way user text enters an SQL text.
    static QString Citar(const QString &texto);
    // Quoted date-time and date literals: '2015-03-01 10:00:00', '2015-03-01'.
    static QString Literal_FechaHora(const QDateTime &momento);
    static QString Literal_Fecha(const QDate &fecha);

    // The program's case rule: á é í ñ ó ú and ASCII letters change, nothing else.
    static QString Mayusculas(const QString &texto);
    static QString Minusculas(const QString &texto);

    // "Contiene(Tabla, clave, columna, 'PATRON')" is the condition
    // "upper(columna) like 'PATRON'" on the rows of Tabla, whose key is
    // `clave`. The back end may narrow it with an index of its own: this
    // gives the extra condition for (Tabla, clave, columna, PATRON), or "".
    using FuncionTrigramas =
        std::function<QString(const QString &tabla, const QString &clave, const QString &columna, const QString &patron)>;
    // The "Contiene" condition of a text column, the pattern quoted.
    static QString Contiene(const QString &tabla, const QString &clave, const QString &columna, const QString &patron);

    // A statement ready for one back end. A "select … into \"\memory\X\"" becomes
    // the statements that fill the session's temporary table X, and the select
    // that reads it back is in sql.
    struct Traduccion {
        QStringList previas; // run first, in order
        QString sql;
        QString tablaMemoria; // X of "\memory\X", or empty
    };
    static Traduccion Traducir(const QString &sql, Motor motor, const FuncionTrigramas &trigramas = {});

    // Pieces used by datasets to wrap a query: the text before its top-level
    // "order by" and the order list itself (both translated already or not).
    static QString Quitar_Orden(const QString &sql, QString *orden = nullptr);
    // First table after the top-level "from", without alias or quotes.
    static QString Tabla_Principal(const QString &sql);
    // True when a select returns exactly the rows of its first table: no
    // condition, grouping, distinct or limit, and only left outer joins.
    static bool Filas_De_Tabla(const QString &sql);
    // The field F when a select returns exactly the rows of its first table
    // that hold a value in F: as Filas_De_Tabla, with only "where F is not
    // null" or "where not (F is null)" (F bare or qualified by that table's
    // name or alias). Empty otherwise.
    static QString Campo_Con_Valor(const QString &sql);

    // The items of an order list ("sNombre NOCASE, Fecha DESC"): the
    // expression (NOCASE gives "upper(...)") and its direction.
    struct ItemOrden {
        QString expr;
        bool desc = false;
        QString direccion; // "ASC" or "DESC" as written, empty when not
    };
    static QList<ItemOrden> Items_Orden(const QString &lista);
    // Name of a temporary table for "\memory\X" on a back end.
    static QString Nombre_Tabla_Memoria(const QString &nombre, Motor motor);
};
