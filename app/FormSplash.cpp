/*
 * Shows a fixed 600×350 borderless, always-on-top start-up splash centred on the primary screen,
 * with a painted gradient and program icon under four centred text labels. A single-shot timer
 * started on each show closes it after 3000 ms. Esperar_Splash blocks the caller while still
 * letting events run, so that timer can fire.
 */
#include "app/FormSplash.h"

#include "core/ConstantesPrograma.h"
#include "data/TablaIdioma.h"
#include "services/IconosPrograma.h"
#include "widgets/Idioma.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

// Builds a centred, word-wrapped navy label with a transparent background; the caller sets its
// geometry.
QLabel *Texto(QWidget *padre, const char *nombre, const QString &texto, int puntos, bool negrita)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(puntos);
    f.setBold(negrita);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #000080; background: transparent;"));
    return l;
}

}  // namespace

TFormSplash::TFormSplash(const QString &titulo)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(600, 350);
    timer_->setInterval(3000);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::close);
    // The primary screen's centre minus the widget's own centre (300, 175) puts the splash in the
    // middle; without a primary screen it keeps its default position.
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());
    Texto(this, "LblTitulo", titulo, 15, true)->setGeometry(20, 90, width() - 40, 40);
    Texto(this, "LblSubtitulo", QStringLiteral("Tu diario personal y profesional"), 9, false)
        ->setGeometry(20, 135, width() - 40, 24);
    Texto(this, "LblCargando", QStringLiteral("Cargando el programa..."), 13, false)
        ->setGeometry(20, height() - 90, width() - 40, 28);
    Texto(this, "LblFabricante", Carpeta_Fabricante(), 12, false)->setGeometry(20, height() - 55, width() - 40, 26);
    Marcar_Dato(findChild<QLabel *>(QStringLiteral("LblTitulo")));
    Marcar_Dato(findChild<QLabel *>(QStringLiteral("LblFabricante")));
    // Shown before any base form: translated here.
    if (TTablaIdioma::Global().Abierta())
        Leer_Idioma(this);
}

void TFormSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void TFormSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fondo(0, 0, 0, height());
    fondo.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
    fondo.setColorAt(1, QColor(0xC9, 0xD8, 0xEA));
    p.fillRect(rect(), fondo);
    // The 64×64 icon is centred horizontally at y 20, above the title label, which starts at y 90.
    const QPixmap icono = IconosPrograma::Icono(QStringLiteral("Programa")).pixmap(64, 64);
    p.drawPixmap((width() - icono.width()) / 2, 20, icono);
}

void TFormSplash::Esperar_Splash()
{
    if (!isVisible())
        return;
    // Twelve steps of 250 ms add up to the timer's 3000 ms. The 50 ms event-processing slices let
    // the timeout and repaints run, and the loop stops once the close has hidden the window.
    for (int paso = 0; paso < 12 && isVisible(); ++paso) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 250 && isVisible())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Hides the splash even if the steps ran out before the timer closed it.
    hide();
}
