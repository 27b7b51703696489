/*
 * Covers the date conventions and the date helpers that depend on them.
 * Convenciones_Desde_Formatos turns locale format strings and a Qt first-day number into a
 * TConvencionesFecha, and Fijar_Convenciones_Fecha installs it for the whole process. The text
 * builders read whatever was installed last, so each test that formats text installs its own
 * first. The remaining tests check stored day numbers, day and month names, differences, elapsed
 * and relative-day texts, blank date masks and time parsing.
 */
#include "core/ConvencionesFecha.h"
#include "core/Fechas.h"

#include <QtTest>

namespace {

// Installs process-wide conventions with only the day and month order chosen; the 24-hour time and
// Monday start stay fixed.
void Usar_Mes_Primero(bool mesPrimero)
{
    TConvencionesFecha c = Convenciones_Desde_Formatos(
        mesPrimero ? QStringLiteral("M/d/yy") : QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm"), 1);
    Fijar_Convenciones_Fecha(c);
}

} // namespace

class TstFechas : public QObject {
    Q_OBJECT
private slots:
    void convenciones_data()
    {
        QTest::addColumn<QString>("fechaCorta");
        QTest::addColumn<QString>("horaCorta");
        QTest::addColumn<int>("primerDiaQt");
        QTest::addColumn<bool>("mesPrimero");
        QTest::addColumn<QString>("formatoFecha");
        QTest::addColumn<bool>("hora12");
        QTest::addColumn<QString>("formatoHora");
        QTest::addColumn<int>("primerDia");
        // Qt numbers Monday 1 to Sunday 7, and Sunday becomes 0 here; any format with the month
        // before the day, as in M/d/yy or yyyy-MM-dd, becomes MM/dd/yyyy.
        QTest::newRow("en_US") << "M/d/yy" << "h:mm AP" << 7 << true << "MM/dd/yyyy" << true << "hh:mm AP" << 0;
        QTest::newRow("en_GB") << "dd/MM/yyyy" << "HH:mm" << 1 << false << "dd/MM/yyyy" << false << "HH:mm" << 1;
        QTest::newRow("es_ES") << "d/M/yy" << "H:mm" << 1 << false << "dd/MM/yyyy" << false << "HH:mm" << 1;
        // AM/PM also switches to 12 hours, and the seconds of the source format survive in the
        // rebuilt time format.
        QTest::newRow("AM/PM notation") << "yyyy-MM-dd" << "h:mm:ss AM/PM" << 6 << true << "MM/dd/yyyy" << true
                                        << "hh:mm:ss AM/PM" << 6;
        // Qt gives 0 when it does not know the first day, and the result falls back to 1.
        QTest::newRow("first day unknown") << "d.M.yy" << "HH:mm" << 0 << false << "dd/MM/yyyy" << false << "HH:mm"
                                           << 1;
    }
    void convenciones()
    {
        QFETCH(QString, fechaCorta);
        QFETCH(QString, horaCorta);
        QFETCH(int, primerDiaQt);
        const TConvencionesFecha c = Convenciones_Desde_Formatos(fechaCorta, horaCorta, primerDiaQt);
        QTEST(c.fMesPrimero, "mesPrimero");
        QTEST(c.FormatoFechaCorta, "formatoFecha");
        QTEST(c.fHora12, "hora12");
        QTEST(c.FormatoHoraCorta, "formatoHora");
        // The short and long time formats must both equal the same column.
        QTEST(c.FormatoHoraLarga, "formatoHora");
        QTEST(c.PrimerDiaSemana, "primerDia");
    }

    void diasGuardados_data()
    {
        QTest::addColumn<double>("dias");
        QTest::addColumn<QDateTime>("fecha");
        QTest::newRow("origin") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        // 46027 days after 30 December 1899 is 5 January 2026, and .5 is noon.
        QTest::newRow("2026 noon") << 46027.5 << QDateTime(QDate(2026, 1, 5), QTime(12, 0));
        QTest::newRow("before origin, fraction forward") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
    }
    void diasGuardados()
    {
        QFETCH(double, dias);
        QFETCH(QDateTime, fecha);
        QCOMPARE(Dias_A_FechaHora(dias), fecha);
        // The reverse conversion must return the very same day number.
        QCOMPARE(FechaHora_A_Dias(fecha), dias);
    }

