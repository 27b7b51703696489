#pragma once
// TFormVerImagenesQRep: the one-page report of a picture. The page header
// holds the title and the header text, the footer the footer text and the
// print date and time; the picture sits in the space between them at its real
// size, stretched over that space, or fitted with its proportions kept.

#include "formats/report/Informe.h"

#include <QDateTime>

struct TOpcionesImagenQRep {
    enum TModo : quint8 { TamanoReal = 0, AjustarMaximo = 1, AjustarProporcional = 2 };

    QString Titulo;
    QString Cabecera;
    QString Pie;
    QPageSize Papel = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientacion = QPageLayout::Portrait;
    TModo Modo = AjustarProporcional;
    bool SoloImagen = false;
    QDateTime Fecha = QDateTime::currentDateTime();
};

class TFormVerImagenesQRep {
public:
    static constexpr double kMargen = 10;  // mm on every side

    // The paper list of the print dialog; a position maps to its page size.
    static QStringList Papeles();
    static QPageSize Papel(int posicion);

    // Where a picture of `imagen` millimetres goes in a band of `banda`
    // millimetres, relative to the band's top-left corner.
    static QRectF Marco_Imagen(QSizeF imagen, QSizeF banda, TOpcionesImagenQRep::TModo modo);
    // The report; the picture's real size comes from its resolution.
    static TInforme Informe(const QImage &imagen, const TOpcionesImagenQRep &opciones);
};
