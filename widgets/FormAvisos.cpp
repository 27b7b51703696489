/*
 * Builds the message dialog by hand: free helpers turn the message kind, button set and measured
 * text into captions, alignment and fixed geometry, and TFormAvisos applies them. Preparar must
 * run before the dialog is shown; it measures the label, sizes the window, places both panels, the
 * label and the icon, then sets the buttons. Al_Mostrar centres the window and picks the focus,
 * and keyPressEvent lets Esc answer a one-button dialog.
 */
#include "widgets/FormAvisos.h"

#include "widgets/OpcionesVisuales.h"
#include "widgets/Shader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kAnchoLimite = 200;
constexpr int kAnchoAjuste = 500;
constexpr QSize kTamBoton{100, 30};
constexpr int kSeparacionBotones = 20;

QString Lineas_Qt(QString texto)
{
    // CRLF pairs are replaced first; replacing lone CR first would turn each pair into two line
    // breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

QPixmap Icono_Tipo(const QStyle *estilo, int tipo)
{
    static constexpr QStyle::StandardPixmap iconos[] = {
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxQuestion};
    // Kinds 0 to 3 follow the same order as Datos_Tipo_Aviso; any other kind gets an empty pixmap,
    // so no icon is drawn.
    if (tipo < 0 || tipo > 3)
        return {};
    return estilo->standardIcon(iconos[tipo]).pixmap(TFormAvisos::kLadoIcono, TFormAvisos::kLadoIcono);
}

} // namespace

TTipoAviso Datos_Tipo_Aviso(int tipo)
{
    switch (tipo) {
    case 0: return {QStringLiteral("Error"), true};
    case 1: return {QStringLiteral("Information"), false};
    case 2: return {QStringLiteral("Warning"), true};
    case 3: return {QStringLiteral("Confirmation"), false};
    default: return {QStringLiteral("Error"), false};
    }
}

TBotonesAviso Textos_Botones_Aviso(int botones)
{
    switch (botones) {
    case 0: return {QStringLiteral(" &Yes"), QStringLiteral(" &No")};
    case 1: return {QStringLiteral("&Accept"), QStringLiteral("&Cancel")};
    case 2: return {QStringLiteral("&Accept"), QString()};
    default: return {QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar")};
    }
}

TReglaAncho Regla_Ancho_Avisos(int anchoTexto, bool conRetorno)
{
    // For example, a 150-pixel text stays on one line, centred unless it has its own line breaks;
    // a 350-pixel text wraps at 500, left-aligned.
    if (anchoTexto < kAnchoLimite)
        return {conRetorno ? Qt::AlignLeft : Qt::AlignHCenter, false, 0};
    if (anchoTexto == kAnchoLimite)
        return {Qt::AlignLeft, false, 0};
    return {Qt::AlignLeft, true, kAnchoAjuste};
}

TMedidasAvisos Medidas_Avisos(QSize etiqueta, int altoDiseno)
{
    constexpr int borde = TFormAvisos::kBordePanel;
    constexpr int icono = TFormAvisos::kLadoIcono;
    TMedidasAvisos m;
    // Worked example: a 300x20 label gives a 398x150 window (height raised to the 150 minimum);
    // its data panel is 398x102, the label's top-left is (65, 37) and, with a 15-pixel design
    // height, the icon sits at (17, 37). A label narrower than 200 gets a 298-wide window.
    const int ancho = etiqueta.width() >= kAnchoLimite ? etiqueta.width() + icono + 60 : icono + 260;
    const int alto = std::max(TFormAvisos::kAltoPanelBotones + etiqueta.height() + 80, 150);
    m.ventana = QSize(ancho, alto);

    const QSize panel(ancho, alto - TFormAvisos::kAltoPanelBotones);
    const int arriba = (panel.height() - etiqueta.height()) / 2 - borde;
    const int izquierda = (panel.width() - etiqueta.width()) / 2 - borde + 20;
    m.etiqueta = QRect(QPoint(izquierda, arriba), etiqueta);

    // The icon aligns with the top of a label taller than one design line and is centred in the
    // panel otherwise.
    const int arribaIcono = etiqueta.height() > altoDiseno ? arriba : (panel.height() - icono) / 2 - borde;
    m.icono = QPoint(izquierda - 10 - icono, arribaIcono);
    return m;
}

// The central widget is created in the initialiser list and reached through the data panel's
// parent, so m_panelBotones must stay declared after m_panelDatos for that parent to exist when it
// is built.
TFormAvisos::TFormAvisos(QWidget *parent)
    : tFormBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_panelDatos(new TShader(new QWidget(this)))
    , m_panelBotones(new QWidget(m_panelDatos->parentWidget()))
    , m_lblMensaje(new QLabel(m_panelDatos))
    , m_imgIcono(new QLabel(m_panelDatos))
    , m_btnAceptar(new QPushButton(m_panelBotones))
    , m_btnCancelar(new QPushButton(m_panelBotones))
{
    setObjectName(QStringLiteral("FormAvisos"));
    // The parts are placed by Preparar, not by a layout.
    setCentralWidget(m_panelDatos->parentWidget());
    // Its texts are the caller's, already translated.
    fIgnorarIdioma = true;
    Dialogo_Centrado(true);
    m_panelDatos->setObjectName(QStringLiteral("PanelDatos"));
    m_panelDatos->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panelDatos->setLineWidth(1);
    m_panelDatos->setFromColor(Qt::white);
    m_panelDatos->setToColor(QColor(236, 233, 216));
    m_panelDatos->setFocusPolicy(Qt::ClickFocus);
    m_panelBotones->setObjectName(QStringLiteral("PanelBotones"));

    m_lblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    QFont fuente = m_lblMensaje->font();
    fuente.setBold(true);
    fuente.setPointSize(9);
    m_lblMensaje->setFont(fuente);
    m_lblMensaje->setTextFormat(Qt::PlainText);
    QPalette paleta = m_lblMensaje->palette();
    paleta.setColor(QPalette::WindowText, Opciones_Visuales().ColorTextoResaltado);
    m_lblMensaje->setPalette(paleta);

    m_imgIcono->setObjectName(QStringLiteral("ImgIcono"));
    m_imgIcono->setScaledContents(true);
    m_imgIcono->resize(kLadoIcono, kLadoIcono);

    m_btnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    m_btnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    for (QPushButton *boton : {m_btnAceptar, m_btnCancelar}) {
        boton->resize(kTamBoton);
        // Auto-default is off so moving focus across the buttons does not change which one answers
        // Enter; setDefault in Poner_Botones decides that.
        boton->setAutoDefault(false);
    }
    connect(m_btnAceptar, &QPushButton::clicked, this, &TFormAvisos::Aceptar_Modal);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TFormAvisos::Cancelar_Modal);
}

