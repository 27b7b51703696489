#pragma once
// Builds a report from bands: the title on the first page, page headers and
// footers on every page, column headers above the detail rows of each page,
// detail rows, summary rows, wrapped paragraphs and pictures that flow to new
// pages when the current one is full.

#include "formats/report/Informe.h"

#include <QDate>
#include <QStringList>

struct TColumnaInforme {
    QString Titulo;
    double Ancho = 30;  // millimetres; all columns shrink together to fit the page
    Qt::Alignment Alineacion = Qt::AlignLeft;
};

// Texts of a page header or footer. "[Pagina]", "[Paginas]" and "[Fecha]" are
// replaced on each page by its number, the page count and the report's date.
struct TTextosBanda {
    QString Izquierda;
    QString Centro;
    QString Derecha;
    bool Vacia() const { return Izquierda.isEmpty() && Centro.isEmpty() && Derecha.isEmpty(); }
};

class TMaquetaInforme {
public:
    explicit TMaquetaInforme(const QString &titulo, const QPageLayout &formato = TInforme().Formato);

    void Poner_Fuente(const QFont &fuente) { fuente_ = fuente; }
    void Poner_Fuente_Titulo(const QFont &fuente) { fuenteTitulo_ = fuente; }
    void Poner_Fuente_Bandas(const QFont &fuente) { fuenteBandas_ = fuente; }
    void Poner_Cabecera_Pagina(const TTextosBanda &textos) { cabecera_ = textos; }
    void Poner_Pie_Pagina(const TTextosBanda &textos) { pie_ = textos; }
    void Poner_Fecha(const QDate &fecha, const QString &formato);
    // Columns apply to the rows added after them.
    void Poner_Columnas(const QList<TColumnaInforme> &columnas);

    void Agregar_Fila(const QStringList &celdas);
    void Agregar_Resumen(const QStringList &celdas);
    // Lines separated by line feeds, each wrapped to the page's width.
    void Agregar_Parrafo(const QString &texto);
    // The picture at `tamano` millimetres (the free space when not valid),
    // shrunk to fit the page with its proportions kept.
    void Agregar_Imagen(const QImage &imagen, QSizeF tamano = {}, Qt::Alignment alineacion = Qt::AlignHCenter);
    void Saltar_Pagina();

    // The finished report; page headers and footers are filled in here.
    TInforme Terminar();

    static double Alto_Linea(const QFont &fuente);
    // The part of a page between the page header and footer set so far.
    QRectF Area_Cuerpo() const;

private:
    void Nueva_Pagina();
    void Asegurar(double alto);
    void Poner_Texto(TBandaInforme banda, const QRectF &marco, const QString &texto, const QFont &fuente,
                     int alineacion);
    void Poner_Linea(TBandaInforme banda, double y);
    void Poner_Celdas(TBandaInforme banda, const QStringList &celdas, const QFont &fuente);
    void Poner_Banda_Pagina(int pagina, const TTextosBanda &textos, TBandaInforme banda, double y);
    QString Campos(const QString &texto, int pagina) const;
    double Alto_Cabecera() const;
    double Alto_Pie() const;
    QList<double> Anchos() const;

    TInforme informe_;
    QRectF area_;
    QFont fuente_;
    QFont fuenteTitulo_;
    QFont fuenteBandas_;
    QFont fuenteNegrita_;
    TTextosBanda cabecera_;
    TTextosBanda pie_;
    QDate fecha_ = QDate::currentDate();
    QString formatoFecha_ = QStringLiteral("dd/MM/yyyy");
    QList<TColumnaInforme> columnas_;
    bool cabeceraPendiente_ = false;
    double y_ = 0;
    int fila_ = 0;
};
