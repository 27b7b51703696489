/*
 * Exercises the data upgrader on copies of a template folder. The template is built once with
 * every local table, empty and tagged es_ES. Before each test, init copies its table files into a
 * fresh data folder and installs a recording interface. TInterfazPrueba records progress windows,
 * waits and logged errors, while TAvisosGrabados records notices and answers questions from a
 * script. The cases cover folders already current, version and structure upgrades, failures while
 * another session holds a table, the caller's open session, and a leftover temporary folder.
 */
#include "data/ActualizarDatos.h"

#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "core/Excepciones.h"
#include "engine/FicherosTabla.h"

#include <QDir>
#include <QTest>

namespace {

// One progress window as the upgrader drove it: its title, its declared maximum and how often it
// was advanced.
struct TProgresoVisto {
    QString titulo;
    int maximo = 0;
    int pasos = 0;
};

class TInterfazPrueba : public TInterfazDatos {
public:
    QList<TProgresoVisto> ventanas;
    QList<int> esperas;
    QStringList errores;

    // Iniciar appends a new entry and Avanzar increments the last one, so steps always count
    // against the most recently started window.
    class TProgreso : public TProgresoDatos {
    public:
        explicit TProgreso(QList<TProgresoVisto> &v) : v_(v) {}
        void Iniciar(const QString &titulo, const QString &, int maximo) override { v_.append({titulo, maximo, 0}); }
        void Avanzar() override { ++v_.last().pasos; }
        void Llenar() override {}

    private:
        // Refers to the owning interface's list, so a progress object must not outlive that
        // TInterfazPrueba.
        QList<TProgresoVisto> &v_;
    };

    std::unique_ptr<TProgresoDatos> Crear_Progreso() override { return std::make_unique<TProgreso>(ventanas); }
    // Waits are recorded, not performed, so the requested pause in milliseconds can be asserted
    // without slowing the run.
    void Esperar(int ms) override { esperas << ms; }
    void Registrar_Error(const QString &texto) override { errores << texto; }
    QString Titulo_Aplicacion() override { return QStringLiteral("KweQuillbook"); }
    QString Direccion_Soporte() override { return QStringLiteral("support@example.org"); }
};

const QString PreguntaBackup = QStringLiteral(
    "Warning: the structure of the program databases is going to be changed.\r\rBefore performing "
    "this operation you should make a backup of your data.\r\rDo you want to save your data now? "
    "(recommended)");

// Every helper session registers the default table password first, because Crear_Tablas enciphered
// the template's personal tables with it.
void Abrir(Sesion &s, const QString &carpeta)
{
    s.Agregar_Password(TSecretos::Actuales().Password_Tablas_Defecto());
    s.Abrir_Local(carpeta);
}

// Each helper uses a session that lives only for the call, so it reads or writes what is on disk
// at that moment.
int Version(const QString &carpeta, const QString &tabla)
{
    Sesion s;
    Abrir(s, carpeta);
    return s.Version_Usuario(tabla);
}

void Poner_Version(const QString &carpeta, const QString &tabla, int version)
{
    Sesion s;
    Abrir(s, carpeta);
    s.Poner_Version_Usuario(tabla, version);
}

} // namespace

class TestActualizarDatos : public QObject {
    Q_OBJECT

