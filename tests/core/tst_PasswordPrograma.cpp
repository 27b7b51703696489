/*
 * Checks TPasswordPrograma and the free Password_Tablas against the keys held by TSecretos: a
 * password becomes Windows-1252 bytes enciphered with the program key for the tables, and is kept
 * in memory enciphered a second time with the second key. initTestCase fixes the key set first,
 * turning on QStandardPaths test mode and unsetting KQ_SECRETOS so that no user or environment
 * secrets file changes the keys every later slot compares against. Each password slot builds its
 * own TEstadoPrograma and TOpciones record, sets a password, then clears or deletes it and checks
 * that the record flag, the memory copy and the table bytes all become empty together.
 */
#include "core/PasswordPrograma.h"

#include "core/Cifrado.h"
#include "core/Cp1252.h"

#include <QtTest>

#include <cstring>


class TstPasswordPrograma : public QObject {
    Q_OBJECT

    TSecretos secretos_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("KQ_SECRETOS");
        // Taken once after the environment is fixed, so the expected values are built from the
        // same keys Password_Tablas uses.
        secretos_ = TSecretos::Actuales();
    }

    // The password's Windows-1252 bytes ("?" for characters outside it) under the program key, so that both
    // programs and the stored tables agree on it.
    void conversion_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "Secreto1" << QByteArray("Secreto1");
        // Each of the two accented characters becomes a single Windows-1252 byte, so the encoded
        // text has exactly as many bytes as the password has characters.
        QTest::newRow("accents") << QString::fromUtf8("contraseña€") << QByteArray("contrase\xf1" "a\x80");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void conversion()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, bytes);
        const QByteArray tablas = Password_Tablas(password);
        QCOMPARE(tablas, Encriptar(bytes, secretos_.Clave_Programa()));
        // Enciphering keeps the length, so the table value is as long as the encoded text, and an
        // empty password gives empty bytes.
        QCOMPARE(tablas.size(), bytes.size());
        QCOMPARE(Cp1252_A_Texto(Desencriptar(tablas, secretos_.Clave_Programa())), password);
    }

    void mayusculasCuentan()
    {
        // The conversion keeps case, so passwords differing only in case give different table
        // bytes.
        QVERIFY(Password_Tablas("Clave") != Password_Tablas("clave"));
    }

    void establecer()
    {
        TEstadoPrograma estado;
        TPasswordPrograma password(estado);
        TOpciones registro{};
        password.Establecer_Password(QStringLiteral("Secreto1"), registro);
        QVERIFY(registro.HayPassword);
        QCOMPARE(password.Password_Tablas_Actual(registro), Password_Tablas("Secreto1"));

        // Only enciphered twice in memory; deciphering twice gives the text back.
        const QByteArray memoria = password.Password_Memoria();
        QVERIFY(!memoria.contains("Secreto1"));
        QVERIFY(memoria != Password_Tablas("Secreto1"));
        QCOMPARE(Desencriptar(Desencriptar(memoria, secretos_.Segunda_Clave()),
                              secretos_.Clave_Programa()),
                 QByteArray("Secreto1"));

        password.Establecer_Password(QString(), registro);
        QVERIFY(!registro.HayPassword);
        QVERIFY(password.Password_Memoria().isEmpty());
        QVERIFY(password.Password_Tablas_Actual(registro).isEmpty());
    }

    void eliminar()
    {
        TEstadoPrograma estado;
        TPasswordPrograma password(estado);
        TOpciones registro{};
        password.Establecer_Password(QStringLiteral("Secreto1"), registro);
        // Sets bytes 5 to 9 of the record to 1 to see which of them Eliminar_Password resets: the
        // expected result has the first four zeroed and the fifth still 1.
        std::memset(registro.Datos() + 5, 1, 5);
        password.Eliminar_Password(registro);
        QCOMPARE(registro.Bytes().mid(5, 5), QByteArray("\0\0\0\0\1", 5));
        QVERIFY(!registro.HayPassword);
        QVERIFY(password.Password_Memoria().isEmpty());
        QVERIFY(password.Password_Tablas_Actual(registro).isEmpty());
    }

    // Against the server the password comes back from the record's block, for a
    // later run too, while connected and only while a password is set.
    void contraElServidor()
    {
        // Built with two true flags and a user name; fConectado is toggled below to show the
        // server password is returned only while connected.
        TEstadoPrograma estado{true, true, QStringLiteral("ana")};
        TOpciones registro{};
        TPasswordPrograma alGuardar(estado);
        QVERIFY(alGuardar.Guardar_Password_Servidor(QStringLiteral("Servidor9"), registro));
        QVERIFY(registro.HayPassword);
        QCOMPARE(alGuardar.Password_Tablas_Actual(registro), Password_Tablas("Servidor9"));

        // A fresh object with nothing in memory still recovers the password from the record's
        // block, as a later run of the program would.
        TPasswordPrograma otraVez(estado);
        QCOMPARE(otraVez.Password_Tablas_Actual(registro), Password_Tablas("Servidor9"));
        estado.fConectado = false;
        QVERIFY(otraVez.Password_Tablas_Actual(registro).isEmpty());
        estado.fConectado = true;
        otraVez.Eliminar_Password(registro);
        QVERIFY(otraVez.Password_Tablas_Actual(registro).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPasswordPrograma)
#include "tst_PasswordPrograma.moc"
