#pragma once
// The pieces a report page is made of. Geometry is in millimetres from the
// page's top-left corner; fonts are in points. Elements of one page that share
// a line number form one line of the text, CSV and HTML exports.

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

enum class TTipoElemento : quint8 { Texto, Linea, Rectangulo, Imagen };

enum class TBandaInforme : quint8 {
    Titulo,
    CabeceraPagina,
    CabeceraColumnas,
    Detalle,
    Parrafo,
    Resumen,
    PiePagina,
};
inline constexpr int kUltimaBanda = int(TBandaInforme::PiePagina);

struct TElementoInforme {
    TTipoElemento Tipo = TTipoElemento::Texto;
    TBandaInforme Banda = TBandaInforme::Detalle;
    int Fila = 0;
    // A line runs from the top-left to the bottom-right corner.
    QRectF Marco;
    QString Texto;
    QFont Fuente;
    int Alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    QImage Imagen;

    friend bool operator==(const TElementoInforme &, const TElementoInforme &) = default;
};

struct TPaginaInforme {
    QList<TElementoInforme> Elementos;

    friend bool operator==(const TPaginaInforme &, const TPaginaInforme &) = default;
};
