/*
 * Edits one rich-text style. The constructor fills the controls from a copy of the style's
 * character format, and from its block format only for a paragraph style (caracter false). The
 * colour buttons store their picks in member colours through a colour dialog. Estilo rebuilds the
 * stored copy from the controls, so any property the dialog does not show passes through
 * unchanged. The paragraph controls are created only for paragraph styles, and Estilo reads them
 * only under the same condition, so their null pointers are never used for character styles.
 */
#include "documents/FormEstiloDocRtf.h"

#include "documents/BotonesOkCancelar.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The order follows the alignment combo: Left, Center, Right, Justify. Left and Right carry
// AlignAbsolute so they keep their side in right-to-left layouts.
const Qt::Alignment kAlineaciones[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                       Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
}

TFormEstiloDocRtf::TFormEstiloDocRtf(const TEstiloRtf &estilo, QWidget *owner)
    : tFormBase(owner)
    , estilo_(estilo)
{
    setObjectName(QStringLiteral("FormEstiloDocRtf"));
    setWindowTitle(QStringLiteral("Edit style: %1").arg(estilo.nombre));
    fIgnorarIdioma = true;
    Dialogo_Centrado(true);
    auto *centro = new QWidget(this);
    auto *caja = new QVBoxLayout(centro);
    auto *formulario = new QFormLayout;
    caja->addLayout(formulario);

    const QTextCharFormat &f = estilo.formato;
    cbFuente_ = new QFontComboBox(centro);
    cbFuente_->setObjectName(QStringLiteral("cbStyleFont"));
    // Only the first family in the list is shown. With no families, the combo keeps its default
    // font.
    if (const QStringList familias = f.fontFamilies().toStringList(); !familias.isEmpty())
        cbFuente_->setCurrentFont(QFont(familias.first()));
    formulario->addRow(QStringLiteral("&Font"), cbFuente_);
    sbTamano_ = new QDoubleSpinBox(centro);
    sbTamano_->setObjectName(QStringLiteral("sbStyleSize"));
    sbTamano_->setRange(1, 1638);
    sbTamano_->setDecimals(1);
    // A format without its own size starts the box at 12 points. Estilo always writes the box's
    // value back, so such a style gains an explicit size of 12.
    sbTamano_->setValue(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 12);
    formulario->addRow(QStringLiteral("&Size"), sbTamano_);
    const auto casilla = [centro](const char *nombre, const QString &texto, bool marcada) {
        auto *c = new QCheckBox(texto, centro);
        c->setObjectName(QLatin1String(nombre));
        c->setChecked(marcada);
        return c;
    };
    // Any weight from DemiBold up counts as bold. Estilo writes only Bold or Normal, so a DemiBold
    // style comes back as Bold.
    chbNegrita_ = casilla("chbStyleBold", QStringLiteral("&Bold"), f.fontWeight() >= QFont::DemiBold);
    chbCursiva_ = casilla("chbStyleItalic", QStringLiteral("&Italic"), f.fontItalic());
    chbSubrayado_ = casilla("chbStyleUnderline", QStringLiteral("&Underline"), f.fontUnderline());
    formulario->addRow(chbNegrita_);
    formulario->addRow(chbCursiva_);
    formulario->addRow(chbSubrayado_);
    // An invalid QColor means the style sets no brush. The button then reads Automatic, and Estilo
    // leaves that property as it was.
    color_ = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
    fondo_ = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
    btnColor_ = new QPushButton(centro);
    btnColor_->setObjectName(QStringLiteral("BtnStyleColor"));
    btnFondo_ = new QPushButton(centro);
    btnFondo_->setObjectName(QStringLiteral("BtnStyleBackground"));
    Mostrar_Color(btnColor_, color_);
    Mostrar_Color(btnFondo_, fondo_);
    // The lambdas hand over the member colours by reference, so the picked colour lands where
    // Estilo reads it.
    connect(btnColor_, &QPushButton::clicked, this, [this] { Elegir_Color(btnColor_, color_); });
    connect(btnFondo_, &QPushButton::clicked, this, [this] { Elegir_Color(btnFondo_, fondo_); });
    formulario->addRow(QStringLiteral("Text &colour"), btnColor_);
    formulario->addRow(QStringLiteral("&Highlight"), btnFondo_);

    if (!estilo.caracter) {
        const QTextBlockFormat &p = estilo.parrafo;
        cbAlineacion_ = new QComboBox(centro);
        cbAlineacion_->setObjectName(QStringLiteral("cbStyleAlignment"));
        cbAlineacion_->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"), QStringLiteral("Justify")});
        const Qt::Alignment a = p.alignment() & Qt::AlignHorizontal_Mask;
        // The checks run HCenter, Right, Justify in that order. Anything else, including no
        // horizontal alignment at all, maps to Left (index 0).
        cbAlineacion_->setCurrentIndex(a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : a & Qt::AlignJustify ? 3 : 0);
        formulario->addRow(QStringLiteral("&Alignment"), cbAlineacion_);
        // These boxes are added to form rows below, and the layout reparents them to the central
        // widget.
        sbIzquierda_ = Medida("sbStyleLeftIndent", p.leftMargin());
        sbDerecha_ = Medida("sbStyleRightIndent", p.rightMargin());
        sbPrimera_ = Medida("sbStyleFirstIndent", p.textIndent());
        sbAntes_ = Medida("sbStyleSpaceBefore", p.topMargin());
        sbDespues_ = Medida("sbStyleSpaceAfter", p.bottomMargin());
        formulario->addRow(QStringLiteral("&Left indent (pt)"), sbIzquierda_);
        formulario->addRow(QStringLiteral("&Right indent (pt)"), sbDerecha_);
        formulario->addRow(QStringLiteral("&First line (pt)"), sbPrimera_);
        formulario->addRow(QStringLiteral("Space &before (pt)"), sbAntes_);
        formulario->addRow(QStringLiteral("Space &after (pt)"), sbDespues_);
    }
    Agregar_Botones_Ok_Cancelar(this, caja);
    setCentralWidget(centro);
}

