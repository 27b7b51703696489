/*
 * Checks the address helpers. NormalizarIp pads each piece of a dotted address to three digits,
 * SimplificarIp strips that padding, and Ip_Valida accepts only a strict four-piece dotted
 * address. The round-trip test ties the first two together.
 */
#include "core/Ip.h"

#include <QtTest>

class TstIp : public QObject {
    Q_OBJECT
private slots:
    void normalizarIp_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain") << "192.168.1.10" << "192.168.001.010";
        QTest::newRow("already padded") << "192.168.001.010" << "192.168.001.010";
        QTest::newRow("10.0.0.1") << "10.0.0.1" << "010.000.000.001";
        // With three pieces, the last becomes the fourth and the missing piece becomes zero.
        QTest::newRow("three pieces: last is the fourth") << "10.0.1" << "010.000.000.001";
        QTest::newRow("blanks trimmed") << " 10 . 0 .0. 1 " << "010.000.000.001";
        // An all-zero address normalizes to an empty string, as do text that is no address and an
        // empty input.
        QTest::newRow("all zero") << "0.0.0.0" << "";
        QTest::newRow("not an address") << "localhost" << "";
        QTest::newRow("empty") << "" << "";
        // A piece that is not a number reads as zero instead of rejecting the whole address.
        QTest::newRow("non-numeric piece") << "10.x.0.1" << "010.000.000.001";
    }
    void normalizarIp()
    {
        QFETCH(QString, direccion);
        QFETCH(QString, esperado);
        QCOMPARE(NormalizarIp(direccion), esperado);
    }

    void simplificarIp_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("padded") << "192.168.001.010" << "192.168.1.10";
        QTest::newRow("zeros") << "000.000.000.000" << "0.0.0.0";
        // Blanks are trimmed, leading zeros are dropped and junk reads as 0. Pieces are not
        // counted, so two pieces stay two.
        QTest::newRow("blanks and junk") << " 010 .abc.1.2" << "10.0.1.2";
        QTest::newRow("any number of pieces") << "1.02" << "1.2";
    }
    void simplificarIp()
    {
        QFETCH(QString, direccion);
        QFETCH(QString, esperado);
        QCOMPARE(SimplificarIp(direccion), esperado);
    }

    void idaYVuelta()
    {
        // Normalizing and then simplifying must give back the plain address.
        QCOMPARE(SimplificarIp(NormalizarIp("172.16.5.200")), QString("172.16.5.200"));
    }

    void ipValida_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("valida");
        QTest::newRow("plain") << "192.168.1.10" << true;
        QTest::newRow("padded") << "192.168.001.010" << true;
        QTest::newRow("limits") << "0.0.0.255" << true;
        // Each piece must be digits only, within 0..255. Signs, blanks, empty pieces and numbers
        // as long as 99999999999 are all rejected.
        QTest::newRow("256") << "1.2.3.256" << false;
        QTest::newRow("negative") << "1.2.3.-1" << false;
        // Exactly four pieces are needed, unlike NormalizarIp, which takes three.
        QTest::newRow("three pieces") << "1.2.3" << false;
        QTest::newRow("five pieces") << "1.2.3.4.5" << false;
        QTest::newRow("empty piece") << "1..3.4" << false;
        QTest::newRow("letters") << "1.2.3.a" << false;
        QTest::newRow("blank") << "1.2.3. 4" << false;
        QTest::newRow("huge") << "1.2.3.99999999999" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ipValida()
    {
        QFETCH(QString, direccion);
        QFETCH(bool, valida);
        QCOMPARE(Ip_Valida(direccion), valida);
    }
};

QTEST_GUILESS_MAIN(TstIp)
#include "tst_Ip.moc"
