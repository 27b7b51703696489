#include "core/PasswordPrograma.h"

#include "core/BloquePassword.h"
#include "core/Cifrado.h"
#include "core/TextoAnsi.h"

namespace {
constexpr qsizetype kOffHayPassword = 34;
// The reserved byte and the request switches but PasswordSeguridad.
constexpr qsizetype kOffPeticiones = 5;
constexpr qsizetype kNumPeticiones = 4;
}

QByteArray Password_Tablas(const QString &password, const TSecretos &secretos)
{
    return Encriptar(Texto_Ansi(password), secretos.Clave_Programa());
}

TPasswordPrograma::TPasswordPrograma(const TEstadoPrograma &estado, TSecretos secretos)
    : estado_(estado), secretos_(std::move(secretos))
{
}

void TPasswordPrograma::Establecer_Password(const QString &password, QByteArray &registro)
{
    registro[kOffHayPassword] = char(!password.isEmpty());
    Recordar(Password_Tablas(password, secretos_));
}

bool TPasswordPrograma::Guardar_Password_Servidor(const QString &password, QByteArray &registro)
{
    const QByteArray passwordTablas = Password_Tablas(password, secretos_);
    if (!Guardar_BloquePassword(registro, passwordTablas, secretos_))
        return false;
    registro[kOffHayPassword] = char(!password.isEmpty());
    Recordar(passwordTablas);
    return true;
}

void TPasswordPrograma::Eliminar_Password(QByteArray &registro)
{
    memoria_.clear();
    registro[kOffHayPassword] = 0;
    registro.replace(kOffPeticiones, kNumPeticiones, QByteArray(kNumPeticiones, '\0'));
}

QByteArray TPasswordPrograma::Password_Tablas_Actual(const QByteArray &registro) const
{
    if (!memoria_.isEmpty())
        return Desencriptar(memoria_, secretos_.Segunda_Clave());
    // The block holds a password only after one was set against the server.
    if (estado_.Conectado() && registro.at(kOffHayPassword))
        return Leer_BloquePassword(registro);
    return {};
}

void TPasswordPrograma::Recordar(const QByteArray &passwordTablas)
{
    memoria_ = Encriptar(passwordTablas, secretos_.Segunda_Clave());
}

TPasswordPrograma &Password_Programa()
{
    static TPasswordPrograma password;
    return password;
}
