#pragma once

#include <QString>

// The installation's data folder ("Datos" beside the executable) and the
// working data folder: whether the working one holds data, whether it has as
// many tables, and the copy that brings only the missing files.
class TDatosInstalacion {
public:
    TDatosInstalacion(QString carpetaInstalacion, QString carpetaDatos, QString ficheroPaquete);

    // The data package file or at least one "BD*.dat" table.
    bool Hay_Datos() const;
    bool Mismas_Tablas() const;
    // Copies the files the working folder lacks, never overwriting one; the
    // data package file is left out when asked. The error text, when it fails.
    bool Copiar(bool excluirPaquete, QString *error) const;

private:
    QString instalacion_;
    QString datos_;
    QString paquete_;
};
