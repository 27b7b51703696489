#pragma once

#include "core/Opciones.h"
#include "core/Secretos.h"

#include <QByteArray>

// The hidden password block of the settings record (BloquePassword, a short
// string of 50). A new record gets random characters; against the server the
// block hides the table password among enciphered "*" characters, with its
// position p at record offset 42 and its length n at offset 43.

// The 51 bytes of the block of a new record.
QByteArray Nuevo_BloquePassword(const TSecretos &secretos = TSecretos::Actuales());
// False, and the record unchanged, when the password cannot fit in the block.
bool Guardar_BloquePassword(TOpciones &opciones, const QByteArray &passwordTablas,
                            const TSecretos &secretos = TSecretos::Actuales());
// Empty when the position and length read back point outside the block.
QByteArray Leer_BloquePassword(const TOpciones &opciones);
