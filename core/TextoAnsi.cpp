/*
 * Converts between QString and Windows-1252 bytes with a fresh Qt encoder or decoder on each call,
 * so no conversion state carries over between calls.
 */
#include "core/TextoAnsi.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kCodigoAnsi = "windows-1252";
}

QByteArray Texto_Ansi(const QString &texto)
{
    QStringEncoder codificador(kCodigoAnsi);
    Q_ASSERT(codificador.isValid());
    return codificador.encode(texto);
}

QString Ansi_Texto(const QByteArray &bytes)
{
    QStringDecoder decodificador(kCodigoAnsi);
    Q_ASSERT(decodificador.isValid());
    return decodificador.decode(bytes);
}
