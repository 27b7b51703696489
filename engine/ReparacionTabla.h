#pragma once

#include "engine/DefTabla.h"
#include "engine/ResultadoReparacion.h"

#include <QByteArray>
#include <QString>

class ConexionFichero;

// Rebuilds a damaged table file into a new file from the rows that can still
// be read. The new file is made from a table definition (never from SQL text
// found in the damaged file) and keeps the key, versions and metadata. Rows
// are read in key order while each one moves forward; after damage every key
// up to the last one known is looked up once, so the work is bounded by the
// keys and a damaged page cannot make it loop. Rows that cannot be read are
// counted as lost.
class ReparacionTabla {
public:
    ReparacionTabla(const QString &danado, const QString &nuevo, const QByteArray &password,
                    FuncionProgreso progreso = {});

    // def: the program's definition; null to use the one kept in the file.
    // Throws EMotorBd when the new file cannot be written or no definition
    // is known.
    ResultadoReparacion Reconstruir(const DefTabla *def);

    // Without a key sequence to bound the look-ups, they stop this many keys
    // past the last row found.
    static constexpr qint64 MaxHueco = 1000000;

private:
    DefTabla Definicion(ConexionFichero &c, const DefTabla *def);
    QStringList Columnas(ConexionFichero &c, const DefTabla &def);
    void Copiar(ConexionFichero &c, const QString &tabla, const QStringList &columnas, bool informar,
                ResultadoReparacion &r);
    void Poner_Secuencia(ConexionFichero &c, const DefTabla &def);

    QString danado_;
    QString nuevo_;
    QByteArray password_;
    FuncionProgreso progreso_;
};
