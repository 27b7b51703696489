#pragma once

#include "formats/workbook/LibroCalculo.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Reads Excel 97-2003 (BIFF8) workbooks into a TLibroCalculo. Damaged files
// give false and a reason; the workbook is then left as it was.
class TLectorXls {
public:
    // Told the share read, in whole percents: 0 first, 100 last (also on failure).
    using TProgreso = std::function<void(int porcentaje)>;

    static bool Leer_Fichero(const QString &ruta, TLibroCalculo &libro, QString &error, const TProgreso &progreso = {});
    // A whole .xls file (OLE2 container).
    static bool Leer(const QByteArray &fichero, TLibroCalculo &libro, QString &error, const TProgreso &progreso = {});
    // The BIFF8 Workbook stream alone.
    static bool Leer_Flujo(const QByteArray &flujo, TLibroCalculo &libro, QString &error, const TProgreso &progreso = {});
};
