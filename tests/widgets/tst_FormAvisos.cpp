/*
 * Tests the message dialog, starting with pure layout functions. Regla_Ancho_Avisos chooses
 * alignment and wrapping from the label width and whether the text holds a carriage return.
 * Medidas_Avisos turns a label size and line height into the window size and the label and icon
 * positions. Later tests check captions and beep by type, button captions and defaults, and the
 * real TFormAvisos layout. The last ones drive Avisar and Preguntar through Al_Mostrar_Aviso,
 * whose zero-delay timer runs inside the modal loop those calls start.
 */
#include "widgets/Avisos.h"
#include "widgets/FormAvisos.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `accion` on the message dialog once it is shown modally.
void Al_Mostrar_Aviso(std::function<void(TFormAvisos *)> accion)
{
    // Queued before the blocking call so it fires inside its modal loop, where activeModalWidget
    // is the dialog.
    QTimer::singleShot(0, [accion] {
        auto *dlg = qobject_cast<TFormAvisos *>(QApplication::activeModalWidget());
        if (!dlg) {
            QFAIL("no message dialog shown");
            return;
        }
        accion(dlg);
    });
}

QPushButton *Boton(QWidget *dlg, const char *nombre)
{
    return dlg->findChild<QPushButton *>(QLatin1String(nombre));
}

} // namespace

class tst_FormAvisos : public QObject
{
    Q_OBJECT

private slots:
    void regla_ancho_data();
    void regla_ancho();
    void medidas_data();
    void medidas();
    void tipos_data();
    void tipos();
    void botones_data();
    void botones();
    void dialogo_corto_centrado();
    void dialogo_largo_ajusta_y_crece();
    void avisar_informacion();
    void preguntar_respuestas_data();
    void preguntar_respuestas();
};

void tst_FormAvisos::regla_ancho_data()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<bool>("retorno");
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<bool>("ajustar");
    QTest::addColumn<int>("fijo");
    QTest::newRow("150, one line: centred") << 150 << false << int(Qt::AlignHCenter) << false << 0;
    QTest::newRow("150 with CR: left") << 150 << true << int(Qt::AlignLeft) << false << 0;
    // 199 and 200 bracket the centring limit; from 201 on the label wraps at a fixed 500 whatever
    // its own width.
    QTest::newRow("199: still centred") << 199 << false << int(Qt::AlignHCenter) << false << 0;
    QTest::newRow("exactly 200: left, no wrap") << 200 << false << int(Qt::AlignLeft) << false << 0;
    QTest::newRow("201: wraps at 500") << 201 << false << int(Qt::AlignLeft) << true << 500;
    QTest::newRow("900 with CR: wraps at 500") << 900 << true << int(Qt::AlignLeft) << true << 500;
}

void tst_FormAvisos::regla_ancho()
{
    QFETCH(int, ancho);
    QFETCH(bool, retorno);
    QFETCH(int, alineacion);
    QFETCH(bool, ajustar);
    QFETCH(int, fijo);
    const TReglaAncho r = Regla_Ancho_Avisos(ancho, retorno);
    QCOMPARE(int(r.alineacion), alineacion);
    QCOMPARE(r.ajustar, ajustar);
    QCOMPARE(r.anchoFijo, fijo);
}

void tst_FormAvisos::medidas_data()
{
    QTest::addColumn<QSize>("etiqueta");
    QTest::addColumn<QSize>("ventana");
    QTest::addColumn<QPoint>("posEtiqueta");
    QTest::addColumn<QPoint>("icono");
    // Design height 15 in every row.
    QTest::newRow("one line of 150: icon + 260 wide, 150 high, icon centred")
        << QSize(150, 15) << QSize(298, 150) << QPoint(90, 39) << QPoint(42, 28);
    // Window width is 200 + 38 + 60 = 298, with the label at x 65 and the icon at 65 - 10 - 38 =
    // 17; the 150 wide label above keeps that window and moves right by (200 - 150) / 2 = 25 to x
    // 90, taking its icon to 42.
    QTest::newRow("exactly 200: label + icon + 60")
        << QSize(200, 15) << QSize(298, 150) << QPoint(65, 39) << QPoint(17, 28);
    // Height is 48 + 30 + 80 = 158, with label and icon tops both at 36; a single 15 high line
    // instead gets 150 rather than 143, with the icon centred on the line.
    QTest::newRow("two short lines: icon follows the label's top")
        << QSize(199, 30) << QSize(298, 158) << QPoint(65, 36) << QPoint(17, 36);
    // 500 + 38 + 60 = 598 wide and 48 + 60 + 80 = 188 high.
    QTest::newRow("wrapped at 500, four lines")
        << QSize(500, 60) << QSize(598, 188) << QPoint(65, 36) << QPoint(17, 36);
}

