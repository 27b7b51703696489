#pragma once

#include <QByteArray>

// Pictures of the sample records, painted in code: a portrait for each
// sample member and a couple of landscapes for the diary's photos. JPEG bytes.
namespace ImagenesMuestra {

QByteArray Retrato(int semilla);
QByteArray Paisaje(int semilla);

} // namespace ImagenesMuestra
