#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The schema of every table of the system, held as data: fields in stored
// order with their types and sizes, indexes, user versions, and which tables
// are personal (enciphered) or live only in the server database.

enum class TTipoCampo {
    AutoInc,   // 32-bit, assigned on insert, first value 1
    Texto,     // at most `tamano` characters
    Memo,
    Blob,
    Entero,    // 32-bit signed
    Real,      // 64-bit IEEE
    Moneda,    // 64-bit float shown as money
    Fecha,
    FechaHora,
    Booleano,
};

struct TDefCampo {
    QString nombre;
    TTipoCampo tipo;
    int tamano = 0; // characters, for Texto only
};

struct TDefIndice {
    QString nombre;
    QStringList campos;
    bool primario = false;
    bool unico = false;
    bool sinMayusculas = false; // compared without regard to case
};

struct TDefTabla {
    QString nombre;
    QList<TDefCampo> campos;
    QList<TDefIndice> indices;
    int versionUsuario = 1; // user major version this release expects
    bool personal = false;  // enciphered with the table password
    bool red = false;       // only in the server database

    const TDefCampo *Campo(const QString &nombreCampo) const;
    QString CampoClave() const; // the auto-increment key
};

constexpr int NumTablasBd = 10;

// The ten tables: the seven of a local data folder first, then the three of
// the server database.
const QList<TDefTabla> &Tablas_Bd();
QList<TDefTabla> Tablas_Locales();
// Looks a table up by name without regard to case; null when unknown.
const TDefTabla *Tabla_Bd(const QString &nombre);

// Text of the error raised when `valor` does not fit field `campo` of
// `tabla`, or empty when it fits (or the field is not a sized text).
QString Error_Longitud_Texto(const TDefTabla &tabla, const QString &campo, const QString &valor);
