#include "widgets/BloqueoVentana.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// A window locked for a pending procedure: its modal windows, open before or
// shown while it lasts, stay usable; nothing else of it is.
class tst_BloqueoVentana : public QObject {
    Q_OBJECT

    static QWidget *Ventana_Hija(QWidget *padre, Qt::WindowModality modalidad)
    {
        auto *w = new QWidget(padre, Qt::Window);
        w->setWindowModality(modalidad);
        new QPushButton(QStringLiteral("Close"), w);
        return w;
    }

private slots:
    void modalesUsables()
    {
        QWidget principal;
        auto *boton = new QPushButton(QStringLiteral("Action"), &principal);
        principal.show();
        QWidget *abierta = Ventana_Hija(&principal, Qt::ApplicationModal);
        abierta->show();
        QWidget *anidada = Ventana_Hija(abierta, Qt::ApplicationModal);
        QWidget *preparada = Ventana_Hija(&principal, Qt::ApplicationModal);
        QWidget *noModal = Ventana_Hija(&principal, Qt::NonModal);
        noModal->show();
        QWidget *deshabilitada = Ventana_Hija(&principal, Qt::ApplicationModal);
        deshabilitada->setEnabled(false);
        deshabilitada->show();

        auto bloqueo = std::make_unique<TBloqueoVentana>(&principal);
        QVERIFY(!principal.isEnabled());
        QVERIFY(!boton->isEnabled());
        QVERIFY(!noModal->isEnabled());
        QVERIFY(abierta->isEnabled());
        QVERIFY(abierta->findChild<QPushButton *>()->isEnabled());
        QVERIFY(!deshabilitada->isEnabled());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // Built before and shown while the lock lasts: a window of the
        // locked one, a window over the open modal one; built and shown
        // meanwhile: a message box.
        QVERIFY(!preparada->isEnabled());
        preparada->show();
        QVERIFY(preparada->isEnabled());
        anidada->show();
        QVERIFY(anidada->isEnabled());
        QWidget *aviso = Ventana_Hija(&principal, Qt::ApplicationModal);
        aviso->show();
        QVERIFY(aviso->isEnabled());
        QVERIFY(aviso->findChild<QPushButton *>()->isEnabled());
        QVERIFY(!principal.isEnabled());

        bloqueo.reset();
        QVERIFY(principal.isEnabled());
        QVERIFY(boton->isEnabled());
        QVERIFY(noModal->isEnabled());
        QVERIFY(!deshabilitada->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A modal window of another window is none of the lock's business.
    void otrasVentanasIntactas()
    {
        QWidget principal, otra;
        principal.show();
        otra.show();
        QWidget *suya = Ventana_Hija(&otra, Qt::ApplicationModal);
        otra.setEnabled(false);
        TBloqueoVentana bloqueo(&principal);
        suya->show();
        QVERIFY(!suya->isEnabled());
    }
};

QTEST_MAIN(tst_BloqueoVentana)
#include "tst_BloqueoVentana.moc"
