#include "safety/FormProgreso.h"
#include "safety/ProgresoVentana.h"
#include "tests/data/CarpetaPrueba.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

class tst_FormProgreso : public QObject {
    Q_OBJECT

    std::unique_ptr<tFormBase> principal_;

    static QPushButton *Boton(const char *nombre)
    {
        return TFormProgreso::Actual()->findChild<QPushButton *>(QLatin1String(nombre));
    }

private slots:
    void init()
    {
        principal_ = std::make_unique<tFormBase>();
        principal_->setObjectName(QStringLiteral("FormPrincipal"));
        principal_->show();
        QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    }

    void cleanup()
    {
        TFormProgreso::Cerrar();
        principal_.reset();
    }

    // Without a cancel flag the window cannot be closed until the caller
    // closes it; the main window is disabled meanwhile and comes back.
    void sinCancelarNoSeCierra()
    {
        QVERIFY(TFormProgreso::Mostrar(QStringLiteral("Working"), QStringLiteral("Please wait"), nullptr, {}, 10));
        TFormProgreso *p = TFormProgreso::Actual();
        QVERIFY(p && p->isVisible());
        QVERIFY(!principal_->isEnabled());
        QVERIFY(!Boton("BtnCancelar")->isEnabled());
        QVERIFY(Boton("BtnMinimizar")->isEnabled());
        QVERIFY(!(p->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!TFormProgreso::Mostrar(QStringLiteral("Second"), QString()));
        QCOMPARE(TFormProgreso::Actual(), p);

        TFormProgreso::Paso(QStringLiteral("table 1"), 4);
        TFormProgreso::Paso(QStringLiteral("table 2"), 4);
        QCOMPARE(p->Barra()->value(), 8);
        TFormProgreso::Paso(QStringLiteral("table 3"), 4);
        QCOMPARE(p->Barra()->value(), 10); // never past the maximum
        QCOMPARE(p->findChild<QLabel *>(QStringLiteral("LblEstado"))->text(), QStringLiteral("table 3"));

        TAvisosGrabados avisos;
        p->close();
        QVERIFY(p->isVisible());
        QCOMPARE(avisos.preguntas, QStringList());

        QPointer<TFormProgreso> vigilada(p);
        TFormProgreso::Cerrar();
        QVERIFY(!TFormProgreso::Actual());
        QVERIFY(principal_->isEnabled());
        QTRY_VERIFY(!vigilada);
    }

    // Cancel pressed while the operation steps: the question runs from the
    // step's event processing, No keeps going, Yes sets the caller's flag and
    // hides the window, and the caller's loop stops there.
    void cancelarDuranteLaOperacion()
    {
        TAvisosGrabados avisos;
        avisos.respuestas = {false, true};
        bool cancelado = false;
        QVERIFY(TFormProgreso::Mostrar(QStringLiteral("Working"), QString(), &cancelado, {}, 100));
        QVERIFY(Boton("BtnCancelar")->isEnabled());
        int pasos = 0;
        for (; pasos < 100 && !cancelado; ++pasos) {
            if (pasos == 10 || pasos == 20)
                QMetaObject::invokeMethod(Boton("BtnCancelar"), &QPushButton::click, Qt::QueuedConnection);
            TFormProgreso::Paso(QStringLiteral("step %1").arg(pasos), 1);
        }
        QCOMPARE(pasos, 21);
        QCOMPARE(avisos.preguntas,
                 QStringList({"Do you want to cancel this process?", "Do you want to cancel this process?"}));
        QVERIFY(!TFormProgreso::Actual()->isVisible());
        QVERIFY(!principal_->isEnabled()); // until the caller closes it
        TFormProgreso::Cerrar();
        QVERIFY(principal_->isEnabled());
    }

    // Closing the window with a cancel flag is a cancel.
    void cerrarEsCancelar()
    {
        TAvisosGrabados avisos;
        avisos.respuestas = {true};
        bool cancelado = false;
        QVERIFY(TFormProgreso::Mostrar(QStringLiteral("Working"), QString(), &cancelado));
        TFormProgreso::Actual()->close();
        QVERIFY(cancelado);
        QCOMPARE(avisos.preguntas.size(), 1);
    }

    // Above a modal window, that window is the owner, and minimising the
    // program is not offered.
    void duenoEsLaVentanaModal()
    {
        tFormBase modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &modal);
        QVERIFY(TFormProgreso::Mostrar(QStringLiteral("Working"), QString()));
        QVERIFY(!modal.isEnabled());
        QVERIFY(principal_->isEnabled());
        QVERIFY(!Boton("BtnMinimizar")->isEnabled());
        TFormProgreso::Cerrar();
        QVERIFY(modal.isEnabled());
    }

    // The data layer's progress goes to the window and its end closes it.
    void progresoDeLaCapaDeDatos()
    {
        {
            TProgresoVentana progreso;
            progreso.Iniciar(QStringLiteral("Upgrading"), QStringLiteral("Please wait"), 3);
            QVERIFY(TFormProgreso::Actual());
            QCOMPARE(TFormProgreso::Actual()->windowTitle(), QStringLiteral("Upgrading"));
            progreso.Avanzar();
            QCOMPARE(TFormProgreso::Actual()->Barra()->value(), 1);
            progreso.Llenar();
            QCOMPARE(TFormProgreso::Actual()->Barra()->value(), 3);
        }
        QVERIFY(!TFormProgreso::Actual());
        QVERIFY(principal_->isEnabled());
    }
};

QTEST_MAIN(tst_FormProgreso)
#include "tst_FormProgreso.moc"
