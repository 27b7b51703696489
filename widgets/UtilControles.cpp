/*
 * Sets the look of edits, combo boxes and lists by edit state, where only state 1 is editable. The
 * container helpers walk every descendant, skip the inner parts of combo and spin boxes, and set
 * read-only, border, Base colour and focus policy. Gradients are drawn band by band from
 * Color_Intermedio, and a toolbar gets its gradient from an event filter that takes over its paint
 * events, installed once per bar by Degradado_Barra.
 */
#include "widgets/UtilControles.h"

#include "widgets/Avisos.h"
#include "widgets/OpcionesVisuales.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <cmath>

int Redondear(double valor)
{
    // std::lrint uses the current rounding mode, by default to nearest with halves to even: 2.5
    // gives 2, 3.5 gives 4.
    return static_cast<int>(std::lrint(valor));
}

QColor Color_Intermedio(const QColor &inicio, const QColor &fin, int paso, int total)
{
    // inicio 0, fin 255, paso 64, total 128: 64 × 255 / 128 = 127.5, which rounds to 128.
    const auto canal = [&](int c, int d) { return c + Redondear(double(paso) * (d - c) / total); };
    return QColor(canal(inicio.red(), fin.red()), canal(inicio.green(), fin.green()),
                  canal(inicio.blue(), fin.blue()));
}

QColor Oscurecer_Color(const QColor &color, int porcentaje)
{
    if (!color.isValid())
        return color;
    // 0 means the default 20 percent; other values are kept within 1..99, so the colour never
    // turns black or stays unchanged. Channel 200 at 20 percent: 200 × 80 / 100 = 160.
    if (porcentaje == 0)
        porcentaje = 20;
    porcentaje = std::clamp(porcentaje, 1, 99);
    const auto canal = [&](int c) { return std::clamp(Redondear(c * (100.0 - porcentaje) / 100.0), 0, 255); };
    return QColor(canal(color.red()), canal(color.green()), canal(color.blue()));
}

void Pintar_Degradado(QPainter &canvas, const QColor &desde, const QColor &hasta,
                      bool horizontal, const QRect &rect, int bandas)
{
    bandas = std::max(bandas, 1);
    const double tam = double(horizontal ? rect.width() : rect.height()) / bandas;
    // Here the thickness rounds instead of truncating; with one band per pixel, as the toolbar
    // painter asks, size 1 gives thickness 2.
    const int grueso = Redondear(tam) + 1;
    for (int i = 0; i < bandas; ++i) {
        const QColor color = Color_Intermedio(desde, hasta, i, bandas);
        const int inicio = Redondear(i * tam);
        const QRect banda = horizontal
            ? QRect(rect.left() + inicio, rect.top(), grueso, rect.height())
            : QRect(rect.left(), rect.top() + inicio, rect.width(), grueso);
        canvas.fillRect(banda, color);
    }
}

// Only 0 and 2 have their own colours; any other state gets the editable colour.
QColor Color_Estado(int estado)
{
    switch (estado) {
    case 0: return Color_Qt(kColorSoloLectura);
    case 2: return Color_Qt(kColorInformacion);
    default: return Color_Qt(kColorEditable);
    }
}

QColor Color_Control(const QWidget *control)
{
    return control->palette().color(QPalette::Base);
}

void Poner_Color_Control(QWidget *control, const QColor &color)
{
    // setPalette replaces the whole palette, so the current one is copied and only its Base role
    // changed.
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::Base, color);
    control->setPalette(paleta);
}

bool Es_Control_Interno(const QWidget *control)
{
    // Walks every ancestor, not only the parent, so a widget nested at any depth inside a combo or
    // spin box counts.
    for (const QObject *padre = control->parent(); padre; padre = padre->parent()) {
        if (qobject_cast<const QComboBox *>(padre) || qobject_cast<const QAbstractSpinBox *>(padre))
            return true;
    }
    return false;
}

static bool Es_Edit(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

bool Es_Solo_Lectura(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->isReadOnly();
    return false;
}

static void Poner_Solo_Lectura(QWidget *w, bool soloLectura)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(soloLectura);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->setReadOnly(soloLectura);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setReadOnly(soloLectura);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setReadOnly(soloLectura);
}

