/*
 * Shows a picture's size, anchoring and link, and returns them from Opciones(). Sizes are stored
 * in points in opciones_ and shown in the ruler's unit by dividing by puntosUnidad_. The width and
 * height boxes and the two scale boxes are tied together by Cambio_Medida and Cambio_Escala, which
 * use ajustando_ so that their own setValue calls don't start them again. Opciones() converts the
 * boxes back to points and reads the anchor buttons and the link.
 */
#include "documents/FormOpcionesImagenDocRtf.h"

#include "documents/BotonesOkCancelar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr double kPuntosPulgada = 72;
// Points per centimetre, since a point is 1/72 inch and an inch is 2.54 cm.
constexpr double kPuntosCentimetro = 72 / 2.54;
constexpr double kEscalaMaxima = 10000;
}

TFormOpcionesImagenDocRtf::TFormOpcionesImagenDocRtf(const TOpcionesImagen &opciones, bool centimetros, QWidget *owner)
    : tFormBase(owner)
    , opciones_(opciones)
    , puntosUnidad_(centimetros ? kPuntosCentimetro : kPuntosPulgada)
{
    setObjectName(QStringLiteral("FormOpcionesImagenDocRtf"));
    setWindowTitle(QStringLiteral("Graphic Options"));
    fIgnorarIdioma = true;
    Dialogo_Centrado(true);
    // With no size of its own, the current size is taken as the original, so both scales start at
    // 100 %.
    if (opciones_.original.isEmpty())
        opciones_.original = opciones_.tamano;
    auto *centro = new QWidget(this);
    auto *caja = new QVBoxLayout(centro);
    auto *formulario = new QFormLayout;
    caja->addLayout(formulario);

    const QString unidad = centimetros ? QStringLiteral(" cm") : QStringLiteral(" in");
    // The size limit is 22 inches in the shown unit: 22 for inches, 22 × 2.54 = 55.88 for
    // centimetres.
    sbAncho_ = Numero("sbGraphicWidth", 22 * 72 / puntosUnidad_, 2, unidad);
    sbAlto_ = Numero("sbGraphicHeight", 22 * 72 / puntosUnidad_, 2, unidad);
    sbEscalaX_ = Numero("sbGraphicScaleX", kEscalaMaxima, 0, QStringLiteral(" %"));
    sbEscalaY_ = Numero("sbGraphicScaleY", kEscalaMaxima, 0, QStringLiteral(" %"));
    chbProporcion_ = new QCheckBox(QStringLiteral("&Keep proportions"), centro);
    chbProporcion_->setObjectName(QStringLiteral("chbGraphicKeepRatio"));
    chbProporcion_->setChecked(true);
    formulario->addRow(QStringLiteral("&Width"), sbAncho_);
    formulario->addRow(QStringLiteral("&Height"), sbAlto_);
    formulario->addRow(QStringLiteral("Scale of the w&idth"), sbEscalaX_);
    formulario->addRow(QStringLiteral("Scale of the h&eight"), sbEscalaY_);
    formulario->addRow(chbProporcion_);
    {
        // Blocked while the starting values go in, so the link handlers don't run on half-filled
        // boxes.
        const QSignalBlocker a(sbAncho_), b(sbAlto_), c(sbEscalaX_), d(sbEscalaY_);
        sbAncho_->setValue(opciones_.tamano.width() / puntosUnidad_);
        sbAlto_->setValue(opciones_.tamano.height() / puntosUnidad_);
        sbEscalaX_->setValue(100 * opciones_.tamano.width() / opciones_.original.width());
        sbEscalaY_->setValue(100 * opciones_.tamano.height() / opciones_.original.height());
    }
    connect(sbAncho_, &QDoubleSpinBox::valueChanged, this, [this] { Cambio_Medida(true); });
    connect(sbAlto_, &QDoubleSpinBox::valueChanged, this, [this] { Cambio_Medida(false); });
    connect(sbEscalaX_, &QDoubleSpinBox::valueChanged, this, [this] { Cambio_Escala(true); });
    connect(sbEscalaY_, &QDoubleSpinBox::valueChanged, this, [this] { Cambio_Escala(false); });

    auto *anclaje = new QGroupBox(QStringLiteral("Anchoring"), centro);
    auto *anclajes = new QVBoxLayout(anclaje);
    auto *grupo = new QButtonGroup(this);
    const auto opcion = [&](const char *nombre, const QString &texto, TAnclaImagen ancla) {
        auto *rb = new QRadioButton(texto, anclaje);
        rb->setObjectName(QLatin1String(nombre));
        rb->setChecked(opciones_.ancla == ancla);
        grupo->addButton(rb);
        anclajes->addWidget(rb);
        return rb;
    };
    rbCaracter_ = opcion("rbLinkCharacter", QStringLiteral("Link to &character (in the line)"), TAnclaImagen::Caracter);
    rbIzquierda_ = opcion("rbLinkParagraphLeft", QStringLiteral("Link to &paragraph, at the left"), TAnclaImagen::ParrafoIzquierda);
    rbDerecha_ = opcion("rbLinkParagraphRight", QStringLiteral("Link to paragraph, at the &right"), TAnclaImagen::ParrafoDerecha);
    caja->addWidget(anclaje);

    edURL_ = new QLineEdit(opciones_.vinculo, centro);
    edURL_->setObjectName(QStringLiteral("edGraphicURL"));
    edURL_->setPlaceholderText(QStringLiteral("Embedded in the document"));
    auto *direccion = new QFormLayout;
    direccion->addRow(QStringLiteral("Graphic &URL"), edURL_);
    caja->addLayout(direccion);
    Agregar_Botones_Ok_Cancelar(this, caja);
    setCentralWidget(centro);
}

