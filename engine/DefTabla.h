#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Stored definition of a table: fields in stored order, indexes and the
// table properties kept with it.
enum class TipoCampo {
    AutoIncremento, // 32-bit, assigned on insert, first value 1, never reused
    Cadena,         // string(n)
    Memo,
    Blob,
    Entero,
    Real,
    Moneda,
    Fecha,
    FechaHora,
    Booleano
};

struct DefCampo {
    QString nombre;
    TipoCampo tipo = TipoCampo::Cadena;
    int tamano = 0; // characters of a string field; 0 for the other kinds
    bool requerido = false;
};

struct DefIndice {
    QString nombre;
    QStringList campos;
    bool unico = false;
    bool sinMayusculas = false; // compared without regard to case
    bool primario = false;
    // When set, the index holds only the rows with a value in this field.
    QString conValor{};
};

struct DefTabla {
    QString nombre;
    QList<DefCampo> campos;
    QList<DefIndice> indices;
    QStringList trigramas; // text fields with a trigram index ("contains" searches)
    // Fields whose rows holding a value the back end keeps counted, so a
    // result of those rows knows its size at once.
    QStringList cuentasValor;
    int versionMayor = 1;
    int versionMenor = 0;
    QString descripcion;
    QString localizacion; // locale name kept with the table

    const DefCampo *Campo(const QString &nombreCampo) const;
    QString Campo_Clave() const; // the auto-increment field, or empty
    // Takes the indexes and counted fields of a newer definition that this lacks.
    void Completar_Con(const DefTabla &nueva);

    // Kept with the table (metadata entry "definicion").
    QByteArray Como_Json() const;
    static DefTabla Desde_Json(const QByteArray &json);
};
