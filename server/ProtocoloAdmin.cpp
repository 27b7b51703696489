/*
 * Frames administration messages as one compact JSON object per line. Codificar appends the
 * newline, and Extraer takes one line from the front of a receive buffer, so a caller can call it
 * again until it returns nothing.
 */
#include "server/ProtocoloAdmin.h"

#include <QJsonDocument>

namespace ProtocoloAdmin {

QByteArray Codificar(const QJsonObject &mensaje)
{
    return QJsonDocument(mensaje).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> Extraer(QByteArray &buffer, bool &invalido)
{
    invalido = false;
    const qsizetype fin = buffer.indexOf('\n');
    if (fin < 0) {
        // With no newline yet, the partial line stays in the buffer. It is flagged invalid only
        // once the buffer is past MaxLinea, which is 1048576 bytes.
        invalido = buffer.size() > MaxLinea;
        return std::nullopt;
    }
    const QByteArray linea = buffer.left(fin);
    // The line and its newline are removed even when the JSON is bad, so the next call starts at
    // the following line.
    buffer.remove(0, fin + 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(linea, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        invalido = true;
        return std::nullopt;
    }
    return doc.object();
}

QJsonObject Respuesta_Error(const QString &error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

} // namespace ProtocoloAdmin
