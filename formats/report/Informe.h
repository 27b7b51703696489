#pragma once
// A generated report: its title, its paper and the list of its pages, drawn
// on any paint device (the preview, a printer, a PDF file).

#include "formats/report/ElementoInforme.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

struct TInforme {
    QString Titulo;
    QPageLayout Formato = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QList<TPaginaInforme> Paginas;

    // The whole sheet in millimetres, orientation applied.
    QSizeF Tamano_Pagina() const;
    // Draws a page at `pxPorMm` device pixels per millimetre, origin at the
    // sheet's top-left corner.
    void Dibujar_Pagina(QPainter &pintor, int indice, double pxPorMm) const;
    // Every page on the device, whose own margins are set to zero.
    bool Imprimir(QPagedPaintDevice &dispositivo, QString *error) const;
    bool Grabar_Pdf(const QString &fichero, QString *error) const;

    friend bool operator==(const TInforme &a, const TInforme &b)
    {
        return a.Titulo == b.Titulo && a.Formato.isEquivalentTo(b.Formato) && a.Paginas == b.Paginas;
    }
};