    void textos_data()
    {
        QTest::addColumn<bool>("mesPrimero");
        QTest::addColumn<QString>("larga");
        QTest::addColumn<QString>("corta");
        QTest::newRow("month first") << true << "Monday, January 5, 2026, week 2" << "Monday, Jan-5-2026, week 2";
        QTest::newRow("day first") << false << "Monday, 5 January 2026, week 2" << "Monday, 5-Jan-2026, week 2";
    }
    void textos()
    {
        QFETCH(bool, mesPrimero);
        // Must come before any formatting call, since the text builders read the installed
        // conventions.
        Usar_Mes_Primero(mesPrimero);
        const QDate fecha(2026, 1, 5);
        QTEST(Fecha_Larga_Dia(fecha, true), "larga");
        QTEST(Fecha_Corta_Dia(fecha, true), "corta");
        // Without the weekday flag the text is the bare date, in the order chosen above.
        QCOMPARE(Fecha_Corta(fecha, false), mesPrimero ? QString("Jan-5-2026") : QString("5-Jan-2026"));
    }

    void nombres()
    {
        // The boolean chooses the capitalised form, and a month outside 1 to 12 gives an empty
        // string.
        QCOMPARE(Nombre_Dia(QDate(2026, 1, 4), false), QString("sunday"));
        QCOMPARE(Nombre_Dia(QDate(2026, 1, 10), true), QString("Saturday"));
        QCOMPARE(Nombre_Mes(12, true), QString("December"));
        QCOMPARE(Nombre_Mes(13, true), QString());
        QCOMPARE(Nombre_Mes_Fecha(QDate(2026, 5, 1), false), QString("may"));
    }

    void fechaHoraTexto()
    {
        Usar_Mes_Primero(true);
        const QDateTime momento(QDate(2026, 1, 5), QTime(9, 7, 30));
        // The hour keeps its leading zero under the 24-hour convention.
        QCOMPARE(Fecha_Hora_Texto(momento), QString("Monday, January 5, 2026 at 09:07"));
        TConvencionesFecha doce = Convenciones_Desde_Formatos("M/d/yy", "h:mm AP", 7);
        Fijar_Convenciones_Fecha(doce);
        // 09:07 plus eight hours is 17:07, shown as 05:07 PM under the 12-hour convention just
        // installed.
        QCOMPARE(Fecha_Hora_Texto(momento.addSecs(8 * 3600)), QString("Monday, January 5, 2026 at 05:07 PM"));
    }

    void calculos()
    {
        // The result is the first date minus the second, so swapping them flips the sign.
        QCOMPARE(Dias_Entre(QDate(2026, 3, 1), QDate(2026, 2, 1)), 28);
        QCOMPARE(Dias_Entre(QDate(2026, 2, 1), QDate(2026, 3, 1)), -28);
        const QDateTime t(QDate(2026, 1, 5), QTime(10, 0));
        // 90 seconds is 1.5 minutes, which becomes 2, while 89 seconds, about 1.48, becomes 1.
        QCOMPARE(Minutos_Entre(t.addSecs(90), t), 2);   // 1.5 rounds up
        QCOMPARE(Minutos_Entre(t.addSecs(89), t), 1);
        QCOMPARE(Minutos_Entre(t, t.addSecs(3600)), -60);
        QCOMPARE(Dias_Mes(QDate(2024, 2, 10)), 29);
        QCOMPARE(Dias_Mes(QDate(2026, 2, 10)), 28);
        QCOMPARE(Semana_Anio(QDate(2021, 1, 3)), 53); // ISO: still the last week of 2020
        QCOMPARE(Semana_Anio(QDate(2026, 1, 5)), 2);
        // Ahora_Sin_Ms gives the current time with its milliseconds cleared.
        QCOMPARE(Ahora_Sin_Ms().time().msec(), 0);
    }