void TFormAvisos::Preparar(const QString &titulo, const QString &texto, bool noPorDefecto,
                           int botones, int tipo)
{
    const TTipoAviso datos = Datos_Tipo_Aviso(tipo);
    setWindowTitle(titulo.isEmpty() ? datos.titulo : titulo);

    // A fixed one-line sample is measured first to get the label's design height, which
    // Medidas_Avisos compares with the real text's height.
    m_lblMensaje->setText(QStringLiteral("LblMensaje"));
    const int altoDiseno = m_lblMensaje->sizeHint().height();
    m_lblMensaje->setText(Lineas_Qt(texto));
    const TReglaAncho regla = Regla_Ancho_Avisos(m_lblMensaje->sizeHint().width(),
                                                 texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n')));
    m_lblMensaje->setAlignment(regla.alineacion | Qt::AlignTop);
    m_lblMensaje->setWordWrap(regla.ajustar);
    // When wrapping, the height is the one the label needs at the 500-pixel width.
    const QSize tamEtiqueta = regla.ajustar
        ? QSize(regla.anchoFijo, m_lblMensaje->heightForWidth(regla.anchoFijo))
        : m_lblMensaje->sizeHint();

    const TMedidasAvisos m = Medidas_Avisos(tamEtiqueta, altoDiseno);
    setFixedSize(m.ventana);
    m_panelDatos->setGeometry(0, 0, m.ventana.width(), m.ventana.height() - kAltoPanelBotones);
    m_panelBotones->setGeometry(0, m.ventana.height() - kAltoPanelBotones, m.ventana.width(), kAltoPanelBotones);
    m_lblMensaje->setGeometry(m.etiqueta);
    m_imgIcono->move(m.icono);
    m_imgIcono->setPixmap(Icono_Tipo(style(), tipo));

    // Runs after the panel geometry above, because the button positions are computed from the
    // button panel's width.
    Poner_Botones(botones, noPorDefecto);
}

void TFormAvisos::Poner_Botones(int botones, bool noPorDefecto)
{
    const TBotonesAviso textos = Textos_Botones_Aviso(botones);
    m_btnAceptar->setText(textos.izquierdo);
    m_btnCancelar->setText(textos.derecho);
    const bool dos = !textos.derecho.isEmpty();
    m_btnCancelar->setVisible(dos);
    m_escAcepta = !dos;

    const int ancho = m_panelBotones->width();
    const int arriba = (kAltoPanelBotones - kTamBoton.height()) / 2;
    if (dos) {
        // Example: in a 398-wide panel the pair starts at x 89 and the right button at 209, both 9
        // pixels from the top.
        const int izquierda = (ancho - 2 * kTamBoton.width() - kSeparacionBotones) / 2;
        m_btnAceptar->move(izquierda, arriba);
        m_btnCancelar->move(izquierda + kTamBoton.width() + kSeparacionBotones, arriba);
    } else {
        m_btnAceptar->move((ancho - kTamBoton.width()) / 2, arriba);
    }
    // noPorDefecto makes the right button the default, so Enter answers No or Cancel.
    m_btnAceptar->setDefault(!noPorDefecto);
    m_btnCancelar->setDefault(noPorDefecto);
}

void TFormAvisos::Al_Mostrar()
{
    Centrar_En_Pantalla();
    // The visibility check keeps focus off a hidden right button when a one-button set was asked
    // with noPorDefecto.
    if (m_btnCancelar->isDefault() && m_btnCancelar->isVisible())
        m_btnCancelar->setFocus();
    else
        m_panelDatos->setFocus();
}

void TFormAvisos::keyPressEvent(QKeyEvent *event)
{
    // With Accept alone, Esc answers like the button.
    if (m_escAcepta && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_btnAceptar->click();
        return;
    }
    tFormBase::keyPressEvent(event);
}

void TFormAvisos::Centrar_En_Pantalla()
{
    const QWidget *dueno = parentWidget() ? parentWidget()->window() : nullptr;
    // An owner that is missing, minimized or disabled does not place the dialog, so the primary
    // screen is used.
    const bool enPrimaria = !dueno || dueno->isMinimized() || !dueno->isEnabled();
    QScreen *pantalla = enPrimaria ? QGuiApplication::primaryScreen() : dueno->screen();
    if (!pantalla)
        return;
    const QRect area = pantalla->availableGeometry();
    // The frame is capped at the available area so an oversized dialog keeps its top-left on
    // screen after centring.
    QRect marco(QPoint(), frameGeometry().size().boundedTo(area.size()));
    marco.moveCenter(area.center());
    move(marco.topLeft());
}
