/*
 * Keeps a row of editable combo boxes aligned under the tree view's header sections. There is one
 * slot per model column, and a null slot for a column that cannot be filtered, so entry s of
 * celdas_ always belongs to logical section s. Reiniciar marks the cells stale and rebuilds them
 * at once if the row is visible, or else on the next show. Each cell starts with its column's
 * current conditions as text. Pressing Enter or picking a value sends the text to the view's
 * Filtrar_Columna, and a rejected text turns the cell red and gives it a tooltip. Colocar moves
 * the cells again whenever the header resizes, moves, lays out again or scrolls.
 */
#include "grids/TFilaFiltro.h"

#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>

namespace {

// A filter cell whose drop-down lists the column's values when it opens.
class CeldaFiltro : public QComboBox {
public:
    CeldaFiltro(tInfocxGrid *info, const QString &campo, QWidget *padre) : QComboBox(padre), info_(info), campo_(campo)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setObjectName(QStringLiteral("Filtro_") + campo);
        lineEdit()->setClearButtonEnabled(true);
    }
    void showPopup() override
    {
        // The typed text is saved and put back, so refilling the list does not lose what the user
        // typed.
        const QString texto = currentText();
        clear();
        for (const QVariant &v : info_->Lista_Valores(campo_))
            addItem(v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : v.toString(), v);
        setEditText(texto);
        QComboBox::showPopup();
    }
    QString Campo() const { return campo_; }

private:
    tInfocxGrid *info_;
    QString campo_;
};

// Gives dates and date-times a fixed text form, the same date form the drop-down uses; other
// values use their toString text.
QString Texto_Valor(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

} // namespace

TFilaFiltro::TFilaFiltro(TVistaTabla *vista) : QWidget(vista), vista_(vista)
{
    setObjectName(QStringLiteral("FilaFiltro"));
    // The row takes the height of a default combo box's hint, so the cells fill it exactly.
    setFixedHeight(QComboBox().sizeHint().height());
    QHeaderView *h = vista->Arbol()->header();
    connect(h, &QHeaderView::sectionResized, this, &TFilaFiltro::Colocar);
    connect(h, &QHeaderView::sectionMoved, this, &TFilaFiltro::Colocar);
    connect(h, &QHeaderView::geometriesChanged, this, &TFilaFiltro::Colocar);
    // Horizontal scrolling shifts the sections' viewport positions, so the cells must follow.
    connect(vista->Arbol()->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TFilaFiltro::Colocar);
}

QComboBox *TFilaFiltro::Celda(const QString &campo) const
{
    // Null slots are skipped, and field names are compared without regard to case.
    for (QComboBox *c : celdas_)
        if (c && static_cast<CeldaFiltro *>(c)->Campo().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TFilaFiltro::Reiniciar()
{
    pendiente_ = true;
    if (isVisible())
        Construir();
}

void TFilaFiltro::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (pendiente_)
        Construir();
}

void TFilaFiltro::Construir()
{
    pendiente_ = false;
    // A cell may be the sender of the change that rebuilds the row.
    for (QComboBox *c : celdas_)
        if (c) {
            // Hiding takes the old cells off the screen at once, while their deletion waits for
            // the event loop.
            c->hide();
            c->deleteLater();
        }
    celdas_.clear();
    ModeloVista *m = vista_->Modelo();
    for (int s = 0; s < m->columnCount(); ++s) {
        const TColumnaVista *c = m->Columna(s);
        // A null slot keeps the later cells at the same index as their header sections.
        if (!c || !c->filtrable) {
            celdas_ << nullptr;
            continue;
        }
        auto *celda = new CeldaFiltro(vista_->Info(), c->campo, this);
        celda->setEditText(Texto_Celda(c->campo));
        connect(celda->lineEdit(), &QLineEdit::returnPressed, this, [this, celda] { Aplicar(celda); });
        connect(celda, &QComboBox::activated, this, [this, celda](int i) {
            // Picking an item filters by equality: the cell gets "=" followed by the item's text.
            celda->setEditText(QLatin1Char('=') + celda->itemText(i));
            Aplicar(celda);
        });
        celda->show();
        celdas_ << celda;
    }
    Colocar();
}

void TFilaFiltro::Colocar()
{
    QHeaderView *h = vista_->Arbol()->header();
    // x0 is the offset from this row's left edge to the header viewport's left edge, both mapped
    // through the view, so a section's position in the header viewport lands at the same x here.
    const int x0 = h->viewport()->mapTo(vista_, QPoint(0, 0)).x() - mapTo(vista_, QPoint(0, 0)).x();
    for (int s = 0; s < celdas_.size(); ++s)
        if (QComboBox *c = celdas_[s]) {
            // sectionViewportPosition already takes the horizontal scroll into account.
            c->setGeometry(x0 + h->sectionViewportPosition(s), 0, h->sectionSize(s), height());
            c->setVisible(!h->isSectionHidden(s));
        }
}

void TFilaFiltro::Aplicar(QComboBox *celda)
{
    const QString campo = static_cast<CeldaFiltro *>(celda)->Campo();
    if (!vista_->Filtrar_Columna(campo, celda->currentText())) {
        celda->setStyleSheet(QStringLiteral("QComboBox { color: red; }"));
        celda->setToolTip(QStringLiteral("\"%1\" is not a valid value for this column").arg(celda->currentText()));
        return;
    }
    // A successful filter removes any red styling and tooltip from an earlier failure.
    celda->setStyleSheet({});
    celda->setToolTip({});
}

// The column's conditions as typed: a "contains" condition as its bare text.
QString TFilaFiltro::Texto_Celda(const QString &campo) const
{
    QStringList partes;
    for (const TCondicionFiltro &f : vista_->Info()->estado.filtro) {
        if (f.campo.compare(campo, Qt::CaseInsensitive) != 0)
            continue;
        const QString valor = Texto_Valor(f.valor);
        // For example, a like condition with value %abc% shows as abc, an = condition with 5 shows
        // as =5, and several conditions are joined by spaces.
        if (f.operador == QLatin1String("like") && valor.size() > 1 && valor.startsWith(QLatin1Char('%'))
            && valor.endsWith(QLatin1Char('%')))
            partes << valor.mid(1, valor.size() - 2);
        else
            partes << f.operador + valor;
    }
    return partes.join(QLatin1Char(' '));
}