    void textoTranscurrido_data()
    {
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QString>("texto");
        // 15 March 2020 plus 11 months is 15 February 2021, and from there to 14 March 2021,
        // across a 28-day February, is 27 days.
        QTest::newRow("one day short of a year") << QDate(2020, 3, 15) << QDate(2021, 3, 14) << "11 months, 27 days";
        QTest::newRow("31 Jan to 1 Mar") << QDate(2021, 1, 31) << QDate(2021, 3, 1) << "1 month";
        // A zero total still reads "0 days", parts that come out zero are left out, and a reversed
        // range gets a leading "- ".
        QTest::newRow("same day") << QDate(2021, 5, 10) << QDate(2021, 5, 10) << "0 days";
        QTest::newRow("backwards") << QDate(2021, 5, 11) << QDate(2021, 5, 10) << "- 1 day";
        QTest::newRow("leap day to 1 March") << QDate(2020, 2, 29) << QDate(2021, 3, 1) << "1 year";
        QTest::newRow("exact year") << QDate(2020, 6, 1) << QDate(2021, 6, 1) << "1 year";
        // Each part is plural above one and singular at one, as the next rows show.
        QTest::newRow("all parts plural") << QDate(2018, 1, 10) << QDate(2021, 4, 13) << "3 years, 3 months, 3 days";
        QTest::newRow("month wraps over new year") << QDate(2020, 11, 20) << QDate(2021, 1, 5) << "1 month, 16 days";
        QTest::newRow("one of each") << QDate(2020, 1, 1) << QDate(2021, 2, 2) << "1 year, 1 month, 1 day";
        QTest::newRow("days before month end") << QDate(2021, 1, 31) << QDate(2021, 2, 1) << "1 day";
    }
    void textoTranscurrido()
    {
        QFETCH(QDate, desde);
        QFETCH(QDate, hasta);
        QTEST(TextoTranscurrido(desde, hasta), "texto");
    }

    void diasRelativo_data()
    {
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<bool>("elevar");
        QTest::addColumn<QString>("texto");
        QTest::newRow("three days before") << -3 << false << "3 days ago";
        QTest::newRow("three days before, raised") << -3 << true << "3 days ago";
        // Raising capitalises only "Today"; counted texts read the same either way.
        QTest::newRow("same day raised") << 0 << true << "Today";
        QTest::newRow("same day") << 0 << false << "today";
        QTest::newRow("tomorrow") << 1 << false << "1 day to go";
        QTest::newRow("yesterday") << -1 << false << "1 day ago";
        // Future dates read "to go" and past ones "ago", both with singular "day" for one.
        QTest::newRow("ten days ahead") << 10 << false << "10 days to go";
    }
    void diasRelativo()
    {
        QFETCH(int, desplazamiento);
        QFETCH(bool, elevar);
        const QDate referencia(2026, 3, 1);
        QTEST(Texto_Dias_Relativo(referencia.addDays(desplazamiento), referencia, elevar), "texto");
    }

    void fechaVacia_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("vacia");
        QTest::newRow("empty") << "" << true;
        // A mask holding only blanks or underscores around its separators counts as empty, and a
        // single typed field makes it non-empty.
        QTest::newRow("blank mask") << "  /  /    " << true;
        QTest::newRow("underscore mask") << "__/__/____" << true;
        QTest::newRow("date") << "05/01/2026" << false;
        QTest::newRow("half typed") << "05/__/____" << false;
    }
    void fechaVacia()
    {
        QFETCH(QString, texto);
        QTEST(Fecha_Vacia(texto), "vacia");
    }

    void horaValida_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QTime>("hora");
        QTest::newRow("24 hours") << "17:05" << QTime(17, 5);
        QTest::newRow("seconds") << "7:05:09" << QTime(7, 5, 9);
        QTest::newRow("pm") << "5:05 PM" << QTime(17, 5);
        // 12 am is hour 0 and 12 pm hour 12, while an hour above 12 with a suffix, hour 24 and
        // minute 60 are rejected.
        QTest::newRow("12 am is midnight") << "12:00 am" << QTime(0, 0);
        QTest::newRow("12 pm is noon") << "12:30PM" << QTime(12, 30);
        QTest::newRow("hour 24") << "24:00" << QTime();
        QTest::newRow("minute 60") << "10:60" << QTime();
        QTest::newRow("13 pm") << "13:00 PM" << QTime();
        QTest::newRow("mask") << "__:__" << QTime();
        QTest::newRow("empty") << "" << QTime();
    }
    void horaValida()
    {
        QFETCH(QString, texto);
        QFETCH(QTime, hora);
        QCOMPARE(Hora_Valida(texto), hora.isValid());
        // Leer_Hora is dereferenced only when the text is valid, since only then is there a time
        // to read.
        if (hora.isValid())
            QCOMPARE(*Leer_Hora(texto), hora);
    }
};

QTEST_GUILESS_MAIN(TstFechas)
#include "tst_Fechas.moc"
