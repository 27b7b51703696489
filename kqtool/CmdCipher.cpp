// kqtool cipher --key TEXT (--encipher|--decipher) HEX: runs the string cipher
// over the given bytes under the key text's Windows-1252 bytes; prints hex.

#include "Comando.h"

#include "core/CanalAvisos.h"
#include "core/Cifrado.h"
#include "core/Cp1252.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const QString kUso = QStringLiteral("--key TEXT (--encipher|--decipher) HEX");

int Error(const QString &texto, int codigo)
{
    QTextStream(stderr) << "kqtool cipher: " << texto << '\n';
    return codigo;
}

int Cifrar(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption clave(QStringLiteral("key"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption encipher(QStringLiteral("encipher"));
    const QCommandLineOption decipher(QStringLiteral("decipher"));
    parser.addOptions({clave, encipher, decipher});
    parser.addPositionalArgument(QStringLiteral("HEX"), QString());
    // QCommandLineParser treats the first element as the program name, so "kqtool" is put before
    // the subcommand's arguments.
    if (!parser.parse(QStringList(QStringLiteral("kqtool")) + args))
        return Error(parser.errorText(), 2);
    // Requires the key, exactly one of --encipher and --decipher, and a single HEX argument;
    // anything else gives status 2.
    if (!parser.isSet(clave) || parser.isSet(encipher) == parser.isSet(decipher)
        || parser.positionalArguments().size() != 1)
        return Error(QStringLiteral("usage: kqtool cipher ") + kUso, 2);

    const QString textoClave = parser.value(clave);
    const QByteArray bytesClave = Texto_A_Cp1252(textoClave);
    // The key must survive a round trip through Windows-1252: a character with no byte there would
    // not come back unchanged, and the key is refused.
    if (Cp1252_A_Texto(bytesClave) != textoClave)
        return Error(QStringLiteral("the key has characters outside Windows-1252"), 2);
    // Accepts only whole pairs of hex digits; an empty string matches and enciphers to an empty
    // output line.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})*$"));
    const QString entrada = parser.positionalArguments().first();
    if (!hex.match(entrada).hasMatch())
        return Error(QStringLiteral("HEX must be pairs of hexadecimal digits"), 2);

    bool claveValida = true;
    // Any notice raised while the cipher runs marks the key invalid and is printed with its title;
    // the result is then dropped and the status is 1.
    TCanalAvisos::Instalar(
        [&claveValida](const QString &titulo, const QString &texto, int) {
            claveValida = false;
            Error(titulo + QStringLiteral(": ") + texto, 1);
        },
        nullptr);
    // toLatin1 loses nothing here, because the pattern above has already limited the input to
    // ASCII hex digits.
    const QByteArray datos = QByteArray::fromHex(entrada.toLatin1());
    const QByteArray salida = parser.isSet(encipher) ? Encriptar(datos, bytesClave)
                                                     : Desencriptar(datos, bytesClave);
    if (!claveValida)
        return 1;
    QTextStream(stdout) << salida.toHex() << '\n';
    return 0;
}

const RegistroComando registro({QStringLiteral("cipher"), kUso, Cifrar});
}
