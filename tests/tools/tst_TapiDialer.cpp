/*
 * Checks the phone dialer in two ways: a table of raw numbers against what Numero_Limpio should
 * return, and calls made through CallContact that reach a TReceptor registered with
 * QDesktopServices as the "tel" handler. Each call test registers the receiver before dialing and
 * unregisters it before any check. The last test registers no handler, so Dial must report failure
 * in a modal message. A zero-delay timer reads that message and dismisses it from inside Dial's
 * modal loop.
 */
#include "tools/TapiDialer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

// Stands for the desktop's telephony program.
class TReceptor : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to Abrir, kept in arrival order so tests can check both count and position.
    QList<QUrl> recibidas;

public slots:
    // setUrlHandler names this slot by string, so it must stay a slot taking const QUrl&.
    void Abrir(const QUrl &url) { recibidas << url; }
};

class tst_TapiDialer : public QObject
{
    Q_OBJECT

private slots:
    void numero_limpio_data();
    void numero_limpio();
    void llamar_a_un_contacto();
    void sin_numero_no_hace_nada();
    void sin_programa_de_telefonia();
};

void tst_TapiDialer::numero_limpio_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("limpio");
    QTest::newRow("separators") << "+34 (91) 555-12.34" << "+34915551234";
    QTest::newRow("blanks") << "  600 123 456 " << "600123456";
    QTest::newRow("service code") << "*21#" << "*21#";
    // A plus after the first character is dropped: "91+555" becomes 91555.
    QTest::newRow("plus only in front") << "91+555" << "91555";
    // Only the digits 1, 2, 3 are expected to survive; letters and "?", "=", "&", "@" all go.
    QTest::newRow("letters and address tricks dropped") << "ext.12?body=x&a@b 3" << "123";
}

void tst_TapiDialer::numero_limpio()
{
    QFETCH(QString, numero);
    QFETCH(QString, limpio);
    QCOMPARE(TTapiDialer::Numero_Limpio(numero), limpio);
}

void tst_TapiDialer::llamar_a_un_contacto()
{
    TReceptor receptor;
    QDesktopServices::setUrlHandler(QStringLiteral("tel"), &receptor, "Abrir");
    TTapiDialer dialer;
    // Blanks around the name and separators in the number; the expected URL is tel:+34915551234.
    TTapiDialer::CallContact(dialer, QStringLiteral("  Ana Pérez "), QStringLiteral("+34 91-555 12 34"));
    TTapiDialer::CallContact(dialer, QStringLiteral("Centralita"), QStringLiteral("*21#"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    // PartyToCall holds only the last contact's name, so the second call replaces the first.
    QCOMPARE(dialer.PartyToCall, QStringLiteral("Centralita"));
    QCOMPARE(receptor.recibidas.size(), 2);
    QCOMPARE(receptor.recibidas[0].toString(QUrl::FullyEncoded), QStringLiteral("tel:+34915551234"));
    // "#" must reach the handler percent-encoded as %23 in the path; the next check confirms no
    // fragment was split off.
    QCOMPARE(receptor.recibidas[1].toString(QUrl::FullyEncoded), QStringLiteral("tel:*21%23"));
    QVERIFY(receptor.recibidas[1].fragment().isNull());
}

void tst_TapiDialer::sin_numero_no_hace_nada()
{
    TReceptor receptor;
    QDesktopServices::setUrlHandler(QStringLiteral("tel"), &receptor, "Abrir");
    TTapiDialer dialer;
    // An empty number is expected to open nothing and to leave PartyToCall empty, so even the name
    // is not stored.
    TTapiDialer::CallContact(dialer, QStringLiteral(" Ana "), QString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    QVERIFY(receptor.recibidas.isEmpty());
    QCOMPARE(dialer.PartyToCall, QString());
}

void tst_TapiDialer::sin_programa_de_telefonia()
{
    // A number without digits, and a desktop that cannot open "tel:" addresses.
    TTapiDialer dialer;
    dialer.PhoneNumber = QStringLiteral("n/a");
    QString titulo, texto;
    // Queued before Dial because Dial blocks in the dialog's modal loop; the timer fires there,
    // records title and text, then clicks BtnAceptar so Dial can return.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        titulo = modal->windowTitle();
        texto = modal->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text();
        modal->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
    });
    dialer.Dial();
    QCOMPARE(texto, QStringLiteral("The phone call has not been successful"));
    // The title only has to contain the phrase, so extra words around it are allowed.
    QVERIFY2(titulo.contains(QStringLiteral("Phone Dialer")), qPrintable(titulo));
}

QTEST_MAIN(tst_TapiDialer)
#include "tst_TapiDialer.moc"
