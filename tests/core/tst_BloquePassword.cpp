/*
 * Checks the password block that sits at record offsets 35 to 85. Nuevo_BloquePassword makes a
 * 51-byte block: a length byte of 50, then 50 enciphered printable characters.
 * Guardar_BloquePassword writes a password into a record, with its offset at record byte 42, its
 * length at byte 43 and its bytes at 42 plus that offset. Leer_BloquePassword reads it back and
 * returns an empty result whenever the stored offset and length do not fit inside the block.
 */
#include "core/BloquePassword.h"

#include "core/Cifrado.h"
#include "core/Secretos.h"

#include <QtTest>

#include <cstring>

namespace {
TOpciones Registro()
{
    TOpciones o;
    // Every byte is filled with 0xAB, so any byte the calls change stands out against the rest.
    std::memset(o.Datos(), 0xAB, TOpciones::Tamano);
    return o;
}

// Everything outside the block, record offsets 35 to 85, is left as it was.
bool Resto_Intacto(const TOpciones &o)
{
    const QByteArray antes = Registro().Bytes();
    // Offset 86 is the first byte after the block, which ends at offset 85.
    return o.Bytes().left(35) == antes.left(35) && o.Bytes().mid(86) == antes.mid(86);
}

QByteArray Texto_Descifrado(const QByteArray &bloque)
{
    // The first byte is the length, and the rest is deciphered with the program key.
    return Desencriptar(bloque.mid(1), TSecretos::Defecto().Clave_Programa());
}
}

class TstBloquePassword : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's test mode points the standard paths at test locations.
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("KQ_SECRETOS");
    }

    void bloqueNuevo()
    {
        const QByteArray bloque = Nuevo_BloquePassword();
        QCOMPARE(bloque.size(), 51);
        QCOMPARE(int(bloque.at(0)), 50);
        const QByteArray claro = Texto_Descifrado(bloque);
        QVERIFY(std::all_of(claro.begin(), claro.end(),
                            [](char c) { return c >= '!' && c <= '~'; }));
        // Two new blocks differ, so their contents are random.
        QVERIFY(Nuevo_BloquePassword() != bloque);
    }

    // Every length that fits, many times over, since the position is random.
    void formaServidor_data()
    {
        QTest::addColumn<int>("longitud");
        // With the lowest offset of 2, the longest password that fits is 42 bytes (42 + 2 + 42 =
        // 86). The other lengths test shorter cases.
        for (int n : {1, 4, 15, 26, 27, 42})
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(n))) << n;
    }
    void formaServidor()
    {
        QFETCH(int, longitud);
        QByteArray password;
        // Bytes 0x80 and up are used, so bytes outside ASCII must be stored unchanged.
        for (int i = 0; i < longitud; ++i)
            password.append(char(0x80 + i));
        for (int vez = 0; vez < 100; ++vez) {
            TOpciones o = Registro();
            QVERIFY(Guardar_BloquePassword(o, password));
            const QByteArray registro = o.Bytes();
            const int p = quint8(registro.at(42));
            // The offset is random and always lies from 2 to 18. A hundred rounds per length try
            // many of those positions.
            QVERIFY2(p >= 2 && p <= 18, qPrintable(QString::number(p)));
            QVERIFY(42 + p + longitud <= 86);
            QCOMPARE(int(registro.at(43)), longitud);
            QCOMPARE(registro.mid(42 + p, longitud), password);
            QCOMPARE(int(registro.at(35)), 50);
            QCOMPARE(Texto_Descifrado(o.BloquePassword.Bytes()).left(6), QByteArray("******"));
            QCOMPARE(Leer_BloquePassword(o), password);
            QVERIFY(Resto_Intacto(o));
        }
    }

    void passwordQueNoCabe()
    {
        TOpciones o = Registro();
        // 43 bytes needs at least 42 + 2 + 43 = 87 bytes, one past the block. The write is refused
        // and the record is left untouched.
        QVERIFY(!Guardar_BloquePassword(o, QByteArray(43, 'x')));
        QCOMPARE(o.Bytes(), Registro().Bytes());
    }

    // A damaged record never makes the reader leave the block.
    void lecturaFueraDelBloque_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("vacio");
        // Offsets below 2 give nothing. An offset of 18 with a length of 26 ends exactly at byte
        // 85 and is read. A length of 27 passes the end and gives nothing, and so does a length of
        // 0.
        QTest::newRow("p 0") << 0 << 4 << true;
        QTest::newRow("p 1") << 1 << 4 << true;
        QTest::newRow("ends at the block's end") << 18 << 26 << false;
        QTest::newRow("one byte past") << 18 << 27 << true;
        QTest::newRow("p 255") << 255 << 1 << true;
        QTest::newRow("n 255") << 2 << 255 << true;
        QTest::newRow("n 0") << 5 << 0 << true;
    }
    void lecturaFueraDelBloque()
    {
        QFETCH(int, p);
        QFETCH(int, n);
        QFETCH(bool, vacio);
        TOpciones o = Registro();
        o.Datos()[42] = quint8(p);
        o.Datos()[43] = quint8(n);
        const QByteArray leido = Leer_BloquePassword(o);
        QCOMPARE(leido.isEmpty(), vacio);
        if (!vacio)
            QCOMPARE(leido, o.Bytes().mid(42 + p, n));
    }
};

QTEST_GUILESS_MAIN(TstBloquePassword)
#include "tst_BloquePassword.moc"
