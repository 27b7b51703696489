/*
 * Stacks a fixed-width band header above a table view and keeps the two in step. Poner_Bandas
 * reorders the view state's columns by band, resets the table model, reapplies the state and then
 * fills the band header. Ajustar_Bandas measures each band again from its columns' section widths
 * whenever the table header resizes or the table's state changes. The horizontal scroll bar shifts
 * the band header by the same offset as the table.
 */
#include "grids/TVistaBandas.h"

#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

TVistaBandas::TVistaBandas(tInfocxGrid *info, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cxGridBandedTableView"));
    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    bandas_ = new QHeaderView(Qt::Horizontal, this);
    bandas_->setObjectName(QStringLiteral("Bandas"));
    bandas_->setModel(new QStandardItemModel(bandas_));
    bandas_->setSectionsClickable(false);
    bandas_->setSectionResizeMode(QHeaderView::Fixed);
    tabla_ = new TVistaTabla(info, this);
    capas->addWidget(bandas_);
    capas->addWidget(tabla_, 1);
    // Columns stay inside their bands.
    QHeaderView *cabecera = tabla_->Arbol()->header();
    // With moving turned off, a column cannot be dragged out of its band.
    cabecera->setSectionsMovable(false);
    connect(cabecera, &QHeaderView::sectionResized, this, &TVistaBandas::Ajustar_Bandas);
    connect(cabecera, &QHeaderView::geometriesChanged, this, &TVistaBandas::Ajustar_Bandas);
    connect(tabla_, &TVistaTabla::Estado_Cambiado, this, &TVistaBandas::Ajustar_Bandas);
    connect(tabla_->Arbol()->horizontalScrollBar(), &QScrollBar::valueChanged, bandas_, &QHeaderView::setOffset);
    // With no bands, every column falls into the caption-less band.
    Poner_Bandas({});
}

void TVistaBandas::Poner_Bandas(const QList<TBanda> &bandas)
{
    TEstadoVista &e = tabla_->Info()->estado;
    QList<TColumnaVista> columnas;
    bandasActivas_.clear();
    TBanda resto;
    for (const TBanda &b : bandas) {
        TBanda activa{b.titulo, {}};
        // A field is taken once, by the first band naming it; unknown fields are dropped, and so
        // is a band left with none. Example: columns A, B, C and bands X [B, Z] and Y [B] give X
        // [B], no Y, and the rest [A, C], so the order is B, A, C.
        for (const QString &campo : b.campos)
            if (const TColumnaVista *c = e.Columna(campo); c && !activa.campos.contains(c->campo)
                                                           && !std::any_of(columnas.cbegin(), columnas.cend(),
                                                                           [c](const TColumnaVista &x) { return x.campo == c->campo; })) {
                columnas << *c;
                activa.campos << c->campo;
            }
        if (!activa.campos.isEmpty())
            bandasActivas_ << activa;
    }
    for (const TColumnaVista &c : e.columnas)
        if (!std::any_of(columnas.cbegin(), columnas.cend(), [&c](const TColumnaVista &x) { return x.campo == c.campo; })) {
            columnas << c;
            resto.campos << c.campo;
        }
    if (!resto.campos.isEmpty())
        bandasActivas_ << resto;
    // The state's columns are rewritten in band order before the model is reset, so the table
    // rebuilds its columns in that order.
    e.columnas = columnas;
    tabla_->Modelo()->Reiniciar();
    tabla_->Aplicar_Estado();
    auto *modelo = static_cast<QStandardItemModel *>(bandas_->model());
    // Section 0 stands over the row indicator.
    modelo->setColumnCount(int(bandasActivas_.size()) + 1);
    for (int i = 0; i < bandasActivas_.size(); ++i)
        modelo->setHeaderData(i + 1, Qt::Horizontal, bandasActivas_[i].titulo);
    modelo->setHeaderData(0, Qt::Horizontal, QString());
    bandas_->setMaximumHeight(bandas_->sizeHint().height()); // the scroll area's own minimum is taller
    Ajustar_Bandas();
}

void TVistaBandas::Ajustar_Bandas()
{
    QHeaderView *cabecera = tabla_->Arbol()->header();
    // The first band section copies the row indicator's width, or is zero when the indicator is
    // hidden.
    bandas_->resizeSection(0, cabecera->isSectionHidden(0) ? 0 : cabecera->sectionSize(0));
    for (int i = 0; i < bandasActivas_.size(); ++i) {
        int ancho = 0;
        // Sections above 0 are field columns; section 0 is the indicator, and a result of 0 or
        // less names no column.
        for (const QString &campo : bandasActivas_[i].campos)
            if (const int s = tabla_->Seccion_Campo(campo); s > 0 && !cabecera->isSectionHidden(s))
                ancho += cabecera->sectionSize(s);
        // A band whose columns are all hidden is hidden, not shrunk to zero width.
        bandas_->setSectionHidden(i + 1, ancho == 0);
        if (ancho > 0)
            bandas_->resizeSection(i + 1, ancho);
    }
}

void TVistaBandas::Mostrar_Titulos(bool visible)
{
    titulos_ = visible;
    // Only the header's visibility changes; bands and columns stay as they are.
    bandas_->setVisible(visible);
}
