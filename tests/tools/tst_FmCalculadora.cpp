/*
 * Tests the calculator window TFmCalculadora and the tBotonCalculadora that opens it. Al_Abrirse
 * queues work for the next turn of the event loop, so a test can act inside a modal window opened
 * by a blocking click and check what it recorded after the click returns. The cases cover placing
 * the window near its button inside the screen, a bound calculator that reads and writes its
 * QLineEdit, a free non-modal calculator that is reused between clicks, error reports through
 * TCanalAvisos, and clipboard actions.
 */
#include "core/CanalAvisos.h"
#include "core/ConstantesPrograma.h"
#include "core/ReporteErrores.h"
#include "tools/BotonCalculadora.h"
#include "tools/FmCalculadora.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QString Texto_Panel(QWidget *ventana, const char *nombre)
{
    // The label is found by object name and used without a check, so the names must match the
    // form's.
    return ventana->findChild<QLabel *>(QLatin1String(nombre))->text();
}

// Runs `accion` on the next modal window when it opens.
void Al_Abrirse(std::function<void(QWidget *)> accion)
{
    // A zero timer fires only once the event loop runs again, which is inside the modal window's
    // own loop; a failed QVERIFY returns only from this lambda.
    QTimer::singleShot(0, [accion] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        accion(modal);
    });
}

} // namespace

class tst_FmCalculadora : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void posicion_data();
    void posicion();
    void ligada_calcula_y_envia_con_intro();
    void ligada_con_texto_invalido();
    void libre_se_conserva();
    void raiz_de_negativo_al_informe_de_errores();
    void portapapeles();
};

void tst_FmCalculadora::initTestCase()
{
    tExcepcion::Instancia().Fijar_Registrar_En_Fichero(false);
}

void tst_FmCalculadora::posicion_data()
{
    QTest::addColumn<QRect>("boton");
    QTest::addColumn<QPoint>("esperada");
    // Screen 1000 x 800 at (0, 0); window 300 x 400; buttons 24 x 24.
    QTest::newRow("fits: at the button") << QRect(100, 100, 24, 24) << QPoint(100, 100);
    // At x 900 the window would end at 1200, so x becomes 1000 - 300 = 700 and the window goes
    // below the button, at 100 + 24 = 124.
    QTest::newRow("past the right edge: below") << QRect(900, 100, 24, 24) << QPoint(700, 124);
    // Below would end at 524 + 400 = 924 > 800, so the window goes above: 500 - 400 = 100.
    QTest::newRow("past right and bottom: above") << QRect(900, 500, 24, 24) << QPoint(700, 100);
    // Above would start at 390 - 400 = -10, so y is held at the top, 0.
    QTest::newRow("above would pass the top") << QRect(900, 390, 24, 24) << QPoint(700, 0);
    // x fits, but 700 + 400 > 800, so the bottoms line up: 724 - 400 = 324.
    QTest::newRow("past the bottom: bottoms level") << QRect(100, 700, 24, 24) << QPoint(100, 324);
}

void tst_FmCalculadora::posicion()
{
    QFETCH(QRect, boton);
    QFETCH(QPoint, esperada);
    QCOMPARE(TFmCalculadora::Posicion(boton, QSize(300, 400), QRect(0, 0, 1000, 800)), esperada);
}

void tst_FmCalculadora::ligada_calcula_y_envia_con_intro()
{
    QWidget ventana;
    auto *edit = new QLineEdit(QStringLiteral("12.5"), &ventana);
    auto *boton = new tBotonCalculadora(&ventana);
    boton->setEditComp(edit);
    boton->setTitulo(QStringLiteral("Importe"));
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QString titulo, visorInicial, tras;
    bool enviarAntes = true;
    Al_Abrirse([&](QWidget *modal) {
        auto *calc = qobject_cast<TFmCalculadora *>(modal);
        QVERIFY(calc);
        titulo = calc->windowTitle();
        visorInicial = Texto_Panel(calc, "LblVisor");
        // Typing "+2" works on the 12.5 read from the edit.
        QTest::keyClicks(calc, QStringLiteral("+2"));
        QTest::keyClick(calc, Qt::Key_Return);  // computes
        tras = Texto_Panel(calc, "LblVisor");
        enviarAntes = false;
        // The second Return sends 14.5 to the edit and closes the window.
        QTest::keyClick(calc, Qt::Key_Return);  // sends
    });
    // The click returns only after the modal window has closed.
    boton->click();
    QCOMPARE(titulo, QStringLiteral("Importe"));
    QCOMPARE(visorInicial, QStringLiteral("12.5"));
    QCOMPARE(tras, QStringLiteral("14.5"));
    QCOMPARE(edit->text(), QStringLiteral("14.5"));

    // A read-only edit disables its button.
    edit->setReadOnly(true);
    QVERIFY(!boton->isEnabled());
}

