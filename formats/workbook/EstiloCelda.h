#pragma once

#include <QHashFunctions>
#include <QString>

// A colour as 0xFFrrggbb; kColorAuto (0) is "automatic".
using TColor = quint32;
constexpr TColor kColorAuto = 0;
constexpr TColor Color_Celda(int r, int g, int b) { return 0xFF000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b); }

// The look of a cell: font, alignment, wrap, number format, borders and
// fill.
struct TEstiloCelda {
    enum class Alineacion : quint8 { General, Izquierda, Centro, Derecha, Rellenar, Justificar };
    enum class AlineacionVertical : quint8 { Arriba, Centro, Abajo, Justificar };
    enum class Linea : quint8 { Ninguna, Fina, Gruesa, Doble };
    enum Borde { BordeIzquierdo, BordeDerecho, BordeSuperior, BordeInferior, NumBordes };

    QString fuente = QStringLiteral("Arial");
    int tamanoDecimas = 100;  // font size in tenths of a point
    TColor color = kColorAuto;
    bool negrita = false, cursiva = false, subrayado = false, tachado = false;
    Alineacion alineacion = Alineacion::General;
    AlineacionVertical vertical = AlineacionVertical::Abajo;
    bool ajustar = false;
    QString formato = QStringLiteral("General");
    Linea bordes[NumBordes] = {Linea::Ninguna, Linea::Ninguna, Linea::Ninguna, Linea::Ninguna};
    TColor colorBordes[NumBordes] = {kColorAuto, kColorAuto, kColorAuto, kColorAuto};
    TColor relleno = kColorAuto;

    bool operator==(const TEstiloCelda &o) const;
    // One line for listings: "Arial 10 bold center wrap fmt=0.00 border=T1B3 fill=#ffff00".
    QString Resumen() const;
};

size_t qHash(const TEstiloCelda &e, size_t semilla = 0);
