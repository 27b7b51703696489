/*
 * Two entry points to the password prompt: one checks the program's password against the current
 * tables' password, and the other only collects the text at start-up.
 */
#include "settings/Password.h"

#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "settings/FormPassword.h"

#include <QApplication>

bool Pedir_Password_Programa(const QString &titulo, QWidget *owner)
{
    const TOpciones &o = Opciones_Programa().Registro();
    if (!o.HayPassword)
        return true;
    TPasswordPrograma &password = Password_Programa();
    // The expected value is the current tables' password and the key is the program key, with two
    // attempts. Without an owner, the active window becomes the parent.
    TFormPassword dialogo(titulo, password.Password_Tablas_Actual(o), TSecretos::Actuales().Clave_Programa(), 2,
                          owner ? owner : QApplication::activeWindow());
    if (dialogo.Ejecutar_Modal() != tFormBase::mrAceptar)
        return false;
    // Only an accepted prompt stores the typed text as the current password.
    password.Recordar_Texto(dialogo.Texto());
    return true;
}

QString Pedir_Password_Arranque(const QString &titulo)
{
    // With an empty expected value and key and one attempt, OK accepts any non-empty text.
    TFormPassword dialogo(titulo, {}, {}, 1, QApplication::activeWindow());
    return dialogo.Ejecutar_Modal() == tFormBase::mrAceptar ? dialogo.Texto() : QString();
}
