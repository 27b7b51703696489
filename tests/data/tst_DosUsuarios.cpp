/*
 * Runs two TFormModuloDatos, "ana" as a and "eva" as b, against a PostgreSQL test database
 * provided by ServidorPrueba. initTestCase creates the tables and seeds the configuration, two
 * users and one BdPpal row, whose Id every record test shares. Slots run in declared order and
 * share a and b, so each record test cancels or saves its edits before the next one starts.
 * sesionTerminada ends every other session on the database, so it comes last.
 */
#include "data/ConexionDiario.h"
#include "data/ModuloDatos.h"

#include "CarpetaPrueba.h"
#include "core/Excepciones.h"
#include "data/InterfazDatos.h"
#include "engine/Campo.h"
#include "engine/CodigosError.h"
#include "tests/engine/ServidorPrueba.h"

#include <QElapsedTimer>
#include <QTest>

// Two programs on one server database: what the connection checks, the
// change stamps, records locked or changed by the other user, and a lost
// session.
class TestDosUsuarios : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<TFormModuloDatos> a, b;
    qint64 id = 0;

    // Builds a program connected to the test server under the given network user. Callers still
    // open the permanent databases themselves when a test needs them.
    std::unique_ptr<TFormModuloDatos> Programa(const QString &usuarioRed)
    {
        auto dm = std::make_unique<TFormModuloDatos>(QString(), true);
        const auto v = servidor->Valores();
        dm->Abrir_Servidor(v["host"], v["port"].toInt(), v["user"], v["password"], servidor->Base());
        dm->usuarioRed = usuarioRed;
        return dm;
    }

