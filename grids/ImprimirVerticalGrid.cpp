/*
 * Turns the current record of a vertical grid into a two-column report of captions and values,
 * grouped by category. Pictures held in blob fields print under their row. Column widths come from
 * the grid header's section sizes. ImprimirVerticalGrid builds the report only when the grid has
 * an active dataset that is not empty, then passes it to Presentar_Informe.
 */
#include "grids/ImprimirVerticalGrid.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "grids/VerticalGrid.h"

#include <QHeaderView>
#include <QImage>

namespace {

constexpr double kMmPorPixel = 25.4 / 96.0;
// The caption column is printed a little wider than on screen.
constexpr double kAnchoCabecera = 1.15;
constexpr double kAnchoImagen = 60; // millimetres

// The row's field name is stored in the item under RolCampo. Only blob fields are loaded, and
// bytes that are not a readable image leave the image null.
QImage Imagen_Fila(const TVerticalGrid &grid, const QTreeWidgetItem &fila)
{
    const Dataset *ds = grid.Dataset_Grid();
    const Campo *c = ds ? ds->Buscar_Campo(fila.data(0, TVerticalGrid::RolCampo).toString()) : nullptr;
    QImage imagen;
    if (c && c->Tipo() == TipoCampo::Blob)
        imagen.loadFromData(c->Bytes());
    return imagen;
}

} // namespace

TInforme Informe_Vertical_Grid(const TVerticalGrid &grid, const TImpresoraGrid &impresora, const QString &titulo)
{
    TMaquetaInforme maqueta = Maqueta_Grid(impresora, QString(), {titulo, QString(), impresora.cabecera});
    // Example: a 200-pixel caption column prints 200 × 1.15 × 0.2646 ≈ 60.9 mm wide. A 150-pixel
    // value column (39.7 mm) is raised to match, because the value column is never narrower than
    // the caption column.
    const double cabecera = grid.header()->sectionSize(0) * kAnchoCabecera * kMmPorPixel;
    const double valor = std::max(cabecera, grid.header()->sectionSize(1) * kMmPorPixel);
    maqueta.Poner_Columnas({{QString(), cabecera, Qt::AlignLeft}, {QString(), valor, Qt::AlignLeft}});
    for (int i = 0; i < grid.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *cat = grid.topLevelItem(i);
        if (cat->isHidden())
            continue;
        // A category with an empty caption gets no summary row, but its rows still print.
        if (!cat->text(0).isEmpty())
            maqueta.Agregar_Resumen({cat->text(0), QString()});
        for (int j = 0; j < cat->childCount(); ++j) {
            const QTreeWidgetItem *fila = cat->child(j);
            if (fila->isHidden())
                continue;
            maqueta.Agregar_Fila({fila->text(0), fila->text(1)});
            // The height keeps the aspect ratio at 60 mm wide; for example, a 400 × 300 picture
            // prints 60 × 45 mm. Null images are skipped, so a zero width never divides.
            if (const QImage imagen = Imagen_Fila(grid, *fila); !imagen.isNull())
                maqueta.Agregar_Imagen(imagen, QSizeF(kAnchoImagen, kAnchoImagen * imagen.height() / imagen.width()),
                                       Qt::AlignLeft);
        }
    }
    return maqueta.Terminar();
}

bool ImprimirVerticalGrid(TVerticalGrid *grid, const TImpresoraGrid *impresora, const QString &titulo, bool imprimir)
{
    const Dataset *ds = grid ? grid->Dataset_Grid() : nullptr;
    if (!impresora || !ds || !ds->Activo() || ds->Vacio())
        return false;
    return Presentar_Informe(Informe_Vertical_Grid(*grid, *impresora, titulo), grid, imprimir);
}
