/*
 * Data-driven tests of the input rules that work on plain text: numeric key filtering, the 12-hour
 * AM/PM keys, arrow steps on time text, time validation and date validation. Each function takes
 * the current text with a caret and a key, or raw text, and returns a result value without
 * touching a widget, so a GUI-less test main is enough. In the tables an empty expected string
 * means refused, or no replacement text, and the result's optional is mapped to it with value_or
 * or a null check.
 */
#include "widgets/ValidacionEntrada.h"

#include <QTest>

class tst_ValidacionEntrada : public QObject
{
    Q_OBJECT

private slots:
    void tecla_numerica_data();
    void tecla_numerica();
    void tecla_hora12_data();
    void tecla_hora12();
    void flecha_hora_data();
    void flecha_hora();
    void validar_hora_data();
    void validar_hora();
    void validar_fecha_data();
    void validar_fecha();
};

void tst_ValidacionEntrada::tecla_numerica_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("entrada");  // empty: refused
    // On empty text, a sign is allowed at caret 0 under tag 11.
    QTest::newRow("tag 11: sign at start") << "" << 0 << "-" << 11 << "-";
    QTest::newRow("tag 11: digit after sign") << "-" << 1 << "1" << 11 << "1";
    QTest::newRow("tag 11: separator") << "-12" << 3 << "," << 11 << ",";
    // The text already holds ',' so another separator is refused.
    QTest::newRow("tag 11: second separator") << "-12,5" << 5 << "," << 11 << "";
    // '.' is read as the separator, so it meets the same refusal as a second ','.
    QTest::newRow("tag 11: '.' after a separator") << "-12,5" << 5 << "." << 11 << "";
    QTest::newRow("tag 11: '+' in the middle") << "12" << 1 << "+" << 11 << "";
    // A second sign at the start is refused because the text already starts with one.
    QTest::newRow("tag 11: second sign at start") << "-12" << 0 << "+" << 11 << "";
    // Nothing may go in front of an existing sign, neither a digit nor a separator.
    QTest::newRow("tag 11: digit in front of the sign") << "-12" << 0 << "3" << 11 << "";
    QTest::newRow("tag 11: separator in front of the sign") << "-12" << 0 << "," << 11 << "";
    // A '.' key comes back as the ',' separator passed to the filter.
    QTest::newRow("tag 1: '.' becomes the separator") << "3" << 1 << "." << 1 << ",";
    // Without the sign flag, '-' is refused even at the start.
    QTest::newRow("tag 1: sign refused") << "" << 0 << "-" << 1 << "";
    QTest::newRow("tag 0: digit") << "12" << 2 << "7" << 0 << "7";
    QTest::newRow("tag 0: separator refused") << "12" << 2 << "," << 0 << "";
    // Tag 10 allows a sign but no separator.
    QTest::newRow("tag 10: sign, no separator") << "" << 0 << "+" << 10 << "+";
    QTest::newRow("tag 0: letter refused") << "12" << 2 << "a" << 0 << "";
    // Control characters such as backspace pass unchanged, here even under tag 0.
    QTest::newRow("control character passes") << "12" << 2 << "\b" << 0 << "\b";
}

void tst_ValidacionEntrada::tecla_numerica()
{
    QFETCH(QString, texto);
    QFETCH(int, cursor);
    QFETCH(QString, tecla);
    QFETCH(int, tag);
    QFETCH(QString, entrada);
    // The separator is passed explicitly, and a null result means the key is refused.
    const auto r = Filtrar_Tecla_Numerica(texto, cursor, tecla.at(0), tag, QLatin1Char(','));
    QCOMPARE(r ? QString(*r) : QString(), entrada);
}

