/*
 * Adds frozen panes to a table view with three child QTableViews laid over the grid's top-left
 * area: frozen rows, frozen columns, and their corner. The panes share the grid's model, selection
 * model, delegate and edit triggers, so selecting or editing in a pane acts on the grid's data.
 * Crear_Capa ties each pane's scrollbars to the grid's. Colocar_Capas resizes and shows them again
 * when header geometry, a section size, the view's size or the frozen counts set through
 * Inmovilizar change.
 */
#include "documents/VistaHojaCalc.h"

#include <QHeaderView>
#include <QScrollBar>

TVistaHojaCalc::TVistaHojaCalc(QWidget *padre) : QTableView(padre)
{
    // The row pane follows horizontal scrolling only, the column pane vertical scrolling only, and
    // the corner neither.
    capaFilas_ = Crear_Capa("VistaFilasFijas", true, false);
    capaColumnas_ = Crear_Capa("VistaColumnasFijas", false, true);
    esquina_ = Crear_Capa("VistaEsquinaFija", false, false);
    // Pane sizes add up row heights and column widths, so any header or section change has to
    // re-lay them.
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()})
        connect(h, &QHeaderView::geometriesChanged, this, &TVistaHojaCalc::Colocar_Capas);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TVistaHojaCalc::Colocar_Capas);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TVistaHojaCalc::Colocar_Capas);
}

QTableView *TVistaHojaCalc::Crear_Capa(const char *nombre, bool sigueHorizontal, bool sigueVertical)
{
    auto *capa = new QTableView(this);
    capa->setObjectName(QLatin1String(nombre));
    capa->setFrameShape(QFrame::NoFrame);
    capa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    capa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets a pane show sections as narrow as the grid's own.
    capa->horizontalHeader()->setMinimumSectionSize(1);
    capa->verticalHeader()->setMinimumSectionSize(1);
    // Sizes are the grid's; the frozen parts only show them.
    capa->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    capa->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    capa->setFocusPolicy(Qt::NoFocus);
    // Stays hidden until Colocar_Capas finds frozen rows or columns for it.
    capa->hide();
    // A frozen part scrolls only with the grid, along the lines it follows; the
    // current cell moving elsewhere must not scroll it.
    const auto atar = [](QScrollBar *propia, QScrollBar *rejilla, bool sigue) {
        // The value the pane's scrollbar must hold: the grid's in a direction it follows,
        // otherwise 0 so its lines stay at the start.
        const auto debida = [rejilla, sigue] { return sigue ? rejilla->value() : 0; };
        // Any other change, such as scrollTo when a pane cell becomes current, is undone at once.
        connect(propia, &QScrollBar::valueChanged, propia, [propia, debida](int v) {
            if (v != debida())
                propia->setValue(debida());
        });
        // The grid pushes its value into the pane; this works because both have the same section
        // sizes, so a value means the same offset in each.
        if (sigue)
            connect(rejilla, &QScrollBar::valueChanged, propia, &QScrollBar::setValue);
    };
    atar(capa->horizontalScrollBar(), horizontalScrollBar(), sigueHorizontal);
    atar(capa->verticalScrollBar(), verticalScrollBar(), sigueVertical);
    return capa;
}

void TVistaHojaCalc::setModel(QAbstractItemModel *modelo)
{
    QTableView::setModel(modelo);
    // With a null model the panes only drop theirs; there is no selection model or delegate to
    // share.
    for (QTableView *capa : {capaFilas_, capaColumnas_, esquina_}) {
        capa->setModel(modelo);
        if (modelo) {
            // Must follow setModel, which gives the view a new selection model of its own;
            // replacing it shares the grid's selection.
            capa->setSelectionModel(selectionModel());
            capa->setItemDelegate(itemDelegate());
            capa->setEditTriggers(editTriggers());
        }
    }
}

void TVistaHojaCalc::Inmovilizar(int filas, int columnas)
{
    // Negative counts become 0, which hides the panes.
    filas_ = std::max(0, filas);
    columnas_ = std::max(0, columnas);
    Colocar_Capas();
}

void TVistaHojaCalc::resizeEvent(QResizeEvent *evento)
{
    QTableView::resizeEvent(evento);
    Colocar_Capas();
}

// Each frozen part covers the grid from its top-left corner: the headers and
// the frozen rows or columns, at the grid's own sizes.
void TVistaHojaCalc::Colocar_Capas()
{
    const int marco = frameWidth();
    const int cabeceraAlto = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    const int cabeceraAncho = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    // Each extent is the header plus the frozen sections, e.g. a 24-pixel header and two 30-pixel
    // rows give alto 84.
    int alto = cabeceraAlto, ancho = cabeceraAncho;
    for (int f = 0; f < filas_; ++f)
        alto += rowHeight(f);
    for (int c = 0; c < columnas_; ++c)
        ancho += columnWidth(c);
    // The area inside the frame covers the headers plus the viewport; the min calls clip each pane
    // to it.
    const QRect area(marco, marco, viewport()->width() + cabeceraAncho, viewport()->height() + cabeceraAlto);
    // The corner comes last, so its raise puts it above the row and column panes.
    const struct {
        QTableView *capa;
        bool visible;
        QRect rect;
    } capas[] = {
        {capaFilas_, filas_ > 0, QRect(area.topLeft(), QSize(area.width(), std::min(alto, area.height())))},
        {capaColumnas_, columnas_ > 0, QRect(area.topLeft(), QSize(std::min(ancho, area.width()), area.height()))},
        {esquina_, filas_ > 0 && columnas_ > 0, QRect(area.topLeft(), QSize(std::min(ancho, area.width()), std::min(alto, area.height())))},
    };
    for (const auto &c : capas) {
        c.capa->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
        c.capa->verticalHeader()->setVisible(verticalHeader()->isVisible());
        // Header sizes are forced to the grid's so pane cells line up with the cells underneath.
        c.capa->verticalHeader()->setFixedWidth(cabeceraAncho);
        c.capa->horizontalHeader()->setFixedHeight(cabeceraAlto);
        c.capa->setShowGrid(showGrid());
        c.capa->setGeometry(c.rect);
        c.capa->setVisible(c.visible);
        c.capa->raise();
    }
    // Re-syncs scroll positions after the panes have been laid out again.
    capaFilas_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    capaColumnas_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}
