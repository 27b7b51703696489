/*
 * Tests tBotonFecha, a button bound to a date edit: its placement beside the edit, its enabled
 * state following the edit, the picker a left click opens, and the today shortcut of a right
 * click. TRespuestas answers the dialogs: it queues a zero-delay timer that runs inside the next
 * modal loop. That timer answers a warning if one comes first, then accepts or cancels the picker.
 * Date text is read and written in the dd/MM/yyyy convention set in init.
 */
#include "core/ConvencionesFecha.h"
#include "tools/BotonFecha.h"
#include "tools/FmCalendario.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Answers the next modal window: the message dialog and then the picker, in order.
struct TRespuestas
{
    QString aviso;          // text of a warning shown first, if any
    QDate fechaInicial;     // the picker's date when it opened
    QDate elegir;           // date to accept; invalid: cancel
    // Must be called before the click that opens a dialog, since the timer only fires once the
    // dialog's modal loop is running.
    void Programar()
    {
        QTimer::singleShot(0, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("FormAvisos")) {
                aviso = modal->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
                // Queued before accepting the warning, so a timer is already waiting when the
                // picker's modal loop starts.
                Programar();  // the picker follows
                modal->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
                return;
            }
            auto *picker = qobject_cast<TFmCalendario *>(modal);
            if (!picker) {
                QFAIL("no picker shown");
                return;
            }
            fechaInicial = picker->Fecha();
            if (elegir.isValid())
                picker->Poner_Fecha(elegir);
            picker->findChild<QPushButton *>(elegir.isValid() ? QStringLiteral("BtnAceptar")
                                                              : QStringLiteral("BtnCancelar"))->click();
        });
    }
};

} // namespace

class tst_BotonFecha : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fecha_inicial_data();
    void fecha_inicial();
    void colocacion_y_habilitado();
    void clic_escribe_la_fecha_elegida();
    void clic_con_fecha_invalida();
    void clic_derecho_pone_hoy();
    void editores_de_fecha();

private:
    struct TVentana
    {
        // Declared first, so it exists before the edit and button that take it as parent; it
        // deletes them when destroyed.
        QWidget ventana;
        QLineEdit *edit = new QLineEdit(&ventana);
        tBotonFecha *boton = new tBotonFecha(&ventana);
        TVentana()
        {
            edit->setGeometry(10, 10, 100, 26);
            boton->setEditComp(edit);
            ventana.resize(200, 60);
        }
        // Returns whether the window became active, so callers can QVERIFY that before clicking.
        bool Mostrar()
        {
            ventana.show();
            ventana.activateWindow();
            return QTest::qWaitForWindowActive(&ventana);
        }
    };
};

