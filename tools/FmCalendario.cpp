/*
 * Builds the date picker and keeps its grid, its date label and its two drop-down lists in step
 * with one selected date. Every change of date from the arrows, the today button or a list goes
 * through Poner_Fecha, which clamps the date to the year range and shows the page that holds it;
 * Mostrar_Fecha then writes the long date in the label. The month and year lists are hidden
 * children of the window, placed under their toggle buttons, and at most one is open at a time.
 * The event filter applies a list when it loses focus and turns M and O on the grid into the
 * toggles. Accepting first applies any open list.
 */
#include "tools/FmCalendario.h"

#include "core/ConvencionesFecha.h"
#include "core/Fechas.h"
#include "data/TablaIdioma.h"
#include "tools/Calendario2000.h"
#include "tools/RepButton.h"
#include "widgets/Idioma.h"
#include "widgets/OpcionesVisuales.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Copies the current font before changing it, so only the bold flag changes and family and size
// stay.
void Poner_Negrita(QWidget *w)
{
    QFont fuente = w->font();
    fuente.setBold(true);
    w->setFont(fuente);
}

// Both roles are set so the color reaches labels, through WindowText, and buttons, through
// ButtonText.
void Poner_Color_Texto(QWidget *w, const QColor &color)
{
    QPalette paleta = w->palette();
    paleta.setColor(QPalette::WindowText, color);
    paleta.setColor(QPalette::ButtonText, color);
    w->setPalette(paleta);
}

} // namespace

// With no parent given, the application's active window becomes the parent.
TFmCalendario::TFmCalendario(QWidget *parent)
    : tFormBase(parent ? parent : QApplication::activeWindow(), Qt::Dialog)
    , m_calendario(new tCalendario2000(this))
    , m_btnMesAnterior(Crear_Flecha("BtnMesAnterior", QStringLiteral("<"), QStringLiteral("Mes anterior")))
    , m_btnMesSiguiente(Crear_Flecha("BtnMesSiguiente", QStringLiteral(">"), QStringLiteral("Mes siguiente")))
    , m_btnAnioAnterior(Crear_Flecha("BtnAnioAnterior", QStringLiteral("<<"), QStringLiteral("Año anterior")))
    , m_btnAnioSiguiente(Crear_Flecha("BtnAnioSiguiente", QStringLiteral(">>"), QStringLiteral("Año siguiente")))
    , m_btnMes(Crear_Conmutador("BtnMes", QStringLiteral("&Mes")))
    , m_btnAnio(Crear_Conmutador("BtnAnio", QStringLiteral("Añ&o")))
    , m_lbMeses(Crear_Lista("lbMeses"))
    , m_lbAnios(Crear_Lista("lbAnios"))
    , m_lblFecha(new QLabel(this))
    , m_btnHoy(new QPushButton(this))
    , m_btnAceptar(new QPushButton(QStringLiteral("&Aceptar"), this))
    , m_btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setObjectName(QStringLiteral("FmCalendario"));
    setWindowTitle(QStringLiteral("Seleccionar una fecha"));
    m_calendario->setObjectName(QStringLiteral("Calendario"));
    m_calendario->setColorFontFiesta(Qt::red);
    m_calendario->setfMarcarDiaSelec(true);
    m_lblFecha->setObjectName(QStringLiteral("LblFecha"));
    m_lblFecha->setAlignment(Qt::AlignCenter);
    m_lblFecha->setAutoFillBackground(true);
    m_btnHoy->setObjectName(QStringLiteral("BtnHoy"));
    m_btnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    m_btnAceptar->setDefault(true);
    m_btnCancelar->setObjectName(QStringLiteral("BtnCancelar"));

    // Row r holds month r + 1; Abrir_Lista and Aplicar_Lista rely on this order.
    for (int mes = 1; mes <= 12; ++mes)
        m_lbMeses->addItem(Nombre_Mes(mes, true));
    // Row r holds year kPrimerAnio + r, which gives 200 rows for 1900 to 2099; the row arithmetic
    // elsewhere depends on it.
    for (int anio = kPrimerAnio; anio <= kUltimoAnio; ++anio)
        m_lbAnios->addItem(QString::number(anio));

    Crear_Disposicion();
    Conectar();
    // The grid's keys pass through eventFilter, which opens the lists on M and O.
    m_calendario->Rejilla()->installEventFilter(this);
    Marcar_Dato(m_lblFecha);
    Marcar_Dato(m_btnHoy);
    Dialogo_Centrado(true);
    // Translated at creation, so that a caller's title set before the show stays.
    if (TTablaIdioma::Global().Abierta())
        Leer_Idioma(this);
    else
        fIgnorarIdioma = true;
    // Starts on today's date; a caller can choose another with Poner_Fecha before showing.
    Poner_Fecha(QDate::currentDate());
}

