/*
 * Wraps a QSystemTrayIcon behind a property-style interface: each setter stores its value and
 * calls Actualizar, which pushes icon, tip and visibility to the tray, while tray activations are
 * turned into mouse signals.
 */
#include "widgets/NotifyIcon.h"

tNotifyIcon::tNotifyIcon(QObject *parent)
    : QObject(parent)
    , m_bandeja(new QSystemTrayIcon(this))
{
    m_bandeja->setObjectName(QStringLiteral("Bandeja"));
    connect(m_bandeja, &QSystemTrayIcon::activated, this, &tNotifyIcon::Activado);
}

void tNotifyIcon::setHint(const QString &hint)
{
    m_hint = hint;
    Actualizar();
}

void tNotifyIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    Actualizar();
}

void tNotifyIcon::setIconIndex(int indice)
{
    m_iconIndex = indice;
    Actualizar();
}

void tNotifyIcon::setVisible(bool visible)
{
    m_visible = visible;
    Actualizar();
}

void tNotifyIcon::setPopupMenu(QMenu *menu)
{
    // The menu is kept so Activado knows whether the tray shows it on a right click.
    m_menu = menu;
    m_bandeja->setContextMenu(menu);
}

QIcon tNotifyIcon::Icono_Actual() const
{
    // Index 0 or below uses the single icon; index n uses the (n-1)th list image, and an index
    // past the list yields a null icon.
    if (m_iconIndex <= 0)
        return m_icon;
    return m_imagenes.value(m_iconIndex - 1);
}

void tNotifyIcon::Actualizar()
{
    const QIcon icono = Icono_Actual();
    if (icono.isNull())
        m_visible = false;  // the shell cannot show an empty icon
    m_bandeja->setIcon(icono);
    m_bandeja->setToolTip(m_hint);
    m_bandeja->setVisible(m_visible);
}

void tNotifyIcon::Activado(QSystemTrayIcon::ActivationReason razon)
{
    switch (razon) {
    case QSystemTrayIcon::Trigger:
        // The tray reports a whole left click.
        emit OnLMouseDown();
        emit OnLMouseUp();
        break;
    case QSystemTrayIcon::DoubleClick:
        emit OnDblClick();
        break;
    case QSystemTrayIcon::Context:
        if (!m_menu)  // a menu is shown by the tray itself
            emit OnRMouseDown();
        break;
    default:
        break;
    }
}