void tst_FmCalculadora::ligada_con_texto_invalido()
{
    QWidget ventana;
    auto *edit = new QLineEdit(QStringLiteral("12,5x"), &ventana);
    auto *boton = new tBotonCalculadora(&ventana);
    boton->setEditComp(edit);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QString aviso, visor;
    // The invalid text first opens a warning; its handler queues the next handler, which runs once
    // Aceptar has closed the warning and the calculator has opened.
    Al_Abrirse([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("FormAvisos"));
        aviso = modal->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
        Al_Abrirse([&](QWidget *calc) {
            visor = Texto_Panel(calc, "LblVisor");
            QVERIFY(!calc->findChild<QPushButton *>(QStringLiteral("BtnEnviar"))->isEnabled());
            calc->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click();
        });
        modal->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
    });
    boton->click();
    QCOMPARE(aviso, QStringLiteral("\"12,5x\" is not a valid number"));
    // The calculator opens with an empty display, with sending disabled, and Cancel leaves the
    // edit's text untouched.
    QCOMPARE(visor, QString());
    QCOMPARE(edit->text(), QStringLiteral("12,5x"));
}

void tst_FmCalculadora::libre_se_conserva()
{
    QWidget principal;
    auto *boton = new tBotonCalculadora(&principal);
    // With no edit attached, the click opens a free calculator, which the button keeps.
    boton->hide();
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    boton->click();
    TFmCalculadora *libre = boton->Calculadora_Libre();
    QVERIFY(libre && libre->isVisible() && !libre->isModal());
    QVERIFY(libre->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(libre->windowTitle(), QStringLiteral("Calculator - %1").arg(Nombre_Producto()));
    auto *enviar = libre->findChild<QPushButton *>(QStringLiteral("BtnEnviar"));
    QVERIFY(!enviar->isEnabled());
    QCOMPARE(enviar->toolTip(), QString());
    QTest::keyClicks(libre, QStringLiteral("7*6"));
    // With nothing to send, Enter computes.
    QTest::keyClick(libre, Qt::Key_Enter);  // nothing to send: computes
    QCOMPARE(Texto_Panel(libre, "LblVisor"), QStringLiteral("42"));
    QVERIFY(!enviar->isEnabled());
    // Currency conversion is off by default.
    auto *aExtranjera = libre->findChild<QPushButton *>(QStringLiteral("BtnAExtranjera"));
    QVERIFY(!aExtranjera->isEnabled() && aExtranjera->text().isEmpty());
    QCOMPARE(aExtranjera->toolTip(), QStringLiteral("Convert to foreign currency"));

    libre->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click();
    QVERIFY(!libre->isVisible());
    // Another click shows the same window again with its display unchanged.
    boton->click();
    QCOMPARE(boton->Calculadora_Libre(), libre);
    QVERIFY(libre->isVisible());
    QCOMPARE(Texto_Panel(libre, "LblVisor"), QStringLiteral("42"));
    delete libre;
}

void tst_FmCalculadora::raiz_de_negativo_al_informe_de_errores()
{
    QStringList mensajes;
    // Every message is recorded with its type in front; it is uninstalled before the checks so a
    // failing check cannot leave it installed.
    TCanalAvisos::Instalar([&](const QString &, const QString &texto, int tipo) { mensajes << QString::number(tipo) + texto; },
                           {});
    TFmCalculadora calc(false);
    // The blank changes the sign, so the root is taken of -9.
    QTest::keyClicks(&calc, QStringLiteral("9 "));
    calc.findChild<QPushButton *>(QStringLiteral("BtnRaiz"))->click();
    TCanalAvisos::Instalar({}, {});
    QCOMPARE(mensajes.size(), 1);
    // The failure is reported once, as type 0, and -9 stays on the display.
    QVERIFY2(mensajes[0].startsWith(QLatin1Char('0')) && mensajes[0].contains(QStringLiteral("Invalid floating point operation")),
             qPrintable(mensajes[0]));
    QCOMPARE(Texto_Panel(&calc, "LblVisor"), QStringLiteral("-9"));
}

void tst_FmCalculadora::portapapeles()
{
    TFmCalculadora calc(true);
    QTest::keyClicks(&calc, QStringLiteral("3.75"));
    calc.findChild<QAction *>(QStringLiteral("OpcCopiar"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3.75"));
    // Text that is not a number is not pasted, so 3.75 remains.
    QApplication::clipboard()->setText(QStringLiteral("no"));
    calc.findChild<QAction *>(QStringLiteral("OpcPegar"))->trigger();
    QCOMPARE(Texto_Panel(&calc, "LblVisor"), QStringLiteral("3.75"));
    QApplication::clipboard()->setText(QStringLiteral("-0.5"));
    QTest::keyClick(&calc, Qt::Key_Plus);
    calc.findChild<QAction *>(QStringLiteral("OpcPegar"))->trigger();
    // 3.75 + (-0.5) = 3.25, and a result enables sending.
    QTest::keyClick(&calc, Qt::Key_Equal);
    QCOMPARE(Texto_Panel(&calc, "LblVisor"), QStringLiteral("3.25"));
    QVERIFY(calc.findChild<QPushButton *>(QStringLiteral("BtnEnviar"))->isEnabled());
    QTest::keyClick(&calc, Qt::Key_Backspace);  // a result: nothing
    QCOMPARE(Texto_Panel(&calc, "LblVisor"), QStringLiteral("3.25"));
}

QTEST_MAIN(tst_FmCalculadora)
#include "tst_FmCalculadora.moc"
