#include "grids/VerticalGrid.h"

#include "engine/Campo.h"
#include "engine/Dataset.h"

#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QPixmap>

namespace {

const QSize kMiniatura(120, 90);

bool Sin_Valor(const Campo &c)
{
    if (c.Es_Nulo())
        return true;
    const QVariant v = c.Valor();
    return v.typeId() == QMetaType::QString ? v.toString().isEmpty() : v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty();
}

}  // namespace

TVerticalGrid::TVerticalGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    header()->hide();
    setRootIsDecorated(false);
    setIndentation(8);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(kMiniatura);
    setWordWrap(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

void TVerticalGrid::Agregar_Categoria(const QString &nombre, const QString &titulo)
{
    auto *cat = new QTreeWidgetItem(this, {titulo});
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
    if (topLevelItemCount() == 0)
        Agregar_Categoria(QString(), QString());
    auto *fila = new QTreeWidgetItem(topLevelItem(topLevelItemCount() - 1), {campo});
    fila->setData(0, RolCampo, campo);
}

void TVerticalGrid::Poner_Dataset(Dataset *dataset)
{
    dataset_ = dataset;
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
    const bool hayRegistro = dataset_ && dataset_->Activo() && !dataset_->Vacio();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *cat = topLevelItem(i);
        bool visibles = false;
        for (int j = 0; j < cat->childCount(); ++j) {
            QTreeWidgetItem *fila = cat->child(j);
            const Campo *c = hayRegistro ? dataset_->Buscar_Campo(fila->data(0, RolCampo).toString()) : nullptr;
            const bool oculta = !c || Sin_Valor(*c);
            fila->setHidden(oculta);
            fila->setIcon(1, QIcon());
            fila->setText(1, QString());
            if (oculta)
                continue;
            visibles = true;
            fila->setText(0, c->Etiqueta());
            if (c->Tipo() == TipoCampo::Blob) {
                QImage img;
                if (img.loadFromData(c->Bytes()))
                    fila->setIcon(1, QPixmap::fromImage(img.scaled(kMiniatura, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                else
                    fila->setText(1, QLocale().formattedDataSize(c->Bytes().size()));
            } else if (c->Tipo() == TipoCampo::FechaHora) {
                fila->setText(1, QLocale().toString(c->FechaHora(), QLocale::ShortFormat));
            } else {
                fila->setText(1, c->Texto().simplified());
            }
        }
        cat->setHidden(!visibles);
    }
}

QString TVerticalGrid::Texto_Fila(const QString &campo) const
{
    const QTreeWidgetItem *fila = Fila(campo);
    return fila && !fila->isHidden() ? fila->text(1) : QString();
}
