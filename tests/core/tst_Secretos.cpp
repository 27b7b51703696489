/*
 * Checks TSecretos, which holds the program key, a second key and two table passwords, either
 * built in or loaded from the Secretos group of an ini file. Huella reduces all four values to one
 * hash so that any change to a built-in value shows, and Escribir writes the hex-encoded entries a
 * test needs. Loaded values are derived rather than stored as they are: the program key is part of
 * TextoClavePrograma enciphered with ClaveMaestra, the second key is ValorSegundaClave under the
 * same master key, and the table passwords are deciphered with the new program key. initTestCase
 * isolates the environment so that the user's own secrets file is not picked up.
 */
#include "core/Secretos.h"

#include "core/Cifrado.h"

#include <QtTest>

namespace {
// A fingerprint of every key and password, so that the built-in values cannot
// change unnoticed: archives and enciphered tables depend on them.
QByteArray Huella(const TSecretos &s)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QByteArray &parte : {s.Clave_Programa(), s.Segunda_Clave(),
                                    s.Password_Tablas_Defecto(), s.Password_Tablas_Fija()}) {
        // Each part's length goes in before its bytes, so moving a byte from one part to the next
        // still changes the hash.
        h.addData(QByteArray::number(parte.size()));
        h.addData(parte);
    }
    return h.result().toHex();
}

void Escribir(const QString &fichero, const QMap<QString, QString> &valores)
{
    QSettings ajustes(fichero, QSettings::IniFormat);
    ajustes.beginGroup(QStringLiteral("Secretos"));
    for (auto it = valores.begin(); it != valores.end(); ++it)
        ajustes.setValue(it.key(), it.value());
    ajustes.sync();
    // QSettings reports write errors only through status after sync.
    QCOMPARE(ajustes.status(), QSettings::NoError);
}

// 29 bytes, the only length accepted for TextoClavePrograma, as the 28 and 30 byte rows below
// show.
const QByteArray kTexto = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";
const QByteArray kMaestra = "maestra-1234";
const QByteArray kValor = "0123456789";
}

class TstSecretos : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("KQ_SECRETOS");
        QVERIFY(dir_.isValid());
    }

    void valoresIncorporados()
    {
        const TSecretos s = TSecretos::Defecto();
        // 14 is the length of the slice taken from TextoClavePrograma in valoresDelFichero.
        QCOMPARE(s.Clave_Programa().size(), 14);
        QCOMPARE(s.Segunda_Clave().size(), 10);
        QVERIFY(!s.Password_Tablas_Defecto().isEmpty());
        QVERIFY(s.Password_Tablas_Defecto() != s.Password_Tablas_Fija());
        QCOMPARE(Huella(s),
                 QByteArray("8e28a59748a9234da37bd84db8692179c9a03a47459ea93379ec03e9e514f72b"));
        // An empty path or a missing file falls back to the built-in values.
        QCOMPARE(Huella(TSecretos::Cargar(QString())), Huella(s));
        QCOMPARE(Huella(TSecretos::Cargar(dir_.filePath("missing.ini"))), Huella(s));
    }

    void valoresDelFichero()
    {
        // The expected program key is the 14 bytes from offset 1 of the text, enciphered under the
        // master key.
        const QByteArray claveNueva = Encriptar(kTexto.mid(1, 14), kMaestra);
        const QString fichero = dir_.filePath("todo.ini");
        Escribir(fichero, {{"TextoClavePrograma", kTexto.toHex()},
                           {"ClaveMaestra", kMaestra.toHex()},
                           {"ValorSegundaClave", kValor.toHex()},
                           {"PasswordTablasDefecto", Encriptar("defecto", claveNueva).toHex()},
                           {"PasswordTablasFija", Encriptar("fija", claveNueva).toHex()}});
        const TSecretos s = TSecretos::Cargar(fichero);
        QCOMPARE(s.Clave_Programa(), claveNueva);
        QCOMPARE(s.Segunda_Clave(), Encriptar(kValor, kMaestra));
        QCOMPARE(s.Password_Tablas_Defecto(), QByteArray("defecto"));
        QCOMPARE(s.Password_Tablas_Fija(), QByteArray("fija"));
    }

    // A bad value keeps its default; the valid ones beside it still apply.
    void valorNoValido_data()
    {
        QTest::addColumn<QString>("valor");
        // The value must be hex that decodes cleanly to 29 bytes; an empty value is also rejected.
        QTest::newRow("28 bytes") << QString::fromLatin1(kTexto.left(28).toHex());
        QTest::newRow("30 bytes") << QString::fromLatin1((kTexto + "3").toHex());
        QTest::newRow("not hex") << QString::fromLatin1(kTexto);
        QTest::newRow("odd digits") << QString::fromLatin1(kTexto.toHex()).chopped(1);
        QTest::newRow("empty") << QString();
    }
    void valorNoValido()
    {
        QFETCH(QString, valor);
        const QString soloMaestra = dir_.filePath(QStringLiteral("maestra.ini"));
        // A file with only the master key is the reference: the key that results when
        // TextoClavePrograma is absent.
        Escribir(soloMaestra, {{"ClaveMaestra", kMaestra.toHex()}});
        const QString fichero =
            dir_.filePath(QStringLiteral("malo-%1.ini").arg(QTest::currentDataTag()));
        Escribir(fichero, {{"TextoClavePrograma", valor}, {"ClaveMaestra", kMaestra.toHex()}});

        // The warning naming the entry must appear; if it does not, the test fails.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("TextoClavePrograma is not valid"));
        const TSecretos s = TSecretos::Cargar(fichero);
        // The bad text falls back to its default while the master key beside it still applies, so
        // the key also differs from the fully built-in one.
        QCOMPARE(s.Clave_Programa(), TSecretos::Cargar(soloMaestra).Clave_Programa());
        QVERIFY(s.Clave_Programa() != TSecretos::Defecto().Clave_Programa());
    }

    void dondeSeBuscaElFichero()
    {
        // With test mode on, no user file and no variable, no secrets file is found.
        QCOMPARE(TSecretos::Fichero_Secretos(), QString());
        const QString carpeta =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kwelore";
        QVERIFY(QDir().mkpath(carpeta));
        const QString usuario = carpeta + "/KweQuillbook-secretos.ini";
        Escribir(usuario, {{"ClaveMaestra", kMaestra.toHex()}});
        QCOMPARE(TSecretos::Fichero_Secretos(), usuario);
        // KQ_SECRETOS wins over the per-user file and is returned even though no such file exists.
        qputenv("KQ_SECRETOS", dir_.filePath("otro.ini").toUtf8());
        QCOMPARE(TSecretos::Fichero_Secretos(), dir_.filePath("otro.ini"));
        qunsetenv("KQ_SECRETOS");
        // Removed so later runs start again without a user file.
        QFile::remove(usuario);
    }
};

QTEST_GUILESS_MAIN(TstSecretos)
#include "tst_Secretos.moc"
