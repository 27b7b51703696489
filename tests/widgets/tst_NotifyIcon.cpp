/*
 * Tests how tNotifyIcon drives its inner QSystemTrayIcon named "Bandeja". Showing the icon
 * requires an icon, setIconIndex picks from the image list, and an index past the list hides it.
 * The tray's activation reasons become mouse signals unless a popup menu takes the right button.
 */
#include "widgets/NotifyIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

class tst_NotifyIcon : public QObject
{
    Q_OBJECT

private slots:
    void icono_y_visibilidad();
    void eventos_del_raton();

private:
    static QIcon Color(Qt::GlobalColor c)
    {
        QPixmap p(16, 16);
        p.fill(c);
        return QIcon(p);
    }
    static QSystemTrayIcon *Bandeja(tNotifyIcon &icono)
    {
        return icono.findChild<QSystemTrayIcon *>(QStringLiteral("Bandeja"));
    }
};

void tst_NotifyIcon::icono_y_visibilidad()
{
    tNotifyIcon icono;
    // No icon yet, so both Visible and the tray stay hidden.
    icono.setVisible(true);  // no icon yet: stays hidden
    QVERIFY(!icono.Visible());
    QVERIFY(!Bandeja(icono)->isVisible());

    icono.setHint(QStringLiteral("KweQuillbook"));
    icono.setIcon(Color(Qt::red));
    icono.setVisible(true);
    QVERIFY(Bandeja(icono)->isVisible());
    QCOMPARE(Bandeja(icono)->toolTip(), QStringLiteral("KweQuillbook"));

    // With green and blue appended, index 2 shows blue and index 0 red; pixel (8, 8) is the middle
    // of the 16 by 16 image.
    icono.Imagenes() << Color(Qt::green) << Color(Qt::blue);
    icono.setIconIndex(2);
    QCOMPARE(Bandeja(icono)->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    icono.setIconIndex(0);
    QCOMPARE(Bandeja(icono)->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    icono.setIconIndex(5);  // past the image list: nothing to show
    QVERIFY(!icono.Visible());
    QVERIFY(!Bandeja(icono)->isVisible());
}

void tst_NotifyIcon::eventos_del_raton()
{
    tNotifyIcon icono;
    QSignalSpy abajo(&icono, &tNotifyIcon::OnLMouseDown);
    QSignalSpy arriba(&icono, &tNotifyIcon::OnLMouseUp);
    QSignalSpy doble(&icono, &tNotifyIcon::OnDblClick);
    QSignalSpy derecho(&icono, &tNotifyIcon::OnRMouseDown);
    // Emits the tray's activated signal directly, so no real tray click is needed.
    auto activar = [&](QSystemTrayIcon::ActivationReason r) { emit Bandeja(icono)->activated(r); };

    // Trigger gives one down and one up, DoubleClick a double click, Context a right-button down.
    activar(QSystemTrayIcon::Trigger);
    activar(QSystemTrayIcon::DoubleClick);
    activar(QSystemTrayIcon::Context);
    QCOMPARE(abajo.count(), 1);
    QCOMPARE(arriba.count(), 1);
    QCOMPARE(doble.count(), 1);
    QCOMPARE(derecho.count(), 1);

    QMenu menu;
    icono.setPopupMenu(&menu);
    // The menu is handed to the tray itself.
    QCOMPARE(Bandeja(icono)->contextMenu(), &menu);
    activar(QSystemTrayIcon::Context);
    QCOMPARE(derecho.count(), 1);  // the menu answers the right button
}

QTEST_MAIN(tst_NotifyIcon)
#include "tst_NotifyIcon.moc"
