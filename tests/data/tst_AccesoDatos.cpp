/*
 * Checks how the data module opens a folder whose personal tables are enciphered with a key
 * derived from a user password. initTestCase builds that folder once with secret1; each row
 * scripts typed answers and a remembered password, then counts questions, invalid-password notices
 * and the password the module keeps. A second test damages a non-personal table and expects a
 * repair offer instead of a password question.
 */
#include "data/ModuloDatos.h"

#include "CarpetaPrueba.h"
#include "core/PasswordPrograma.h"

#include <QTest>

// Opening data whose personal tables are enciphered with the user's access
// password: the password is asked through the module's callback, at most twice.
class TestAccesoDatos : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Only this exact string, case included, yields the key that later opens the personal
        // tables.
        const auto clave = Password_Tablas("secret1");
        Sesion s;
        s.Agregar_Password(clave);
        s.Abrir_Local(dir.path());
        for (const auto &def : Tablas_Locales())
            s.Crear_Tabla(def, Tabla_Personal(def.nombre) ? clave : QByteArray());
    }

    void probarAcceso_data()
    {
        QTest::addColumn<QStringList>("tecleados");
        QTest::addColumn<QString>("recordado");
        QTest::addColumn<bool>("acceso");
        QTest::addColumn<int>("preguntas");
        QTest::addColumn<int>("invalidos");
        QTest::newRow("right at once") << QStringList{"secret1"} << "" << true << 1 << 0;
        QTest::newRow("wrong, then right") << QStringList{"nope", "secret1"} << "" << true << 2 << 1;
        QTest::newRow("wrong twice") << QStringList{"nope", "nope2"} << "" << false << 2 << 2;
        // An empty answer acts as a cancel: one question, no invalid-password notice, no access.
        QTest::newRow("cancelled") << QStringList{""} << "" << false << 1 << 0;
        QTest::newRow("case matters") << QStringList{"SECRET1", "Secret1"} << "" << false << 2 << 2;
        QTest::newRow("remembered") << QStringList{} << "secret1" << true << 0 << 0;
        // The stale remembered password costs one invalid notice but no question; the correct
        // typed password is then asked for once.
        QTest::newRow("remembered is stale") << QStringList{"secret1"} << "old" << true << 1 << 1;
    }
    void probarAcceso()
    {
        QFETCH(QStringList, tecleados);
        QFETCH(QString, recordado);
        QFETCH(bool, acceso);
        QFETCH(int, preguntas);
        QFETCH(int, invalidos);
        TAvisosGrabados avisos;
        TFormModuloDatos dm(dir.path(), false);
        dm.nombreProducto = "KweQuillbook";
        dm.passwordRecordado = recordado;
        QStringList titulos;
        dm.Pedir_Texto_Password = [&](const QString &titulo) {
            titulos << titulo;
            // Once the scripted answers run out the callback returns an empty string, which ends
            // the attempts like a cancel.
            return tecleados.isEmpty() ? QString() : tecleados.takeFirst();
        };
        QCOMPARE(dm.Probar_Acceso_Datos(), acceso);
        QCOMPARE(titulos.size(), preguntas);
        if (preguntas)
            QCOMPARE(titulos.first(), QString("Access to \"KweQuillbook\" data"));
        QCOMPARE(avisos.avisos.count("The password is not valid"), invalidos);
        // The accepted password is kept, and it is empty after any failure.
        QCOMPARE(dm.PasswordAcceso(), acceso ? QString("secret1") : QString());
    }

    // A table that carries no access password and does not open is damaged:
    // nobody is asked for a password; the repair is offered naming it, and
    // the failure is logged.
    void tablaNoPersonalDanadaNoPidePassword()
    {
        QTemporaryDir otra;
        {
            Sesion s;
            s.Abrir_Local(otra.path());
            for (const auto &def : Tablas_Locales())
                s.Crear_Tabla(def);
        }
        QFile blobs(otra.filePath("BdBlobs.dat"));
        QVERIFY(blobs.open(QIODevice::WriteOnly));
        // Opening WriteOnly truncates the file, so BdBlobs.dat becomes 8192 filler bytes that do
        // not form a valid database.
        blobs.write(QByteArray(8192, '\x5a'));
        blobs.close();

        TAvisosGrabados avisos;
        TFormModuloDatos dm(otra.path(), false);
        int preguntas = 0, reparaciones = 0, finales = 0;
        dm.Pedir_Texto_Password = [&](const QString &) { ++preguntas; return QString(); };
        dm.Reparar_Bases_Datos = [&] { ++reparaciones; };
        dm.Terminar_Aplicacion = [&] { ++finales; };
        // The access check still passes because no personal table is involved; the damage shows
        // only when the permanent databases are opened.
        QVERIFY(dm.Probar_Acceso_Datos());
        QVERIFY(!dm.Abrir_Bases_Datos_Permanentes(false));
        QCOMPARE(preguntas, 0);
        QCOMPARE(avisos.preguntas.size(), 1);
        QVERIFY(avisos.preguntas[0].contains("BdBlobs"));
        QVERIFY(avisos.preguntas[0].endsWith("Do you want to repair the databases now?"));
        // The recorded channel answers No when it has no answers left, so repair is declined and
        // the application is told to end once.
        QCOMPARE(reparaciones, 0);
        QCOMPARE(finales, 1);
    }
};

QTEST_GUILESS_MAIN(TestAccesoDatos)
#include "tst_AccesoDatos.moc"
