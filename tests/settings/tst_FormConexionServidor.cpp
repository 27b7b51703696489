/*
 * Tests TFormConexionServidor, the window that collects the user, password and server for a remote
 * session. Its constructor takes the saved record, display parameters, a callback that receives
 * the session data, a check returning an error text or an empty string, and a callback run when
 * the check refuses the session. Intentar_Conexion connects, runs the check, reports errors
 * through the message hook that TCanalPrueba installs and, only on success, writes the record
 * back.
 */
#include "settings/FormConexionServidor.h"

#include "VentanasPrueba.h"
#include "core/Excepciones.h"
#include "core/ReporteErrores.h"
#include "engine/CodigosError.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

// The server connection window: when it may connect, what it hands to the
// engine and keeps, the check of the kind of session, and its errors.
class TestFormConexionServidor : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta;

    // Sets a line edit found by its object name. QVERIFY2 fails the test and names the edit if the
    // window has no such child.
    static void Escribir(TFormConexionServidor &v, const char *edit, const QString &texto)
    {
        auto *e = v.findChild<QLineEdit *>(QLatin1String(edit));
        QVERIFY2(e, edit);
        e->setText(texto);
    }
    static QLineEdit *Edit(TFormConexionServidor &v, const char *nombre)
    {
        return v.findChild<QLineEdit *>(QLatin1String(nombre));
    }