    QTemporaryDir base;
    QString plantilla, datos, temp;
    // Owned by the test: init allocates it, and cleanup deletes it after detaching it from the
    // data layer.
    TInterfazPrueba *interfaz = nullptr;
    std::unique_ptr<TActualizarDatos> actualizar;
    int backups = 0;
    // The backup routine only counts calls, so a test can assert whether a backup followed the
    // answer to the question.
    TActualizarDatos::RutinaBackup backup = [this] { ++backups; };

private slots:
    void initTestCase()
    {
        plantilla = base.filePath("Plantilla");
        QDir().mkpath(plantilla);
        Crear_Tablas(plantilla);
        Sesion s;
        Abrir(s, plantilla);
        for (const auto &t : Tablas_Locales())
            s.Poner_Metadato(t.nombre, "localizacion", "es_ES");
    }
    void init()
    {
        datos = base.filePath("Datos");
        temp = base.filePath("Temp");
        // Wiping and refilling the data folder before each test stops one test's upgrade from
        // leaking into the next.
        QDir(datos).removeRecursively();
        QDir().mkpath(datos);
        for (const auto &f : QDir(plantilla).entryList({"Bd*.dat"}, QDir::Files))
            QVERIFY(QFile::copy(QDir(plantilla).filePath(f), QDir(datos).filePath(f)));
        interfaz = new TInterfazPrueba;
        // The interface is installed before the upgrader is created; cleanup reverses this,
        // resetting the upgrader before uninstalling and deleting the interface.
        Poner_Interfaz_Datos(interfaz);
        actualizar = std::make_unique<TActualizarDatos>(temp);
        actualizar->localizacion = "es_ES";
        backups = 0;
    }
    void cleanup()
    {
        actualizar.reset();
        Poner_Interfaz_Datos(nullptr);
        delete interfaz;
    }

    void carpetaSinTablas()
    {
        TAvisosGrabados avisos;
        QDir().mkpath(base.filePath("Vacia"));
        // With no table files the version step reports nothing done, and the structure step opens
        // no window and asks nothing.
        QVERIFY(!actualizar->ActualizarVersionDatos(base.filePath("Vacia"), true, backup));
        actualizar->ActualizarEstructuraDatos(base.filePath("Vacia"), true, true, backup);
        QVERIFY(interfaz->ventanas.isEmpty());
        QVERIFY(avisos.preguntas.isEmpty());
    }

    void carpetaAlDia()
    {
        TAvisosGrabados avisos;
        actualizar->ActualizarEstructuraDatos(datos, true, true, backup);
        QVERIFY(interfaz->ventanas.isEmpty());
        QVERIFY(avisos.preguntas.isEmpty());
        // A folder that is already current must not leave the temporary folder behind.
        QVERIFY(!QFileInfo::exists(temp));
    }

    void miembrosEnVersion1()
    {
        TAvisosGrabados avisos;
        // Yes to the backup question, so the backup routine must run exactly once before the
        // member table is raised.
        avisos.respuestas = {true};
        Poner_Version(datos, "BdMiembros", 1);
        actualizar->ActualizarEstructuraDatos(datos, true, true, backup);
        QCOMPARE(Version(datos, "BdMiembros"), Tabla_Bd("BdMiembros")->versionMayor);
        QCOMPARE(avisos.preguntas, QStringList{PreguntaBackup});
        QCOMPARE(backups, 1);
        QCOMPARE(interfaz->ventanas.size(), 1);
        QCOMPARE(interfaz->ventanas[0].titulo, QString("KweQuillbook, upgrading data structure"));
        QCOMPARE(interfaz->ventanas[0].maximo, 1);
        QCOMPARE(interfaz->ventanas[0].pasos, 1);
        // The single 2000 ms pause appears only after a successful upgrade; the failing cases
        // expect none.
        QCOMPARE(interfaz->esperas, QList<int>{2000});
        QVERIFY(avisos.avisos.isEmpty());
        QVERIFY(!QFileInfo::exists(temp));
    }