void tst_BotonFecha::init()
{
    // Fixes the date convention that every case reads and writes: day/month/year text such as
    // 05/03/2021.
    Fijar_Convenciones_Fecha(Convenciones_Desde_Formatos(QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm"), 1));
}

void tst_BotonFecha::fecha_inicial_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("vacia");
    QTest::addColumn<QDate>("fecha");  // invalid: today
    QTest::newRow("valid date") << "05/03/2021" << false << QDate(2021, 3, 5);
    // Empty text, a bare mask or blanks all give today. The blank row with vacia false also shows
    // no warning, checked by no modal window being active.
    QTest::newRow("empty allowed") << "" << true << QDate();
    QTest::newRow("empty mask allowed") << "__/__/____" << true << QDate();
    QTest::newRow("empty, not allowed, no warning") << "  /  /    " << false << QDate();
    QTest::newRow("first year") << "01/01/1900" << false << QDate(1900, 1, 1);
}

void tst_BotonFecha::fecha_inicial()
{
    QFETCH(QString, texto);
    QFETCH(bool, vacia);
    QFETCH(QDate, fecha);
    QCOMPARE(tBotonFecha::Fecha_Inicial(texto, vacia), fecha.isValid() ? fecha : QDate::currentDate());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_BotonFecha::colocacion_y_habilitado()
{
    TVentana v;
    QVERIFY(v.Mostrar());
    // The button sits 2 pixels right of the edit, at x = 10 + 100 + 2 = 112, and is as tall as the
    // edit; at height 20 it is 24 wide.
    QCOMPARE(v.boton->geometry(), QRect(10 + 100 + 2, 10, 26, 26));  // height above 23: square
    v.edit->resize(100, 20);
    QCOMPARE(v.boton->geometry(), QRect(112, 10, 24, 20));

    // The button follows the edit: it turns disabled when the edit is read-only or disabled.
    QVERIFY(v.boton->isEnabled());
    v.edit->setReadOnly(true);
    QVERIFY(!v.boton->isEnabled());
    v.edit->setReadOnly(false);
    v.edit->setEnabled(false);
    QVERIFY(!v.boton->isEnabled());
    v.edit->setEnabled(true);
    QVERIFY(v.boton->isEnabled());
    QCOMPARE(v.boton->toolTip(), QStringLiteral("Select a date"));
}

void tst_BotonFecha::clic_escribe_la_fecha_elegida()
{
    TVentana v;
    v.boton->setfVacia(true);
    v.boton->setTitulo(QStringLiteral("Fecha del historial"));
    QVERIFY(v.Mostrar());
    v.edit->setText(QStringLiteral("05/03/2021"));

    TRespuestas r;
    r.elegir = QDate(2022, 12, 24);
    QString titulo;
    // Queued before r.Programar, so it runs first in the picker's loop and reads the title set by
    // setTitulo.
    QTimer::singleShot(0, [&titulo] { titulo = QApplication::activeModalWidget()->windowTitle(); });
    r.Programar();
    QTest::mouseClick(v.boton, Qt::LeftButton);
    QCOMPARE(titulo, QStringLiteral("Fecha del historial"));
    // The picker opens on the edit's date, and the chosen date is written back as dd/MM/yyyy.
    QCOMPARE(r.fechaInicial, QDate(2021, 3, 5));
    QCOMPARE(v.edit->text(), QStringLiteral("24/12/2022"));

    // Cancelling leaves the edit alone.
    QVERIFY(v.Mostrar());
    // elegir is left invalid, so the picker is cancelled.
    TRespuestas cancelar;
    cancelar.Programar();
    QTest::mouseClick(v.boton, Qt::LeftButton);
    QCOMPARE(v.edit->text(), QStringLiteral("24/12/2022"));
}

void tst_BotonFecha::clic_con_fecha_invalida()
{
    TVentana v;
    // 31/12/1899 is one day before 01/01/1900, which fecha_inicial accepts. Both texts bring a
    // warning naming the text; the picker then opens on today and the edit keeps its text.
    for (const QString &texto : {QStringLiteral("31/12/1899"), QStringLiteral("40/40/2020")}) {
        QVERIFY(v.Mostrar());  // the offscreen platform does not reactivate it after a dialog
        v.edit->setText(texto);
        TRespuestas r;
        r.Programar();
        QTest::mouseClick(v.boton, Qt::LeftButton);
        QCOMPARE(r.aviso, QStringLiteral("\"%1\" is not a valid date").arg(texto));
        QCOMPARE(r.fechaInicial, QDate::currentDate());
        QCOMPARE(v.edit->text(), texto);
    }
}

void tst_BotonFecha::clic_derecho_pone_hoy()
{
    TVentana v;
    QVERIFY(v.Mostrar());
    // A right click writes today at once with no dialog; on a disabled edit it writes nothing.
    QTest::mouseClick(v.boton, Qt::RightButton);
    QCOMPARE(v.edit->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QVERIFY(!QApplication::activeModalWidget());

    v.edit->clear();
    v.edit->setEnabled(false);
    QTest::mouseClick(v.boton, Qt::RightButton);
    QVERIFY(v.edit->text().isEmpty());
}

// Date and date-time editors work like plain edits; a date-time editor keeps its time.
void tst_BotonFecha::editores_de_fecha()
{
    QWidget ventana;
    // The time 14:30 must survive choosing a new date.
    auto *editor = new QDateTimeEdit(QDateTime(QDate(2021, 3, 5), QTime(14, 30)), &ventana);
    editor->setGeometry(10, 10, 160, 26);
    auto *boton = new tBotonFecha(&ventana);
    boton->setEditComp(editor);
    QCOMPARE(boton->EditComp(), editor);
    ventana.resize(240, 60);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));

    TRespuestas r;
    r.elegir = QDate(2022, 12, 24);
    r.Programar();
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(r.fechaInicial, QDate(2021, 3, 5));
    QCOMPARE(editor->dateTime(), QDateTime(QDate(2022, 12, 24), QTime(14, 30)));

    editor->setReadOnly(true);
    QVERIFY(!boton->isEnabled());
    editor->setReadOnly(false);
    QVERIFY(boton->isEnabled());

    auto *soloFecha = new QDateEdit(QDate(2020, 1, 1), &ventana);
    soloFecha->show();
    boton->setEditComp(soloFecha);
    ventana.activateWindow();  // the offscreen platform does not reactivate it after a dialog
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    // On a QDateEdit, the right click sets the editor's date itself to today.
    QTest::mouseClick(boton, Qt::RightButton);
    QCOMPARE(soloFecha->date(), QDate::currentDate());

    // Anything else is not a date editor.
    boton->setEditComp(new QLabel(&ventana));
    QVERIFY(!boton->EditComp());
    QVERIFY(!boton->isEnabled());
}

// QTEST_MAIN provides main; the moc include follows because the test class is declared in this
// file.
QTEST_MAIN(tst_BotonFecha)
#include "tst_BotonFecha.moc"
