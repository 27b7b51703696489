#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// Rows an SQL statement returned, with the column names as the schema spells
// them, plus what a modifying statement did.
struct ResultadoSql {
    QStringList columnas;
    QList<QVariantList> filas;
    qint64 filasAfectadas = 0;
    qint64 ultimoId = 0; // key assigned by the last insert, when there is one

    int Columna(const QString &nombre) const; // -1 when absent, case-insensitive
    QVariant Valor(int fila, const QString &columna) const;
};
