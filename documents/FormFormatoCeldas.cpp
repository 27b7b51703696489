/*
 * Implements the tabbed Format cells dialog over a TEstiloCelda. Each page builder creates its
 * controls from the initial style and keeps them in members, and the colour buttons write straight
 * into member colour fields. Estilo puts together a whole style from the controls, starting from
 * the initial one. Editar returns a function built by Diferencias rather than that style, and this
 * function changes only what the user altered. Applying it to each cell of a mixed selection
 * therefore keeps each cell's untouched properties. On cancel, Editar returns an empty function.
 */
#include "documents/FormFormatoCeldas.h"

#include "documents/BotonesOkCancelar.h"
#include "formats/workbook/FormatoNumero.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These are preset number-format codes for the Number page; picking one copies its text into the
// code box.
const char *const kFormatos[] = {"General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00",
                                 "dd/mm/yyyy", "h:mm", "dd/mm/yyyy h:mm", "@"};
// Combo indexes are cast straight to and from TEstiloCelda's enums, so each of these lists must
// keep its enum's value order.
const char *const kHorizontales[] = {"General", "Left", "Center", "Right", "Fill", "Justify"};
const char *const kVerticales[] = {"Top", "Center", "Bottom", "Justify"};
const char *const kLineas[] = {"None", "Thin", "Thick", "Double"};
// Each entry pairs an object name with a label, indexed by the edge number also used for bordes,
// colorBordes and cbBordes_.
const char *const kBordes[][2] = {{"cbBordeIzquierdo", "Left"}, {"cbBordeDerecho", "Right"},
                                  {"cbBordeSuperior", "Top"}, {"cbBordeInferior", "Bottom"}};

