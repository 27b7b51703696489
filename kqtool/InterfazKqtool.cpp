/*
 * Provides the data layer's interface for runs without windows. While a TInterfazKqtool lives, it
 * is the installed data interface and notice channel. Messages go to stderr, every question is
 * answered false, and each registered error also sets a flag that callers read afterwards.
 */
#include "InterfazKqtool.h"

#include "core/CanalAvisos.h"
#include "core/PasswordPrograma.h"

#include <QTextStream>

namespace {
// The texts use "\r" for line breaks, as the dialogs do.
void Escribir_Error(const QString &texto)
{
    QTextStream(stderr) << QString(texto).replace(u'\r', u'\n') << '\n';
}
}

QList<QByteArray> Passwords_Entorno()
{
    // The base class supplies the default list, so TInterfazKqtool::Passwords_Tablas calling this
    // function does not recurse; a KQ_PASSWORD value is put first.
    auto passwords = TInterfazDatos().Passwords_Tablas();
    const auto acceso = qEnvironmentVariable("KQ_PASSWORD");
    if (!acceso.isEmpty())
        passwords.prepend(Password_Tablas(acceso));
    return passwords;
}

TInterfazKqtool::TInterfazKqtool()
{
    Poner_Interfaz_Datos(this);
    TCanalAvisos::Instalar([](const QString &, const QString &texto, int) { Escribir_Error(texto); },
                           [](const QString &, const QString &, bool, int, int) { return false; });
}

TInterfazKqtool::~TInterfazKqtool()
{
    // Uninstalls the notice channel and then the data interface, the reverse of the constructor's
    // order.
    TCanalAvisos::Instalar({}, {});
    Poner_Interfaz_Datos(nullptr);
}

void TInterfazKqtool::Registrar_Error(const QString &texto)
{
    errores_ = true;
    Escribir_Error(texto);
}

void TInterfazKqtool::Esperar(int) {}

QList<QByteArray> TInterfazKqtool::Passwords_Tablas() { return Passwords_Entorno(); }
