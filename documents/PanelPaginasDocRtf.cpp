/*
 * Shows a document's pages as a vertical list of miniatures. The private model lays the document
 * out with TPaginasDocumento on a PDF writer aimed at an in-memory buffer at 96 dpi. It draws each
 * miniature the first time a view asks for it, frames the current page, and keeps up to 64
 * pixmaps. The panel sets the miniature width from its viewport on every resize, keeps the current
 * page in range and in view, and turns a click into Pagina_Elegida. Until Poner_Documento is
 * called, counts and positions are zero.
 */
#include "documents/PanelPaginasDocRtf.h"

#include "formats/rtf/PaginasDocumento.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QCache>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTextDocument>

namespace {
constexpr int kMargen = 8;
constexpr int kMiniaturasEnCache = 64;
constexpr int kResolucion = 96;
}

// The pages as rows; a row's picture is drawn the first time it is asked for.
class TModeloPaginasDocRtf : public QAbstractListModel
{
public:
    void Poner(const QTextDocument &doc, const TPropiedadesDocRtf &props)
    {
        beginResetModel();
        // The old page layout is released before the device it was built on is replaced.
        paginas_.reset();
        buffer_ = std::make_unique<QBuffer>();
        dispositivo_ = std::make_unique<QPdfWriter>(buffer_.get());
        dispositivo_->setResolution(kResolucion);
        paginas_ = std::make_unique<TPaginasDocumento>(doc, props, *dispositivo_);
        cache_.clear();
        // The current page is kept across a new layout; a shorter document moves it to its last
        // page.
        actual_ = qBound(0, actual_, Paginas() - 1);
        endResetModel();
    }
    void Poner_Ancho(int ancho)
    {
        // Every cached miniature was drawn at the old width, so all are dropped and all rows are
        // signalled.
        if (ancho == ancho_)
            return;
        ancho_ = ancho;
        cache_.clear();
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, Qt::SizeHintRole});
    }
    void Poner_Actual(int pagina)
    {
        const int antes = actual_;
        actual_ = pagina;
        // Both the old and the new current page are redrawn, since only their frames change.
        for (int p : {antes, pagina}) {
            cache_.remove(p);
            if (p >= 0 && p < rowCount())
                emit dataChanged(index(p), index(p), {Qt::DecorationRole});
        }
    }
    int Actual() const { return actual_; }
    int Paginas() const { return paginas_ ? paginas_->Paginas() : 0; }
    const TPaginasDocumento *Modelo() const { return paginas_.get(); }

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : Paginas(); }
    QVariant data(const QModelIndex &indice, int rol) const override
    {
        if (!indice.isValid() || !paginas_)
            return {};
        if (rol == Qt::ToolTipRole || rol == Qt::AccessibleTextRole)
            return QStringLiteral("Page %1").arg(indice.row() + 1);
        if (rol != Qt::DecorationRole)
            return {};
        if (const QPixmap *p = cache_.object(indice.row()))
            return *p;
        QImage imagen = paginas_->Miniatura(indice.row(), ancho_);
        QPainter pintor(&imagen);
        // The current page gets a 3-pixel black frame and the others a 1-pixel light grey one.
        pintor.setPen(QPen(indice.row() == actual_ ? Qt::black : Qt::lightGray, indice.row() == actual_ ? 3 : 1));
        pintor.drawRect(imagen.rect().adjusted(1, 1, -2, -2));
        pintor.end();
        auto *pixmap = new QPixmap(QPixmap::fromImage(imagen));
        // The cache owns the pixmap and may evict it later, so a copy is returned.
        cache_.insert(indice.row(), pixmap);
        return *pixmap;
    }

private:
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> dispositivo_;
    std::unique_ptr<TPaginasDocumento> paginas_;
    mutable QCache<int, QPixmap> cache_{kMiniaturasEnCache};
    int ancho_ = 100;
    int actual_ = 0;
};

TPanelPaginasDocRtf::TPanelPaginasDocRtf(QWidget *parent)
    : QListView(parent)
    , modelo_(new TModeloPaginasDocRtf)
{
    setObjectName(QStringLiteral("PanelPages"));
    setModel(modelo_.get());
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    // All pages share one size, so the view need not ask each row for its size hint.
    setUniformItemSizes(true);
    setSpacing(kMargen / 2);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(60);
    // A click both moves the frame and reports the page, so the owner can move the caret there.
    connect(this, &QListView::clicked, this, [this](const QModelIndex &i) {
        Poner_Pagina_Actual(i.row());
        emit Pagina_Elegida(i.row());
    });
}

TPanelPaginasDocRtf::~TPanelPaginasDocRtf()
{
    // The view lets go of the model before the unique_ptr deletes it.
    setModel(nullptr);
}

void TPanelPaginasDocRtf::Poner_Documento(const QTextDocument &doc, const TPropiedadesDocRtf &props)
{
    modelo_->Poner(doc, props);
    Ajustar_Tamano();
    // Applying the current page again clamps it to the new page count and scrolls it into view.
    Poner_Pagina_Actual(modelo_->Actual());
}

void TPanelPaginasDocRtf::Poner_Pagina_Actual(int pagina)
{
    // Without pages there is nothing to frame or scroll to.
    if (modelo_->Paginas() == 0)
        return;
    pagina = qBound(0, pagina, modelo_->Paginas() - 1);
    if (pagina != modelo_->Actual())
        modelo_->Poner_Actual(pagina);
    scrollTo(modelo_->index(pagina), QAbstractItemView::EnsureVisible);
}

int TPanelPaginasDocRtf::Pagina_Actual() const
{
    return modelo_->Actual();
}

int TPanelPaginasDocRtf::Paginas() const
{
    return modelo_->Paginas();
}

int TPanelPaginasDocRtf::Pagina_De_Posicion(int posicion) const
{
    return modelo_->Modelo() ? modelo_->Modelo()->Pagina_De_Posicion(posicion) : 0;
}

int TPanelPaginasDocRtf::Posicion_Pagina(int pagina) const
{
    return modelo_->Modelo() ? modelo_->Modelo()->Posicion_Pagina(pagina) : 0;
}

void TPanelPaginasDocRtf::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    Ajustar_Tamano();
}

// Miniatures fill the panel's width, so the panel shows as many pages as
// its height holds (at least one).
void TPanelPaginasDocRtf::Ajustar_Tamano()
{
    // The miniature width is the viewport less a margin on each side, and never below 16 pixels.
    const int ancho = qMax(16, viewport()->width() - 2 * kMargen);
    modelo_->Poner_Ancho(ancho);
    const QSizeF pagina = modelo_->Modelo() ? modelo_->Modelo()->Tamano_Pagina() : QSizeF(210, 297);
    // The icon height keeps the page's proportions. With no document a 210 by 297 shape is used,
    // so a width of 200 gives a height of 283.
    setIconSize(QSize(ancho, qRound(ancho * pagina.height() / qMax<qreal>(1, pagina.width()))));
}
