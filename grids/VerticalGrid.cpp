/*
 * Shows one record of a dataset as a two-column tree. Top-level items are categories and their
 * children are field rows, with the field name stored under RolCampo and a mark under RolTag. Rows
 * are first added by field name; RefrescarVerticalGrid then fills captions and values from the
 * current record, hiding rows without a value and categories left empty. Options set column
 * widths, selection and whether row buttons always show or only on the current row.
 * Actualizar_Botones re-applies that rule whenever the options, the buttons or the current item
 * change.
 */
#include "grids/VerticalGrid.h"

#include "core/Textos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "grids/DelegadoVerticalGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QToolButton>

namespace {

const QSize kMiniatura(120, 90);

// Null, an empty string and an empty byte array count as no value. Zero or false still count as
// values.
bool Sin_Valor(const Campo &c)
{
    if (c.Es_Nulo())
        return true;
    const QVariant v = c.Valor();
    return v.typeId() == QMetaType::QString ? v.toString().isEmpty() : v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty();
}

QString Lista_Nombres(const QString &campos)
{
    // Wrapping both sides in ';' makes contains match only whole names: ";id;nombre;" does not
    // contain ";nom;".
    return QLatin1Char(';') + Minusculas(campos) + QLatin1Char(';');
}

}  // namespace

TVerticalGrid::TVerticalGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    header()->hide();
    setRootIsDecorated(false);
    setIndentation(8);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The icon size equals the thumbnail size, so blob images are drawn at the size they were
    // scaled to.
    setIconSize(kMiniatura);
    setUniformRowHeights(false);
    setItemDelegate(new TDelegadoVerticalGrid(this));
    // Wrapped rows change height with their column's width.
    connect(header(), &QHeaderView::sectionResized, this, [this] { scheduleDelayedItemsLayout(); });
    connect(this, &QTreeWidget::currentItemChanged, this, &TVerticalGrid::Actualizar_Botones);
    // Applying the default options here sets column widths and the read-only selection rules
    // before any row exists.
    Poner_Opciones({});
}

void TVerticalGrid::Poner_Opciones(const TOpcionesVerticalGrid &opciones)
{
    opciones_ = opciones;
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(opciones_.autoEscalar);
    header()->resizeSection(0, opciones_.anchoCabecera);
    header()->resizeSection(1, opciones_.anchoValor);
    // A read-only grid allows no selection, and mouse tracking is on only when the grid is
    // editable.
    setSelectionMode(opciones_.soloLectura ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setMouseTracking(!opciones_.soloLectura);
    Actualizar_Botones();
    scheduleDelayedItemsLayout();
}

void TVerticalGrid::Agregar_Categoria(const QString &nombre, const QString &titulo)
{
    auto *cat = new QTreeWidgetItem(this, {titulo});
    // Category names use the same role as field names so Poner_Titulo_Categoria can find them.
    // Fila searches only children, so it never returns a category.
    cat->setData(0, RolCampo, nombre);
    cat->setFirstColumnSpanned(true);
    QFont f = font();
    f.setBold(true);
    cat->setFont(0, f);
    cat->setExpanded(true);
}

void TVerticalGrid::Poner_Titulo_Categoria(const QString &nombre, const QString &titulo)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, RolCampo).toString() == nombre)
            topLevelItem(i)->setText(0, titulo);
}

void TVerticalGrid::Agregar_Fila(const QString &campo)
{
    // A row added before any category gets a category with an empty name and title to hold it.
    if (topLevelItemCount() == 0)
        Agregar_Categoria(QString(), QString());
    auto *fila = new QTreeWidgetItem(topLevelItem(topLevelItemCount() - 1), {campo});
    fila->setData(0, RolCampo, campo);
    // The tag stays 0 until Marcar_Filas changes it.
    fila->setData(0, RolTag, 0);
}

void TVerticalGrid::Poner_Boton(const QString &campo, const QString &nombre, const QIcon &icono, const QString &hint,
                                std::function<void()> accion)
{
    QTreeWidgetItem *fila = Fila(campo);
    if (!fila)
        return;
    // The stretch pushes the buttons to the right edge of the value cell. A second call for the
    // same row replaces the earlier button widget.
    auto *caja = new QWidget;
    caja->setObjectName(QStringLiteral("Botones") + campo);
    auto *capa = new QHBoxLayout(caja);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addStretch();
    auto *boton = new QToolButton(caja);
    boton->setObjectName(nombre);
    boton->setIcon(icono);
    if (icono.isNull())
        boton->setText(QStringLiteral("..."));
    boton->setToolTip(hint);
    boton->setAutoRaise(true);
    // With no focus policy, clicking the button does not take keyboard focus away from the grid.
    boton->setFocusPolicy(Qt::NoFocus);
    // An empty action is allowed; the click then does nothing.
    connect(boton, &QToolButton::clicked, this, [accion = std::move(accion)] {
        if (accion)
            accion();
    });
    capa->addWidget(boton);
    setItemWidget(fila, 1, caja);
    Actualizar_Botones();
}

