/*
 * Tests whether TComprobadorAccesoBd can open a diary table left by a restore. Each row combines
 * three passwords: the one the table is enciphered with, the one the program holds, and a
 * candidate typed for the archive. Each check builds a real BdPpal table in a temporary folder,
 * re-enciphers it when asked, and renames it to its lower-case name. It then installs an interface
 * carrying the held password and calls Abre_BdPpal. sinBdPpal covers a folder with no diary table
 * and one with a corrupt file.
 */
#include "data/ComprobadorAccesoBd.h"

#include "CarpetaPrueba.h"
#include "core/PasswordPrograma.h"
#include "data/InterfazDatos.h"
#include "engine/FicherosTabla.h"

#include <QTest>

namespace {
// The program around the data layer while an access password is in force.
class TInterfazConPassword : public TInterfazDatos {
public:
    // The plain password is turned into the table password once, here, so Passwords_Tablas only
    // appends the stored bytes to the base class's list.
    explicit TInterfazConPassword(const QString &password) : password_(Password_Tablas(password)) {}
    QList<QByteArray> Passwords_Tablas() override { return TInterfazDatos::Passwords_Tablas() << password_; }

private:
    QByteArray password_;
};
}

// The access check of a restored diary table, on real table files.
class TestComprobadorAccesoBd : public QObject {
    Q_OBJECT

private slots:
    void abreBdPpal_data();
    void abreBdPpal();
    void sinBdPpal();
};

void TestComprobadorAccesoBd::abreBdPpal_data()
{
    QTest::addColumn<QString>("cifrada");   // access password of the table; empty: the default one
    QTest::addColumn<QString>("actual");    // access password the program holds
    QTest::addColumn<QString>("candidata"); // typed for the archive
    QTest::addColumn<bool>("abre");
    QTest::newRow("default password") << "" << "" << "" << true;
    QTest::newRow("default password, other one held") << "" << "Secreto1" << "" << true;
    QTest::newRow("current password") << "Secreto1" << "Secreto1" << "" << true;
    // The table uses neither the default password nor the held one, and nothing is typed, so no
    // known password opens it.
    QTest::newRow("older password, no candidate") << "Secreto1" << "Otra22" << "" << false;
    QTest::newRow("older password as candidate") << "Secreto1" << "Otra22" << "Secreto1" << true;
    // A candidate that differs from the table's password fails, even when no other password is
    // held.
    QTest::newRow("wrong candidate") << "Secreto1" << "" << "Secreto2" << false;
}

void TestComprobadorAccesoBd::abreBdPpal()
{
    QFETCH(QString, cifrada);
    QFETCH(QString, actual);
    QFETCH(QString, candidata);
    QFETCH(bool, abre);
    QTemporaryDir dir;
    Crear_Tablas(dir.path(), {*Tabla_Bd(QStringLiteral("BdPpal"))});
    const QString fichero = FicherosTabla::Ruta_Tabla(dir.path(), QStringLiteral("BdPpal"));
    // An empty cifrada leaves the table on the default password it was created with. Otherwise the
    // table is re-enciphered from the default password to the row's password.
    if (!cifrada.isEmpty())
        FicherosTabla::Cambiar_Password(fichero, TSecretos::Actuales().Password_Tablas_Defecto(), Password_Tablas(cifrada));
    // As a restore writes it.
    QVERIFY(QFile::rename(fichero, dir.filePath(QStringLiteral("bdppal.dat"))));

    TInterfazConPassword interfaz(actual);
    // The interface is installed only for a non-empty held password. Otherwise the check runs
    // without it.
    if (!actual.isEmpty())
        Poner_Interfaz_Datos(&interfaz);
    TComprobadorAccesoBd comprobador;
    const bool resultado =
        comprobador.Abre_BdPpal(dir.path(), candidata.isEmpty() ? QByteArray() : Password_Tablas(candidata));
    // Cleared before QCOMPARE, which returns from the test on failure. This keeps the data layer
    // from holding a pointer to the local interface.
    Poner_Interfaz_Datos(nullptr);
    QCOMPARE(resultado, abre);
}

void TestComprobadorAccesoBd::sinBdPpal()
{
    QTemporaryDir dir;
    Crear_Tablas(dir.path(), {*Tabla_Bd(QStringLiteral("BdMiembros"))});
    // A file whose name only starts with BdPpal must not count as the diary table.
    QFile basura(dir.filePath(QStringLiteral("BdPpalX.dat")));
    QVERIFY(basura.open(QIODevice::WriteOnly));
    TComprobadorAccesoBd comprobador;
    QVERIFY(!comprobador.Abre_BdPpal(dir.path(), {}));

    QFile danada(dir.filePath(QStringLiteral("BdPpal.dat")));
    QVERIFY(danada.open(QIODevice::WriteOnly));
    // The file has the right name but is only filler, so it must be refused too.
    danada.write(QByteArray(4096, 'x'));
    danada.close();
    QVERIFY(!comprobador.Abre_BdPpal(dir.path(), {}));
}

QTEST_GUILESS_MAIN(TestComprobadorAccesoBd)
#include "tst_ComprobadorAccesoBd.moc"
