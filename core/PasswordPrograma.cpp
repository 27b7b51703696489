/*
 * Turns the user's password into the table password and keeps the current one in memory_ only in
 * enciphered form, keeping the record's HayPassword flag and, against the server, the password
 * block in step with it. Password_Tablas_Actual prefers the value in memory and falls back to the
 * block; a value taken with Password_Memoria can be put back with Restaurar_Memoria to undo a
 * change.
 */
#include "core/PasswordPrograma.h"

#include "core/BloquePassword.h"
#include "core/Cifrado.h"
#include "core/Cp1252.h"

QByteArray Password_Tablas(const QString &password, const TSecretos &secretos)
{
    return Encriptar(Texto_A_Cp1252(password), secretos.Clave_Programa());
}

TPasswordPrograma::TPasswordPrograma(const TEstadoPrograma &estado, TSecretos secretos)
    : estado_(estado), secretos_(std::move(secretos))
{
}

void TPasswordPrograma::Establecer_Password(const QString &password, TOpciones &opciones)
{
    opciones.HayPassword = !password.isEmpty();
    Recordar_Texto(password);
}

bool TPasswordPrograma::Guardar_Password_Servidor(const QString &password, TOpciones &opciones)
{
    const QByteArray passwordTablas = Password_Tablas(password, secretos_);
    // The block is written first, so a failed write leaves both the flag and the password in
    // memory as they were.
    if (!Guardar_BloquePassword(opciones, passwordTablas, secretos_))
        return false;
    opciones.HayPassword = !password.isEmpty();
    Recordar(passwordTablas);
    return true;
}

void TPasswordPrograma::Eliminar_Password(TOpciones &opciones)
{
    // With memory cleared and HayPassword false, Password_Tablas_Actual returns an empty array
    // even while connected.
    memoria_.clear();
    opciones.HayPassword = false;
    // PasswordSeguridad stays as it is.
    opciones.Reservado5.Poner_Cero();
    opciones.PasswordGeneral = false;
    opciones.PasswordRestaurar = false;
    opciones.PasswordOpciones = false;
}

void TPasswordPrograma::Recordar_Texto(const QString &password)
{
    if (password.isEmpty())
        memoria_.clear();
    else
        Recordar(Password_Tablas(password, secretos_));
}

QByteArray TPasswordPrograma::Password_Tablas_Actual(const TOpciones &opciones) const
{
    if (!memoria_.isEmpty())
        return Desencriptar(memoria_, secretos_.Segunda_Clave());
    // The block holds a password only after one was set against the server.
    if (estado_.Conectado() && opciones.HayPassword)
        return Leer_BloquePassword(opciones);
    return {};
}

void TPasswordPrograma::Recordar(const QByteArray &passwordTablas)
{
    memoria_ = Encriptar(passwordTablas, secretos_.Segunda_Clave());
}

TPasswordPrograma &Password_Programa()
{
    // Built on the first call with the default program state and the loaded secrets; every caller
    // shares this one instance.
    static TPasswordPrograma password;
    return password;
}