// Read-only, every button row shows its buttons; otherwise only the current row.
void TVerticalGrid::Actualizar_Botones()
{
    const QTreeWidgetItem *actual = currentItem();
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem *fila = topLevelItem(i)->child(j);
            // The view shows and hides the row's widget as it scrolls: the
            // buttons inside it follow this rule.
            if (QWidget *caja = itemWidget(fila, 1))
                for (QToolButton *boton : caja->findChildren<QToolButton *>())
                    boton->setVisible(opciones_.soloLectura || fila == actual);
            // Rows are always enabled but selectable only when the grid is not read-only, so
            // clicking never makes a row current in a read-only grid.
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (!opciones_.soloLectura)
                flags |= Qt::ItemIsSelectable;
            fila->setFlags(flags);
        }
    scheduleDelayedItemsLayout(); // the value's room beside its buttons changed
}

void TVerticalGrid::Marcar_Filas(const QString &campos)
{
    const QString lista = Lista_Nombres(campos);
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem *fila = topLevelItem(i)->child(j);
            const QString campo = fila->data(0, RolCampo).toString();
            // A row with an empty field name never gets tag 1, even when the list holds an empty
            // entry such as ";;".
            fila->setData(0, RolTag, !campo.isEmpty() && lista.contains(Lista_Nombres(campo)) ? 1 : 0);
        }
}

void TVerticalGrid::Poner_Dataset(Dataset *dataset)
{
    dataset_ = dataset;
    // Refreshing at once means that setting a null dataset hides every row and category.
    RefrescarVerticalGrid();
}

QTreeWidgetItem *TVerticalGrid::Fila(const QString &campo) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            if (topLevelItem(i)->child(j)->data(0, RolCampo).toString() == campo)
                return topLevelItem(i)->child(j);
    return nullptr;
}

void TVerticalGrid::RefrescarVerticalGrid()
{
    // Without an open, non-empty dataset no field is looked up, so every row is hidden.
    const bool hayRegistro = dataset_ && dataset_->Activo() && !dataset_->Vacio();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *cat = topLevelItem(i);
        bool visibles = false;
        for (int j = 0; j < cat->childCount(); ++j) {
            QTreeWidgetItem *fila = cat->child(j);
            const Campo *c = hayRegistro ? dataset_->Buscar_Campo(fila->data(0, RolCampo).toString()) : nullptr;
            const bool oculta = !c || Sin_Valor(*c);
            fila->setHidden(oculta);
            // Icon and text are cleared first, so a row keeps nothing from the previous record
            // whether it is now hidden or switches between image and text.
            fila->setIcon(1, QIcon());
            fila->setText(1, QString());
            if (oculta)
                continue;
            visibles = true;
            fila->setText(0, c->Etiqueta());
            if (c->Tipo() == TipoCampo::Blob) {
                QImage img;
                // Bytes that decode as an image show a thumbnail that fits within 120 by 90 and
                // keeps its aspect ratio. Other bytes show their size in the locale's format, for
                // example 2048 bytes as 2.00 KiB.
                if (img.loadFromData(c->Bytes()))
                    fila->setIcon(1, QPixmap::fromImage(img.scaled(kMiniatura, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                else
                    fila->setText(1, QLocale().formattedDataSize(c->Bytes().size()));
            } else if (c->Tipo() == TipoCampo::FechaHora) {
                fila->setText(1, QLocale().toString(c->FechaHora(), QLocale::ShortFormat));
            } else {
                // Runs of whitespace and line breaks collapse to single spaces, so each value
                // reads as one line of text.
                fila->setText(1, c->Texto().simplified());
            }
        }
        cat->setHidden(!visibles);
    }
}

QString TVerticalGrid::Texto_Fila(const QString &campo) const
{
    const QTreeWidgetItem *fila = Fila(campo);
    // The result is the text shown at the last refresh, so it is empty for hidden rows and for
    // rows showing an image.
    return fila && !fila->isHidden() ? fila->text(1) : QString();
}