void tst_ValidacionEntrada::tecla_hora12_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<bool>("consumir");
    QTest::addColumn<QString>("nuevo");  // empty: unchanged
    // Caret 6 is the first AM/PM position after "09:30 ".
    QTest::newRow("p after the minutes") << "09:30 AM" << 6 << "p" << true << "09:30 PM";
    // A capital letter works too, and from the second AM/PM position.
    QTest::newRow("A after the minutes") << "09:30 __" << 7 << "A" << true << "09:30 AM";
    // Space flips between the two markers.
    QTest::newRow("blank toggles AM to PM") << "09:30 AM" << 6 << " " << true << "09:30 PM";
    QTest::newRow("blank toggles PM to AM") << "09:30 PM" << 6 << " " << true << "09:30 AM";
    // Space on a blank marker gives AM.
    QTest::newRow("blank on empty AM/PM gives AM") << "09:30 __" << 6 << " " << true << "09:30 AM";
    // Any other key on the marker position is eaten without changing the text.
    QTest::newRow("other key there is swallowed") << "09:30 AM" << 6 << "5" << true << "";
    // Space inside the time digits is also eaten.
    QTest::newRow("blank in the time is swallowed") << "09:30 AM" << 2 << " " << true << "";
    // A digit inside the time is left to the mask, so it is not consumed.
    QTest::newRow("digit in the time passes") << "09:30 AM" << 1 << "5" << false << "";
}

void tst_ValidacionEntrada::tecla_hora12()
{
    QFETCH(QString, texto);
    QFETCH(int, cursor);
    QFETCH(QString, tecla);
    QFETCH(bool, consumir);
    QFETCH(QString, nuevo);
    // consumir says whether the key is eaten, and texto holds the new text only when the key
    // changes it.
    const TTeclaHora r = Tecla_Hora12(texto, cursor, tecla.at(0), QStringLiteral("AM"), QStringLiteral("PM"));
    QCOMPARE(r.consumir, consumir);
    QCOMPARE(r.texto.value_or(QString()), nuevo);
}

void tst_ValidacionEntrada::flecha_hora_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("arriba");
    QTest::addColumn<bool>("hora12");
    QTest::addColumn<QString>("nuevo");  // empty: nothing happens
    // In 12-hour mode the hour tops out at 12.
    QTest::newRow("12-hour: up on 12 stays 12") << "12:15 PM" << 0 << true << true << "12:15 PM";
    // Going from 11 to 12 keeps the AM marker as it is.
    QTest::newRow("12-hour: up on 11") << "11:15 AM" << 1 << true << true << "12:15 AM";
    // Hours never go below 00.
    QTest::newRow("down on 00 stays 00") << "00:15" << 0 << false << false << "00:15";
    QTest::newRow("24-hour: up to 23") << "22:15" << 1 << true << false << "23:15";
    QTest::newRow("24-hour: up on 23 stays") << "23:15" << 0 << true << false << "23:15";
    // A blank hour counts as 0, so up gives 01, zero-padded.
    QTest::newRow("blank hour reads as 0") << "__:15" << 0 << true << false << "01:15";
    // A blank first digit reads as 9, so down gives 8, written back as "08".
    QTest::newRow("one-digit hour") << "_9:15" << 0 << false << false << "08:15";
    // Minutes top out at 59.
    QTest::newRow("minutes up to 59") << "10:59" << 3 << true << false << "10:59";
    QTest::newRow("minutes down") << "10:30" << 4 << false << false << "10:29";
    // An arrow on the AM/PM part toggles it, just as space does.
    QTest::newRow("12-hour: arrow on AM/PM toggles") << "10:30 AM" << 6 << true << true << "10:30 PM";
    // No field sits under the colon, so nothing changes.
    QTest::newRow("caret on the colon") << "10:30" << 2 << true << false << "";
    // In 24-hour mode there is no field past the minutes.
    QTest::newRow("24-hour: caret past minutes") << "10:30" << 5 << true << false << "";
}

void tst_ValidacionEntrada::flecha_hora()
{
    QFETCH(QString, texto);
    QFETCH(int, cursor);
    QFETCH(bool, arriba);
    QFETCH(bool, hora12);
    QFETCH(QString, nuevo);
    const auto r = Flecha_Hora(texto, cursor, arriba, hora12, QStringLiteral("AM"), QStringLiteral("PM"));
    QCOMPARE(r.value_or(QString()), nuevo);
}