static void Poner_Borde(QWidget *w, bool conBorde)
{
    // These three are not QFrames and have their own setFrame, so they are tested first; text
    // edits and item views are QFrames and get a frame shape.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setFrame(conBorde);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->setFrame(conBorde);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setFrame(conBorde);
    else if (auto *f = qobject_cast<QFrame *>(w))
        f->setFrameShape(conBorde ? QFrame::StyledPanel : QFrame::NoFrame);
}

void Estado_Edicion(QWidget *control, int estado, bool borde)
{
    // Combo boxes are disabled instead of made read-only, and non-editable controls take focus
    // only by click, so Tab passes them by.
    const bool editable = estado == 1;
    auto *combo = qobject_cast<QComboBox *>(control);
    if (!combo)  // a combo box keeps its own read-only setting
        Poner_Solo_Lectura(control, !editable);
    if (borde)
        Poner_Borde(control, editable);
    Poner_Color_Control(control, Color_Qt(editable ? kColorEditable : kColorSoloLectura));
    control->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    if (combo)
        combo->setEnabled(editable);
}

void Estado_Edicion_Controles(QWidget *contenedor, int estado, bool borde)
{
    // findChildren searches all descendants; inner edits of combo and spin boxes are skipped
    // because their owners are handled themselves.
    for (QWidget *w : contenedor->findChildren<QWidget *>()) {
        if ((Es_Edit(w) || qobject_cast<QComboBox *>(w)) && !Es_Control_Interno(w))
            Estado_Edicion(w, estado, borde);
    }
}

void Colorear_Controles(QWidget *contenedor, int estado)
{
    const QColor color = Color_Estado(estado);
    for (QWidget *w : contenedor->findChildren<QWidget *>()) {
        if ((Es_Edit(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w))
            && !Es_Control_Interno(w))
            Poner_Color_Control(w, color);
    }
}

void Colores_Panel_Titulo(QWidget *panel, int estado)
{
    QPalette paleta = panel->palette();
    // Only state 0 gets the initial colours; autoFillBackground is needed for the Window colour to
    // be painted.
    const bool inicial = estado == 0;
    paleta.setColor(QPalette::Window, inicial ? QColor(0xFF, 0xE3, 0xFF) : QColor(Qt::white));
    paleta.setColor(QPalette::WindowText, inicial ? QColor(0x00, 0x00, 0x80) : QColor(0x80, 0x00, 0x00));
    panel->setPalette(paleta);
    panel->setAutoFillBackground(true);
    QFont fuente = panel->font();
    fuente.setBold(true);
    panel->setFont(fuente);
}

namespace {

// Paints a toolbar's background with the grey gradient instead of the style's panel.
class TPintorBarra : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *barra = qobject_cast<QToolBar *>(objeto);
        // Returning false leaves other events, other objects and the switched-off case to the
        // toolbar's usual painting.
        if (evento->type() != QEvent::Paint || !barra || !Opciones_Visuales().BarrasDegradadas)
            return false;
        QPainter canvas(barra);
        const QColor inicio = Color_Qt(kColorInicioBarra);
        // A vertical bar gets its bands left to right, across its width; the band count equals the
        // painted length, so each band is one pixel.
        const bool horizontal = barra->orientation() == Qt::Vertical;
        const QRect rect = barra->rect();
        Pintar_Degradado(canvas, inicio, Oscurecer_Color(inicio, 20), horizontal, rect,
                         horizontal ? rect.width() : rect.height());
        // The paint event is consumed below, so the style's handle of a movable bar is drawn here;
        // buttons are child widgets and paint themselves.
        if (barra->isMovable()) {
            QStyleOptionToolBar opcion;
            opcion.initFrom(barra);
            opcion.rect = barra->style()->subElementRect(QStyle::SE_ToolBarHandle, &opcion, barra);
            barra->style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opcion, &canvas, barra);
        }
        return true;
    }
};

} // namespace

void Degradado_Barra(QToolBar *barra, bool avisar)
{
    // The dynamic property marks a bar already filtered, so a second call never stacks a second
    // filter; it only warns when avisar is set.
    if (barra->property("kqPintorBarra").toBool()) {
        if (avisar)
            Avisar(QString(), QStringLiteral("Error: %1.OnCustomDraw ya está asignado").arg(barra->objectName()), 2);
        return;
    }
    barra->setContentsMargins(0, 0, 0, 0);
    barra->installEventFilter(new TPintorBarra(barra));
    barra->setProperty("kqPintorBarra", true);
}
