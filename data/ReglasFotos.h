#pragma once

#include "data/ConsultaBdPpal.h"

#include <QDate>
#include <QSize>
#include <QString>

// What the photos module decides without a window: its query (the diary
// entries that have a picture, oldest first), the card sizes for a number of
// rows and columns, and the hint of a card.
class TReglasFotos {
public:
    static constexpr int kColumnasDefecto = 5, kFilasDefecto = 3;
    static constexpr int kMinColumnas = 2, kMaxColumnas = 15, kMinFilas = 2, kMaxFilas = 10;
    static inline const QString kOrden = QStringLiteral("FECHA ASC");

    // "not (Imagen is NULL)", then the module filters.
    static QString Condicion(const TFiltrosModulo &filtros, const QString &alias = {});
    static QString Sql(const TFiltrosModulo &filtros, const QString &orden = kOrden);
    // Card width and picture height for a grid client area.
    static int Ancho_Tarjeta(int anchoCliente, int columnas, int sangria);
    static int Alto_Imagen(int altoCliente, int filas);
    // Member, four blanks, the date; the description; the notes under a rule.
    static QString Hint(const QString &miembro, const QString &fecha, const QString &descripcion, const QString &notas);
    // A stored count of rows or columns in its range, else the default.
    static int Columnas(int guardadas);
    static int Filas(int guardadas);
};
