#pragma once
// tNotifyIcon: the program's icon in the notification area, with its hint, an optional
// image list, an optional pop-up menu and the mouse events of the icon.

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>


class tNotifyIcon : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(QIcon Icon READ Icon WRITE setIcon)
    Q_PROPERTY(int IconIndex READ IconIndex WRITE setIconIndex)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)

public:
    explicit tNotifyIcon(QObject *parent = nullptr);

    QString Hint() const { return m_hint; }
    QIcon Icon() const { return m_icon; }
    int IconIndex() const { return m_iconIndex; }
    bool Visible() const { return m_visible; }
    QMenu *PopupMenu() const { return m_menu; }
    QList<QIcon> &Imagenes() { return m_imagenes; }

    void setHint(const QString &hint);
    void setIcon(const QIcon &icon);
    // 0 shows Icon; n shows image n - 1 of the image list.
    void setIconIndex(int indice);
    void setVisible(bool visible);
    void setPopupMenu(QMenu *menu);

    // The icon shown: from the image list when IconIndex is above 0.
    QIcon Icono_Actual() const;

signals:
    void OnLMouseDown();
    void OnLMouseUp();
    void OnDblClick();
    void OnRMouseDown();

private:
    void Actualizar();
    void Activado(QSystemTrayIcon::ActivationReason razon);

    QSystemTrayIcon *m_bandeja;
    QString m_hint;
    QIcon m_icon;
    int m_iconIndex = 0;
    bool m_visible = false;
    QPointer<QMenu> m_menu;
    QList<QIcon> m_imagenes;
};
