#pragma once

#include "engine/ResultadoSql.h"

#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// Running statements on an SQLite/SQLCipher connection: binding values,
// reading rows and turning result codes into engine errors.
class ConversionSqlite {
public:
    static ResultadoSql Ejecutar(sqlite3 *db, const QString &sql, const QVariantList &parametros);
    static void Ejecutar_Simple(sqlite3 *db, const QString &sql); // no result, throws
    static void Lanzar(sqlite3 *db, int rc, const QString &contexto); // throws EMotorBd
    static QString Texto_FechaHora(const QDateTime &momento); // how date-times are stored
};
