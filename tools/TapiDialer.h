#pragma once
// TTapiDialer: asks the desktop to place a phone call by handing it a "tel:"
// address; the telephony program the user has takes it from there. Failures
// are shown under "Phone Dialer" and never reach the caller.

#include <QObject>
#include <QString>

class TTapiDialer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString PhoneNumber MEMBER PhoneNumber)
    Q_PROPERTY(QString PartyToCall MEMBER PartyToCall)

public:
    explicit TTapiDialer(QObject *parent = nullptr);

    QString PhoneNumber;
    QString PartyToCall;

    void Dial();
    // Dials `numero` for `nombre`; an empty number does nothing.
    static void CallContact(TTapiDialer &dialer, const QString &nombre, const QString &numero);

    // The number as it goes into the address: digits, "*" and "#", with a
    // leading "+" kept; separators, letters and anything else dropped.
    static QString Numero_Limpio(const QString &numero);
};