private slots:
    void initTestCase()
    {
        servidor = std::make_unique<ServidorPrueba>();
        // Skipping inside initTestCase skips every test in the class.
        if (!servidor->Disponible())
            QSKIP("No PostgreSQL cluster for the tests (KQ_PG_CONNINFO_FILE)");
        a = Programa("ana");
        auto &s = a->SesionBds();
        for (const auto &def : Tablas_Bd())
            s.Crear_Tabla(def);
        // Minimum and admin versions of 1.00 let both programs connect. NumSegRefresco 5 is what
        // Segundos_Refresco reports later.
        s.Ejecutar("insert into BdRedConfig (sVersionAdmin, sVersionMinPrograma, NumSegRefresco) values ('1.00', '1.00', 5)");
        s.Ejecutar("insert into BdRedUsuarios (sUsuario, fAdmin) values ('ana', ?)", {true});
        // eva may connect only from this IP, which is stored with three-digit octets.
        s.Ejecutar("insert into BdRedUsuarios (sUsuario, fCrear, fIpConexion, sIpConexion) "
                   "values ('eva', ?, ?, '192.168.001.010')",
                   {true, true});
        s.Ejecutar("insert into BdPpal (sNombre, Fecha) values ('first', ?)", {QDateTime(QDate(2024, 1, 2), QTime(3, 4))});
        id = s.Ejecutar("select max(Id) from BdPpal").filas.first().value(0).toLongLong();
        b = Programa("eva");
        for (auto *dm : {a.get(), b.get()}) {
            // Both programs open their databases and the main query, so later tests can locate and
            // edit the shared row.
            QVERIFY(dm->Abrir_Bases_Datos_Permanentes(false));
            dm->QryPpal->Abrir();
        }
    }
    void cleanupTestCase()
    {
        // a and b are released before the server helper that owns the test database.
        a.reset();
        b.reset();
        servidor.reset();
    }

    void comprobacionesAlConectar_data()
    {
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("passes") << "1.00" << "1.00" << "EVA" << "192.168.1.10" << "";
        QTest::newRow("program too old") << "2.10" << "1.00" << "eva" << "192.168.1.10"
                                         << "To connect to the server you must run at least version 2.10 of this program.";
        // Empty versions stand for a server whose versions were never set.
        QTest::newRow("server never upgraded") << "" << "" << "eva" << "192.168.1.10"
                                               << "Before connecting to the server, the system administrator must run";
        QTest::newRow("unknown user") << "1.00" << "1.00" << "nadie" << "192.168.1.10"
                                      << "The user \"nadie\" cannot be found in the server.";
        QTest::newRow("other computer") << "1.00" << "1.00" << "eva" << "192.168.1.11"
                                        << "A connection to the server cannot be accomplished from this computer (IP 192.168.001.011).";
    }
    void comprobacionesAlConectar()
    {
        QFETCH(QString, minimo);
        QFETCH(QString, admin);
        QFETCH(QString, usuario);
        QFETCH(QString, ip);
        QFETCH(QString, aviso);
        a->SesionBds().Ejecutar("update BdRedConfig set sVersionMinPrograma = ?, sVersionAdmin = ?", {minimo, admin});
        TAvisosGrabados avisos;
        // A fresh program with no network user, so a passing check is what sets usuarioRed; it
        // keeps the case as typed.
        auto c = Programa(QString());
        const bool conectado = TConexionDiario(*c).Comprobar("1.00", usuario, ip);
        // The versions are restored before any assertion, so a failing row cannot leave a changed
        // configuration for later rows or tests.
        a->SesionBds().Ejecutar("update BdRedConfig set sVersionMinPrograma = '1.00', sVersionAdmin = '1.00'");
        QCOMPARE(conectado, aviso.isEmpty());
        QCOMPARE(c->Conectado(), conectado); // a failed check leaves no server session
        if (!aviso.isEmpty()) {
            QCOMPARE(avisos.avisos.size(), 1);
            // startsWith is used because some notices continue past the expected text.
            QVERIFY2(avisos.avisos.first().startsWith(aviso), qPrintable(avisos.avisos.first()));
        } else {
            QVERIFY(avisos.avisos.isEmpty());
            QCOMPARE(c->usuarioRed, usuario);
        }
    }

    void versiones_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("menor");
        QTest::newRow("equal") << "1.00" << "1.00" << false;
        // Versions compare part by part as numbers: 9 < 10, so "1.9" is lower even though it sorts
        // after "1.10" as text.
        QTest::newRow("by number, not text") << "1.9" << "1.10" << true;
        QTest::newRow("empty is lowest") << "" << "1.00" << true;
        // An empty required version is never above the program's version.
        QTest::newRow("nothing required") << "1.00" << "" << false;
    }
    void versiones()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, menor);
        QCOMPARE(TConexionDiario::Version_Menor(a, b), menor);
    }

    void sellosEntreUsuarios()
    {
        // Each program sees the other's change once.
        QVERIFY(!a->Cambio_Red_Pendiente(2));
        // b writes its stamp with this fixed clock instead of the current time.
        b->Ahora = [] { return QDateTime(QDate(2030, 1, 1), QTime(1, 2, 3)); };
        b->Marcar_Cambio_Red(2);
        // The first poll reports slot 2 and records it as seen, so the next poll finds nothing;
        // slot 1 was never marked.
        QVERIFY(a->Cambio_Red_Pendiente(2));
        QVERIFY(!a->Cambio_Red_Pendiente(2));
        QVERIFY(!a->Cambio_Red_Pendiente(1));
        // The value comes from NumSegRefresco as seeded in initTestCase.
        QCOMPARE(a->Segundos_Refresco(), 5);
    }

    void registroBloqueadoPorOtro()
    {
        TAvisosGrabados avisos;
        // Answers No to the lock question.
        avisos.respuestas = {false};
        QVERIFY(b->QryPpal->Localizar("Id", id));
        // b's edit holds the lock on the row until its Cancelar.
        QVERIFY(b->QryPpal->Editar());
        QVERIFY(a->QryPpal->Localizar("Id", id));
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!a->QryPpal->Editar());
        QVERIFY(reloj.elapsed() >= 1000); // the engine retried before asking
        QCOMPARE(avisos.preguntas, QStringList{"The record you are trying to modify is locked by another user."
                                               "\r\rDo you want to retry the operation?"});
        b->QryPpal->Cancelar();
        // Released, the record can be edited at once.
        QVERIFY(a->QryPpal->Editar());
        // a cancels too, so the next test finds the row unlocked.
        a->QryPpal->Cancelar();
    }

    void registroCambiadoPorOtro()
    {
        TAvisosGrabados avisos;
        // Answering Yes to the retry question lets a's edit go on with the re-read row.
        avisos.respuestas = {true};
        // a positions on the row before b saves, so the copy a holds is older than b's change.
        QVERIFY(a->QryPpal->Localizar("Id", id));
        QVERIFY(b->QryPpal->Localizar("Id", id));
        QVERIFY(b->QryPpal->Editar());
        b->QryPpal->Campo_Por_Nombre("sNombre")->Poner("by eva");
        QVERIFY(b->QryPpal->Grabar());
        // The stale record is re-read: the user edits the other user's values.
        QVERIFY(a->QryPpal->Editar());
        QCOMPARE(a->QryPpal->Campo_Por_Nombre("sNombre")->Texto(), QString("by eva"));
        QCOMPARE(avisos.preguntas, QStringList{"The record has been modified or deleted by other user."
                                               "\r\rDo you want to retry the operation?"});
        a->QryPpal->Campo_Por_Nombre("mNotas")->Poner("by ana");
        QVERIFY(a->QryPpal->Grabar());
        // Neither change is lost.
        const auto fila = a->SesionBds().Ejecutar("select sNombre, mNotas from BdPpal where Id = ?", {id}).filas.first();
        QCOMPARE(fila.value(0).toString(), QString("by eva"));
        QCOMPARE(fila.value(1).toString(), QString("by ana"));
    }

    void sesionTerminada()
    {
        // A fresh program with its permanent databases open, so it holds a live session that can
        // be cut.
        auto c = Programa("ana");
        QVERIFY(c->Abrir_Bases_Datos_Permanentes(false));
        Sesion admin;
        // An administrator session outside the programs ends every other backend on the test
        // database, c's included, while leaving its own.
        admin.Abrir_Servidor(ServidorPrueba::Conninfo_Admin());
        admin.Ejecutar(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                      "where datname = ? and pid <> pg_backend_pid()"),
                       {servidor->Base()});
        // Polling a lost session reaches the program as a lost connection.
        try {
            c->Cambio_Red_Pendiente(2);
            QFAIL("a lost session answered the poll");
        } catch (const EMotorBd &e) {
            // The test accepts either the lost-connection code or the failed-connection code.
            QVERIFY2(e.Codigo() == CodigosError::ConexionPerdida || e.Codigo() == CodigosError::ConexionFallida,
                     qPrintable(QString::number(e.Codigo())));
        }
    }
};

QTEST_GUILESS_MAIN(TestDosUsuarios)
#include "tst_DosUsuarios.moc"