    void versionesSinPasoDeActualizacion_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("pendientes");
        QTest::newRow("groups at 3: counted twice (two slots), left alone") << "BdGrupos" << 3 << 2;
        QTest::newRow("members above the expected version") << "BdMiembros" << Tabla_Bd("BdMiembros")->versionMayor + 1 << 1;
    }
    void versionesSinPasoDeActualizacion()
    {
        QFETCH(QString, tabla);
        QFETCH(int, version);
        QFETCH(int, pendientes);
        TAvisosGrabados avisos;
        Poner_Version(datos, tabla, version);
        actualizar->ActualizarEstructuraDatos(datos, false, true);
        // Counting the table as pending does not mean a step was applied: its version is
        // unchanged.
        QCOMPARE(Version(datos, tabla), version);
        QCOMPARE(interfaz->ventanas.size(), 1);
        QCOMPARE(interfaz->ventanas[0].maximo, pendientes);
        QCOMPARE(interfaz->esperas, QList<int>{2000});
        QVERIFY(avisos.avisos.isEmpty());
    }

    void tablaQueFallaDevuelveLaCarpeta()
    {
        TAvisosGrabados avisos;
        Poner_Version(datos, "BdMiembros", 1);
        Poner_Version(datos, "BdPpal", 0);
        // Another program has BdPpal open: it cannot be altered.
        Sesion otro;
        Abrir(otro, datos);
        otro.Abrir_Uso_Tabla("BdPpal", false);

        actualizar->ActualizarEstructuraDatos(datos, false, true);
        otro.Cerrar();

        QCOMPARE(Version(datos, "BdMiembros"), 1); // its upgrade was undone with the rest
        QCOMPARE(Version(datos, "BdPpal"), 0);
        QCOMPARE(avisos.avisos,
                 QStringList{"Errors have been found while upgrading the following databases:\r\rBdPpal\r\r"
                             "Please, to fix this problem contact the author at:\rsupport@example.org"});
        // A failed upgrade makes no pause, removes the temporary folder and sends its failure text
        // to the error log.
        QVERIFY(interfaz->esperas.isEmpty());
        QVERIFY(!QFileInfo::exists(temp));
        QVERIFY(!interfaz->errores.isEmpty());
    }

    // The program's own session stays open on the folder through a failed
    // upgrade: it keeps its files, its locks and its use of the tables.
    void fallaConSesionAbierta()
    {
        TAvisosGrabados avisos;
        Poner_Version(datos, "BdMiembros", 1);
        Poner_Version(datos, "BdPpal", 0);
        Sesion abierta;
        Abrir(abierta, datos);
        abierta.Abrir_Uso_Tabla("BdPpal", false); // BdPpal cannot be altered
        abierta.Ejecutar("insert into BdMiembros (sNombre) values ('antes')");
        // The inserted row and the lock on record 1 must both survive the failed upgrade.
        abierta.Bloquear_Registro("BdMiembros", 1);

        actualizar->ActualizarEstructuraDatos(datos, false, true);
        QCOMPARE(Version(datos, "BdMiembros"), 1);
        QCOMPARE(avisos.avisos.size(), 1);
        QVERIFY(!QFileInfo::exists(temp));

        abierta.Ejecutar("insert into BdMiembros (sNombre) values ('despues')");
        QCOMPARE(abierta.Ejecutar("select count(*) from BdMiembros").filas[0][0].toInt(), 2);
        Sesion otra;
        Abrir(otra, datos);
        // With no retries the lock attempt fails at once, which shows that the open session still
        // holds record 1.
        otra.ReintentosBloqueo = 0;
        QVERIFY_THROWS_EXCEPTION(EMotorBd, otra.Bloquear_Registro("BdMiembros", 1));
        QCOMPARE(otra.Ejecutar("select count(*) from BdMiembros").filas[0][0].toInt(), 2);
    }

    void carpetaTempSinCopia()
    {
        TAvisosGrabados avisos;
        // Moving the data folder to the temporary path makes the upgrade run on the working folder
        // itself, with no separate copy to restore from.
        QDir().rename(datos, temp);
        Poner_Version(temp, "BdMiembros", 1);
        Poner_Version(temp, "BdPpal", 0);
        Sesion otro;
        Abrir(otro, temp);
        otro.Abrir_Uso_Tabla("BdPpal", false);
        actualizar->ActualizarEstructuraDatos(temp, false, false);
        otro.Cerrar();
        // Nothing to restore from: the table that could be raised stays raised.
        QCOMPARE(Version(temp, "BdMiembros"), Tabla_Bd("BdMiembros")->versionMayor);
        QVERIFY(avisos.avisos.isEmpty()); // errors not reported when not asked
        // The table that could not be altered stays in place and is not deleted.
        QVERIFY(QFileInfo::exists(FicherosTabla::Ruta_Tabla(temp, "BdPpal")));
        QDir(temp).removeRecursively();
    }

    void formatoAntiguoYOtroIdioma()
    {
        TAvisosGrabados avisos;
        // No to the backup question, so the backup routine must not run.
        avisos.respuestas = {false};
        {
            Sesion s;
            Abrir(s, datos);
            // An old format marker on one table plus an en_US locale on all of them give the
            // version upgrade work; it rewrites both.
            s.Poner_Metadato("BdAgenda", "version", "3.00");
            for (const auto &t : Tablas_Locales())
                s.Poner_Metadato(t.nombre, "localizacion", "en_US");
            s.Poner_Version_Usuario("BdMiembros", 1);
        }
        // Offered during the version upgrade, not again for the structure.
        actualizar->ActualizarEstructuraDatos(datos, true, true, backup);
        QCOMPARE(avisos.preguntas, QStringList{PreguntaBackup});
        QCOMPARE(backups, 0);
        const auto tablas = FicherosTabla::Tablas_Carpeta(datos);
        QCOMPARE(interfaz->ventanas.size(), 2);
        QCOMPARE(interfaz->ventanas[0].titulo, QString("KweQuillbook, upgrading data version"));
        // The version window advances once per table file found in the folder.
        QCOMPARE(interfaz->ventanas[0].pasos, tablas.size());
        QCOMPARE(Version(datos, "BdMiembros"), Tabla_Bd("BdMiembros")->versionMayor);
        Sesion s;
        Abrir(s, datos);
        // After the version upgrade the marker reads 4.00 and every table carries the upgrader's
        // locale.
        QCOMPARE(s.Metadato("BdAgenda", "version"), QString("4.00"));
        for (const auto &t : tablas)
            QCOMPARE(s.Metadato(t, "localizacion"), QString("es_ES"));
    }

    void indicesYCuentaEnTablasAntiguas()
    {
        // BdPpal, BdMiembros and BdBlobs as an older release wrote them: no
        // indexes for the module queries and no kept row count.
        const QStringList tablas{"BdPpal", "BdMiembros", "BdBlobs"};
        {
            Sesion s;
            Abrir(s, datos);
            for (const QString &t : tablas) {
                DefTabla vieja = *Tabla_Bd(t);
                for (const auto &i : vieja.indices)
                    s.Ejecutar(QStringLiteral("drop index %1.%2").arg(t, i.nombre));
                for (const char *d : {"drop trigger %1.kq_cuenta_mas", "drop trigger %1.kq_cuenta_menos",
                                      "drop table %1.kq_cuenta"})
                    s.Ejecutar(QString::fromLatin1(d).arg(t));
                // Each value-count column has four triggers, named by a prefix followed by the
                // column name.
                for (const QString &c : std::as_const(vieja.cuentasValor)) {
                    for (const char *d : {"kq_valor_mas_", "kq_valor_menos_", "kq_valor_pon_", "kq_valor_quita_"})
                        s.Ejecutar(QStringLiteral("drop trigger %1.%2%3").arg(t, QLatin1String(d), c));
                    s.Ejecutar(QStringLiteral("drop table %1.kq_valores").arg(t));
                }
                vieja.indices.clear();
                vieja.cuentasValor.clear();
                // Storing the stripped definition makes the metadata agree with the dropped
                // objects, so the upgrade has to recreate them from the current definition.
                s.Poner_Metadato(t, "definicion", QString::fromUtf8(vieja.Como_Json()));
            }
            s.Poner_Version_Usuario("BdPpal", 1);
            s.Poner_Version_Usuario("BdMiembros", Tabla_Bd("BdMiembros")->versionMayor - 1);
            // A row with an image exists before the upgrade, so the rebuilt counts must start from
            // existing data rather than from zero.
            s.Ejecutar("insert into BdPpal (sNombre, Imagen) values ('antes', ?)", {QByteArray("foto")});
        }
        actualizar->ActualizarEstructuraDatos(datos, false, true);
        Sesion s;
        Abrir(s, datos);
        QCOMPARE(s.Version_Usuario("BdPpal"), Tabla_Bd("BdPpal")->versionMayor);
        QCOMPARE(s.Version_Usuario("BdMiembros"), Tabla_Bd("BdMiembros")->versionMayor);
        for (const QString &t : tablas) {
            QStringList esperados, leidos;
            for (const auto &i : Tabla_Bd(t)->indices) {
                esperados << i.nombre;
                // Each expected index must exist in the file's own schema, not only in the stored
                // definition.
                QCOMPARE(s.Ejecutar(QStringLiteral("select count(*) from %1.sqlite_master where type = 'index' and name = ?")
                                        .arg(t), {i.nombre}).filas[0][0].toInt(), 1);
            }
            for (const auto &i : s.Definicion_Tabla(t).indices)
                leidos << i.nombre;
            QCOMPARE(leidos, esperados);
        }
        QCOMPARE(s.Num_Filas_Tabla("BdPpal"), qint64(1));
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal.sqlite_master where type = 'trigger' and name like 'kq_valor_%'")
                     .filas[0][0].toInt(), 4);
        QCOMPARE(s.Num_Filas_Tabla("BdPpal", "Imagen"), qint64(1));
        s.Ejecutar("insert into BdPpal (sNombre) values ('despues')");
        QCOMPARE(s.Num_Filas_Tabla("BdPpal"), qint64(2));
        // A row without an image raises the row count but not the image count, so the rebuilt
        // triggers follow new inserts.
        QCOMPARE(s.Num_Filas_Tabla("BdPpal", "Imagen"), qint64(1));
    }

    // A session the caller holds open serves the checks when it is on the
    // folder, and is never the one an upgrade closes; one on another folder
    // is left alone.
    void sesionAbiertaDelLlamador_data()
    {
        QTest::addColumn<bool>("mismaCarpeta");
        QTest::newRow("on the folder") << true;
        QTest::newRow("on another folder") << false;
    }
    void sesionAbiertaDelLlamador()
    {
        QFETCH(bool, mismaCarpeta);
        const QString otra = base.filePath("Otra");
        QDir(otra).removeRecursively();
        QVERIFY(QDir().mkpath(otra));
        QVERIFY(QFile::copy(QDir(datos).filePath("BdPpal.dat"), QDir(otra).filePath("BdPpal.dat")));
        Sesion abierta;
        Abrir(abierta, mismaCarpeta ? datos : otra);
        abierta.Poner_Metadato("BdPpal", "version", "3.00");
        // With the open session on another folder, the data folder gets its own old marker so the
        // version step still has work to do.
        if (!mismaCarpeta) {
            Sesion s;
            Abrir(s, datos);
            s.Poner_Metadato("BdPpal", "version", "3.00");
        }
        Poner_Version(datos, "BdMiembros", 1);
        // The upgrader is handed the caller's session; afterwards it must still be open, and it
        // sees the new marker only when it is on the data folder.
        actualizar->sesionAbierta = &abierta;
        TAvisosGrabados avisos;
        QVERIFY(actualizar->ActualizarVersionDatos(datos, false));
        actualizar->ActualizarEstructuraDatos(datos, false, true);
        QCOMPARE(Version(datos, "BdMiembros"), Tabla_Bd("BdMiembros")->versionMayor);
        QVERIFY(interfaz->errores.isEmpty());
        QVERIFY(avisos.avisos.isEmpty());
        QVERIFY(abierta.Abierta());
        // The session on the other folder keeps 3.00 because the upgrade never touches that
        // folder.
        QCOMPARE(abierta.Metadato("BdPpal", "version"), mismaCarpeta ? Sesion::VersionMotor() : QStringLiteral("3.00"));
        Sesion s;
        Abrir(s, datos);
        QCOMPARE(s.Metadato("BdPpal", "version"), Sesion::VersionMotor());
    }

    void versionDevuelveSiHuboFormatoAntiguo()
    {
        // A fresh copy reports false because nothing needs the version step; after BdPpal is
        // marked 3.00 it reports true once, then false again.
        QVERIFY(!actualizar->ActualizarVersionDatos(datos, false));
        {
            Sesion s;
            Abrir(s, datos);
            s.Poner_Metadato("BdPpal", "version", "3.00");
        }
        QVERIFY(actualizar->ActualizarVersionDatos(datos, false));
        QVERIFY(!actualizar->ActualizarVersionDatos(datos, false));
    }
};

QTEST_GUILESS_MAIN(TestActualizarDatos)
#include "tst_ActualizarDatos.moc"
