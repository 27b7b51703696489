/*
 * Places a phone call by opening a tel: address built from the cleaned PhoneNumber. A number
 * without digits, or an address no program accepts, raises an ETapiDialError. Dial catches it and
 * shows it as an error titled "Phone Dialer".
 */
#include "tools/TapiDialer.h"

#include "core/Excepciones.h"
#include "widgets/Avisos.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

namespace {

// A local exception type, so each failure in Dial is thrown and reported through one catch.
class ETapiDialError : public EKwe {
public:
    using EKwe::EKwe;
};

} // namespace

TTapiDialer::TTapiDialer(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("TapiDialer"));
}

QString TTapiDialer::Numero_Limpio(const QString &numero)
{
    const QString recortado = numero.trimmed();
    QString limpio;
    // A + is kept only at the start of the trimmed text, and the loop drops a + anywhere else: "
    // +1 (22) 333-4 " gives "+1223334".
    if (recortado.startsWith(QLatin1Char('+')))
        limpio += QLatin1Char('+');
    for (const QChar c : recortado) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#'))
            limpio += c;
    }
    return limpio;
}

void TTapiDialer::Dial()
{
    try {
        const QString numero = Numero_Limpio(PhoneNumber);
        // A number that is empty or holds only +, * and # has no digit and is refused before
        // anything is opened.
        const bool hayDigitos = std::any_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit(); });
        QUrl direccion;
        direccion.setScheme(QStringLiteral("tel"));
        direccion.setPath(numero, QUrl::DecodedMode);  // "#" becomes %23
        // openUrl returning false, when nothing takes the address, is reported as the same
        // failure.
        if (!hayDigitos || !QDesktopServices::openUrl(direccion))
            throw ETapiDialError(QStringLiteral("The phone call has not been successful"));
    } catch (const EKwe &e) {
        // Kind 0 is an error among Avisar's kinds.
        Avisar(QStringLiteral("Phone Dialer"), e.Mensaje(), 0);
    }
}

void TTapiDialer::CallContact(TTapiDialer &dialer, const QString &nombre, const QString &numero)
{
    if (numero.isEmpty())
        return;
    // Both properties are overwritten, so the dialer keeps this contact until the next call.
    dialer.PartyToCall = nombre.trimmed();
    dialer.PhoneNumber = numero;
    dialer.Dial();
}
