#pragma once

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// The eight page styles of the printed reports and grids: A4, A5, A3 and
// Letter, each portrait and landscape, all with 12.7 mm margins. They are
// kept in the print style file; the first one is the current style.
class TEstilosImpresion {
public:
    struct Estilo {
        QString nombre;   // dxA4Vertical, ...
        QString caption;  // what the user sees: "A4 Portrait", ...
        QPageSize::PageSizeId papel;
        QPageLayout::Orientation orientacion;
        double margenMm = 12.7;
        double cabeceraMm = 6.35;
        double pieMm = 6.35;
    };

    TEstilosImpresion();

    const QList<Estilo> &Estilos() const { return estilos_; }
    int Actual() const { return actual_; }
    void Poner_Actual(int indice);
    QPageLayout Pagina(int indice) const;

    // Loads the file when it exists (errors ignored) and keeps it as the
    // storage file; every change is saved to it.
    void Cargar(const QString &fichero);
    bool Grabar() const;

    // "Vertical" → "Portrait", "Apaisado" → "Landscape", "Carta" → "Letter", ignoring case.
    static QString Caption_Ingles(QString caption);

private:
    QList<Estilo> estilos_;
    int actual_ = 0;
    QString fichero_;
};