QDoubleSpinBox *TFormOpcionesImagenDocRtf::Numero(const char *nombre, double maximo, int decimales, const QString &sufijo)
{
    auto *s = new QDoubleSpinBox(this);
    s->setObjectName(QLatin1String(nombre));
    s->setDecimals(decimales);
    // Size boxes with decimals can go down to 0.01; the whole-number percentage boxes start at 1.
    s->setRange(decimales ? 0.01 : 1, maximo);
    s->setSuffix(sufijo);
    return s;
}

// A new width or height: its scale follows, and with kept proportions the
// other side too.
void TFormOpcionesImagenDocRtf::Cambio_Medida(bool ancho)
{
    // Setting the other boxes below emits valueChanged again; the flag stops that from starting a
    // second round.
    if (ajustando_)
        return;
    ajustando_ = true;
    QDoubleSpinBox *medida = ancho ? sbAncho_ : sbAlto_;
    const double original = ancho ? opciones_.original.width() : opciones_.original.height();
    // Example: original width 200 pt, in inches (72 pt), width typed 4: scale = 100 × 4 × 72 / 200
    // = 144 %; with kept proportions and original height 100 pt, height = 100 × 144 / 100 / 72 = 2
    // in.
    const double escala = 100 * medida->value() * puntosUnidad_ / original;
    (ancho ? sbEscalaX_ : sbEscalaY_)->setValue(escala);
    if (chbProporcion_->isChecked()) {
        (ancho ? sbEscalaY_ : sbEscalaX_)->setValue(escala);
        const double otro = ancho ? opciones_.original.height() : opciones_.original.width();
        (ancho ? sbAlto_ : sbAncho_)->setValue(otro * escala / 100 / puntosUnidad_);
    }
    ajustando_ = false;
}

void TFormOpcionesImagenDocRtf::Cambio_Escala(bool ancho)
{
    if (ajustando_)
        return;
    ajustando_ = true;
    // The changed side's scale is applied to its own size, and with kept proportions to the other
    // side's size and scale as well.
    const double escala = (ancho ? sbEscalaX_ : sbEscalaY_)->value();
    const auto poner = [&](bool lado) {
        const double original = lado ? opciones_.original.width() : opciones_.original.height();
        (lado ? sbAncho_ : sbAlto_)->setValue(original * escala / 100 / puntosUnidad_);
        (lado ? sbEscalaX_ : sbEscalaY_)->setValue(escala);
    };
    poner(ancho);
    if (chbProporcion_->isChecked())
        poner(!ancho);
    ajustando_ = false;
}

TOpcionesImagen TFormOpcionesImagenDocRtf::Opciones() const
{
    TOpcionesImagen o = opciones_;
    // The boxes hold the shown unit; multiplying by puntosUnidad_ turns them back into points.
    o.tamano = QSizeF(sbAncho_->value(), sbAlto_->value()) * puntosUnidad_;
    // When neither paragraph button is checked the picture is anchored to the character.
    o.ancla = rbIzquierda_->isChecked() ? TAnclaImagen::ParrafoIzquierda
            : rbDerecha_->isChecked()   ? TAnclaImagen::ParrafoDerecha
                                        : TAnclaImagen::Caracter;
    // Trimmed, so a link made only of spaces comes back empty.
    o.vinculo = edURL_->text().trimmed();
    return o;
}
