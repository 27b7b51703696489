/*
 * The base for buttons that sit beside an edit. The edit is held through a QPointer and watched
 * with an event filter: enable and read-only changes update the button's enabled state, and once
 * the button has been placed at its first show, moves and resizes of the edit re-place it.
 */
#include "tools/BotonEdit.h"

#include <QAbstractSpinBox>
#include <QEvent>

tBotonEdit::tBotonEdit(QWidget *parent)
    : QToolButton(parent)
{
    // Clicking must not take focus away from the edit the button works on.
    setFocusPolicy(Qt::NoFocus);
}

bool tBotonEdit::Acepta_Edit(QWidget *edit) const
{
    return qobject_cast<QLineEdit *>(edit);
}

void tBotonEdit::setEditComp(QWidget *edit)
{
    if (m_edit)
        m_edit->removeEventFilter(this);
    // A widget this button does not accept clears the link and leaves the button disabled.
    m_edit = edit && Acepta_Edit(edit) ? edit : nullptr;
    m_colocado = false;
    if (m_edit)
        m_edit->installEventFilter(this);
    Actualizar_Habilitado();
}

bool tBotonEdit::Enfocar_Edit() const
{
    if (!m_edit || !m_edit->isEnabled())
        return false;
    m_edit->setFocus(Qt::OtherFocusReason);
    // Reports whether focus actually landed, not just that it was asked for.
    return m_edit->hasFocus();
}

void tBotonEdit::showEvent(QShowEvent *event)
{
    QToolButton::showEvent(event);
    if (!m_colocado)
        Colocar();
}

void tBotonEdit::Colocar()
{
    // Only an edit with the same parent shares the coordinate system that geometry() uses.
    if (!m_edit || m_edit->parentWidget() != parentWidget())
        return;
    m_colocado = true;
    const QRect marco = m_edit->geometry();
    // Width is at least 24: a 20-pixel-high edit gets a 24×20 button, a 30-pixel-high edit a 30×30
    // one.
    const int ancho = marco.height() > 23 ? marco.height() : 24;
    setGeometry(marco.right() + 1 + 2, marco.top(), ancho, marco.height());
}

bool tBotonEdit::Edit_Solo_Lectura() const
{
    if (auto *editor = qobject_cast<QAbstractSpinBox *>(m_edit.data()))
        return editor->isReadOnly();
    auto *texto = qobject_cast<QLineEdit *>(m_edit.data());
    return texto && texto->isReadOnly();
}

void tBotonEdit::Actualizar_Habilitado()
{
    setEnabled(m_edit && m_edit->isEnabled() && !Edit_Solo_Lectura());
}

bool tBotonEdit::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_edit) {
        switch (evento->type()) {
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            Actualizar_Habilitado();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_colocado)
                Colocar();
            break;
        default:
            break;
        }
    }
    // Events are only observed here, never consumed.
    return QToolButton::eventFilter(objeto, evento);
}
