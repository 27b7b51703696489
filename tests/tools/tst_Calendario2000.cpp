/*
 * Checks the grid arithmetic of tCalendario2000. Columna_Domingo gives Sunday's column for a
 * week-start day from 0 (Sunday) to 6 (Saturday), and Fecha_Celda maps a week row and a column of
 * a month to a date, or to an invalid date for cells outside the month. The arithmetic is then
 * compared with the model Qt's calendar widget fills for every start day and month, and a click
 * test makes sure an empty cell cannot be chosen. Empezar_Semana changes the global date
 * conventions, so it must run before each calendar is built.
 */
#include "core/ConvencionesFecha.h"
#include "tools/Calendario2000.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

class tst_Calendario2000 : public QObject
{
    Q_OBJECT

private slots:
    void columna_domingo_data();
    void columna_domingo();
    void celdas_data();
    void celdas();
    void rejilla_como_la_dibuja_qt();
    void celda_vacia_no_se_elige();
};

// Only the first day of the week changes; the other date conventions are copied back unchanged.
static void Empezar_Semana(int dia)
{
    TConvencionesFecha c = Convenciones_Fecha();
    c.PrimerDiaSemana = dia;
    Fijar_Convenciones_Fecha(c);
}

void tst_Calendario2000::columna_domingo_data()
{
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("columna");
    QTest::newRow("Sunday first") << 0 << 0;
    // The values fit (7 - inicio) % 7: Monday-first gives 6 and Saturday-first gives 1.
    QTest::newRow("Monday first: last column") << 1 << 6;
    QTest::newRow("Saturday first") << 6 << 1;
}

void tst_Calendario2000::columna_domingo()
{
    QFETCH(int, inicio);
    QFETCH(int, columna);
    QCOMPARE(Columna_Domingo(inicio), columna);
}

void tst_Calendario2000::celdas_data()
{
    QTest::addColumn<int>("anio");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("fila");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QDate>("fecha");
    // March 2021 begins on a Monday, February 2021 on a Monday, May 2021 on a Saturday.
    QTest::newRow("1st on the first column moves to row 1") << 2021 << 3 << 1 << 1 << 0 << QDate(2021, 3, 1);
    QTest::newRow("row 0 before it is empty") << 2021 << 3 << 1 << 0 << 6 << QDate();
    QTest::newRow("Sunday-first: 1st in column 1") << 2021 << 3 << 0 << 0 << 1 << QDate(2021, 3, 1);
    // Sunday-first, the 1st is at row 0, column 1, so the 31st is 30 cells later: 31 / 7 gives row
    // 4, column 3.
    QTest::newRow("31st of March") << 2021 << 3 << 0 << 4 << 3 << QDate(2021, 3, 31);
    QTest::newRow("after the last day") << 2021 << 3 << 0 << 4 << 4 << QDate();
    // The 1st is in column 6, so the 31st is cell 36: row 5, column 1, which only a sixth row
    // holds.
    QTest::newRow("May 2021 needs six rows") << 2021 << 5 << 0 << 5 << 1 << QDate(2021, 5, 31);
    QTest::newRow("February 2021 Sunday-first") << 2021 << 2 << 0 << 4 << 0 << QDate(2021, 2, 28);
}

void tst_Calendario2000::celdas()
{
    QFETCH(int, anio);
    QFETCH(int, mes);
    QFETCH(int, inicio);
    QFETCH(int, fila);
    QFETCH(int, columna);
    QFETCH(QDate, fecha);
    QCOMPARE(Fecha_Celda(anio, mes, inicio, fila, columna), fecha);
}

void tst_Calendario2000::rejilla_como_la_dibuja_qt()
{
    // The arithmetic must match the grid the calendar shows, for every start day.
    for (int inicio = 0; inicio < 7; ++inicio) {
        Empezar_Semana(inicio);
        tCalendario2000 cal;
        // Qt numbers Sunday as 7, so start day 0 maps to Qt::Sunday; 1 to 6 match Qt's values
        // directly.
        QCOMPARE(cal.firstDayOfWeek(), inicio == 0 ? Qt::Sunday : Qt::DayOfWeek(inicio));
        auto *modelo = cal.Rejilla()->model();
        QCOMPARE(modelo->columnCount(), 7);
        // Row 0 of the model holds the day names, so the Sunday header must be in the column the
        // arithmetic gives.
        QCOMPARE(modelo->data(modelo->index(0, Columna_Domingo(inicio))).toString(),
                 cal.locale().dayName(Qt::Sunday, QLocale::ShortFormat));
        for (int mes = 1; mes <= 12; ++mes) {
            cal.setCurrentPage(2024, mes);
            for (int fila = 0; fila < 6; ++fila)
                for (int col = 0; col < 7; ++col) {
                    const QDate f = Fecha_Celda(2024, mes, inicio, fila, col);
                    if (f.isValid())
                        QCOMPARE(modelo->data(modelo->index(fila + 1, col)).toInt(), f.day());
                }
        }
    }
}

void tst_Calendario2000::celda_vacia_no_se_elige()
{
    Empezar_Semana(1);
    tCalendario2000 cal;
    cal.resize(300, 220);
    cal.setSelectedDate(QDate(2021, 3, 10));
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    auto *vista = cal.Rejilla();
    QSignalSpy activado(&cal, &QCalendarWidget::activated);

    // Row 1 (first week row) column 6: Sunday 28 February, drawn empty.
    const QPoint vacia = vista->visualRect(vista->model()->index(1, 6)).center();
    // A click on the empty cell keeps the selected date and the shown month.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vacia);
    QCOMPARE(cal.selectedDate(), QDate(2021, 3, 10));
    QCOMPARE(cal.monthShown(), 3);

    // Model row 2 is the second week row, after the header and the empty first week: Monday 1
    // March.
    const QPoint dia1 = vista->visualRect(vista->model()->index(2, 0)).center();
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, dia1);
    QCOMPARE(cal.selectedDate(), QDate(2021, 3, 1));
    QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, dia1);
    // The double click on a real day emits activated once.
    QCOMPARE(activado.count(), 1);
}

QTEST_MAIN(tst_Calendario2000)
#include "tst_Calendario2000.moc"
