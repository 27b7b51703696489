/*
 * Finds the monitor a window is on and moves or resizes windows through the rectangle helpers,
 * which work on the outer frame; Aplicar_Rect turns that frame rectangle back into a position and
 * a client size.
 */
#include "widgets/VentanaGeometria.h"

#include "core/Geometria.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Places the outer frame on the rectangle; the frame's own size is kept aside.
void Aplicar_Rect(QWidget *ventana, const QRect &rect)
{
    // The difference is the title bar and borders: an 800×600 target with 16×39 of decoration
    // resizes the client to 784×561.
    const QSize marco = ventana->frameGeometry().size() - ventana->geometry().size();
    ventana->move(rect.topLeft());
    ventana->resize(rect.size() - marco);
}

} // namespace

QScreen *Monitor_Principal()
{
    if (QScreen *principal = QGuiApplication::primaryScreen())
        return principal;
    const QList<QScreen *> monitores = QGuiApplication::screens();
    return monitores.isEmpty() ? nullptr : monitores.first();
}

int Ancho_Pantalla()
{
    QScreen *monitor = nullptr;
    // The active window's screen first, then the first screen; 0 when no screen exists.
    if (const QWidget *activa = QApplication::activeWindow())
        monitor = activa->screen();
    if (!monitor && !QGuiApplication::screens().isEmpty())
        monitor = QGuiApplication::screens().first();
    return monitor ? monitor->geometry().width() : 0;
}

QRect Rect_Monitor(const QWidget *ventana)
{
    const QScreen *monitor = ventana && ventana->screen() ? ventana->screen() : Monitor_Principal();
    return monitor ? monitor->geometry() : QRect();
}

void Centrar_Ventana(QWidget *ventana, int porcentaje)
{
    // Maximised, minimised and full-screen states are cleared first so the new rectangle applies
    // to a normal window.
    ventana->setWindowState(ventana->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    Aplicar_Rect(ventana, Rect_Centrado(ventana->frameGeometry(), Rect_Monitor(ventana), porcentaje));
}

bool Ventana_Dentro_Monitor(const QWidget *ventana)
{
    return Rect_Dentro_Monitor(ventana->frameGeometry(), Rect_Monitor(ventana));
}

bool Ventana_Accesible(const QWidget *ventana)
{
    return Rect_Accesible(ventana->frameGeometry(), Rect_Monitor(ventana));
}

void Ajustar_Ventana_Principal(QWidget *ventana)
{
    const Qt::WindowStates estado = ventana->windowState();
    // Hidden windows and windows in those states are left alone, and an unchanged rectangle is not
    // applied.
    if (!ventana->isVisible() || (estado & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect actual = ventana->frameGeometry();
    const QRect ajustado = Rect_Ajustado_Principal(actual, Rect_Monitor(ventana));
    if (ajustado != actual)
        Aplicar_Rect(ventana, ajustado);
}
