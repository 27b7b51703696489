/*
 * Checks the cipher subcommand against Encriptar run in-process on the key's Windows-1252 bytes,
 * round-trips the result through --decipher, and checks error codes and texts. Cipher errors exit
 * with 1 and carry the cipher's own message. Argument errors exit with 2.
 */
#include "core/Cifrado.h"
#include "core/Cp1252.h"

#include "Kqtool.h"

#include <QtTest>

namespace {
using TResultado = TResultadoKqtool;

TResultado Kqtool(const QStringList &args)
{
    // Trimming stdout lets a trailing newline not affect the comparisons.
    TResultado r = Ejecutar_Kqtool(QStringLiteral("cipher"), args);
    r.salida = r.salida.trimmed();
    return r;
}
}

class TstCmdCipher : public QObject {
    Q_OBJECT
private slots:
    // The key is the text's Windows-1252 bytes: "ñ" is one byte, not two.
    void cifraConLosBytesDeLaClave_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QByteArray>("datos");
        QTest::newRow("ascii key") << "clave" << QByteArray("Backup Kwe Quillbook 1.00.bck");
        // "ñ" and "€" are one byte each in Windows-1252, and the data holds a zero byte and high
        // bytes.
        QTest::newRow("accented key") << QString::fromUtf8("Contraseña€") << QByteArray("\x00\xff\x80", 3);
        QTest::newRow("16-character key") << "0123456789abcdef" << QByteArray(40, 'z');
        // Empty data enciphers to empty hex and deciphers back to empty.
        QTest::newRow("nothing to encipher") << "clave" << QByteArray();
    }
    void cifraConLosBytesDeLaClave()
    {
        QFETCH(QString, clave);
        QFETCH(QByteArray, datos);
        // The expected ciphertext is computed here, in-process, to compare against the tool's
        // output.
        const QByteArray esperado = Encriptar(datos, Texto_A_Cp1252(clave));
        const TResultado cifrado = Kqtool({"--key", clave, "--encipher", datos.toHex()});
        QCOMPARE(cifrado.codigo, 0);
        QCOMPARE(cifrado.salida, QString::fromLatin1(esperado.toHex()));
        // Deciphering accepts upper-case hex.
        const TResultado descifrado = Kqtool({"--key", clave, "--decipher", cifrado.salida.toUpper()});
        QCOMPARE(descifrado.codigo, 0);
        QCOMPARE(descifrado.salida, QString::fromLatin1(datos.toHex()));
    }

    void errores_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("error");
        // Keys of 1 and 17 characters are refused by the cipher with code 1, while 5- and
        // 16-character keys above pass.
        QTest::newRow("1-character key") << QStringList{"--key", "k", "--encipher", "00"} << 1
            << "kqtool cipher: Encripta: El tamaño de la clave encriptadora no es correcto";
        QTest::newRow("17-character key") << QStringList{"--key", QString(17, 'k'), "--decipher", "00"} << 1
            << "kqtool cipher: Desencripta: El tamaño de la clave encriptadora no es correcto";
        // Malformed hex, a key outside the code page and giving both directions are argument
        // errors with code 2.
        QTest::newRow("odd hex") << QStringList{"--key", "clave", "--encipher", "abc"} << 2
                                 << "kqtool cipher: HEX must be pairs of hexadecimal digits";
        QTest::newRow("key outside the code page")
            << QStringList{"--key", QString::fromUtf8("clé中"), "--encipher", "00"} << 2
            << "kqtool cipher: the key has characters outside Windows-1252";
        QTest::newRow("both directions") << QStringList{"--key", "clave", "--encipher", "--decipher", "00"} << 2
            << "kqtool cipher: usage: kqtool cipher --key TEXT (--encipher|--decipher) HEX";
    }
    void errores()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, error);
        const TResultado r = Kqtool(args);
        QCOMPARE(r.codigo, codigo);
        // On any error nothing is written to stdout.
        QCOMPARE(r.salida, QString());
        QCOMPARE(r.error, error);
    }
};

// The tool runs as a process and no widgets are created, so a GUI-less application suffices.
QTEST_GUILESS_MAIN(TstCmdCipher)
#include "tst_CmdCipher.moc"