// The arrows repeat while held, first after 400 ms and then every 100 ms. NoFocus leaves keyboard
// focus where it was when they are clicked.
tRepButton *TFmCalendario::Crear_Flecha(const char *nombre, const QString &texto, const QString &pista)
{
    auto *boton = new tRepButton(this);
    boton->setObjectName(QLatin1String(nombre));
    boton->setText(texto);
    boton->setToolTip(pista);
    boton->setfRepeticion(true);
    boton->setInitRepeatPause(400);
    boton->setRepeatPause(100);
    boton->setFocusPolicy(Qt::NoFocus);
    return boton;
}

// Checkable, so its checked state tells whether its list is open; Abrir_Lista receives that state
// as `abrir`.
QToolButton *TFmCalendario::Crear_Conmutador(const char *nombre, const QString &texto)
{
    auto *boton = new QToolButton(this);
    boton->setObjectName(QLatin1String(nombre));
    boton->setText(texto);
    boton->setCheckable(true);
    boton->setAutoRaise(true);
    boton->setFocusPolicy(Qt::NoFocus);
    return boton;
}

// Lists start hidden and are filtered, so losing focus applies them (see eventFilter).
QListWidget *TFmCalendario::Crear_Lista(const char *nombre)
{
    auto *lista = new QListWidget(this);
    lista->setObjectName(QLatin1String(nombre));
    lista->hide();
    lista->installEventFilter(this);
    return lista;
}

void TFmCalendario::Crear_Disposicion()
{
    auto *barra = new QHBoxLayout;
    barra->addWidget(m_btnAnioAnterior);
    barra->addWidget(m_btnMesAnterior);
    barra->addStretch();
    barra->addWidget(m_btnMes);
    barra->addWidget(m_btnAnio);
    barra->addStretch();
    barra->addWidget(m_btnMesSiguiente);
    barra->addWidget(m_btnAnioSiguiente);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_btnAceptar);
    botones->addWidget(m_btnCancelar);

    auto *centro = new QWidget(this);
    setCentralWidget(centro);
    auto *capa = new QVBoxLayout(centro);
    capa->addLayout(barra);
    // The grid takes stretch factor 1, so extra height goes to it rather than to the bars.
    capa->addWidget(m_calendario, 1);
    capa->addWidget(m_lblFecha);
    capa->addWidget(m_btnHoy);
    capa->addLayout(botones);
}

