#pragma once

#include "core/Secretos.h"

#include <QByteArray>

// The hidden password block of the settings record (offset 35, a short string of
// 50). In local work it holds random characters; against the server it hides the
// table password among enciphered "*" characters, with its position p (offset 42)
// and length n (offset 43). The functions work on the whole settings record.

void Inicializar_BloquePassword(QByteArray &registro,
                                const TSecretos &secretos = TSecretos::Actuales());
// False when the password cannot fit in the block.
bool Guardar_BloquePassword(QByteArray &registro, const QByteArray &passwordTablas,
                            const TSecretos &secretos = TSecretos::Actuales());
// Empty when the position and length read back point outside the block.
QByteArray Leer_BloquePassword(const QByteArray &registro);
