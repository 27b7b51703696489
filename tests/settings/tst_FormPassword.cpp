/*
 * Tests the two password dialogs and the program's own prompt, against a settings file in a
 * temporary directory. TFormPalabraAcceso takes a new password with confirmation. TFormPassword
 * checks typed text against an enciphered expected value over a limited number of attempts.
 * Pedir_Password_Programa prompts against the stored program password. Warnings are read from
 * canal_, and a modal prompt opened inside a call is answered by a handler registered with
 * En_Modal before that call.
 */
#include "core/Cifrado.h"
#include "core/Cp1252.h"
#include "core/PasswordPrograma.h"
#include "settings/FormPalabraAcceso.h"
#include "settings/FormPassword.h"
#include "settings/Password.h"

#include "VentanasPrueba.h"

#include <QCheckBox>
#include <QLineEdit>

// The password windows: entry of a new password and the prompt with its attempts.
class tst_FormPassword : public QObject {
    Q_OBJECT

    QTemporaryDir base_;
    std::unique_ptr<TCanalPrueba> canal_;

    // Clears the edit and types key by key, so the edit's own length limit applies as it would to
    // a user; fails the case when the edit is missing.
    static void Teclear(QWidget *w, const char *edit, const QString &texto)
    {
        auto *e = w->findChild<QLineEdit *>(QLatin1String(edit));
        QVERIFY2(e, edit);
        e->clear();
        QTest::keyClicks(e, texto);
    }

private slots:
    void initTestCase()
    {
        Preparar_Opciones(base_.path());
        canal_ = std::make_unique<TCanalPrueba>();
    }
    void init() { canal_->Limpiar(); }
    void cleanupTestCase() { canal_.reset(); }

