#pragma once

#include <QString>

// IPv4 address texts: the padded form kept in lists and settings
// (192.168.001.010), the plain form shown to people, and the validity test.

// Four pieces written with three digits each; "" for 000.000.000.000.
QString NormalizarIp(const QString &direccion);

// Every "."-separated piece without leading zeros.
QString SimplificarIp(const QString &direccion);

// Exactly four pieces of decimal digits, each from 0 to 255.
bool Ip_Valida(const QString &direccion);
