#include "app/FormSplash.h"

#include "core/ConstantesPrograma.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

TFormSplash::TFormSplash(const QString &titulo)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      timer_(new QTimer(this)),
      titulo_(titulo)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(600, 350);
    timer_->setInterval(3000);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::close);
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());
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
    p.setPen(QColor(0x00, 0x00, 0x80));
    const auto texto = [&p](const QRect &r, int puntos, bool negrita, const QString &t) {
        QFont f(QStringLiteral("Verdana"));
        f.setPointSize(puntos);
        f.setBold(negrita);
        p.setFont(f);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, t);
    };
    texto(QRect(20, 90, width() - 40, 40), 15, true, titulo_);
    texto(QRect(20, 135, width() - 40, 24), 9, false, QStringLiteral("Your personal and professional diary"));
    texto(QRect(20, height() - 90, width() - 40, 28), 13, false, QStringLiteral("Cargando el programa..."));
    texto(QRect(20, height() - 55, width() - 40, 26), 12, false, Carpeta_Fabricante());
}

void TFormSplash::Esperar_Splash()
{
    if (!isVisible())
        return;
    for (int paso = 0; paso < 12 && isVisible(); ++paso) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 250 && isVisible())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    hide();
}
