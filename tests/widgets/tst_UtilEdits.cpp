/*
 * GUI tests for the edit helpers: numeric key filtering, time masks driven by digits, arrows and
 * AM/PM keys, the warning on an invalid time that keeps focus in the edit, the focus highlight
 * colour, and numeric validation messages. init runs before every slot and resets the shared state
 * the slots change: a Spanish locale so ',' is the decimal separator, default visual options,
 * 24-hour dd/MM/yyyy date conventions, and a call to Ultima_Validacion_Correcta. Warnings appear
 * as modal dialogs, which a zero-delay timer reads and dismisses from inside their own event loop.
 */
#include "core/ConvencionesFecha.h"
#include "widgets/OpcionesVisuales.h"
#include "widgets/UtilControles.h"
#include "widgets/UtilEdits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// A window with two edits; the first is the one under test.
class TVentanaPrueba : public QWidget
{
public:
    // Both edits already exist when the body runs, because the member initializers below run
    // before it, so the layout can add them straight away.
    TVentanaPrueba()
    {
        auto *capa = new QVBoxLayout(this);
        primero->setObjectName(QStringLiteral("edPrimero"));
        segundo->setObjectName(QStringLiteral("edSegundo"));
        capa->addWidget(primero);
        capa->addWidget(segundo);
    }
    // Focus tests need an active window, so callers QVERIFY the result instead of assuming the
    // window became active.
    bool Mostrar()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
    // The edits are created in declaration order with the window as parent, so the window owns and
    // deletes them.
    QLineEdit *primero = new QLineEdit(this);
    QLineEdit *segundo = new QLineEdit(this);
};

class tst_UtilEdits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void numerico_data();
    void numerico();
    void numerico_sobre_seleccion();
    void hora12_teclas();
    void hora24_flechas_y_mascara();
    void hora_invalida_avisa_y_retiene_foco();
    void resalte_foco();
    void validar_numeros();
};

