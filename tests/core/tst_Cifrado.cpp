/*
 * Checks Encriptar, Desencriptar and their in-place buffer forms, which use Twofish in 8-bit
 * cipher feedback. Reference results come from single blocks enciphered by libgcrypt.
 * Cfb8_Referencia builds the feedback by hand, starting from the enciphered block of 0xFF bytes.
 * Keys from 2 to 16 bytes are padded with zeros. Other lengths are refused and reported through
 * TCanalAvisos, which init captures anew for each test.
 */
#include "core/Cifrado.h"

#include "core/CanalAvisos.h"

#include <QtTest>

#include <gcrypt.h>

#include <array>

namespace {
using Bloque = std::array<unsigned char, 16>;

// One Twofish block under a key padded with zeros, straight from libgcrypt's ECB mode.
Bloque Twofish_Bloque(const QByteArray &clave, const Bloque &entrada)
{
    Bloque claveBloque{};
    // The bytes of the key are copied into a zeroed 16-byte block, which pads a short key with
    // zeros.
    std::memcpy(claveBloque.data(), clave.constData(), size_t(clave.size()));
    gcry_cipher_hd_t h;
    if (gcry_cipher_open(&h, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0)
        || gcry_cipher_setkey(h, claveBloque.data(), claveBloque.size()))
        qFatal("libgcrypt cannot open Twofish");
    Bloque salida;
    gcry_cipher_encrypt(h, salida.data(), salida.size(), entrada.data(), entrada.size());
    gcry_cipher_close(h);
    return salida;
}

Bloque A_Bloque(const QByteArray &bytes)
{
    Bloque b{};
    // Only the first 16 bytes are taken.
    std::memcpy(b.data(), bytes.constData(), b.size());
    return b;
}

// 8-bit cipher feedback built by hand from single block encryptions.
QByteArray Cfb8_Referencia(const QByteArray &entrada, const QByteArray &clave, bool cifrar)
{
    Bloque registro;
    registro.fill(0xFF);
    // The starting register is the block of 0xFF bytes enciphered once.
    registro = Twofish_Bloque(clave, registro);
    QByteArray salida;
    for (char c : entrada) {
        const auto byte = static_cast<unsigned char>(c);
        const unsigned char resultado = byte ^ Twofish_Bloque(clave, registro)[0];
        // Cipher-text is fed back in both directions: the result when enciphering, the input when
        // deciphering.
        const unsigned char cifrado = cifrar ? resultado : byte;
        // Shifts the register left by one byte, so the newest cipher byte enters at the end.
        std::move(registro.begin() + 1, registro.end(), registro.begin());
        registro.back() = cifrado;
        salida.append(char(resultado));
    }
    return salida;
}

QByteArray Bytes(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(i * 37 + 11));
    return b;
}
}

class TstCifrado : public QObject {
    Q_OBJECT

    QStringList avisos_;

private slots:
    void initTestCase() { gcry_check_version(nullptr); }

    void init()
    {
        avisos_.clear();
        TCanalAvisos::Instalar(
            [this](const QString &titulo, const QString &texto, int tipo) {
                // Each notice is kept as "title|text|type", so a test can compare the whole
                // sequence.
                avisos_ << QStringLiteral("%1|%2|%3").arg(titulo, texto).arg(tipo);
            },
            nullptr);
    }