void tst_ValidacionEntrada::validar_hora_data()
{
    QTest::addColumn<QString>("crudo");
    QTest::addColumn<bool>("hora12");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<QString>("nuevo");
    // An untouched mask is a valid empty time, and no new text is produced.
    QTest::newRow("empty mask") << "__:__" << false << true << "";
    QTest::newRow("09:30") << "09:30" << false << true << "";
    // A blank first hour digit is accepted, since the hour reads as 9.
    QTest::newRow("empty first hour digit") << "_9:30" << false << true << "";
    // A blank second hour digit is rejected.
    QTest::newRow("empty second hour digit") << "9_:30" << false << false << "";
    // Blanks in both the hour and the minutes are rejected.
    QTest::newRow("two blanks") << "_9:3_" << false << false << "";
    // Valid hours are 0 to 23, and valid minutes are 0 to 59 in the next row.
    QTest::newRow("hour 24") << "24:00" << false << false << "";
    QTest::newRow("minute 60") << "10:60" << false << false << "";
    // A missing marker is filled with AM, and the completed text comes back for the edit.
    QTest::newRow("12-hour: AM added when missing") << "09:30 __" << true << true << "09:30 AM";
    QTest::newRow("12-hour: PM kept") << "09:30 PM" << true << true << "";
    // 13 is out of range for a 12-hour time, even with PM.
    QTest::newRow("12-hour: 13 PM") << "13:30 PM" << true << false << "";
    // A blank 12-hour mask is valid, and no marker is added to it.
    QTest::newRow("12-hour: empty") << "__:__ __" << true << true << "";
}

void tst_ValidacionEntrada::validar_hora()
{
    QFETCH(QString, crudo);
    QFETCH(bool, hora12);
    QFETCH(bool, valida);
    QFETCH(QString, nuevo);
    // valida decides whether the text is accepted, and texto holds replacement text only when some
    // completion was made.
    const TValidacionHora r = Validar_Texto_Hora(crudo, hora12, QStringLiteral("AM"), QStringLiteral("PM"));
    QCOMPARE(r.valida, valida);
    QCOMPARE(r.texto.value_or(QString()), nuevo);
}

void tst_ValidacionEntrada::validar_fecha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("requerido");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("mensaje");
    // The state enum is compared as int so it can live in a table column.
    QTest::newRow("full date") << "05/03/2021" << true << int(TValidacionFecha::Fecha) << QDate(2021, 3, 5) << "";
    // One-digit day and month parse against the dd/MM/yyyy format.
    QTest::newRow("one-digit day") << "5/3/2021" << true << int(TValidacionFecha::Fecha) << QDate(2021, 3, 5) << "";
    // A leading blank in the day is ignored, as with the hour.
    QTest::newRow("blank day digit") << "_5/03/2021" << true << int(TValidacionFecha::Fecha) << QDate(2021, 3, 5) << "";
    // An impossible date is an error, and the message quotes the raw text.
    QTest::newRow("31 February") << "31/02/2021" << true << int(TValidacionFecha::Error) << QDate()
                                 << "\"31/02/2021\" is not a valid date";
    // An untouched mask in a required field gives its own empty-field message.
    QTest::newRow("untouched mask, required") << "__/__/____" << true << int(TValidacionFecha::Error) << QDate()
                                              << "The date field cannot be empty";
    // An optional field left untouched, with blanks shown as spaces, asks to be cleared rather
    // than failing.
    QTest::newRow("untouched mask, optional") << "  /  /    " << false << int(TValidacionFecha::Vaciar) << QDate() << "";
    // Partly typed text is an error even when the field is optional.
    QTest::newRow("half typed") << "12/0_/____" << false << int(TValidacionFecha::Error) << QDate()
                                << "\"12/0_/____\" is not a valid date";
}

void tst_ValidacionEntrada::validar_fecha()
{
    QFETCH(QString, texto);
    QFETCH(bool, requerido);
    QFETCH(int, estado);
    QFETCH(QDate, fecha);
    QFETCH(QString, mensaje);
    // The date format is passed in, so the result does not depend on the global date conventions.
    const TValidacionFecha r = Validar_Texto_Fecha(texto, requerido, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(int(r.estado), estado);
    QCOMPARE(r.fecha, fecha);
    QCOMPARE(r.mensaje, mensaje);
}

QTEST_GUILESS_MAIN(tst_ValidacionEntrada)
#include "tst_ValidacionEntrada.moc"
