/*
 * Builds, fills and reads the 51-byte hidden password block of the settings record. Bloque_Cifrado
 * puts a length byte of 50 before the enciphered 50-character text. Nuevo_BloquePassword enciphers
 * random printable characters. Guardar_BloquePassword enciphers fifty '*' characters, then
 * overwrites a position byte, a length byte and the password bytes unenciphered, and copies the
 * block into the record. Leer_BloquePassword reads only those two bytes back and slices the
 * password out, without deciphering anything.
 */
#include "core/BloquePassword.h"

#include "core/Cifrado.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kLongTexto = 50;
constexpr int kLongBloque = kLongTexto + 1;
// Record offsets 42 and 43, counted from the block's start at 35.
constexpr int kPosPosicion = 42 - 35;
constexpr int kPosLongitud = 43 - 35;
// A minimum of 2 keeps the password clear of both header bytes: p sits at block byte 7 and n at
// byte 8, so the password starts at byte 9 or later.
constexpr int kPosicionMin = 2;
constexpr int kPosicionMax = 18;
// Ties the 51 bytes copied into the record to the width of the record's BloquePassword field.
static_assert(decltype(TOpciones::BloquePassword)::Ancho == kLongBloque);

QByteArray Bloque_Cifrado(const QByteArray &texto, const TSecretos &secretos)
{
    return char(kLongTexto) + Encriptar(texto, secretos.Clave_Programa());
}
}

QByteArray Nuevo_BloquePassword(const TSecretos &secretos)
{
    QByteArray aleatorio(kLongTexto, '\0');
    for (char &c : aleatorio)
        c = char(QRandomGenerator::system()->bounded('!', '~' + 1));
    return Bloque_Cifrado(aleatorio, secretos);
}

bool Guardar_BloquePassword(TOpciones &opciones, const QByteArray &passwordTablas,
                            const TSecretos &secretos)
{
    const int n = int(passwordTablas.size());
    // The largest p that still keeps the password inside the block.
    const int posicionMax = std::min(kPosicionMax, kLongBloque - kPosPosicion - n);
    if (posicionMax < kPosicionMin)
        return false;
    QByteArray bloque = Bloque_Cifrado(QByteArray(kLongTexto, '*'), secretos);
    // With a 30-byte password, posicionMax = min(18, 51 - 7 - 30) = 14, so p falls in 2..14 and
    // the password ends at most at byte 7 + 14 + 30 = 51.
    const int p = QRandomGenerator::system()->bounded(kPosicionMin, posicionMax + 1);
    bloque[kPosPosicion] = char(p);
    bloque[kPosLongitud] = char(n);
    bloque.replace(kPosPosicion + p, n, passwordTablas);
    std::memcpy(opciones.BloquePassword.Datos(), bloque.constData(), kLongBloque);
    return true;
}

QByteArray Leer_BloquePassword(const TOpciones &opciones)
{
    const QByteArray bloque = opciones.BloquePassword.Bytes();
    const auto p = quint8(bloque.at(kPosPosicion));
    const auto n = quint8(bloque.at(kPosLongitud));
    // The same bounds as when writing, checked again because any record bytes can be read here; p
    // = 0 or 1 would overlap the header bytes.
    if (p < kPosicionMin || kPosPosicion + p + n > kLongBloque)
        return {};
    return bloque.mid(kPosPosicion + p, n);
}
