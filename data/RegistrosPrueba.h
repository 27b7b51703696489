#pragma once

#include <QList>
#include <QString>

class Sesion;

// Removes the sample records shipped in the empty database: in every table
// with the flag fPrueba, the rows that carry it, together with the
// attachments (BdBlobs rows) of the records removed. Each table goes in one
// transaction of its own, so a failure leaves that table as it was and the
// others done. Records the user entered are never removed, and a sample
// member that one of them still names is kept.
class TRegistrosPrueba {
public:
    struct TTabla {
        QString tabla;
        qint64 borrados = 0;    // sample rows removed
        qint64 adjuntos = 0;    // attachments removed with them
        qint64 conservados = 0; // sample rows kept because user records name them
        QString error;          // why the table was left as it was; empty on success
    };

    static QList<TTabla> Borrar(Sesion &sesion);
    // What was done, in the user's words: one line per table.
    static QString Informe(const QList<TTabla> &resultado);
    static bool Sin_Errores(const QList<TTabla> &resultado);
};
