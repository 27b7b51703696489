#include "core/BloquePassword.h"

#include "core/Cifrado.h"
#include "core/Secretos.h"

#include <QtTest>

namespace {
constexpr int kTamRegistro = 9691;

QByteArray Registro()
{
    return QByteArray(kTamRegistro, char(0xAB));
}

// Everything outside offsets 35 to 85 is left as it was.
bool Resto_Intacto(const QByteArray &registro)
{
    return registro.left(35) == Registro().left(35)
        && registro.mid(86) == Registro().mid(86);
}

QByteArray Bloque_Descifrado(const QByteArray &registro)
{
    return Desencriptar(registro.mid(36, 50), TSecretos::Defecto().Clave_Programa());
}
}

class TstBloquePassword : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("KQ_SECRETOS");
    }

    void formaLocal()
    {
        QByteArray registro = Registro();
        Inicializar_BloquePassword(registro);
        QCOMPARE(int(registro.at(35)), 50);
        const QByteArray claro = Bloque_Descifrado(registro);
        QVERIFY(std::all_of(claro.begin(), claro.end(), [](char c) { return c >= '!' && c <= '~'; }));
        QVERIFY(Resto_Intacto(registro));

        QByteArray otro = Registro();
        Inicializar_BloquePassword(otro);
        QVERIFY(otro != registro);
    }

    // Every length that fits, many times over, since the position is random.
    void formaServidor_data()
    {
        QTest::addColumn<int>("longitud");
        for (int n : {1, 4, 15, 26, 27, 42})
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(n))) << n;
    }
    void formaServidor()
    {
        QFETCH(int, longitud);
        QByteArray password;
        for (int i = 0; i < longitud; ++i)
            password.append(char(0x80 + i));
        for (int vez = 0; vez < 100; ++vez) {
            QByteArray registro = Registro();
            QVERIFY(Guardar_BloquePassword(registro, password));
            const int p = quint8(registro.at(42));
            QVERIFY2(p >= 2 && p <= 18, qPrintable(QString::number(p)));
            QVERIFY(42 + p + longitud <= 86);
            QCOMPARE(int(registro.at(43)), longitud);
            QCOMPARE(int(registro.at(35)), 50);
            QCOMPARE(Bloque_Descifrado(registro).left(6), QByteArray("******"));
            QCOMPARE(Leer_BloquePassword(registro), password);
            QVERIFY(Resto_Intacto(registro));
        }
    }

    void passwordQueNoCabe()
    {
        QByteArray registro = Registro();
        QVERIFY(!Guardar_BloquePassword(registro, QByteArray(43, 'x')));
        QCOMPARE(registro, Registro());
    }

    // A damaged record never makes the reader leave the block.
    void lecturaFueraDelBloque_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("vacio");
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
        QByteArray registro = Registro();
        registro[42] = char(p);
        registro[43] = char(n);
        const QByteArray leido = Leer_BloquePassword(registro);
        QCOMPARE(leido.isEmpty(), vacio);
        if (!vacio)
            QCOMPARE(leido, registro.mid(42 + p, n));
    }
};

QTEST_GUILESS_MAIN(TstBloquePassword)
#include "tst_BloquePassword.moc"
