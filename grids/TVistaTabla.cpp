/*
 * Builds the table view: a group box, an optional filter row, a tree of rows, a footer header, a
 * filter bar and a navigator, stacked top to bottom. Each action (sort, group, filter, show or
 * align a column, change an option) first edits the companion's state and tells the companion,
 * then rebuilds the model and reapplies the state to the widgets, then emits Estado_Cambiado.
 * Header moves and resizes flow the other way, from the header into the state, except while
 * Aplicar_Estado runs. Model column 0 is the row indicator and every later column is one visible
 * state column.
 */
#include "grids/TVistaTabla.h"

#include "engine/Dataset.h"
#include "grids/ModeloVista.h"
#include "grids/TArbolVista.h"
#include "grids/TBarraFiltro.h"
#include "grids/TCajaGrupos.h"
#include "grids/TFilaFiltro.h"
#include "grids/TFormFiltro.h"
#include "grids/TextoFiltro.h"
#include "grids/tInfocxGrid.h"
#include "widgets/Avisos.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Fixed pixel width of section 0, the row indicator column.
constexpr int AnchoIndicador = 22;

} // namespace

TVistaTabla::TVistaTabla(tInfocxGrid *info, QWidget *parent) : QWidget(parent), info_(info)
{
    setObjectName(QStringLiteral("cxGrid"));
    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    caja_ = new TCajaGrupos(this);
    arbol_ = new TArbolVista(&info_->estado.opciones, this);
    arbol_->setObjectName(QStringLiteral("cxGridTableView"));
    arbol_->setAlternatingRowColors(true);
    arbol_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arbol_->setSelectionBehavior(QAbstractItemView::SelectRows);
    arbol_->setContextMenuPolicy(Qt::CustomContextMenu);
    arbol_->header()->setSectionsClickable(true);
    arbol_->header()->setSectionsMovable(true);
    // Keeps the indicator at visual position 0, so dragging cannot move a data column in front of
    // it.
    arbol_->header()->setFirstSectionMovable(false);
    arbol_->header()->setSortIndicatorShown(false);
    arbol_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    pie_ = new QHeaderView(Qt::Horizontal, this);
    pie_->setObjectName(QStringLiteral("Pie"));
    // The footer is a bare header view; its standard model holds only header data, one section per
    // model column, filled by Refrescar_Pie.
    pie_->setModel(new QStandardItemModel(pie_));
    pie_->setSectionsClickable(false);
    pie_->setContextMenuPolicy(Qt::CustomContextMenu);
    navegador_ = new QWidget(this);
    navegador_->setObjectName(QStringLiteral("Navegador"));
    navegador_->setContextMenuPolicy(Qt::CustomContextMenu);
    caja_->setContextMenuPolicy(Qt::CustomContextMenu);
    Crear_Navegador();

    modelo_ = new ModeloVista(info_->Dataset_Vista(), &info_->estado, this);
    // The model asks the companion for the group values of a level under the given parent values,
    // and for the dataset holding a group's rows.
    modelo_->Poner_Fuentes([this](int nivel, const QVariantList &padres) { return info_->Grupos(nivel, padres); },
                           [this](const QVariantList &valores) { return info_->Dataset_Grupo(valores); });
    arbol_->setModel(modelo_);
    filaFiltro_ = new TFilaFiltro(this);
    barraFiltro_ = new TBarraFiltro(this);
    capas->addWidget(caja_);
    capas->addWidget(filaFiltro_);
    capas->addWidget(arbol_, 1);
    capas->addWidget(pie_);
    capas->addWidget(barraFiltro_);
    capas->addWidget(navegador_);

    QHeaderView *cabecera = arbol_->header();
    cabecera->viewport()->installEventFilter(this);
    connect(cabecera, &QHeaderView::sectionClicked, this, [this](int seccion) {
        if (const TColumnaVista *c = modelo_->Columna(seccion))
            Ordenar_Por(c->campo, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    connect(cabecera, &QHeaderView::sectionResized, this, [this](int seccion, int, int ancho) {
        pie_->resizeSection(seccion, ancho);
        // Widths change only in the state's column and never while Aplicar_Estado resizes sections
        // itself; the footer section follows in both cases.
        if (TColumnaVista *c = aplicando_ ? nullptr : Columna_Estado(seccion))
            c->ancho = ancho;
    });
    // A moved column takes its new place in the state; the model follows once
    // the header is done moving it.
    connect(cabecera, &QHeaderView::sectionMoved, this, [this] {
        if (aplicando_)
            return;
        Guardar_Orden();
        QMetaObject::invokeMethod(this, &TVistaTabla::Reconstruir_Modelo, Qt::QueuedConnection);
    });
    // The footer cannot scroll on its own, so it takes the tree's horizontal offset to stay
    // aligned with the columns.
    connect(arbol_->horizontalScrollBar(), &QScrollBar::valueChanged, pie_, &QHeaderView::setOffset);
    connect(caja_, &TCajaGrupos::Columna_Soltada, this, [this](const QString &campo) { Agrupar(campo); });
    connect(arbol_, &QTreeView::expanded, this, [this] { Marcar_Grupos(); });
    connect(arbol_, &QTreeView::collapsed, this, [this] { Marcar_Grupos(); });
    // A reset (the dataset read again) drops the view's spans and hidden rows.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &TVistaTabla::Marcar_Grupos);
    connect(arbol_, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        Ir_A_Fila(i);
        // The handler runs only when the clicked index maps to a dataset row, so a double click on
        // a group or footer row only moves the current row.
        if (dobleClick_ && modelo_->Fila_Dataset(i) >= 0)
            dobleClick_();
    });
    // The mouse and the keys both move the dataset to the current row.
    connect(arbol_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TVistaTabla::Ir_A_Fila);
    connect(info_, &tInfocxGrid::Totales_Calculados, this, &TVistaTabla::Refrescar_Pie);
    // Builds one context-menu handler per widget; each classifies the point relative to its own
    // widget, which is why the tree passes its viewport, where scroll areas report the click
    // position.
    const auto menu = [this](QWidget *w) {
        return [this, w](const QPoint &p) {
            QString campo;
            const ParteVista parte = Parte_En(w, p, &campo);
            emit Menu_Pedido(parte, campo, w->mapToGlobal(p));
        };
    };
    connect(arbol_, &QWidget::customContextMenuRequested, this, menu(arbol_->viewport()));
    connect(cabecera, &QWidget::customContextMenuRequested, this, menu(cabecera));
    connect(pie_, &QWidget::customContextMenuRequested, this, menu(pie_));
    connect(caja_, &QWidget::customContextMenuRequested, this, menu(caja_));
    connect(navegador_, &QWidget::customContextMenuRequested, this, menu(navegador_));
    // Runs last, after the model, layout and every connection are in place.
    Aplicar_Estado();
}

QTreeView *TVistaTabla::Arbol() const
{
    return arbol_;
}

void TVistaTabla::Crear_Navegador()
{
    struct Boton {
        int indice;
        const char *icono;
        const char *pista;
    };
    // Indices 0 to 5 and 12 to 15 select the action in the switch below and also number the
    // buttons' object names.
    static const Boton botones[] = {
        {0, "go-first", "Go to the first record"},        {1, "go-previous-view", "Go to the previous page"},
        {2, "go-previous", "Go to the previous record"},  {3, "go-next", "Go to the next record"},
        {4, "go-next-view", "Go to the next page"},       {5, "go-last", "Go to the last record"},
        {12, "view-refresh", "Refresh the table information"}, {13, "bookmark-new", "Mark current record"},
        {14, "bookmarks", "Go to the last marked record"}, {15, "view-filter", "Show the filter builder dialog"},
    };
    auto *fila = new QHBoxLayout(navegador_);
    fila->setContentsMargins(0, 0, 0, 0);
    // One bookmark shared by all the button handlers, so the mark button and the go-to-mark button
    // read and write the same value.
    auto marcador = std::make_shared<QVariant>();
    for (const Boton &b : botones) {
        auto *boton = new QToolButton(navegador_);
        boton->setObjectName(QStringLiteral("BtnNavegador%1").arg(b.indice));
        boton->setIcon(QIcon::fromTheme(QLatin1String(b.icono)));
        boton->setToolTip(QString::fromLatin1(b.pista));
        boton->setAutoRaise(true);
        fila->addWidget(boton);
        connect(boton, &QToolButton::clicked, this, [this, indice = b.indice, marcador] {
            Dataset *ds = info_->Dataset_Vista();
            if (!ds || !ds->Activo())
                return;
            // Rows per page: viewport height over the first row's height, at least 1 either way;
            // for example 440 pixels over 22-pixel rows gives 20.
            const int pagina = std::max(1, arbol_->viewport()->height() / std::max(1, arbol_->sizeHintForRow(0)));
            switch (indice) {
            case 0: ds->Primero(); break;
            case 1: ds->Mover_A(std::max(0, ds->Fila() - pagina)); break;
            case 2: ds->Anterior(); break;
            case 3: ds->Siguiente(); break;
            case 4: ds->Mover_A(ds->Fila() + pagina); break;
            case 5: ds->Ultimo(); break;
            case 12: ds->Refrescar(); break;
            case 13: *marcador = ds->Marcador(); break;
            case 14:
                if (ds->Marcador_Valido(*marcador))
                    ds->Ir_A_Marcador(*marcador);
                break;
            // The filter dialog returns here because it does not move the dataset, so the current
            // row needs no syncing.
            case 15: Dialogo_Filtro(); return;
            default: break;
            }
            const int f = ds->Fila_Vista();
            // Only a flat model has one model row per dataset row; column 1 is used because column
            // 0 is the indicator.
            if (modelo_->Modelo_Plano() && f >= 0)
                arbol_->setCurrentIndex(modelo_->index(f, 1));
        });
    }
    fila->addStretch();
}

void TVistaTabla::Reconstruir_Modelo()
{
    modelo_->Reiniciar();
    Aplicar_Estado();
}

void TVistaTabla::Aplicar_Estado()
{
    // Set for the whole call so the header's resize and move signals, raised by the steps below,
    // do not write back into the state.
    aplicando_ = true;
    const TEstadoVista &e = info_->estado;
    const bool pies = !e.Agrupadas().isEmpty() && e.opciones.pieGrupos != 0 && !e.sumarios.isEmpty();
    // The model has one column per visible state column plus the indicator, so 5 visible columns
    // need 6; a different count, or group footers turned on or off, forces a reset.
    if (modelo_->columnCount() != int(std::count_if(e.columnas.begin(), e.columnas.end(),
                                                    [](const TColumnaVista &c) { return c.visible; })) + 1
        || modelo_->Con_Pies() != pies)
        modelo_->Reiniciar();
    QHeaderView *cabecera = arbol_->header();
    cabecera->setStretchLastSection(false);
    cabecera->resizeSection(0, AnchoIndicador);
    cabecera->setSectionHidden(0, !e.opciones.indicador);
    auto *pieModelo = static_cast<QStandardItemModel *>(pie_->model());
    pieModelo->setColumnCount(modelo_->columnCount());
    for (int s = 1; s < modelo_->columnCount(); ++s) {
        // Moves logical section s back to visual place s, undoing any header reordering so the
        // shown order is the model's order, which comes from the state.
        cabecera->moveSection(cabecera->visualIndex(s), s);
        cabecera->resizeSection(s, modelo_->Columna(s)->ancho);
    }
    for (int s = 0; s < modelo_->columnCount(); ++s)
        pie_->resizeSection(s, cabecera->sectionSize(s));
    pie_->setSectionHidden(0, !e.opciones.indicador);
    cabecera->setSectionResizeMode(e.opciones.anchoAutomatico ? QHeaderView::Stretch : QHeaderView::Interactive);
    cabecera->setSectionResizeMode(0, QHeaderView::Fixed);
    cabecera->setVisible(e.opciones.cabecera);
    pie_->setVisible(e.opciones.pie);
    navegador_->setVisible(e.opciones.navegador);
    caja_->setVisible(e.opciones.cajaGrupos || !e.Agrupadas().isEmpty());
    QStringList grupos;
    for (const TColumnaVista *c : e.Agrupadas())
        grupos << c->titulo;
    caja_->Mostrar_Grupos(grupos);
    arbol_->setAlternatingRowColors(e.opciones.filasAlternas);
    arbol_->Opciones_Cambiadas();
    arbol_->setRootIsDecorated(!grupos.isEmpty());
    arbol_->setItemsExpandable(!grupos.isEmpty());
    arbol_->setSelectionBehavior(e.opciones.seleccionCeldas ? QAbstractItemView::SelectItems
                                                             : QAbstractItemView::SelectRows);
    arbol_->setTextElideMode(e.opciones.puntosSuspensivos ? Qt::ElideRight : Qt::ElideNone);
    static const char *const lineas[] = {
        "", "QTreeView::item { border-bottom: 1px solid palette(mid); }",
        "QTreeView::item { border-right: 1px solid palette(mid); }",
        "QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"};
    // Setting a sheet polishes the view again, even an unchanged one.
    const QString hoja = QLatin1String(lineas[std::clamp(e.opciones.lineas, 0, 3)]);
    if (arbol_->styleSheet() != hoja)
        arbol_->setStyleSheet(hoja);
    Marcar_Grupos();
    if (e.opciones.gruposExpandidos)
        arbol_->expandAll();
    Refrescar_Pie();
    filaFiltro_->setVisible(e.opciones.filtroColumnas);
    filaFiltro_->Reiniciar();
    barraFiltro_->Refrescar();
    aplicando_ = false;
}

bool TVistaTabla::Filtrar_Columna(const QString &campo, const QString &texto)
{
    Dataset *ds = info_->Dataset_Vista();
    QList<TCondicionFiltro> nuevas;
    // The text is parsed against the column's dataset field when one exists; failure returns
    // before the state's filter is touched.
    if (!TextoFiltro::Condiciones(campo, texto, ds ? ds->Buscar_Campo(campo) : nullptr, &nuevas))
        return false;
    QList<TCondicionFiltro> &filtro = info_->estado.filtro;
    // Every earlier condition on this field (compared case-insensitively) is dropped, so the new
    // text replaces the column's filter instead of adding to it.
    filtro.erase(std::remove_if(filtro.begin(), filtro.end(),
                                [&](const TCondicionFiltro &f) { return f.campo.compare(campo, Qt::CaseInsensitive) == 0; }),
                 filtro.end());
    filtro += nuevas;
    info_->estado.filtroActivo = true;
    Aplicar_Filtro();
    return true;
}

void TVistaTabla::Aplicar_Filtro()
{
    // The companion reads the new filter first, so the rebuilt model sees the filtered rows.
    info_->Filtro_Cambiado();
    Reconstruir_Modelo();
    emit Estado_Cambiado();
}

TFormFiltro *TVistaTabla::Dialogo_Filtro()
{
    auto *dialogo = new TFormFiltro(info_, this);
    // Deletes itself when closed; open() is window-modal without blocking, so the caller gets the
    // pointer back at once.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogo, &QDialog::accepted, this, &TVistaTabla::Aplicar_Filtro);
    dialogo->open();
    return dialogo;
}

// Group rows span the row; footer rows of collapsed groups hide unless
// footers show always.
void TVistaTabla::Marcar_Grupos()
{
    // Option value 1 keeps footers visible even under collapsed groups; any other value hides them
    // there.
    const bool siempre = info_->estado.opciones.pieGrupos == 1;
    std::function<void(const QModelIndex &)> marcar = [&](const QModelIndex &padre) {
        for (int f = 0; f < modelo_->rowCount(padre); ++f) {
            const QModelIndex i = modelo_->index(f, 0, padre);
            if (modelo_->Es_Pie(i)) {
                // A footer row's visibility follows the expansion of the row just above it at the
                // same level.
                arbol_->setRowHidden(f, padre, !siempre && !arbol_->isExpanded(modelo_->index(f - 1, 0, padre)));
                continue;
            }
            // The scan of a level stops at the first row that is neither a footer nor a group.
            if (!modelo_->Es_Grupo(i))
                return;
            arbol_->setFirstColumnSpanned(f, padre, true);
            // Only expanded groups are searched further, since the rows of collapsed ones are not
            // shown.
            if (arbol_->isExpanded(i))
                marcar(i);
        }
    };
    marcar({});
}

void TVistaTabla::Refrescar_Pie()
{
    auto *pieModelo = static_cast<QStandardItemModel *>(pie_->model());
    for (int s = 0; s < pieModelo->columnCount(); ++s) {
        QString texto;
        int alineacion = Qt::AlignLeft | Qt::AlignVCenter;
        if (const TColumnaVista *c = modelo_->Columna(s)) {
            // Several summaries on the same field share one section, joined by two spaces.
            for (const TSumario &sum : info_->estado.sumarios)
                if (sum.campo.compare(c->campo, Qt::CaseInsensitive) == 0)
                    texto += (texto.isEmpty() ? QString() : QStringLiteral("  ")) + ModeloVista::Texto_Sumario(sum.tipo, sum.valor);
            // A zero footer alignment leaves the default left, vertically centred.
            if (c->alineacionPie)
                alineacion = c->alineacionPie;
        }
        pieModelo->setHeaderData(s, Qt::Horizontal, texto);
        pieModelo->setHeaderData(s, Qt::Horizontal, alineacion, Qt::TextAlignmentRole);
    }
    // One row high: the scroll area's own minimum is taller.
    pie_->setMaximumHeight(pie_->sizeHint().height());
}

TColumnaVista *TVistaTabla::Columna_Estado(int seccion)
{
    const TColumnaVista *c = modelo_->Columna(seccion);
    // Returns the state's own, writable column for the section's field, or null when the section
    // has no column.
    return c ? info_->estado.Columna(c->campo) : nullptr;
}

void TVistaTabla::Guardar_Orden()
{
    QHeaderView *cabecera = arbol_->header();
    QList<TColumnaVista> &cols = info_->estado.columnas;
    // For example, with state A, B (hidden), C and the header showing C before A, the new order is
    // C, A, B.
    QList<TColumnaVista> visibles, ocultas;
    // Visible columns in their shown order, hidden ones after them.
    for (int v = 1; v < cabecera->count(); ++v)
        if (const TColumnaVista *c = modelo_->Columna(cabecera->logicalIndex(v)))
            visibles << *c;
    for (const TColumnaVista &c : cols)
        if (!c.visible)
            ocultas << c;
    // The order is written only when every state column was found, so a mismatch keeps the old
    // order; the signal is emitted either way.
    if (visibles.size() + ocultas.size() == cols.size())
        cols = visibles + ocultas;
    emit Estado_Cambiado();
}

void TVistaTabla::Ordenar_Por(const QString &campo, bool anadir)
{
    const TColumnaVista *c = info_->estado.Columna(campo);
    if (!c || !c->ordenable)
        return;
    // Clicking a column toggles its order: order 1 becomes 2 and any other order, unsorted
    // included, becomes 1.
    Ordenar(campo, c->orden == 1 ? 2 : 1, anadir);
}

void TVistaTabla::Ordenar(const QString &campo, int orden, bool anadir)
{
    const TColumnaVista *c = info_->estado.Columna(campo);
    // Without adding, a column that is already the only sort column with this order is left alone,
    // sparing a reread.
    if (!c || !c->ordenable || (!anadir && c->orden == orden && info_->estado.Ordenadas().size() == 1))
        return;
    info_->estado.Ordenar(campo, orden, anadir);
    info_->Orden_Cambiado();
    Reconstruir_Modelo();
    emit Estado_Cambiado();
}

void TVistaTabla::Ordenar(const QString &campo, int orden)
{
    Ordenar(campo, orden, false);
}

void TVistaTabla::Quitar_Orden()
{
    info_->estado.Quitar_Orden();
    info_->Orden_Cambiado();
    Reconstruir_Modelo();
    emit Estado_Cambiado();
}

void TVistaTabla::Agrupar(const QString &campo, int posicion)
{
    const TColumnaVista *c = info_->estado.Columna(campo);
    // An unknown column or one already grouped is ignored.
    if (!c || c->indiceGrupo >= 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Grouping turns on the group box, so the new group has a place to show.
    info_->estado.opciones.cajaGrupos = true;
    info_->estado.Agrupar(campo, posicion);
    info_->Orden_Cambiado();
    Reconstruir_Modelo();
    if (tInfocxGrid::ColapsarGrupos)
        arbol_->collapseAll();
    QApplication::restoreOverrideCursor();
    const int s = modelo_->Columna_Campo(campo);
    // A result of 0 or less means the field has no data column in the model, so nothing is
    // scrolled.
    if (s > 0)
        arbol_->scrollTo(modelo_->index(0, s));
    emit Estado_Cambiado();
}

void TVistaTabla::Desagrupar(const QString &campo)
{
    info_->estado.Desagrupar(campo);
    info_->Orden_Cambiado();
    Reconstruir_Modelo();
    emit Estado_Cambiado();
}

void TVistaTabla::Mostrar_Columna(const QString &campo, bool visible)
{
    // An unknown field or an unchanged visibility does nothing, so no rebuild and no signal.
    if (TColumnaVista *c = info_->estado.Columna(campo); c && c->visible != visible) {
        c->visible = visible;
        Reconstruir_Modelo();
        emit Estado_Cambiado();
    }
}

void TVistaTabla::Alinear_Columna(const QString &campo, Qt::Alignment alineacion)
{
    if (TColumnaVista *c = info_->estado.Columna(campo)) {
        // Only the horizontal part comes from the caller; vertical centring is always added, and
        // the footer takes the same alignment.
        c->alineacion = int(alineacion | Qt::AlignVCenter);
        c->alineacionPie = c->alineacion;
        Reconstruir_Modelo();
        emit Estado_Cambiado();
    }
}

int TVistaTabla::Seccion_Campo(const QString &campo) const
{
    return modelo_->Columna_Campo(campo);
}

void TVistaTabla::Ajustar_Columna(const QString &campo)
{
    const int s = modelo_->Columna_Campo(campo);
    // Skips a field with no model column and the indicator section.
    if (s <= 0)
        return;
    QHeaderView *cabecera = arbol_->header();
    // The section is switched to interactive so it takes the measured content width, which is then
    // kept in the state.
    cabecera->setSectionResizeMode(s, QHeaderView::Interactive);
    arbol_->resizeColumnToContents(s);
    const int ancho = cabecera->sectionSize(s);
    info_->estado.Columna(campo)->ancho = ancho;
}

void TVistaTabla::Ajustar_Todas()
{
    // Automatic width is turned off and applied first, so the sections are interactive before each
    // one is measured.
    info_->estado.opciones.anchoAutomatico = false;
    Aplicar_Estado();
    // Iterates over a snapshot of the column list while each call writes widths into the state's
    // list.
    for (const TColumnaVista &c : QList<TColumnaVista>(info_->estado.columnas))
        if (c.visible)
            Ajustar_Columna(c.campo);
    emit Estado_Cambiado();
}

void TVistaTabla::Expandir_Todo()
{
    arbol_->expandAll();
    // Spans and footer visibility are set again for the group rows that expanding has just
    // revealed.
    Marcar_Grupos();
}

void TVistaTabla::Contraer_Todo()
{
    arbol_->collapseAll();
}

void TVistaTabla::Opciones_Cambiadas()
{
    Aplicar_Estado();
    emit Estado_Cambiado();
}

void TVistaTabla::Dialogo_Columnas()
{
    // One dialog is kept per view and found again by object name; each opening refills its list
    // from the state.
    auto *dialogo = findChild<QDialog *>(QStringLiteral("FormColumnas"));
    if (!dialogo) {
        dialogo = new QDialog(this);
        dialogo->setObjectName(QStringLiteral("FormColumnas"));
        dialogo->setWindowTitle(tr("Customization"));
        auto *lista = new QListWidget(dialogo);
        lista->setObjectName(QStringLiteral("lstColumnas"));
        (new QVBoxLayout(dialogo))->addWidget(lista);
        connect(lista, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
            Mostrar_Columna(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
        });
    }
    auto *lista = dialogo->findChild<QListWidget *>(QStringLiteral("lstColumnas"));
    // Blocks itemChanged while the list is refilled, so setting each check state does not show or
    // hide columns.
    const QSignalBlocker bloqueo(lista);
    lista->clear();
    for (const TColumnaVista &c : info_->estado.columnas) {
        auto *item = new QListWidgetItem(c.titulo, lista);
        // The field name travels in the item's user role, and the item changed handler reads it
        // back from there.
        item->setData(Qt::UserRole, c.campo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    dialogo->show();
}

ParteVista TVistaTabla::Parte_En(QWidget *widget, const QPoint &punto, QString *campo) const
{
    QHeaderView *cabecera = arbol_->header();
    if (widget == cabecera || widget == cabecera->viewport()) {
        const TColumnaVista *c = modelo_->Columna(cabecera->logicalIndexAt(punto));
        if (c && campo)
            *campo = c->campo;
        // A header point with no column (the indicator section or empty header space) counts as
        // the indicator.
        return c ? ParteVista::Cabecera : ParteVista::Indicador;
    }
    if (widget == pie_ || widget == pie_->viewport())
        return ParteVista::Pie;
    if (widget == caja_)
        return ParteVista::CajaGrupos;
    if (widget == navegador_ || navegador_->isAncestorOf(widget))
        return ParteVista::Navegador;
    // Points not on any of the widgets above are taken as points in the tree's viewport.
    const QModelIndex i = arbol_->indexAt(punto);
    if (!i.isValid())
        return ParteVista::Nada;
    if (modelo_->Es_Grupo(i))
        return ParteVista::FilaGrupo;
    if (modelo_->Es_Pie(i))
        return ParteVista::Pie;
    if (i.column() == 0)
        return ParteVista::Indicador;
    if (const TColumnaVista *c = modelo_->Columna(i.column()); c && campo)
        *campo = c->campo;
    return ParteVista::Celda;
}

bool TVistaTabla::Poner_DobleClick(std::function<void()> manejador)
{
    // Only a second non-empty handler is refused; an empty handler always clears the current one.
    if (dobleClick_ && manejador) {
        Avisar(QStringLiteral("Error"), QStringLiteral("cxGrid.Views[Ind].OnCellDblClick asignada por código"), 2);
        return false;
    }
    dobleClick_ = std::move(manejador);
    return true;
}

void TVistaTabla::Ir_A_Fila(const QModelIndex &index)
{
    Dataset *ds = info_->Dataset_Vista();
    // Moves only when the index belongs to the view's own active dataset and names a row other
    // than the current one, so syncing the current row causes no extra move.
    if (ds && modelo_->Dataset_Fila(index) == ds && ds->Activo() && index.row() != ds->Fila_Vista())
        ds->Mover_A(index.row());
}

bool TVistaTabla::eventFilter(QObject *objeto, QEvent *evento)
{
    QHeaderView *cabecera = arbol_->header();
    if (objeto != cabecera->viewport())
        return QWidget::eventFilter(objeto, evento);
    auto *raton = static_cast<QMouseEvent *>(evento);
    // A left press remembers the header section under the pointer as the drag candidate.
    if (evento->type() == QEvent::MouseButtonPress && raton->button() == Qt::LeftButton) {
        inicioArrastre_ = raton->position().toPoint();
        seccionArrastre_ = cabecera->logicalIndexAt(inicioArrastre_);
    } else if (evento->type() == QEvent::MouseMove && (raton->buttons() & Qt::LeftButton) && seccionArrastre_ > 0) {
        // Dragging a header out of the header row takes the column to the group box.
        const QPoint p = raton->position().toPoint();
        // A drag starts only once the pointer leaves the header vertically; horizontal moves
        // within it stay the header's own section moves.
        if (p.y() < 0 || p.y() > cabecera->height()) {
            const TColumnaVista *c = modelo_->Columna(seccionArrastre_);
            // Cleared before the drag so one press starts at most one drag.
            seccionArrastre_ = -1;
            if (c && info_->estado.opciones.cajaGrupos) {
                auto *datos = new QMimeData;
                // The payload is the field name in UTF-8 under the group box's MIME type.
                datos->setData(QLatin1String(TCajaGrupos::TipoMime), c->campo.toUtf8());
                auto *arrastre = new QDrag(this);
                arrastre->setMimeData(datos);
                arrastre->exec(Qt::MoveAction);
                // The move event is consumed so the header does not also handle it.
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