void TFmCalendario::Conectar()
{
    // Makes one slot per step size, and a year is a step of 12 months. Each step closes the lists
    // first. addMonths keeps the day when the month has it, else it uses the month's last day: 31
    // March 2024 minus one month gives 29 February 2024.
    const auto paso = [this](int meses) {
        return [this, meses] {
            Cerrar_Listas();
            Poner_Fecha(Fecha().addMonths(meses));
        };
    };
    connect(m_btnMesAnterior, &QToolButton::clicked, this, paso(-1));
    connect(m_btnMesSiguiente, &QToolButton::clicked, this, paso(1));
    connect(m_btnAnioAnterior, &QToolButton::clicked, this, paso(-12));
    connect(m_btnAnioSiguiente, &QToolButton::clicked, this, paso(12));
    connect(m_btnHoy, &QPushButton::clicked, this, [this] {
        Cerrar_Listas();
        Poner_Fecha(QDate::currentDate());
    });
    // clicked carries the new checked state, so a second click on the toggle closes its list.
    connect(m_btnMes, &QToolButton::clicked, this, [this](bool abrir) { Abrir_Lista(m_lbMeses, m_btnMes, abrir); });
    connect(m_btnAnio, &QToolButton::clicked, this, [this](bool abrir) { Abrir_Lista(m_lbAnios, m_btnAnio, abrir); });
    // A click on an entry applies it at once.
    connect(m_lbMeses, &QListWidget::itemClicked, this, [this] { Aplicar_Lista(m_lbMeses); });
    connect(m_lbAnios, &QListWidget::itemClicked, this, [this] { Aplicar_Lista(m_lbAnios); });
    connect(m_calendario, &QCalendarWidget::selectionChanged, this, &TFmCalendario::Mostrar_Fecha);
    // Activating a day on the grid acts as a click on Aceptar.
    connect(m_calendario, &QCalendarWidget::activated, m_btnAceptar, &QPushButton::click);
    // An open list is applied before the dialog is accepted, so its highlighted month or year
    // becomes part of the chosen date.
    connect(m_btnAceptar, &QPushButton::clicked, this, [this] {
        Aplicar_Listas_Abiertas();
        Aceptar_Modal();
    });
    connect(m_btnCancelar, &QPushButton::clicked, this, &TFmCalendario::Cancelar_Modal);
}

QDate TFmCalendario::Fecha() const
{
    return m_calendario->selectedDate();
}

void TFmCalendario::Poner_Fecha(const QDate &fecha)
{
    // Dates outside 1 January kPrimerAnio to 31 December kUltimoAnio take the nearer limit: 5 May
    // 2150 becomes 31 December 2099. This keeps the year list's row for the date in range.
    const QDate limitada = std::clamp(fecha, QDate(kPrimerAnio, 1, 1), QDate(kUltimoAnio, 12, 31));
    m_calendario->setSelectedDate(limitada);
    // Shows the month that holds the date.
    m_calendario->setCurrentPage(limitada.year(), limitada.month());
    Mostrar_Fecha();
}

void TFmCalendario::Mostrar_Fecha()
{
    m_lblFecha->setText(Fecha_Larga(Fecha(), false));
}

void TFmCalendario::Al_Mostrar()
{
    // Uses the current display options, so the highlight color is read on each call.
    const QColor resaltado = Opciones_Visuales().ColorTextoResaltado;
    // The grid carries the user's grid font of its own, so it is set too.
    for (QWidget *w : {static_cast<QWidget *>(m_btnMes), static_cast<QWidget *>(m_btnAnio),
                       static_cast<QWidget *>(m_calendario), static_cast<QWidget *>(m_calendario->Rejilla()),
                       static_cast<QWidget *>(m_lblFecha)})
        Poner_Negrita(w);
    Poner_Color_Texto(m_btnMes, resaltado);
    Poner_Color_Texto(m_btnAnio, resaltado);
    // The date label gets the highlight color as background and yellow text. The
    // autoFillBackground set in the constructor makes the Window color visible.
    QPalette paleta = m_lblFecha->palette();
    paleta.setColor(QPalette::Window, resaltado);
    paleta.setColor(QPalette::WindowText, Qt::yellow);
    m_lblFecha->setPalette(paleta);
    // Rebuilt on each call, so the button shows the date current at that call in the short format.
    m_btnHoy->setText(QStringLiteral("Today's date: %1")
                          .arg(QDate::currentDate().toString(Convenciones_Fecha().FormatoFechaCorta)));
}

// Hides both lists and clears their toggles without applying them, so an entry highlighted but not
// chosen is dropped.
void TFmCalendario::Cerrar_Listas()
{
    for (auto [lista, boton] : {std::pair{m_lbMeses, m_btnMes}, std::pair{m_lbAnios, m_btnAnio}}) {
        lista->hide();
        boton->setChecked(false);
    }
}