void tst_FormAvisos::medidas()
{
    QFETCH(QSize, etiqueta);
    QFETCH(QSize, ventana);
    QFETCH(QPoint, posEtiqueta);
    QFETCH(QPoint, icono);
    const TMedidasAvisos m = Medidas_Avisos(etiqueta, 15);
    QCOMPARE(m.ventana, ventana);
    QCOMPARE(m.etiqueta, QRect(posEtiqueta, etiqueta));
    QCOMPARE(m.icono, icono);
}

void tst_FormAvisos::tipos_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("pitido");
    QTest::newRow("0") << 0 << "Error" << true;
    QTest::newRow("1") << 1 << "Information" << false;
    QTest::newRow("2") << 2 << "Warning" << true;
    QTest::newRow("3") << 3 << "Confirmation" << false;
    // A type outside 0 to 3 still gets the Error caption but no beep.
    QTest::newRow("7: error caption, silent") << 7 << "Error" << false;
}

void tst_FormAvisos::tipos()
{
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    QFETCH(bool, pitido);
    QCOMPARE(Datos_Tipo_Aviso(tipo).titulo, titulo);
    QCOMPARE(Datos_Tipo_Aviso(tipo).pitido, pitido);

    TFormAvisos dlg;
    // An empty title means the type's caption is used; a given title replaces it.
    dlg.Preparar(QString(), QStringLiteral("x"), false, 1, tipo);
    QCOMPARE(dlg.windowTitle(), titulo);
    dlg.Preparar(QStringLiteral("Own title"), QStringLiteral("x"), false, 1, tipo);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Own title"));
}

void tst_FormAvisos::botones_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<bool>("noPorDefecto");
    QTest::addColumn<QString>("izquierdo");
    QTest::addColumn<QString>("derecho");  // empty: hidden
    // Captions are compared exactly, leading space included.
    QTest::newRow("Yes/No") << 0 << false << " &Yes" << " &No";
    QTest::newRow("Yes/No, No default") << 0 << true << " &Yes" << " &No";
    QTest::newRow("Accept/Cancel") << 1 << false << "&Accept" << "&Cancel";
    QTest::newRow("Accept alone") << 2 << false << "&Accept" << "";
    // Any other button code, here 9, keeps the captions the widgets were designed with.
    QTest::newRow("design captions") << 9 << false << "&Aceptar" << "&Cancelar";
}

void tst_FormAvisos::botones()
{
    QFETCH(int, botones);
    QFETCH(bool, noPorDefecto);
    QFETCH(QString, izquierdo);
    QFETCH(QString, derecho);
    TFormAvisos dlg;
    dlg.Preparar(QString(), QStringLiteral("Question?"), noPorDefecto, botones, 3);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *aceptar = Boton(&dlg, "BtnAceptar");
    auto *cancelar = Boton(&dlg, "BtnCancelar");
    QCOMPARE(aceptar->text(), izquierdo);
    QCOMPARE(cancelar->isVisible(), !derecho.isEmpty());
    if (!derecho.isEmpty()) {
        QCOMPARE(cancelar->text(), derecho);
        // noPorDefecto moves the default from BtnAceptar to BtnCancelar, which decides what Enter
        // answers.
        QCOMPARE(cancelar->isDefault(), noPorDefecto);
        QCOMPARE(aceptar->isDefault(), !noPorDefecto);
        // Accept sits strictly left of Cancel, with no overlap.
        QVERIFY(aceptar->geometry().right() < cancelar->geometry().left());
    } else {
        // alone and centred
        QCOMPARE(aceptar->geometry().center().x(), dlg.width() / 2 - 1);
    }
    // Every button layout keeps the 100 by 30 size.
    QCOMPARE(aceptar->size(), QSize(100, 30));
}

