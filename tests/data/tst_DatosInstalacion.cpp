/*
 * Checks the installation data folder that the build places under KQ_BIN_DIR/Datos. It must hold
 * exactly the local tables, each at its current version, stamped with this engine's version, and
 * enciphered exactly when the table is personal. It must also hold the expected sample rows. The
 * generator must write tables under the built-in password, whatever secrets file it is pointed at.
 * initTestCase opens one session over the folder after adding the default table password, and the
 * reading slots share that session.
 */
#include "data/EstructuraBd.h"
#include "core/Secretos.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The installation data folder the build writes beside the executables.
class TestDatosInstalacion : public QObject {
    Q_OBJECT

    const QString carpeta = QStringLiteral(KQ_BIN_DIR "/Datos");
    Sesion sesion;

    // Returns 0 when the query yields no rows, since value() on a missing index gives a default.
    int Contar(const QString &sql) { return sesion.Ejecutar(sql).filas.value(0).value(0).toInt(); }

private slots:
    void initTestCase()
    {
        // Fails rather than skips, because the folder comes from a build target.
        if (!QFileInfo::exists(FicherosTabla::Ruta_Tabla(carpeta, "BdPpal")))
            QFAIL("No installation data: build the DatosInstalacion target first");
        sesion.Agregar_Password(TSecretos::Actuales().Password_Tablas_Defecto());
        sesion.Abrir_Local(carpeta);
    }

    void tablasYVersiones()
    {
        QStringList esperadas;
        for (const auto &t : Tablas_Locales()) {
            esperadas << t.nombre;
            QCOMPARE(sesion.Version_Usuario(t.nombre), t.versionMayor);
            QCOMPARE(sesion.Metadato(t.nombre, "version"), Sesion::VersionMotor());
            // A table file is enciphered exactly when Tabla_Personal says the table is personal.
            QCOMPARE(FicherosTabla::Cifrada(FicherosTabla::Ruta_Tabla(carpeta, t.nombre)), Tabla_Personal(t.nombre));
        }
        auto tablas = FicherosTabla::Tablas_Carpeta(carpeta);
        tablas.sort();
        esperadas.sort();
        // Both lists are sorted so that listing order does not matter; any extra table file makes
        // them differ.
        QCOMPARE(tablas, esperadas);
    }

    void registrosDeMuestra()
    {
        QVERIFY(Contar("select count(*) from BdMiembros") >= 4);
        // No sample member has fPrueba 0 or a null image.
        QCOMPARE(Contar("select count(*) from BdMiembros where fPrueba = 0 or Imagen is null"), 0);
        QCOMPARE(Contar("select count(*) from BdPpal where fPrueba = 0"), 0);
        QVERIFY(Contar("select count(*) from BdPpal where Imagen is not null") >= 1);
        QVERIFY(Contar("select count(*) from BdPpal where mDocRtf is not null") >= 1);
        QVERIFY(Contar("select count(*) from BdPaises") >= 20);
        QVERIFY(Contar("select count(*) from BdGrupos where pFuncion = 11") >= 1);
        QVERIFY(Contar("select count(*) from BdGrupos where pFuncion = 14") >= 1);
        QVERIFY(Contar("select count(*) from BdAgenda where pFuncion = 15") >= 1);
        QCOMPARE(Contar("select count(*) from BdBlobs"), 0);
        QCOMPARE(Contar("select count(*) from BdConfig"), 0);
        // Entries spread over several months, each pointing at a sample member.
        QVERIFY(Contar("select count(distinct Extract(Month from Fecha)) from BdPpal") >= 3);
        // The left join finds entries whose member Id points to no member, and there must be none.
        QCOMPARE(Contar("select count(*) from BdPpal p left outer join BdMiembros m on p.pMiembro = m.Id "
                        "where p.pMiembro is not null and m.Id is null"),
                 0);
    }

    // The generator ships what every installation can read: the tables
    // enciphered with the built-in password, whatever secrets file the
    // building machine holds, and no session or lock files.
    void generadorIgnoraLosSecretosDelUsuario()
    {
        QTemporaryDir otra;
        const QString secretos = otra.filePath("secretos.ini");
        {
            QSettings ini(secretos, QSettings::IniFormat);
            // Writes a secrets file whose table password differs from the built-in one, as the
            // next line confirms.
            ini.setValue("Secretos/PasswordTablasDefecto", "00112233445566778899aabbccddeeff");
        }
        QVERIFY(TSecretos::Cargar(secretos).Password_Tablas_Defecto() != TSecretos::Defecto().Password_Tablas_Defecto());
        QProcess p;
        auto entorno = QProcessEnvironment::systemEnvironment();
        // KQ_SECRETOS points the generator at that file.
        entorno.insert("KQ_SECRETOS", secretos);
        p.setProcessEnvironment(entorno);
        p.start(QStringLiteral(KQ_BIN_DIR "/kqdatagen"), {otra.filePath("Datos")});
        // Allows the generator up to two minutes.
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QString ppal = FicherosTabla::Ruta_Tabla(otra.filePath("Datos"), "BdPpal");
        QVERIFY(FicherosTabla::Abre_Con_Password(ppal, TSecretos::Defecto().Password_Tablas_Defecto()));
        // The password from the secrets file must not open the generated table.
        QVERIFY(!FicherosTabla::Abre_Con_Password(ppal, TSecretos::Cargar(secretos).Password_Tablas_Defecto()));
        QStringList esperados;
        for (const auto &t : Tablas_Locales())
            esperados << t.nombre + ".dat";
        esperados.sort();
        // Hidden files are included, so any leftover session or lock file would show up.
        QCOMPARE(QDir(otra.filePath("Datos")).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
    }

    void imagenesJpeg()
    {
        const auto r = sesion.Ejecutar("select Imagen from BdMiembros");
        for (const auto &fila : r.filas)
            QVERIFY(fila[0].toByteArray().startsWith("\xFF\xD8\xFF"));
    }
};

QTEST_GUILESS_MAIN(TestDatosInstalacion)
#include "tst_DatosInstalacion.moc"
