/*
 * Locks a window for the life of the object. The constructor disables the window and sets the wait
 * cursor. An application-wide event filter re-enables, as each is shown, the modal windows the
 * lock disabled. The destructor enables the window again and restores the cursor.
 */
#include "widgets/BloqueoVentana.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TBloqueoVentana::TBloqueoVentana(QWidget *ventana) : ventana_(ventana)
{
    // This override cursor is matched by the restore in the destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ventana_->setEnabled(false);
    // Modal windows already visible are handled now; later ones are caught by the Show filter.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            Habilitar_Si_Modal(w);
    qApp->installEventFilter(this);
}

TBloqueoVentana::~TBloqueoVentana()
{
    // ventana_ is a QPointer, so a window destroyed during the lock is skipped.
    if (ventana_)
        ventana_->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

bool TBloqueoVentana::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Show && objeto->isWidgetType())
        Habilitar_Si_Modal(static_cast<QWidget *>(objeto));
    // The event is never consumed.
    return false;
}

// Only a modal window disabled through the locked window: one that disabled
// itself, or is disabled through another window, is left as it is.
void TBloqueoVentana::Habilitar_Si_Modal(QWidget *w) const
{
    if (!ventana_ || w == ventana_ || !w->isWindow() || !w->isModal() || w->isEnabled()
        || w->testAttribute(Qt::WA_ForceDisabled))
        return;
    // Walks up the owners: reaching the locked window first re-enables the window; an owner
    // disabled in its own right is met first leaves it disabled.
    for (QWidget *padre = w->parentWidget(); padre; padre = padre->parentWidget()) {
        if (padre == ventana_) {
            w->setEnabled(true);
            return;
        }
        if (padre->testAttribute(Qt::WA_ForceDisabled))
            return;
    }
}