void tst_UtilEdits::init()
{
    // This must match the ',' that the rows expect as the decimal separator.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    Opciones_Visuales() = TOpcionesVisuales{};
    Fijar_Convenciones_Fecha(Convenciones_Desde_Formatos(QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm"), 1));
    Ultima_Validacion_Correcta();
}

void tst_UtilEdits::numerico_data()
{
    QTest::addColumn<int>("decimales");
    QTest::addColumn<bool>("signo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("texto");
    // Row names use the tag form, with the tens digit for the sign and the units digit for
    // decimals, so 1 decimal with a sign is tag 11.
    QTest::newRow("tag 11 takes -12.5") << 1 << true << "-12.5" << "-12,5";
    // '-', '1', '2' pass, '.' becomes ',', '5' passes, then the second ',' and the middle '+' are
    // refused and '3' passes, giving "-12,53".
    QTest::newRow("tag 11 refuses a second separator and a middle +") << 1 << true << "-12.5,+3" << "-12,53";
    // With no decimals and no sign, only the digits 1, 2 and 3 survive.
    QTest::newRow("tag 0: only digits") << 0 << false << "-1a2.3" << "123";
    QTest::newRow("tag 1: '.' becomes ','") << 1 << false << "3.25" << "3,25";
}

void tst_UtilEdits::numerico()
{
    QFETCH(int, decimales);
    QFETCH(bool, signo);
    QFETCH(QString, tecleado);
    QFETCH(QString, texto);
    QLineEdit edit;
    Preparar_Edit_Numerico(&edit, decimales, signo);
    QTest::keyClicks(&edit, tecleado);
    QCOMPARE(edit.text(), texto);
    // Backspace is a control character and passes the filter, so it removes the last character as
    // usual.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), texto.chopped(1));
}

void tst_UtilEdits::numerico_sobre_seleccion()
{
    // Typing over a selection that holds the sign is judged on the text that remains.
    QLineEdit edit;
    // Two decimals with a sign, so "-1,5" is acceptable text to start from.
    Preparar_Edit_Numerico(&edit, 2, true);
    edit.setText(QStringLiteral("-1,5"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("2"));
    QCOMPARE(edit.text(), QStringLiteral("2"));
}

void tst_UtilEdits::hora12_teclas()
{
    TConvencionesFecha convenciones = Convenciones_Fecha();
    convenciones.fHora12 = true;
    Fijar_Convenciones_Fecha(convenciones);
    QLineEdit edit;
    Preparar_Edit_Hora(&edit);
    // The " xx" part of the mask holds the AM/PM letters in 12-hour mode.
    QCOMPARE(edit.inputMask(), QStringLiteral("99:99 xx;_"));
    QTest::keyClicks(&edit, QStringLiteral("0930"));
    QCOMPARE(edit.displayText(), QStringLiteral("09:30 __"));
    edit.setCursorPosition(6);
    QTest::keyClick(&edit, Qt::Key_P);
    QCOMPARE(edit.displayText(), QStringLiteral("09:30 __"));  // flashed without AM/PM first
    // The AM/PM text is filled in later, so QTRY waits for it.
    QTRY_COMPARE(edit.displayText(), QStringLiteral("09:30 PM"));
    // The caret stays on the AM/PM field after the deferred update.
    QCOMPARE(edit.cursorPosition(), 6);
    // Space toggles the existing PM back to AM.
    QTest::keyClick(&edit, Qt::Key_Space);
    QTRY_COMPARE(edit.displayText(), QStringLiteral("09:30 AM"));

    edit.setText(QStringLiteral("12:00 AM"));
    edit.setCursorPosition(0);
    // In 12-hour mode, up on an hour of 12 leaves it at 12, and the caret stays on the hour.
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.displayText(), QStringLiteral("12:00 AM"));
    QCOMPARE(edit.cursorPosition(), 0);
}

void tst_UtilEdits::hora24_flechas_y_mascara()
{
    QLineEdit edit;
    Preparar_Edit_Hora(&edit);
    // In 24-hour mode the mask has no AM/PM part.
    QCOMPARE(edit.inputMask(), QStringLiteral("99:99;_"));
    // The edit is sized so that "HH:MM" plus two spaces fits.
    QVERIFY(edit.width() >= edit.fontMetrics().horizontalAdvance(QStringLiteral("HH:MM  ")));
    edit.setText(QStringLiteral("22:00"));
    // The caret is on the second hour digit, so both presses step the hour: 22 to 23, then it
    // stays at 23.
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.displayText(), QStringLiteral("23:00"));
    // The caret is on the minutes, and a down press on 00 stays at 00.
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_Down);
    QCOMPARE(edit.displayText(), QStringLiteral("23:00"));
}

void tst_UtilEdits::hora_invalida_avisa_y_retiene_foco()
{
    TVentanaPrueba ventana;
    Preparar_Edit_Hora(ventana.primero);
    Instalar_Resalte_Foco(&ventana);
    QVERIFY(ventana.Mostrar());

    QString aviso;
    ventana.primero->setFocus();
    // A blank second hour digit makes the time invalid, unlike a blank first digit.
    ventana.primero->setText(QStringLiteral("9_:30"));
    QTimer::singleShot(0, [&aviso] {
        QWidget *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        aviso = dlg->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    // Leaving the edit runs its validation, which opens the warning, and the timer dismisses it
    // with Escape.
    ventana.segundo->setFocus(Qt::TabFocusReason);
    QCOMPARE(aviso, QStringLiteral("\"9_:30\" is not a valid time"));
    ventana.activateWindow();  // the offscreen platform does not reactivate it after the dialog
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    // Validation failure sends focus back to the edit, so the user must correct it before leaving.
    QTRY_COMPARE(QApplication::focusWidget(), ventana.primero);
    // The edit still shows the focus highlight, because it got focus back.
    QCOMPARE(Color_Control(ventana.primero), Opciones_Visuales().ColorCamposConFoco);

    ventana.primero->clear();
    // Typing from position 1 leaves the first hour digit blank, which reads as 9 and is accepted.
    ventana.primero->setCursorPosition(1);
    QTest::keyClicks(ventana.primero, QStringLiteral("930"));
    QCOMPARE(ventana.primero->displayText(), QStringLiteral("_9:30"));
    ventana.segundo->setFocus(Qt::TabFocusReason);
    // The valid time lets focus leave without a warning.
    QCOMPARE(QApplication::focusWidget(), ventana.segundo);
    // After focus leaves, the edit goes back to white.
    QCOMPARE(Color_Control(ventana.primero), QColor(Qt::white));
}

void tst_UtilEdits::resalte_foco()
{
    TVentanaPrueba ventana;
    ventana.segundo->setReadOnly(true);
    Instalar_Resalte_Foco(&ventana);
    // The colour before any focus is what the edits must return to when they lose it.
    const QColor previo = Color_Control(ventana.primero);
    QVERIFY(ventana.Mostrar());

    ventana.primero->setFocus(Qt::TabFocusReason);
    // 0xFFFFE0 is the default focus colour, restored by init through the default
    // TOpcionesVisuales.
    QCOMPARE(Color_Control(ventana.primero), QColor(0xFF, 0xFF, 0xE0));
    ventana.segundo->setFocus(Qt::TabFocusReason);
    QCOMPARE(Color_Control(ventana.primero), previo);
    QCOMPARE(Color_Control(ventana.segundo), previo);  // read-only: no focus colour

    // Later settings reach the control at its next entry.
    Opciones_Visuales().ColorCamposConFoco = QColor(Qt::cyan);
    ventana.primero->setFocus(Qt::TabFocusReason);
    // The colour is read from the options each time the edit gains focus, not stored when the
    // highlight is installed.
    QCOMPARE(Color_Control(ventana.primero), QColor(Qt::cyan));
}

void tst_UtilEdits::validar_numeros()
{
    // An empty string counts as a valid real number.
    QVERIFY(Validar_Real(QString()));
    // The ',' separator from the Spanish locale is accepted here.
    QVERIFY(Validar_Real(QStringLiteral("-12,5")));
    QVERIFY(Validar_Entero(QStringLiteral("42")));
    QString aviso;
    QTimer::singleShot(0, [&aviso] {
        QWidget *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        aviso = dlg->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
        dlg->close();
    });
    // A failed check both returns false and shows the warning quoting the text, which the timer
    // reads before closing the dialog.
    QVERIFY(!Validar_Entero(QStringLiteral("4x")));
    QCOMPARE(aviso, QStringLiteral("\"4x\" is not a valid integer value"));
}

QTEST_MAIN(tst_UtilEdits)
#include "tst_UtilEdits.moc"
