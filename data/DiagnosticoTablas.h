#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The state of the tables of a closed local data folder against the schema:
// which tables are missing, damaged, enciphered with a password none of the
// given ones opens, or at another version than this release expects.
struct TEstadoTabla {
    enum Estado { Correcta, Falta, Danada, PasswordDesconocido, VersionDistinta };

    QString tabla;
    Estado estado = Correcta;
    bool esquema = true;   // a table of the schema (false: another Bd*.dat file)
    bool cifrada = false;
    int version = 0;       // user major version
    int versionEsperada = 0;
    QString formato;       // engine format version
    QString localizacion;
    QString detalle;       // what is wrong, in the user's words
};

// Every table of the schema (in schema order), then any other table file of
// the folder. With integridad the files' contents are checked as well.
QList<TEstadoTabla> Diagnosticar_Tablas(const QString &carpeta, const QList<QByteArray> &passwords,
                                        bool integridad);
