#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the repair of one table did. Rows lost are the rows known to exist
// (counted by the table, or met on a damaged page) that could not be read.
struct ResultadoReparacion {
    bool reparada = false;     // the table is sound now (it was, or it was rebuilt)
    bool reconstruida = false; // a rebuilt file replaced the damaged one
    qint64 filasRecuperadas = 0;
    qint64 filasPerdidas = 0;
    QStringList indicesOmitidos; // unique indexes the rows no longer satisfy
    QString original;            // where the damaged file is kept
    QString error;               // why it could not be repaired
};

// Progress of a long file operation, 0 to 100, never decreasing.
using FuncionProgreso = std::function<void(int porcentaje)>;