void TFmCalendario::Abrir_Lista(QListWidget *lista, QToolButton *boton, bool abrir)
{
    // Keeps at most one list open: the other is hidden and its toggle cleared without applying it.
    QListWidget *otra = lista == m_lbMeses ? m_lbAnios : m_lbMeses;
    otra->hide();
    (otra == m_lbMeses ? m_btnMes : m_btnAnio)->setChecked(false);
    boton->setChecked(abrir);
    if (!abrir) {
        lista->hide();
        return;
    }
    // Preselects the current date's row: month m is row m - 1 and year y is row y - kPrimerAnio,
    // so 1987 is row 87.
    const int fila = lista == m_lbMeses ? Fecha().month() - 1 : Fecha().year() - kPrimerAnio;
    lista->setCurrentRow(fila);
    // The height is twelve and a half rows plus both frames: rows of 16 px give 16 * 25 / 2 = 200
    // px, plus two frame widths.
    const int alto = lista->sizeHintForRow(0) * 25 / 2 + 2 * lista->frameWidth();
    // The list opens just under its button, in the window's coordinates, because it is a child of
    // the window and not a popup.
    const QPoint origen = boton->mapTo(this, QPoint(0, boton->height()));
    // The width is the widest entry plus 30, and never narrower than the button.
    lista->setGeometry(origen.x(), origen.y(), std::max(lista->sizeHintForColumn(0) + 30, boton->width()), alto);
    lista->scrollToItem(lista->currentItem(), QAbstractItemView::PositionAtCenter);
    lista->raise();
    lista->show();
    // Focus moves to the list, so leaving it later runs the FocusOut branch of eventFilter.
    lista->setFocus();
}

void TFmCalendario::Aplicar_Lista(QListWidget *lista)
{
    // A hidden list is ignored, so applying both lists only acts on the open one, and a call after
    // the list has closed has no effect.
    if (!lista->isVisible())
        return;
    const int fila = lista->currentRow();
    lista->hide();
    (lista == m_lbMeses ? m_btnMes : m_btnAnio)->setChecked(false);
    // With no current row nothing was chosen, and the list just closes.
    if (fila < 0)
        return;
    const QDate fecha = Fecha();
    // Only the list's own field changes; the other field keeps the current date's value.
    const int anio = lista == m_lbAnios ? kPrimerAnio + fila : fecha.year();
    const int mes = lista == m_lbMeses ? fila + 1 : fecha.month();
    // The change is applied as a month offset so that addMonths clips the day: 31 January 2023
    // with February chosen is +1 month and gives 28 February 2023.
    Poner_Fecha(fecha.addMonths((anio - fecha.year()) * 12 + mes - fecha.month()));
}

void TFmCalendario::Aplicar_Listas_Abiertas()
{
    Aplicar_Lista(m_lbMeses);
    Aplicar_Lista(m_lbAnios);
}

bool TFmCalendario::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *lista = qobject_cast<QListWidget *>(objeto);
    if (lista && evento->type() == QEvent::FocusOut) {
        // Leaving the list chooses its entry and returns to the grid.
        if (lista->isVisible()) {
            Aplicar_Lista(lista);
            m_calendario->Rejilla()->setFocus();
        }
        // FocusOut is never consumed, so the list still receives it.
        return false;
    }
    if (objeto == m_calendario->Rejilla() && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // M and O act only while their list is closed; otherwise the key goes on to the grid.
        // Clicking the toggle runs the same slot as a mouse click, with the state flipped to open.
        if (tecla == Qt::Key_M && !m_lbMeses->isVisible()) {
            m_btnMes->click();
            return true;
        }
        if (tecla == Qt::Key_O && !m_lbAnios->isVisible()) {
            m_btnAnio->click();
            return true;
        }
    }
    return tFormBase::eventFilter(objeto, evento);
}