QDoubleSpinBox *TFormEstiloDocRtf::Medida(const char *nombre, qreal puntos)
{
    auto *s = new QDoubleSpinBox(centralWidget() ? centralWidget() : this);
    s->setObjectName(QLatin1String(nombre));
    // Negative values are allowed for indents and spacing; 1584 points is 22 inches at 72 points
    // per inch.
    s->setRange(-1584, 1584);
    s->setDecimals(1);
    s->setValue(puntos);
    return s;
}

void TFormEstiloDocRtf::Mostrar_Color(QPushButton *boton, const QColor &color)
{
    boton->setText(color.isValid() ? color.name() : QStringLiteral("Automatic"));
}

void TFormEstiloDocRtf::Elegir_Color(QPushButton *boton, QColor &color)
{
    // The dialog opens on black when no colour is set. A cancelled dialog returns an invalid
    // colour, and the field and button then stay as they were.
    const QColor nuevo = QColorDialog::getColor(color.isValid() ? color : QColor(Qt::black), this);
    if (nuevo.isValid()) {
        color = nuevo;
        Mostrar_Color(boton, color);
    }
}

TEstiloRtf TFormEstiloDocRtf::Estilo() const
{
    // Starting from the stored copy keeps the style's name and every format property that the
    // controls do not cover.
    TEstiloRtf e = estilo_;
    QTextCharFormat &f = e.formato;
    f.setFontFamilies(QStringList{cbFuente_->currentFont().family()});
    f.setFontPointSize(sbTamano_->value());
    f.setFontWeight(chbNegrita_->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chbCursiva_->isChecked());
    f.setUnderlineStyle(chbSubrayado_->isChecked() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    // A colour is written only when one was picked; Automatic leaves the copied format's brush
    // untouched.
    if (color_.isValid())
        f.setForeground(color_);
    if (fondo_.isValid())
        f.setBackground(fondo_);
    if (!e.caracter) {
        QTextBlockFormat &p = e.parrafo;
        // qBound keeps the lookup inside the four-entry table even if the combo reports -1.
        p.setAlignment(kAlineaciones[qBound(0, cbAlineacion_->currentIndex(), 3)]);
        p.setLeftMargin(sbIzquierda_->value());
        p.setRightMargin(sbDerecha_->value());
        p.setTextIndent(sbPrimera_->value());
        p.setTopMargin(sbAntes_->value());
        p.setBottomMargin(sbDespues_->value());
    }
    return e;
}
