/*
 * Runs a TFormModuloDatos against a PostgreSQL test server from ServidorPrueba, and skips when no
 * cluster is available. initTestCase creates the tables, inserts three network users with
 * different right columns into BdRedUsuarios, stores a refresh interval of 0 and logs in as the
 * user holding fCrear and fBdsAux. Every later slot shares that one module and its data. The slots
 * check rights lookups, warnings for an unknown user, address binding, change stamps in
 * BdRedConfig read through a replaceable clock, and saving through the live twin.
 */
#include "data/ModuloDatos.h"

#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModDatosAux.h"
#include "engine/Campo.h"
#include "engine/CodigosError.h"
#include "core/Excepciones.h"
#include "tests/engine/ServidorPrueba.h"

#include <QTest>

// The data module connected to the server database: network users' rights,
// change stamps between users, and the live twins on the server back end.
class TestModuloDatosRed : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<TFormModuloDatos> dm;

    // Builds the column list from sUsuario plus each key of derechos, with one "?" per column, and
    // binds the values in the same pass so each value stays beside its column. For example,
    // {{"fCrear", true}, {"fBdsAux", true}} gives "insert into BdRedUsuarios (sUsuario, fBdsAux,
    // fCrear) values (?, ?, ?)", because QVariantMap walks its keys in sorted order.
    void Usuario(const char *nombre, const QVariantMap &derechos)
    {
        QStringList campos{"sUsuario"}, marcas{"?"};
        QVariantList valores{nombre};
        for (auto it = derechos.cbegin(); it != derechos.cend(); ++it) {
            campos << it.key();
            marcas << "?";
            valores << it.value();
        }
        dm->SesionBds().Ejecutar(QStringLiteral("insert into BdRedUsuarios (%1) values (%2)")
                                     .arg(campos.join(", "), marcas.join(", ")),
                                 valores);
    }