// padre may be null for pages and buttons; the tab widget or the layout that later takes them
// becomes their parent.
template <typename T>
T *Parte(const char *nombre, QWidget *padre)
{
    auto *w = new T(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// N is deduced from the array, so every text of the table becomes an item in order, and the index
// actual is then selected.
template <size_t N>
QComboBox *Lista(const char *nombre, QWidget *padre, const char *const (&textos)[N], int actual)
{
    auto *c = Parte<QComboBox>(nombre, padre);
    for (const char *t : textos)
        c->addItem(QLatin1String(t));
    c->setCurrentIndex(actual);
    return c;
}

// kColorAuto shows as a transparent swatch labelled Automatic. Any other value is taken as RGB, so
// 0xFF0000 draws red and reads #ff0000.
void Pintar_Color(QToolButton *boton, TColor color)
{
    QPixmap p(32, 14);
    p.fill(color == kColorAuto ? QColor(Qt::transparent) : QColor::fromRgb(color));
    boton->setIcon(QIcon(p));
    boton->setText(color == kColorAuto ? QStringLiteral("Automatic") : QColor::fromRgb(color).name());
}

} // namespace

// colorBordes_ starts from the bottom edge's colour only, because the dialog offers a single
// colour for all edges.
TFormFormatoCeldas::TFormFormatoCeldas(const TEstiloCelda &estilo, const TValorCelda &muestra, QWidget *owner)
    : tFormBase(owner, Qt::Dialog), inicial_(estilo), muestra_(muestra), colorFuente_(estilo.color),
      colorBordes_(estilo.colorBordes[TEstiloCelda::BordeInferior]), relleno_(estilo.relleno)
{
    setObjectName(QStringLiteral("FormFormatoCeldas"));
    setWindowTitle(QStringLiteral("Format cells"));
    Dialogo_Centrado(true);
    auto *centro = new QWidget(this);
    auto *disposicion = new QVBoxLayout(centro);
    paginas_ = Parte<QTabWidget>("pcFormato", centro);
    paginas_->addTab(Pagina_Numero(), QStringLiteral("Number"));
    paginas_->addTab(Pagina_Alineacion(), QStringLiteral("Alignment"));
    paginas_->addTab(Pagina_Fuente(), QStringLiteral("Font"));
    paginas_->addTab(Pagina_Bordes(), QStringLiteral("Border"));
    paginas_->addTab(Pagina_Relleno(), QStringLiteral("Fill"));
    disposicion->addWidget(paginas_);
    Agregar_Botones_Ok_Cancelar(this, disposicion);
    setCentralWidget(centro);
}

QWidget *TFormFormatoCeldas::Pagina_Numero()
{
    // The page has no parent yet; addTab reparents it to the tab widget.
    auto *pagina = Parte<QWidget>("tsNumero", nullptr);
    auto *capa = new QVBoxLayout(pagina);
    lsFormatos_ = Parte<QListWidget>("lsFormatos", pagina);
    for (const char *f : kFormatos)
        lsFormatos_->addItem(QLatin1String(f));
    edFormato_ = Parte<QLineEdit>("edFormato", pagina);
    edFormato_->setText(inicial_.formato);
    lblMuestra_ = Parte<QLabel>("LblMuestra", pagina);
    capa->addWidget(new QLabel(QStringLiteral("Format code:"), pagina));
    capa->addWidget(edFormato_);
    capa->addWidget(lsFormatos_, 1);
    capa->addWidget(lblMuestra_);
    // Picking a preset writes the code box, and that change in turn refreshes the sample.
    connect(lsFormatos_, &QListWidget::currentTextChanged, edFormato_, &QLineEdit::setText);
    connect(edFormato_, &QLineEdit::textChanged, this, &TFormFormatoCeldas::Mostrar_Muestra);
    // A code that is not a preset leaves the list unselected. A match is selected, which rewrites
    // the box with the same text.
    const auto hallados = lsFormatos_->findItems(inicial_.formato, Qt::MatchExactly);
    if (!hallados.isEmpty())
        lsFormatos_->setCurrentItem(hallados.first());
    // This call is needed because the box's text was set before the textChanged connection
    // existed.
    Mostrar_Muestra();
    return pagina;
}

void TFormFormatoCeldas::Mostrar_Muestra()
{
    // A blank or all-space code previews as General. Otherwise the untrimmed text is previewed,
    // while Estilo stores the trimmed code.
    const QString formato = edFormato_->text().trimmed().isEmpty() ? QStringLiteral("General") : edFormato_->text();
    lblMuestra_->setText(QStringLiteral("Sample: %1").arg(Mostrar_Con_Formato(muestra_, formato)));
}

QWidget *TFormFormatoCeldas::Pagina_Alineacion()
{
    auto *pagina = Parte<QWidget>("tsAlineacion", nullptr);
    auto *form = new QFormLayout(pagina);
    // The enum value serves as the combo index, e.g. alignment value 2 selects Center.
    cbHorizontal_ = Lista("cbHorizontal", pagina, kHorizontales, int(inicial_.alineacion));
    cbVertical_ = Lista("cbVertical", pagina, kVerticales, int(inicial_.vertical));
    chbAjustar_ = Parte<QCheckBox>("chbAjustar", pagina);
    chbAjustar_->setText(QStringLiteral("Wrap text"));
    chbAjustar_->setChecked(inicial_.ajustar);
    form->addRow(QStringLiteral("Horizontal:"), cbHorizontal_);
    form->addRow(QStringLiteral("Vertical:"), cbVertical_);
    form->addRow(chbAjustar_);
    return pagina;
}

QWidget *TFormFormatoCeldas::Pagina_Fuente()
{
    auto *pagina = Parte<QWidget>("tsFuente", nullptr);
    auto *form = new QFormLayout(pagina);
    cbFuente_ = Parte<QFontComboBox>("cbFuente", pagina);
    cbFuente_->setCurrentFont(QFont(inicial_.fuente));
    // The family may be missing here: the cell keeps its own name unless another is picked.
    cbFuente_->setEditText(inicial_.fuente);
    sbTamano_ = Parte<QDoubleSpinBox>("sbTamano", pagina);
    sbTamano_->setRange(1, 409);
    sbTamano_->setDecimals(1);
    sbTamano_->setSingleStep(0.5);
    // Sizes are kept in tenths of a point: 115 shows as 11.5, and Estilo turns 11.5 back into 115.
    sbTamano_->setValue(inicial_.tamanoDecimas / 10.0);
    form->addRow(QStringLiteral("Font:"), cbFuente_);
    form->addRow(QStringLiteral("Size:"), sbTamano_);
    const struct {
        QCheckBox **caja;
        const char *nombre, *texto;
        bool marcada;
    } estilos[] = {{&chbNegrita_, "chbNegrita", "Bold", inicial_.negrita},
                   {&chbCursiva_, "chbCursiva", "Italic", inicial_.cursiva},
                   {&chbSubrayado_, "chbSubrayado", "Underline", inicial_.subrayado},
                   {&chbTachado_, "chbTachado", "Strikeout", inicial_.tachado}};
    // Each entry points at the member to fill, so one loop creates all four check boxes and stores
    // them.
    for (const auto &e : estilos) {
        *e.caja = Parte<QCheckBox>(e.nombre, pagina);
        (*e.caja)->setText(QLatin1String(e.texto));
        (*e.caja)->setChecked(e.marcada);
        form->addRow(*e.caja);
    }
    form->addRow(QStringLiteral("Color:"), Boton_Color("BtnColorFuente", &colorFuente_));
    return pagina;
}

QWidget *TFormFormatoCeldas::Pagina_Bordes()
{
    auto *pagina = Parte<QWidget>("tsBordes", nullptr);
    auto *form = new QFormLayout(pagina);
    // Each edge gets one line-style combo, indexed from 0 to NumBordes-1 like bordes.
    for (int b = 0; b < TEstiloCelda::NumBordes; ++b) {
        cbBordes_[b] = Lista(kBordes[b][0], pagina, kLineas, int(inicial_.bordes[b]));
        form->addRow(QLatin1String(kBordes[b][1]) + u':', cbBordes_[b]);
    }
    form->addRow(QStringLiteral("Color:"), Boton_Color("BtnColorBordes", &colorBordes_));
    return pagina;
}

QWidget *TFormFormatoCeldas::Pagina_Relleno()
{
    auto *pagina = Parte<QWidget>("tsRelleno", nullptr);
    auto *form = new QFormLayout(pagina);
    chbSinRelleno_ = Parte<QCheckBox>("chbSinRelleno", pagina);
    chbSinRelleno_->setText(QStringLiteral("No color"));
    // The check box starts ticked when the fill is Automatic.
    chbSinRelleno_->setChecked(relleno_ == kColorAuto);
    QToolButton *color = Boton_Color("BtnRelleno", &relleno_);
    // This handler is connected after the one Boton_Color adds, so it runs once the new colour is
    // stored, and a picked colour unticks No color.
    connect(color, &QToolButton::clicked, this, [this] { chbSinRelleno_->setChecked(relleno_ == kColorAuto); });
    form->addRow(chbSinRelleno_);
    form->addRow(QStringLiteral("Background color:"), color);
    return pagina;
}

// The handler writes through the pointer into a dialog member, which lives as long as the button.
// The button gets its parent when the page's layout takes it.
QToolButton *TFormFormatoCeldas::Boton_Color(const char *nombre, TColor *color)
{
    auto *boton = Parte<QToolButton>(nombre, nullptr);
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Pintar_Color(boton, *color);
    connect(boton, &QToolButton::clicked, this, [this, boton, color] {
        // Automatic opens the picker on black. A cancelled picker returns an invalid colour and
        // changes nothing.
        const QColor elegido = QColorDialog::getColor(*color == kColorAuto ? QColor(Qt::black) : QColor::fromRgb(*color), this);
        if (!elegido.isValid())
            return;
        *color = TColor(elegido.rgb());
        Pintar_Color(boton, *color);
    });
    return boton;
}

TEstiloCelda TFormFormatoCeldas::Estilo() const
{
    TEstiloCelda e = inicial_;
    // A blank code becomes General; any other code is stored trimmed.
    e.formato = edFormato_->text().trimmed().isEmpty() ? QStringLiteral("General") : edFormato_->text().trimmed();
    e.alineacion = TEstiloCelda::Alineacion(cbHorizontal_->currentIndex());
    e.vertical = TEstiloCelda::AlineacionVertical(cbVertical_->currentIndex());
    e.ajustar = chbAjustar_->isChecked();
    // A blank font box keeps the initial family.
    if (!cbFuente_->currentText().trimmed().isEmpty())
        e.fuente = cbFuente_->currentText().trimmed();
    // lround turns the spin value into the nearest count of tenths instead of cutting off the
    // fraction, so a product held as 112.9999 still stores 113.
    e.tamanoDecimas = int(std::lround(sbTamano_->value() * 10));
    e.negrita = chbNegrita_->isChecked();
    e.cursiva = chbCursiva_->isChecked();
    e.subrayado = chbSubrayado_->isChecked();
    e.tachado = chbTachado_->isChecked();
    e.color = colorFuente_;
    for (int b = 0; b < TEstiloCelda::NumBordes; ++b) {
        e.bordes[b] = TEstiloCelda::Linea(cbBordes_[b]->currentIndex());
        // An edge with no line stores kColorAuto, and each drawn edge gets the one dialog colour.
        e.colorBordes[b] = e.bordes[b] == TEstiloCelda::Linea::Ninguna ? kColorAuto : colorBordes_;
    }
    // A ticked No color wins over any picked fill colour.
    e.relleno = chbSinRelleno_->isChecked() ? kColorAuto : relleno_;
    return e;
}

// Both styles are captured by value. The returned function overwrites a field only where the two
// differ. Ticking only Bold, for instance, sets negrita on each cell and leaves each cell's own
// size and font.
std::function<void(TEstiloCelda &)> TFormFormatoCeldas::Diferencias(const TEstiloCelda &antes, const TEstiloCelda &despues)
{
    return [antes, despues](TEstiloCelda &e) {
        // This generic helper serves fields of any type that can be compared with ==.
        const auto copiar = [](auto &destino, const auto &a, const auto &d) {
            if (!(a == d))
                destino = d;
        };
        copiar(e.formato, antes.formato, despues.formato);
        copiar(e.alineacion, antes.alineacion, despues.alineacion);
        copiar(e.vertical, antes.vertical, despues.vertical);
        copiar(e.ajustar, antes.ajustar, despues.ajustar);
        copiar(e.fuente, antes.fuente, despues.fuente);
        copiar(e.tamanoDecimas, antes.tamanoDecimas, despues.tamanoDecimas);
        copiar(e.negrita, antes.negrita, despues.negrita);
        copiar(e.cursiva, antes.cursiva, despues.cursiva);
        copiar(e.subrayado, antes.subrayado, despues.subrayado);
        copiar(e.tachado, antes.tachado, despues.tachado);
        copiar(e.color, antes.color, despues.color);
        for (int b = 0; b < TEstiloCelda::NumBordes; ++b) {
            // An edge is its line and its colour together.
            if (antes.bordes[b] != despues.bordes[b] || antes.colorBordes[b] != despues.colorBordes[b]) {
                e.bordes[b] = despues.bordes[b];
                e.colorBordes[b] = despues.colorBordes[b];
            }
        }
        copiar(e.relleno, antes.relleno, despues.relleno);
    };
}

std::function<void(TEstiloCelda &)> TFormFormatoCeldas::Cambio() const
{
    // The comparison is against the style the dialog opened on, not against each target cell.
    return Diferencias(inicial_, Estilo());
}

std::function<void(TEstiloCelda &)> TFormFormatoCeldas::Editar(const TEstiloCelda &estilo, const TValorCelda &muestra, QWidget *owner)
{
    TFormFormatoCeldas dialogo(estilo, muestra, owner);
    // An empty std::function stands for cancel, so callers must test it before calling it.
    return dialogo.Ejecutar_Modal() == mrAceptar ? dialogo.Cambio() : std::function<void(TEstiloCelda &)>();
}
