#include "core/BloquePassword.h"

#include "core/Cifrado.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {
constexpr qsizetype kOffBloque = 35;
constexpr qsizetype kLongBloque = 50;
constexpr qsizetype kFinBloque = kOffBloque + 1 + kLongBloque;
constexpr qsizetype kOffPosicion = 42;
constexpr qsizetype kOffLongitud = 43;
constexpr int kPosicionMin = 2;
constexpr int kPosicionMax = 18;

void Escribir_Bloque(QByteArray &registro, const QByteArray &claro, const TSecretos &secretos)
{
    Q_ASSERT(registro.size() >= kFinBloque);
    const QByteArray cifrado = Encriptar(claro, secretos.Clave_Programa());
    registro[kOffBloque] = char(kLongBloque);
    registro.replace(kOffBloque + 1, kLongBloque, cifrado);
}
}

void Inicializar_BloquePassword(QByteArray &registro, const TSecretos &secretos)
{
    QByteArray aleatorio(kLongBloque, '\0');
    for (char &c : aleatorio)
        c = char(QRandomGenerator::system()->bounded('!', '~' + 1));
    Escribir_Bloque(registro, aleatorio, secretos);
}

bool Guardar_BloquePassword(QByteArray &registro, const QByteArray &passwordTablas,
                            const TSecretos &secretos)
{
    const qsizetype n = passwordTablas.size();
    // The largest p that still keeps the password inside the block.
    const qsizetype posicionMax = std::min<qsizetype>(kPosicionMax, kFinBloque - kOffPosicion - n);
    if (posicionMax < kPosicionMin)
        return false;
    Escribir_Bloque(registro, QByteArray(kLongBloque, '*'), secretos);
    const int p = QRandomGenerator::system()->bounded(kPosicionMin, int(posicionMax) + 1);
    registro[kOffPosicion] = char(p);
    registro[kOffLongitud] = char(n);
    registro.replace(kOffPosicion + p, n, passwordTablas);
    return true;
}

QByteArray Leer_BloquePassword(const QByteArray &registro)
{
    Q_ASSERT(registro.size() >= kFinBloque);
    const auto p = quint8(registro.at(kOffPosicion));
    const auto n = quint8(registro.at(kOffLongitud));
    if (p < kPosicionMin || kOffPosicion + p + n > kFinBloque)
        return {};
    return registro.mid(kOffPosicion + p, n);
}
