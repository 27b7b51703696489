#pragma once

#include "engine/ResultadoSql.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

struct sqlite3;

// One connection on one closed table file, with the file's raw key; closed
// when it goes out of scope.
class ConexionFichero {
public:
    // crear: the file may be new (it is created private to the user).
    ConexionFichero(const QString &fichero, const QByteArray &password, bool crear = false);
    ~ConexionFichero();
    ConexionFichero(const ConexionFichero &) = delete;
    ConexionFichero &operator=(const ConexionFichero &) = delete;

    ResultadoSql Sql(const QString &sql, const QVariantList &parametros = {});
    bool Legible(); // the key opens the file
    void Cerrar();
    sqlite3 *db() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};