private slots:
    void initTestCase()
    {
        servidor = std::make_unique<ServidorPrueba>();
        // A QSKIP in initTestCase skips the whole test case, so no slot runs without a server.
        if (!servidor->Disponible())
            QSKIP("No PostgreSQL cluster for the tests (KQ_PG_CONNINFO_FILE)");
        dm = std::make_unique<TFormModuloDatos>(QString(), true);
        // The module opens the server itself from what the connection window gives.
        const auto valores = servidor->Valores();
        dm->Abrir_Servidor(valores["host"], valores["port"].toInt(), valores["user"], valores["password"],
                           servidor->Base());
        auto &s = dm->SesionBds();
        for (const auto &def : Tablas_Bd())
            s.Crear_Tabla(def);
        Usuario("ana", {{"fAdmin", true}});
        Usuario("luis", {{"fCrear", true}, {"fBdsAux", true}});
        Usuario("eva", {{"fCrear", true}, {"fModificar", true}, {"fIpConexion", true}, {"sIpConexion", "192.168.001.010"}});
        // The interval is stored as 0 so that sellosDeCambio can check it is raised to the
        // minimum.
        s.Ejecutar("insert into BdRedConfig (NumSegRefresco) values (0)");
        // This is the name the twin writes into sCreadoPor in gemeloEnElServidor.
        dm->usuarioRed = "luis";
        QVERIFY(dm->Conectado());
        QVERIFY(dm->Abrir_Bases_Datos_Permanentes(false));
    }
    void servidorSinAjustesAjenos()
    {
        // Text typed as the password cannot add settings of its own to the connection.
        const auto valores = servidor->Valores();
        // A separate module, so that failed connections leave the shared one connected.
        TFormModuloDatos otro(QString(), true);
        try {
            // The password closes the quote and appends its own password and dbname settings. The
            // module must pass it as one literal password, so the server refuses it with
            // CredencialesInvalidas.
            otro.Abrir_Servidor(valores["host"], valores["port"].toInt(), valores["user"],
                                "x' password='" + valores["password"] + "' dbname='" + servidor->Base(), servidor->Base());
            QFAIL("connected with settings taken from the password");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::CredencialesInvalidas);
        }
        QVERIFY(!otro.Conectado());
        try {
            // An empty password is also refused with the same code instead of connecting.
            otro.Abrir_Servidor(valores["host"], valores["port"].toInt(), valores["user"], QString(), servidor->Base());
            QFAIL("connected without a password");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::CredencialesInvalidas);
        }
    }

    void cleanupTestCase()
    {
        // The module is reset before the server object, so its connection goes first.
        dm.reset();
        servidor.reset();
    }

    void derechos()
    {
        // The lookup with the name in upper case finds the lower-case user, so names are matched
        // without regard to case.
        QCOMPARE(int(dm->Derechos_Usuario("ANA").Bits()), 0b10011111);
        QVERIFY(dm->Tiene_Derecho("luis", int(TDerecho::fCrear)));
        QVERIFY(!dm->Tiene_Derecho("luis", int(TDerecho::fModificar)));
        QVERIFY(!dm->Tiene_Derecho("ana", 8));
        // Contacts and groups need fBdsAux; the diary needs its grid open.
        QVERIFY(dm->Derechos_Dataset("luis", dm->Aux().TblAgenda).Tiene(TDerecho::fCrear));
        // This user has fCrear and fModificar but no fBdsAux, so the contacts table gives no
        // rights at all.
        QVERIFY(dm->Derechos_Dataset("eva", dm->Aux().TblAgenda).Vacio());
        // QryPpal gives no rights while it is closed. Opening it at the next step is what makes
        // fModificar appear.
        QVERIFY(dm->Derechos_Dataset("eva", dm->QryPpal).Vacio());
        dm->QryPpal->Abrir();
        QVERIFY(dm->Derechos_Dataset("eva", dm->QryPpal).Tiene(TDerecho::fModificar));
        QVERIFY(dm->Id_Usuario("eva") > 0);
    }

    void usuarioDesconocido()
    {
        // Records the warnings raised while it is in scope. Each of the three lookups below warns
        // once, hence the size of 3.
        TAvisosGrabados avisos;
        QVERIFY(dm->Derechos_Usuario("nadie").Vacio());
        QVERIFY(!dm->Tiene_Derecho("nadie", 2));
        QCOMPARE(dm->Id_Usuario("nadie"), 0);
        QCOMPARE(avisos.avisos.first(), QString("The user \"nadie\" cannot be found in the server."));
        QCOMPARE(avisos.avisos.size(), 3);
    }

    void ipPermitida_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("permitida");
        QTest::newRow("bound user, own address") << "eva" << "192.168.1.10" << true;
        // Zero-padded octets match the stored address, so addresses are compared by value and not
        // as text.
        QTest::newRow("bound user, padded address") << "eva" << "192.168.001.010" << true;
        QTest::newRow("bound user, other address") << "eva" << "192.168.1.11" << false;
        // A user without fIpConexion is allowed from any address.
        QTest::newRow("unbound user") << "luis" << "10.0.0.1" << true;
    }
    void ipPermitida()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, ip);
        QFETCH(bool, permitida);
        QCOMPARE(dm->Ip_Permitida(usuario, ip), permitida);
    }

    void sellosDeCambio()
    {
        QCOMPARE(dm->Segundos_Refresco(), 1); // 0 is raised to the minimum
        // Replacing the module's clock makes the written stamps predictable.
        dm->Ahora = [] { return QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6, 789)); };
        dm->Marcar_Cambio_Red(2);
        // The stamp is kept to whole seconds: a clock reading of 04:05:06.789 comes back as
        // 04:05:06.
        QCOMPARE(dm->Cambio_Visto(2), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
        // The module's own change is not reported back to it as pending.
        QVERIFY(!dm->Cambio_Red_Pendiente(2));
        // Another user posts in the diary.
        dm->SesionBds().Ejecutar("update BdRedConfig set FechaModif2 = ?", {QDateTime(QDate(2024, 2, 3), QTime(4, 6, 0))});
        // A newer stamp written by another user shows as pending once. Cambio_Visto then reports
        // the new stamp, and the next check is false again.
        QVERIFY(dm->Cambio_Red_Pendiente(2));
        QCOMPARE(dm->Cambio_Visto(2), QDateTime(QDate(2024, 2, 3), QTime(4, 6, 0)));
        QVERIFY(!dm->Cambio_Red_Pendiente(2));
        // Stamps are kept per slot, so a change under slot 2 leaves slot 1 quiet.
        QVERIFY(!dm->Cambio_Red_Pendiente(1));
        // The photos window follows the diary's stamp and sees each change once,
        // whatever the diary window saw.
        QVERIFY(dm->Cambio_Red_Pendiente(3));
        QVERIFY(!dm->Cambio_Red_Pendiente(3));
        dm->SesionBds().Ejecutar("update BdRedConfig set FechaModif2 = ?", {QDateTime(QDate(2024, 2, 3), QTime(4, 7, 0))});
        QVERIFY(dm->Cambio_Red_Pendiente(3));
        // Slot 2 also sees the new stamp, independently of slot 3 having consumed it.
        QVERIFY(dm->Cambio_Red_Pendiente(2));
    }

    void gemeloEnElServidor()
    {
        dm->Ahora = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 654)); };
        // QryPpal is open so that the saved row can be checked in the grid query.
        dm->QryPpal->Abrir();
        auto &vivo = *dm->QryPpalVivo;
        vivo.Abrir();
        vivo.Anadir();
        vivo.Campo_Por_Nombre("sNombre")->Poner("Meeting");
        // After a successful Grabar, QryPpal stands on the row with the twin's new Id, which the
        // following reads rely on.
        QVERIFY(vivo.Grabar());
        const auto id = vivo.Campo_Por_Nombre("Id")->Entero();
        QCOMPARE(dm->QryPpal->Campo_Por_Nombre("Id")->Entero(), id);
        QCOMPARE(dm->QryPpal->Campo_Por_Nombre("sCreadoPor")->Texto(), QString("luis"));
        // As with the change stamps, 07:08:09.654 is stored as 07:08:09.
        QCOMPARE(dm->QryPpal->Campo_Por_Nombre("FechaCreacion")->FechaHora(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        // Searching from one second before the creation stamp finds the new row's Id by its name.
        QCOMPARE(dm->Buscar_Registro_Grabado(2, "Meeting", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 8))), id);
    }
};

QTEST_GUILESS_MAIN(TestModuloDatosRed)
#include "tst_ModuloDatosRed.moc"
