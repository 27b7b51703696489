#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// Framing of the administration protocol: one compact JSON object per line,
// over TLS. Requests carry "op"; answers carry "ok" and, on failure, "error".
namespace ProtocoloAdmin {

constexpr qsizetype MaxLinea = 1 << 20;

QByteArray Codificar(const QJsonObject &mensaje);
// Takes the first complete line out of `buffer`. Sets `invalido` when the
// line is not a JSON object or the buffer grows past MaxLinea without one.
std::optional<QJsonObject> Extraer(QByteArray &buffer, bool &invalido);

QJsonObject Respuesta_Error(const QString &error);

} // namespace ProtocoloAdmin
