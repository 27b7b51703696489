/*
 * Shows a dataset's rows as an indented tree with a row-count footer. Recargar runs the dataset's
 * statement through its session and makes one item per visible data field per row. It links rows
 * by the key and parent columns in a second pass, so a child may come before its parent in the
 * result. Filtrar hides rows recursively, and Refrescar_Pie writes the visible count into the
 * first footer section, whose widths follow the tree header's.
 */
#include "grids/TVistaArbol.h"

#include "core/ReporteErrores.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"

#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace {

QString Texto_Valor(const QVariant &v)
{
    // Dates show to the minute; a null value shows as empty text.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

TVistaArbol::TVistaArbol(Dataset *dataset, const QString &campoClave, const QString &campoPadre, QWidget *parent)
    : QWidget(parent), dataset_(dataset), campoClave_(campoClave), campoPadre_(campoPadre)
{
    setObjectName(QStringLiteral("cxTreeList"));
    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    modelo_ = new QStandardItemModel(this);
    arbol_ = new QTreeView(this);
    arbol_->setObjectName(QStringLiteral("cxTreeListView"));
    arbol_->setModel(modelo_);
    arbol_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arbol_->setSelectionBehavior(QAbstractItemView::SelectRows);
    arbol_->setFrameShape(QFrame::NoFrame);
    arbol_->setWordWrap(true);
    arbol_->setTextElideMode(Qt::ElideNone);
    arbol_->header()->setSectionResizeMode(QHeaderView::Stretch);
    // The footer is a second header view below the tree; its sections track the tree's column
    // widths through the sectionResized connection below.
    pie_ = new QHeaderView(Qt::Horizontal, this);
    pie_->setObjectName(QStringLiteral("Pie"));
    pie_->setModel(new QStandardItemModel(pie_));
    pie_->setSectionResizeMode(QHeaderView::Stretch);
    capas->addWidget(arbol_, 1);
    capas->addWidget(pie_);
    connect(arbol_->header(), &QHeaderView::sectionResized, pie_,
            [this](int s, int, int ancho) { pie_->resizeSection(s, ancho); });
    Recargar();
}

bool TVistaArbol::Recargar()
{
    // Cleared first, so every failing path leaves an empty tree with at most the headers.
    modelo_->clear();
    if (!dataset_)
        return false;
    QList<const Campo *> campos;
    QStringList titulos;
    for (const Campo *c : dataset_->Campos())
        if (c->Visible && c->Clase_Campo() == Campo::Clase::Datos) {
            campos << c;
            titulos << c->Etiqueta();
        }
    modelo_->setHorizontalHeaderLabels(titulos);
    if (campos.isEmpty()) {
        Refrescar_Pie();
        return false;
    }
    ResultadoSql r;
    try {
        r = dataset_->Sesion_Dataset()->Ejecutar(dataset_->Sql());
    } catch (const std::exception &e) {
        Registrar_Error(QString::fromUtf8(e.what()));
        Refrescar_Pie();
        return false;
    }
    const int clave = r.Columna(campoClave_), padre = r.Columna(campoPadre_);
    QHash<QString, QStandardItem *> nodos;
    QList<std::pair<QString, QList<QStandardItem *>>> filas;
    for (const QVariantList &fila : r.filas) {
        QList<QStandardItem *> celdas;
        for (const Campo *c : campos)
            celdas << new QStandardItem(Texto_Valor(fila.value(r.Columna(c->Nombre()))));
        // Keys are compared as text; when a key repeats, the last row with it wins, so later
        // children attach to that row.
        nodos.insert(fila.value(clave).toString(), celdas.first());
        filas.append({fila.value(padre).toString(), celdas});
    }
    for (auto &[clavePadre, celdas] : filas) {
        // Example for the loop below: A has parent B and B has parent A. A goes under B, since B
        // is still unattached; then B's parent A leads up to B itself, so B becomes a root.
        QStandardItem *p = clavePadre.isEmpty() ? nullptr : nodos.value(clavePadre);
        // A row cannot hang under itself or under one of its own descendants.
        for (QStandardItem *a = p; a; a = a->parent())
            if (a == celdas.first())
                p = nullptr;
        (p ? p : modelo_->invisibleRootItem())->appendRow(celdas);
    }
    arbol_->expandAll();
    Refrescar_Pie();
    return true;
}

void TVistaArbol::Filtrar(const QString &texto)
{
    // std::function lets the lambda call itself for each level. A row stays visible when it
    // matches or any descendant does, which keeps every ancestor of a match; children of a
    // matching row that don't match themselves are hidden.
    const std::function<bool(const QModelIndex &)> mostrar = [&](const QModelIndex &padre) {
        bool alguna = false;
        for (int f = 0; f < modelo_->rowCount(padre); ++f) {
            const QModelIndex i = modelo_->index(f, 0, padre);
            // Empty text matches every row, so all rows show again.
            bool coincide = texto.isEmpty();
            for (int c = 0; c < modelo_->columnCount() && !coincide; ++c)
                coincide = modelo_->index(f, c, padre).data().toString().contains(texto, Qt::CaseInsensitive);
            const bool hijos = mostrar(i);
            arbol_->setRowHidden(f, padre, !(coincide || hijos));
            alguna = alguna || coincide || hijos;
        }
        return alguna;
    };
    mostrar({});
    Refrescar_Pie();
}

int TVistaArbol::Filas_Visibles() const
{
    const std::function<int(const QModelIndex &)> contar = [&](const QModelIndex &padre) {
        // A hidden row is skipped with its whole subtree; collapsed rows still count, since only
        // the hidden state is checked.
        int n = 0;
        for (int f = 0; f < modelo_->rowCount(padre); ++f)
            if (!arbol_->isRowHidden(f, padre))
                n += 1 + contar(modelo_->index(f, 0, padre));
        return n;
    };
    return contar({});
}

void TVistaArbol::Refrescar_Pie()
{
    auto *m = static_cast<QStandardItemModel *>(pie_->model());
    // The footer gets the tree's column count (at least one), so its sections line up with the
    // columns.
    m->setColumnCount(std::max(1, modelo_->columnCount()));
    m->setHeaderData(0, Qt::Horizontal, QString::number(Filas_Visibles()));
    pie_->setMaximumHeight(pie_->sizeHint().height()); // the scroll area's own minimum is taller
}
