/*
 * Tests the date picker TFmCalendario: its arrow buttons and date label, the month and year lists,
 * the today button, double click to accept, the auto-repeat timing of the arrow buttons, and the
 * user's fonts with Esc. init runs before every test and fixes dd/MM/yyyy, HH:mm and a Monday
 * start, so grid positions and the today label are predictable. Parte finds a named child; modal
 * tests queue their actions with a zero timer so they run inside Ejecutar_Modal's event loop.
 */
#include "core/ConvencionesFecha.h"
#include "core/Fechas.h"
#include "tools/Calendario2000.h"
#include "tools/FmCalendario.h"
#include "tools/RepButton.h"
#include "widgets/VariablesForma.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class tst_FmCalendario : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void flechas_y_etiqueta();
    void listas_de_mes_y_anio();
    void boton_hoy();
    void doble_clic_acepta();
    void repeticion_400_y_100_ms();
    void fuentes_del_usuario_y_esc();

private:
    // Q_ASSERT only checks in debug builds; elsewhere a wrong name returns null.
    template<typename T> static T *Parte(QWidget *w, const char *nombre)
    {
        auto *parte = w->findChild<T *>(QLatin1String(nombre));
        Q_ASSERT(parte);
        return parte;
    }
};

void tst_FmCalendario::init()
{
    Fijar_Convenciones_Fecha(Convenciones_Desde_Formatos(QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm"), 1));
}

void tst_FmCalendario::flechas_y_etiqueta()
{
    TFmCalendario picker;
    QCOMPARE(picker.windowTitle(), QStringLiteral("Seleccionar una fecha"));
    picker.Poner_Fecha(QDate(2021, 1, 31));
    // 31 January plus a month clamps to the end of February: 28.
    Parte<QToolButton>(&picker, "BtnMesSiguiente")->click();
    QCOMPARE(picker.Fecha(), QDate(2021, 2, 28));
    // The year back keeps day 28, giving 28 February 2020, not the 29th.
    Parte<QToolButton>(&picker, "BtnAnioAnterior")->click();
    QCOMPARE(picker.Fecha(), QDate(2020, 2, 28));
    Parte<QToolButton>(&picker, "BtnMesAnterior")->click();
    Parte<QToolButton>(&picker, "BtnAnioSiguiente")->click();
    // Back a month to 28 January 2020, then forward a year to 28 January 2021.
    QCOMPARE(picker.Fecha(), QDate(2021, 1, 28));
    QCOMPARE(Parte<tCalendario2000>(&picker, "Calendario")->monthShown(), 1);
    QCOMPARE(Parte<QLabel>(&picker, "LblFecha")->text(), Fecha_Larga(QDate(2021, 1, 28), false));

    picker.Poner_Fecha(QDate(2099, 12, 5));  // the year list ends at 2099
    Parte<QToolButton>(&picker, "BtnAnioSiguiente")->click();
    // The year list goes no further than 2099, so the next-year button moves the date to 31
    // December 2099, the last day it allows.
    QCOMPARE(picker.Fecha(), QDate(2099, 12, 31));
}

void tst_FmCalendario::listas_de_mes_y_anio()
{
    TFmCalendario picker;
    picker.Poner_Fecha(QDate(2021, 3, 15));
    picker.show();
    picker.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    auto *rejilla = Parte<tCalendario2000>(&picker, "Calendario")->Rejilla();
    auto *meses = Parte<QListWidget>(&picker, "lbMeses");
    auto *anios = Parte<QListWidget>(&picker, "lbAnios");
    QCOMPARE(meses->count(), 12);
    QCOMPARE(meses->item(0)->text(), Nombre_Mes(1, true));
    // Years 1900 to 2099 give 200 items, so a year's row is year - 1900.
    QCOMPARE(anios->count(), 200);
    QCOMPARE(anios->item(0)->text(), QStringLiteral("1900"));

    // M opens the month list on the current month; arrows move it without touching the grid.
    rejilla->setFocus();
    QTest::keyClick(rejilla, Qt::Key_M);
    QVERIFY(meses->isVisible());
    QVERIFY(Parte<QToolButton>(&picker, "BtnMes")->isChecked());
    // Row 2 is March, the current month.
    QCOMPARE(meses->currentRow(), 2);
    QTest::keyClick(meses, Qt::Key_Down);
    QTest::keyClick(meses, Qt::Key_Down);
    // Moving in the list does not change the date until the list closes.
    QCOMPARE(picker.Fecha(), QDate(2021, 3, 15));
    // Leaving the list applies it and returns to the grid.
    Parte<QPushButton>(&picker, "BtnHoy")->setFocus();
    QVERIFY(!meses->isVisible());
    QVERIFY(!Parte<QToolButton>(&picker, "BtnMes")->isChecked());
    // Two steps down from March chose May; the focus goes back to the grid.
    QCOMPARE(picker.Fecha(), QDate(2021, 5, 15));
    QCOMPARE(QApplication::focusWidget(), rejilla);

    // O opens the year list; a click chooses.
    QTest::keyClick(rejilla, Qt::Key_O);
    QVERIFY(anios->isVisible());
    QCOMPARE(anios->currentRow(), 2021 - 1900);
    QListWidgetItem *anio = anios->item(2000 - 1900);
    anios->scrollToItem(anio);
    // The click on 2000 chooses it at once and closes the list.
    QTest::mouseClick(anios->viewport(), Qt::LeftButton, {}, anios->visualItemRect(anio).center());
    QVERIFY(!anios->isVisible());
    QCOMPARE(picker.Fecha(), QDate(2000, 5, 15));

    // Opening one list closes the other; an arrow closes both.
    Parte<QToolButton>(&picker, "BtnMes")->click();
    Parte<QToolButton>(&picker, "BtnAnio")->click();
    QVERIFY(!meses->isVisible());
    QVERIFY(anios->isVisible());
    Parte<QToolButton>(&picker, "BtnMesSiguiente")->click();
    QVERIFY(!anios->isVisible());
    // The arrow closes the open list and steps one month.
    QCOMPARE(picker.Fecha(), QDate(2000, 6, 15));
}

void tst_FmCalendario::boton_hoy()
{
    TFmCalendario picker;
    picker.Poner_Fecha(QDate(1950, 7, 1));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *hoy = Parte<QPushButton>(&picker, "BtnHoy");
    // The label uses the dd/MM/yyyy format set by init.
    QCOMPARE(hoy->text(), QStringLiteral("Today's date: %1").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    hoy->click();
    QCOMPARE(picker.Fecha(), QDate::currentDate());
}

void tst_FmCalendario::doble_clic_acepta()
{
    TFmCalendario picker;
    picker.Poner_Fecha(QDate(2021, 3, 15));
    QTimer::singleShot(0, &picker, [&picker] {
        auto *vista = Parte<tCalendario2000>(&picker, "Calendario")->Rejilla();
        // Monday-first March 2021: the 1st sits in row 2 (after the header and an empty week).
        const QPoint dia1 = vista->visualRect(vista->model()->index(2, 0)).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, dia1);
        // The double click ends the modal run with mrAceptar and keeps the clicked date.
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, dia1);
    });
    QCOMPARE(picker.Ejecutar_Modal(), int(tFormBase::mrAceptar));
    QCOMPARE(picker.Fecha(), QDate(2021, 3, 1));

    QTimer::singleShot(0, &picker, [&picker] { Parte<QPushButton>(&picker, "BtnCancelar")->click(); });
    QCOMPARE(picker.Ejecutar_Modal(), int(tFormBase::mrCancelar));
}

void tst_FmCalendario::repeticion_400_y_100_ms()
{
    TFmCalendario picker;
    picker.Poner_Fecha(QDate(2021, 1, 15));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *siguiente = Parte<tRepButton>(&picker, "BtnMesSiguiente");
    // The arrow waits 400 ms before repeating, then repeats every 100 ms.
    QCOMPARE(siguiente->InitRepeatPause(), 400);
    QCOMPARE(siguiente->RepeatPause(), 100);

    QElapsedTimer reloj;
    QList<qint64> pasos;
    connect(siguiente, &QToolButton::clicked, this, [&] { pasos << reloj.elapsed(); });
    reloj.start();
    // The button stays pressed until three clicked signals are logged, or 2000 ms pass.
    QTest::mousePress(siguiente, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(pasos.size() >= 3, 2000);
    QTest::mouseRelease(siguiente, Qt::LeftButton);
    // The release sends its ordinary click before mouseRelease returns, so alSoltar counts it.
    const int alSoltar = pasos.size();
    // Qt's coarse timers may fire up to 5 % early, and the clock counts whole
    // milliseconds.
    QVERIFY2(pasos[0] >= 375, qPrintable(QString::number(pasos[0])));
    // The last step is left out because it is the release click, which need not wait a full repeat
    // interval.
    for (int i = 1; i < pasos.size() - 1; ++i)
        QVERIFY2(pasos[i] - pasos[i - 1] >= 93, qPrintable(QString::number(pasos[i] - pasos[i - 1])));
    // Every repetition and the ordinary click on release each step one month.
    QCOMPARE(picker.Fecha(), QDate(2021, 1, 15).addMonths(alSoltar));
    // At least three repeats plus the release click.
    QVERIFY(alSoltar >= 4);
}

// As a base form the picker takes the user's grid font (its grid stays bold), and
// Esc ends its modal run as a cancel that keeps the date.
void tst_FmCalendario::fuentes_del_usuario_y_esc()
{
    // The global font is changed before the picker is built, so the picker takes it, and restored
    // right after the modal run, before any check can stop the test.
    TVariablesForma &v = TVariablesForma::Global();
    const QFont antes = v.FontGrids;
    v.FontGrids = QFont(QStringLiteral("Courier"), 13);
    TFmCalendario picker;
    picker.Poner_Fecha(QDate(2020, 2, 29));
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(Parte<QListWidget>(&picker, "lbMeses")->font().pointSize(), 13);
        const QFont rejilla = Parte<tCalendario2000>(&picker, "Calendario")->Rejilla()->font();
        QCOMPARE(rejilla.pointSize(), 13);
        QVERIFY(rejilla.bold());
        // Esc ends the modal run as a cancel.
        QTest::keyClick(&picker, Qt::Key_Escape);
    });
    const int resultado = picker.Ejecutar_Modal();
    v.FontGrids = antes;
    QCOMPARE(resultado, int(tFormBase::mrCancelar));
    QVERIFY(!picker.isVisible());
    // Cancel keeps the date given to Poner_Fecha.
    QCOMPARE(picker.Fecha(), QDate(2020, 2, 29));
}

QTEST_MAIN(tst_FmCalendario)
#include "tst_FmCalendario.moc"