private slots:
    void initTestCase()
    {
        // Gives the windows a settings file in a temporary folder and turns off the logging of
        // errors to a file for the whole test run.
        Preparar_Opciones(carpeta.path());
        tExcepcion::Instancia().Fijar_Registrar_En_Fichero(false);
    }

    void puedeConectar_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<bool>("puede");
        // A connection needs a non-blank user, a non-empty password, a port, and either a host or
        // an address. A host of only spaces and an address of only dots count as no server, and a
        // user of only spaces counts as blank.
        QTest::newRow("all, by host") << "ana" << "x" << "server" << "" << "12021" << true;
        QTest::newRow("all, by address") << "ana" << "x" << "" << "10.0.0.1" << "12021" << true;
        QTest::newRow("no server") << "ana" << "x" << " " << "..." << "12021" << false;
        QTest::newRow("blank user") << "  " << "x" << "server" << "" << "12021" << false;
        QTest::newRow("no password") << "ana" << "" << "server" << "" << "12021" << false;
        QTest::newRow("no port") << "ana" << "x" << "server" << "" << "" << false;
    }
    void puedeConectar()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, password);
        QFETCH(QString, host);
        QFETCH(QString, ip);
        QFETCH(QString, puerto);
        QFETCH(bool, puede);
        QCOMPARE(TFormConexionServidor::Puede_Conectar(usuario, password, host, ip, puerto), puede);
        // The window enables its button by the same rule.
        TFormConexionServidor v({}, {}, [](const TDatosSesionRemota &) {}, {}, {});
        Escribir(v, "edUsuario", usuario);
        Escribir(v, "edPassword", password);
        Escribir(v, "edHost", host);
        Escribir(v, "edIP", ip);
        Escribir(v, "edPuerto", puerto);
        QCOMPARE(v.findChild<QPushButton *>("BtnAceptar")->isEnabled(), puede);
    }

    void presentacion()
    {
        // A saved password stays hidden and out of the edit unless the parameters mark a first
        // connection. In that case it is shown and the server group is open.
        const TRegistroConexion guardado{"server", "", 12021, "ana", "secreta", 6};
        {
            TFormConexionServidor v(guardado, {}, {}, {}, {});
            QVERIFY(Edit(v, "edPassword")->text().isEmpty()); // a kept password is not shown
            QCOMPARE(Edit(v, "edPassword")->echoMode(), QLineEdit::Password);
            QVERIFY(v.findChild<QRadioButton *>("rbInternet")->isChecked());
            QVERIFY(!v.findChild<QGroupBox *>("gbServidor")->isVisibleTo(&v));
        }
        {
            TFormConexionServidor::TParametros p;
            p.primeraConexion = true;
            TFormConexionServidor v(guardado, p, {}, {}, {});
            QCOMPARE(Edit(v, "edPassword")->text(), QString("secreta"));
            QVERIFY(v.findChild<QGroupBox *>("gbServidor")->isVisibleTo(&v));
        }
        {
            // Neither host nor address: the server group is open.
            TFormConexionServidor v({"", "", 12021, "ana", "", 0}, {}, {}, {}, {});
            // With neither a host nor an address saved, the local option is selected and the
            // server group is shown so one can be entered.
            QVERIFY(v.findChild<QGroupBox *>("gbServidor")->isVisibleTo(&v));
            QVERIFY(v.findChild<QRadioButton *>("rbLocal")->isChecked());
        }
    }

    void direccionSinCerosYGuardadaConTresCifras()
    {
        TDatosSesionRemota recibido;
        // The saved address has zero-padded parts, which the edit shows without their leading
        // zeros.
        TFormConexionServidor v({"", "192.168.001.002", 12021, "ana", "", 0}, {},
                                [&](const TDatosSesionRemota &d) { recibido = d; }, [] { return QString(); }, {});
        QCOMPARE(Edit(v, "edIP")->text(), QString("192.168.1.2"));
        Escribir(v, "edPassword", "clave");
        Escribir(v, "edIP", "10.0.20.3");
        Escribir(v, "edHost", "  servidor  ");
        QVERIFY(v.Intentar_Conexion());
        QCOMPARE(recibido.direccion, QString("10.0.20.3"));
        QCOMPARE(recibido.host, QString("servidor"));
        QCOMPARE(recibido.puerto, 12021);
        QCOMPARE(recibido.password, QString("clave"));
        QCOMPARE(v.Registro().ip, QString("010.000.020.003"));
        QCOMPARE(v.Registro().host, QString("servidor"));
    }

    void sesionRechazadaPorLaComprobacion()
    {
        TCanalPrueba canal;
        int cerradas = 0;
        const QString puertoAdmin = "The connection to the server cannot be established through the Administration "
                                    "port. Please, use the normal port for the connection.";
        // The check returns a non-empty text, so the session counts as refused. That text is shown
        // as the only message, and the close callback runs exactly once.
        TFormConexionServidor v({"server", "", 12022, "ana", "x", 0}, {}, [](const TDatosSesionRemota &) {},
                                [&] { return puertoAdmin; }, [&] { ++cerradas; });
        Escribir(v, "edPassword", "x");
        Escribir(v, "edHost", "other");
        QVERIFY(!v.Intentar_Conexion());
        QCOMPARE(canal.avisos, QStringList{puertoAdmin});
        QCOMPARE(cerradas, 1);
        QCOMPARE(v.Registro().host, QString("server")); // the record is written back only on success
    }

    void erroresDelMotor_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mostrado");
        const auto informe = [](int codigo) { return tExcepcion::Texto_Error(tExcepcion::MotorBd, codigo, "refused"); };
        // A connection lost while opening is reported with the failed-connection text, a bad
        // password with its own code's text, and the administration port with the window's fixed
        // text. Each row checks only how the shown message ends.
        QTest::newRow("lost while opening") << CodigosError::ConexionPerdida << informe(CodigosError::ConexionFallida);
        QTest::newRow("wrong password") << CodigosError::CredencialesInvalidas << informe(CodigosError::CredencialesInvalidas);
        QTest::newRow("administration port") << CodigosError::PuertoAdministracion
                                             << TFormConexionServidor::TextoPuertoAdministracion;
    }
    void erroresDelMotor()
    {
        QFETCH(int, codigo);
        QFETCH(QString, mostrado);
        TCanalPrueba canal;
        bool comprobada = false;
        // The connect callback itself throws the engine error, so the session check that would
        // follow must never run.
        TFormConexionServidor v({"server", "", 12021, "ana", "x", 0}, {},
                                [codigo](const TDatosSesionRemota &) { throw EMotorBd(codigo, "refused"); },
                                [&] {
                                    comprobada = true;
                                    return QString();
                                },
                                {});
        QVERIFY(!v.Intentar_Conexion());
        QVERIFY(!comprobada);
        QCOMPARE(canal.avisos.size(), 1);
        QVERIFY2(canal.avisos.first().endsWith(mostrado), qPrintable(canal.avisos.first()));
        // The window is left enabled after the error, so the user can try again.
        QVERIFY(v.isEnabled());
    }

    void primeraConexionAvisa()
    {
        // The first-connection notice shows the user name and the password on lines separated by
        // two carriage returns. It ends with the note about entering the server computer's name or
        // address.
        const QString texto = TFormConexionServidor::Texto_Primera_Conexion("Admin", "kqadm");
        QVERIFY(texto.contains("Username:    Admin\r\rPassword:    kqadm"));
        QVERIFY(texto.endsWith("IMPORTANT: enter the Name or IP Address of the computer where the Program Server "
                               "has been installed."));
    }
};

QTEST_MAIN(TestFormConexionServidor)
#include "tst_FormConexionServidor.moc"