void tst_FormAvisos::dialogo_corto_centrado()
{
    TFormAvisos dlg;
    // Accept alone and type Information: a short label gives a window of icon 38 plus 260 that is
    // 150 high, with centred, unwrapped, bold text.
    dlg.Preparar(QString(), QStringLiteral("Short"), false, 2, 1);
    auto *lbl = dlg.findChild<QLabel *>(QStringLiteral("LblMensaje"));
    QVERIFY(lbl->width() < 200);
    QCOMPARE(dlg.width(), 38 + 260);
    QCOMPARE(dlg.height(), 150);
    QVERIFY(lbl->alignment() & Qt::AlignHCenter);
    QVERIFY(!lbl->wordWrap());
    QVERIFY(lbl->font().bold());

    // Reusing the same dialog: a "\r" switches the label to left alignment and shows as a newline.
    dlg.Preparar(QString(), QStringLiteral("Short\rtext"), false, 2, 1);
    QVERIFY(lbl->alignment() & Qt::AlignLeft);
    QCOMPARE(lbl->text(), QStringLiteral("Short\ntext"));
}

void tst_FormAvisos::dialogo_largo_ajusta_y_crece()
{
    TFormAvisos dlg;
    // 1000 characters force wrapping at 500; the height then becomes 48 above the label plus 80
    // below it.
    dlg.Preparar(QString(), QStringLiteral("word ").repeated(200), false, 2, 2);
    auto *lbl = dlg.findChild<QLabel *>(QStringLiteral("LblMensaje"));
    auto *icono = dlg.findChild<QLabel *>(QStringLiteral("ImgIcono"));
    QVERIFY(lbl->wordWrap());
    QCOMPARE(lbl->width(), 500);
    QCOMPARE(dlg.width(), 500 + 38 + 60);
    QVERIFY(lbl->height() > 3 * lbl->fontMetrics().height());
    QCOMPARE(dlg.height(), 48 + lbl->height() + 80);
    QCOMPARE(icono->y(), lbl->y());
    // The icon sits 10 pixels left of the label, with its top level with the label's.
    QCOMPARE(icono->x(), lbl->x() - 10 - 38);
    QCOMPARE(icono->size(), QSize(38, 38));
}

void tst_FormAvisos::avisar_informacion()
{
    QString titulo;
    bool cancelarVisible = true;
    Al_Mostrar_Aviso([&](TFormAvisos *dlg) {
        titulo = dlg->windowTitle();
        cancelarVisible = Boton(dlg, "BtnCancelar")->isVisible();
        QTest::keyClick(dlg, Qt::Key_Escape);  // Esc answers the lone Accept
    });
    Avisar(QString(), QStringLiteral("Saved"), 1);
    QCOMPARE(titulo, QStringLiteral("Information"));
    QVERIFY(!cancelarVisible);
    // Once Avisar returns, no modal window is left.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_FormAvisos::preguntar_respuestas_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<bool>("noPorDefecto");
    QTest::addColumn<int>("tecla");         // 0: click BtnAceptar, 1: click BtnCancelar
    QTest::addColumn<bool>("respuesta");
    // Enter presses the default button, so noPorDefecto flips the answer; Esc answers false when
    // Cancel shows and true when Accept is alone.
    QTest::newRow("Yes/No: Enter answers Yes") << 0 << false << int(Qt::Key_Return) << true;
    QTest::newRow("Yes/No, No default: Enter answers No") << 0 << true << int(Qt::Key_Return) << false;
    QTest::newRow("Accept/Cancel: Esc answers false") << 1 << false << int(Qt::Key_Escape) << false;
    QTest::newRow("Accept alone: Esc answers true") << 2 << false << int(Qt::Key_Escape) << true;
    QTest::newRow("click Accept") << 1 << true << 0 << true;
    QTest::newRow("click Cancel") << 1 << false << 1 << false;
}

void tst_FormAvisos::preguntar_respuestas()
{
    QFETCH(int, botones);
    QFETCH(bool, noPorDefecto);
    QFETCH(int, tecla);
    QFETCH(bool, respuesta);
    Al_Mostrar_Aviso([tecla](TFormAvisos *dlg) {
        if (tecla == 0)
            Boton(dlg, "BtnAceptar")->click();
        else if (tecla == 1)
            Boton(dlg, "BtnCancelar")->click();
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg,
                            Qt::Key(tecla));
    });
    // Type 3 is Confirmation; true means the BtnAceptar side answered.
    QCOMPARE(Preguntar(QString(), QStringLiteral("Continue?"), noPorDefecto, botones, 3), respuesta);
}

QTEST_MAIN(tst_FormAvisos)
#include "tst_FormAvisos.moc"
