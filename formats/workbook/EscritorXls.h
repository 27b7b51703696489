#pragma once

#include "formats/workbook/LibroCalculo.h"

#include <QByteArray>
#include <QString>

// Writes a TLibroCalculo as an Excel 97-2003 (BIFF8) workbook.
class TEscritorXls {
public:
    // Writes through a temporary file, so a failure leaves the old file.
    static bool Escribir_Fichero(const TLibroCalculo &libro, const QString &ruta, QString &error);
    static bool Escribir(const TLibroCalculo &libro, QByteArray &fichero, QString &error);
    // The BIFF8 Workbook stream alone.
    static QByteArray Flujo(const TLibroCalculo &libro);
};