    // The published Twofish known answers (128-bit keys, iterated table).
    void respuestasConocidas_data()
    {
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("claro");
        QTest::addColumn<QByteArray>("cifrado");
        const QByteArray cero(16, '\0');
        QTest::newRow("I=1") << cero << cero
                             << QByteArray::fromHex("9F589F5CF6122C32B6BFEC2F2AE8C35A");
        QTest::newRow("I=2") << cero << QByteArray::fromHex("9F589F5CF6122C32B6BFEC2F2AE8C35A")
                             << QByteArray::fromHex("D491DB16E7B1C39E86CB086B789F5419");
        QTest::newRow("I=3") << QByteArray::fromHex("9F589F5CF6122C32B6BFEC2F2AE8C35A")
                             << QByteArray::fromHex("D491DB16E7B1C39E86CB086B789F5419")
                             << QByteArray::fromHex("019F9809DE1711858FAAC3A3BA20FBC3");
        QTest::newRow("I=4") << QByteArray::fromHex("D491DB16E7B1C39E86CB086B789F5419")
                             << QByteArray::fromHex("019F9809DE1711858FAAC3A3BA20FBC3")
                             << QByteArray::fromHex("6363977DE839486297E661C6C9D668EB");
    }
    void respuestasConocidas()
    {
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, claro);
        QFETCH(QByteArray, cifrado);
        const Bloque bloque = Twofish_Bloque(clave, A_Bloque(claro));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bloque.data()), 16), cifrado);

        // Through the cipher itself: once sixteen cipher-text bytes equal to the
        // plain block have been fed back, the next key-stream byte is the first
        // byte of that block's encryption.
        const QByteArray salida = Desencriptar(claro + QByteArray(1, '\0'), clave);
        QCOMPARE(salida.size(), 17);
        QCOMPARE(quint8(salida.at(16)), quint8(cifrado.at(0)));
    }

    void igualQueCfb8Referencia_data()
    {
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("2-byte key, 1 byte") << QByteArray("ab") << QByteArray("x");
        QTest::newRow("5-byte key, 15 bytes") << QByteArray("clave") << Bytes(15);
        QTest::newRow("12-byte key, one block") << QByteArray("0123456789AB") << Bytes(16);
        QTest::newRow("16-byte key, 17 bytes") << QByteArray("Sixteen byte key") << Bytes(17);
        // Key bytes with the high bit set show that the key is used as raw bytes.
        QTest::newRow("8-bit key bytes, 100 bytes")
            << QByteArray::fromHex("e1f1ff00809d") << Bytes(100);
        QTest::newRow("text with accents")
            << QByteArray("Kwelore") << QByteArray("Contrase\xf1" "a \xe1\xe9\xed");
    }
    void igualQueCfb8Referencia()
    {
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, texto);
        const QByteArray cifrado = Encriptar(texto, clave);
        QCOMPARE(cifrado, Cfb8_Referencia(texto, clave, true));
        QCOMPARE(Desencriptar(cifrado, clave), texto);
        // Deciphering by hand undoes Encriptar's output.
        QCOMPARE(Cfb8_Referencia(cifrado, clave, false), texto);

        QByteArray buffer = texto;
        // The buffer forms work in place and return true for a usable key.
        QVERIFY(Encriptar_Buffer(buffer.data(), buffer.size(), clave));
        QCOMPARE(buffer, cifrado);
        QVERIFY(Desencriptar_Buffer(buffer.data(), buffer.size(), clave));
        QCOMPARE(buffer, texto);
        QVERIFY(avisos_.isEmpty());
    }

    // No state survives between calls, and the key is padded with zeros.
    void cadaLlamadaEmpiezaDeNuevo()
    {
        const QByteArray texto("Backup Kwe Quillbook 1.00.bck");
        const QByteArray primero = Encriptar(texto, "clave");
        QCOMPARE(Encriptar(texto, "clave"), primero);
        // Each output byte depends only on the key and the bytes before it, so a prefix enciphers
        // to the prefix of the result.
        QCOMPARE(Encriptar(texto.left(6), "clave"), primero.left(6));
        // Trailing zero bytes in the key match the padding, so the result is the same.
        QCOMPARE(Encriptar(texto, QByteArray("clave\0\0", 7)), primero);
        QVERIFY(Encriptar(texto, "clavf") != primero);
        QCOMPARE(Encriptar(QByteArray(), "clave"), QByteArray());
    }

    void claveDeLongitudIncorrecta_data()
    {
        QTest::addColumn<QByteArray>("clave");
        // These rows show that 1 byte is too short and 17 is too long.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("1 byte") << QByteArray("k");
        QTest::newRow("17 bytes") << QByteArray(17, 'k');
        QTest::newRow("32 bytes") << QByteArray(32, 'k');
    }
    void claveDeLongitudIncorrecta()
    {
        QFETCH(QByteArray, clave);
        const QByteArray texto("secreto");
        QCOMPARE(Encriptar(texto, clave), QByteArray());
        QCOMPARE(Desencriptar(texto, clave), QByteArray());
        QByteArray buffer = texto;
        QVERIFY(!Encriptar_Buffer(buffer.data(), buffer.size(), clave));
        // A refused buffer is zeroed, not left as it was.
        QCOMPARE(buffer, QByteArray(texto.size(), '\0'));
        buffer = texto;
        QVERIFY(!Desencriptar_Buffer(buffer.data(), buffer.size(), clave));
        QCOMPARE(buffer, QByteArray(texto.size(), '\0'));

        const QString error = QStringLiteral("El tamaño de la clave encriptadora no es correcto");
        // Each refused call raises exactly one notice with type 0, titled after its function, in
        // the order of the calls.
        QCOMPARE(avisos_, (QStringList{
                              QStringLiteral("Encripta|%1|0").arg(error),
                              QStringLiteral("Desencripta|%1|0").arg(error),
                              QStringLiteral("Encripta buffer|%1|0").arg(error),
                              QStringLiteral("Desencripta buffer|%1|0").arg(error),
                          }));
    }
};

QTEST_GUILESS_MAIN(TstCifrado)
#include "tst_Cifrado.moc"