    // Rows cover the 4-character minimum, 15 characters, a case-only difference and a wrong
    // confirmation; aviso is the single warning expected, empty for none.
    void palabraAcceso_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmacion");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("3 characters") << "abc" << "abc" << "The password must have at least 4 characters";
        QTest::newRow("4 characters") << "abcd" << "abcd" << "";
        QTest::newRow("15 characters") << "abcdefghijklmno" << "abcdefghijklmno" << "";
        QTest::newRow("case differs") << "Clave" << "clave" << "The passwords do not match";
        QTest::newRow("confirmation differs") << "Clave 1" << "Clave 2" << "The passwords do not match";
    }
    void palabraAcceso()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmacion);
        QFETCH(QString, aviso);
        TFormPalabraAcceso f;
        f.show();
        auto *aceptar = f.findChild<QPushButton *>(QStringLiteral("BtnAceptar"));
        QVERIFY(!aceptar->isEnabled());
        Teclear(&f, "EditPassword", password);
        QVERIFY(!aceptar->isEnabled());  // both edits must be filled
        Teclear(&f, "EditConfirmar", confirmacion);
        QVERIFY(aceptar->isEnabled());
        aceptar->click();
        QCOMPARE(canal_->avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        // A warning keeps the window open with a cancel result; success hides it with an accept
        // result, and Texto returns the password.
        QCOMPARE(f.isVisible(), !aviso.isEmpty());
        QCOMPARE(f.Resultado_Modal(), aviso.isEmpty() ? int(tFormBase::mrAceptar) : int(tFormBase::mrCancelar));
        if (aviso.isEmpty())
            QCOMPARE(f.Texto(), password);
    }

    void palabraAccesoLimitesYMascara()
    {
        TFormPalabraAcceso f;
        f.show();
        // 17 characters are typed and only the first 15 are kept; unchecking chbEnmascarar then
        // shows the text in both edits.
        Teclear(&f, "EditPassword", QStringLiteral("abcdefghijklmnopq"));
        auto *edit = f.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
        auto *confirmar = f.findChild<QLineEdit *>(QStringLiteral("EditConfirmar"));
        QCOMPARE(edit->text(), QStringLiteral("abcdefghijklmno"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        f.findChild<QCheckBox *>(QStringLiteral("chbEnmascarar"))->setChecked(false);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(confirmar->echoMode(), QLineEdit::Normal);
    }

    // Two attempts against an expected value made with a key text.
    void intentos_data()
    {
        QTest::addColumn<QStringList>("tecleados");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<int>("invalidos");
        QTest::newRow("right at once") << QStringList{"Secreto 9"} << true << 0;
        QTest::newRow("wrong case, then right") << QStringList{"secreto 9", "Secreto 9"} << true << 1;
        QTest::newRow("wrong twice") << QStringList{"secreto", "Secreto"} << false << 2;
    }
    void intentos()
    {
        QFETCH(QStringList, tecleados);
        QFETCH(bool, aceptado);
        QFETCH(int, invalidos);
        const QByteArray clave("clave de prueba");
        // The last argument allows two attempts. Each wrong one adds a warning, and the second
        // closes the window with a cancel result and an empty Texto.
        TFormPassword f(QStringLiteral("Access to program options"), Encriptar("Secreto 9", clave), clave, 2);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Access to program options"));
        QVERIFY(!f.windowIcon().isNull());
        for (const QString &t : tecleados) {
            // Checked before each entry, so a first wrong entry must leave the window open.
            QVERIFY(f.isVisible());
            Teclear(&f, "EditPassword", t);
            Pulsar(&f, "BtnAceptar");
        }
        QVERIFY(!f.isVisible());
        QCOMPARE(f.Resultado_Modal(), aceptado ? int(tFormBase::mrAceptar) : int(tFormBase::mrCancelar));
        QCOMPARE(canal_->avisos, QStringList(invalidos, QStringLiteral("The password is not valid")));
        QCOMPARE(f.Texto(), aceptado ? tecleados.last() : QString());
    }

    // Without an expected value the caller checks the text.
    void sinValorEsperado()
    {
        // With an empty expected value and key, any text is accepted without a warning.
        TFormPassword f(QStringLiteral("Access to \"KweQuillbook\" data"), {}, {}, 2);
        f.show();
        Teclear(&f, "EditPassword", QStringLiteral("cualquiera"));
        Pulsar(&f, "BtnAceptar");
        QCOMPARE(f.Resultado_Modal(), int(tFormBase::mrAceptar));
        QCOMPARE(f.Texto(), QStringLiteral("cualquiera"));
        QVERIFY(canal_->avisos.isEmpty());
    }

    // The program's prompt checks against the current password and keeps
    // only the enciphered form of what was typed.
    void pedirPasswordPrograma_data()
    {
        QTest::addColumn<QStringList>("tecleados");
        QTest::addColumn<bool>("concedido");
        QTest::newRow("right") << QStringList{"Puerta 12"} << true;
        QTest::newRow("wrong twice") << QStringList{"puerta 12", "Puerta12"} << false;
        QTest::newRow("cancelled") << QStringList{} << false;
    }
    void pedirPasswordPrograma()
    {
        QFETCH(QStringList, tecleados);
        QFETCH(bool, concedido);
        TOpciones &o = Opciones_Programa().Registro();
        Password_Programa().Establecer_Password(QStringLiteral("Puerta 12"), o);
        // Pedir_Password_Programa opens its prompt modally, so the answers are registered before
        // the call.
        En_Modal([&](QWidget *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Restore KweQuillbook"));
            if (tecleados.isEmpty())
                Pulsar(w, "BtnCancelar");
            for (const QString &t : tecleados) {
                Teclear(w, "EditPassword", t);
                Pulsar(w, "BtnAceptar");
            }
        });
        QCOMPARE(Pedir_Password_Programa(QStringLiteral("Restore KweQuillbook")), concedido);
        // Whatever the outcome, the stored password is unchanged and deciphers with the program
        // key back to the text set above.
        const QByteArray tablas = Password_Programa().Password_Tablas_Actual(o);
        QCOMPARE(tablas, Password_Tablas(QStringLiteral("Puerta 12")));
        QCOMPARE(Cp1252_A_Texto(Desencriptar(tablas, TSecretos::Actuales().Clave_Programa())),
                 QStringLiteral("Puerta 12"));

        Password_Programa().Eliminar_Password(o);
        // After removal no prompt is shown and access is granted; no handler is registered for
        // this call.
        QVERIFY(Pedir_Password_Programa(QStringLiteral("Restore KweQuillbook")));  // nothing to ask
    }
};

QTEST_MAIN(tst_FormPassword)
#include "tst_FormPassword.moc"
