/*
 * Tests the multi-user server end to end. initTestCase starts one ServidorEnMarcha for every test
 * and connects a ClienteAdmin to it. That client sends named JSON requests such as "estado",
 * "crear_usuario" or "desactivar" over the administration port, and a refused request throws EKwe.
 * Data clients are engine Sesion objects opened with the server's connection strings, and
 * Codigo_Error turns their EMotorBd into a code. The server is shared, so later tests see what
 * earlier ones left. Pepe, created early, appears on the users page, and Lector must come back
 * after a copy is restored.
 */
#include "ServidorEnMarcha.h"
#include "tests/FicherosPrueba.h"

#include "admin/CopiaAdmin.h"
#include "admin/TFormPrincipal.h"
#include "core/CanalAvisos.h"
#include "core/Excepciones.h"
#include "core/ReporteErrores.h"
#include "engine/CodigosError.h"
#include "engine/Sesion.h"
#include "server/FicheroIni.h"
#include "settings/FormConexionServidor.h"

#include <QAction>
#include <QIcon>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// The server program with its own cluster, driven through the administration
// port as the administration program does, with engine sessions as clients.
class tst_ServidorMU : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs these slots in declaration order, and the tests depend on it because the server
    // and the users it holds carry over from one test to the next.
    void initTestCase();
    void puerto_admin_rechaza_password_y_texto_plano();
    void sesion_listada_y_eliminada();
    void ventana_admin_muestra_y_elimina_sesion();
    void puerto_admin_distinto_del_configurado();
    void sesion_de_datos_en_el_puerto_admin();
    void sesion_de_datos_en_el_puerto_admin_data();
    void derechos_del_perfil_los_impone_la_base();
    void derechos_del_perfil_los_impone_la_base_data();
    void usuario_borrado_no_entra();
    void configuracion_valida_direcciones();
    void servidor_inactivo_rechaza_conexiones();
    void copia_restaurada_en_servidor_vacio();

private:
    // The server's status: seconds active (-1 when deactivated), data port, connected count and
    // session list.
    QJsonObject Estado() { return admin_->Pedir(QStringLiteral("estado")); }
    std::unique_ptr<ServidorEnMarcha> servidor_;
    std::unique_ptr<ClienteAdmin> admin_;
};

namespace {
// Builds a user record whose user name and full name are both nombre, with each listed right set
// to true.
QJsonObject Usuario(const QString &nombre, const QString &password, std::initializer_list<const char *> derechos)
{
    QJsonObject u{{QStringLiteral("sUsuario"), nombre}, {QStringLiteral("password"), password},
                  {QStringLiteral("sNombreCompleto"), nombre}};
    for (const char *d : derechos)
        u.insert(QLatin1String(d), true);
    return u;
}

// The administration program's real connection window, with `password`
// typed (and `puerto` when given) and "C&onectar" pressed.
TFormConexionServidor::TMostrar Ventana_Conexion(const QString &password, int puerto = 0,
                                                 TRegistroConexion *recibido = nullptr,
                                                 TFormConexionServidor::TParametros *parametros = nullptr)
{
    // All arguments are copied into the lambda, including the out-pointers. It stores what the
    // caller passed and builds the real connection window. It types the password, and the port
    // when positive, then tries to connect. Only on success is the window's record written back
    // into r.
    return [=](TRegistroConexion &r, const TFormConexionServidor::TParametros &p, TFormConexionServidor::TAbrir abrir,
               TFormConexionServidor::TComprobar comprobar, std::function<void()> cerrar) {
        if (recibido)
            *recibido = r;
        if (parametros)
            *parametros = p;
        TFormConexionServidor v(r, p, abrir, comprobar, cerrar);
        v.findChild<QLineEdit *>(QStringLiteral("edPassword"))->setText(password);
        if (puerto > 0)
            v.findChild<QLineEdit *>(QStringLiteral("edPuerto"))->setText(QString::number(puerto));
        if (!v.Intentar_Conexion())
            return false;
        r = v.Registro();
        return true;
    };
}

// Runs f and returns the engine error code of an EMotorBd it throws, or 0 when it throws nothing.
// Any other exception passes through.
int Codigo_Error(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMotorBd &e) {
        return e.Codigo();
    }
    return 0;
}
} // namespace

void tst_ServidorMU::initTestCase()
{
    servidor_ = std::make_unique<ServidorEnMarcha>();
    // On failure the server's collected output is shown as the message.
    QVERIFY2(servidor_->En_Marcha(), servidor_->Salida().constData());
    admin_ = std::make_unique<ClienteAdmin>(servidor_->Certificado());
    servidor_->Conectar(*admin_);
    // The first administrator's password does not stay in the settings file.
    QVERIFY(!Leer(ServidorMU::Fichero_Parametros(servidor_->Carpeta())).contains(ServidorEnMarcha::PasswordAdmin));
}

void tst_ServidorMU::puerto_admin_rechaza_password_y_texto_plano()
{
    ClienteAdmin otro(servidor_->Certificado());
    // A wrong administrator password throws, and the client is left disconnected.
    QVERIFY_THROWS_EXCEPTION(EKwe, servidor_->Conectar(otro, QStringLiteral("otra-clave")));
    QVERIFY(!otro.Conectado());

    // A network user without administrator rights is not an administrator.
    admin_->Pedir(QStringLiteral("crear_usuario"),
                  {{QStringLiteral("usuario"), Usuario(QStringLiteral("Pepe"), QStringLiteral("pepe1234"), {"fCrear"})}});
    QVERIFY_THROWS_EXCEPTION(EKwe, otro.Conectar(QStringLiteral("127.0.0.1"), servidor_->Puerto_Admin(),
                                                 QStringLiteral("Pepe"), QStringLiteral("pepe1234")));

    // Without TLS the request is never read nor answered.
    QTcpSocket plano;
    plano.connectToHost(QStringLiteral("127.0.0.1"), quint16(servidor_->Puerto_Admin()));
    QVERIFY(plano.waitForConnected(5000));
    // Two request lines are sent without TLS. Reading goes on until the socket closes or 10
    // seconds pass with no data, and no "ok" reply may appear in that time.
    plano.write("{\"op\":\"entrar\",\"usuario\":\"Admin\",\"password\":\"clave-admin\"}\n{\"op\":\"estado\"}\n");
    QByteArray recibido;
    while (plano.state() == QAbstractSocket::ConnectedState && plano.waitForReadyRead(10000))
        recibido += plano.readAll();
    recibido += plano.readAll();
    QVERIFY(!recibido.contains("\"ok\""));

    // A server showing another certificate is not trusted.
    QSslCertificate ajeno = QSslCertificate::fromData(Leer(QStringLiteral(KQ_TEST_DATA "/ajeno.crt"))).value(0);
    QVERIFY(!ajeno.isNull());
    ClienteAdmin confiado(ajeno);
    QVERIFY_THROWS_EXCEPTION(EKwe, servidor_->Conectar(confiado));
}

void tst_ServidorMU::sesion_listada_y_eliminada()
{
    Sesion cliente;
    cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
    cliente.Ejecutar(QStringLiteral("select count(*) from BdPpal"));

    const QJsonObject estado = Estado();
    QVERIFY(estado.value(QStringLiteral("segundosActivo")).toInteger() >= 0);
    QCOMPARE(estado.value(QStringLiteral("puerto")).toInt(), servidor_->Puerto());
    const QJsonArray sesiones = estado.value(QStringLiteral("sesiones")).toArray();
    QCOMPARE(sesiones.size(), 1);
    const QJsonObject s = sesiones[0].toObject();
    QCOMPARE(s.value(QStringLiteral("usuario")).toString(), QStringLiteral("admin"));
    QCOMPARE(s.value(QStringLiteral("direccion")).toString(), QStringLiteral("127.0.0.1"));
    QVERIFY(s.value(QStringLiteral("cifrada")).toBool());
    QCOMPARE(estado.value(QStringLiteral("conectadas")).toInt(), 1);

    // After the session is ended by id, the client's next query fails with ConexionPerdida.
    // QTRY_COMPARE polls the status until the list is empty. Ending a session that is no longer
    // listed then throws.
    admin_->Pedir(QStringLiteral("eliminar_sesion"), {{QStringLiteral("id"), s.value(QStringLiteral("id"))}});
    QCOMPARE(Codigo_Error([&] { cliente.Ejecutar(QStringLiteral("select count(*) from BdPpal")); }),
             CodigosError::ConexionPerdida);
    QTRY_COMPARE(Estado().value(QStringLiteral("sesiones")).toArray().size(), 0);
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("eliminar_sesion"), {{QStringLiteral("id"), 1}}));
}

void tst_ServidorMU::ventana_admin_muestra_y_elimina_sesion()
{
    QStringList preguntas, avisos;
    // Every question is answered Yes and every notice is collected.
    TCanalAvisos::Instalar([&](const QString &, const QString &texto, int) { avisos << texto; },
                           [&](const QString &, const QString &texto, bool, int, int) {
                               preguntas << texto;
                               return true;
                           });
    // The window is built on the server's folder, so it starts from that server's settings file.
    TFormPrincipal ventana(servidor_->Carpeta());
    QVERIFY(ventana.windowTitle().endsWith(QLatin1String("(disconnected)")));
    // A wrong password: the window says the user may not administer, and nothing is connected.
    ventana.Pedir_Conexion = Ventana_Conexion(QStringLiteral("otra-clave"));
    ventana.Conectar();
    QVERIFY(!ventana.Conectado());
    QCOMPARE(avisos, QStringList{TFormPrincipal::TextoNoAdministrador});
    avisos.clear();

    // The first run starts from the server settings file and the server's first administrator.
    TRegistroConexion inicial;
    TFormConexionServidor::TParametros parametros;
    // recibido and parametros capture what the window was first given, before any typing.
    ventana.Pedir_Conexion = Ventana_Conexion(QLatin1String(ServidorEnMarcha::PasswordAdmin), 0, &inicial, &parametros);
    ventana.Conectar();
    QVERIFY2(ventana.Conectado(), qPrintable(avisos.join(QLatin1Char('|'))));
    QVERIFY(parametros.administracion && parametros.primeraConexion);
    QCOMPARE(inicial.usuario, QStringLiteral("Admin"));
    // The address is shown with each octet padded to three digits.
    QCOMPARE(inicial.ip, QStringLiteral("127.000.000.001"));
    QCOMPARE(inicial.puerto, servidor_->Puerto_Admin());
    QVERIFY(ventana.windowTitle().contains(QStringLiteral("Admin connected to 127.0.0.1 at port %1").arg(servidor_->Puerto_Admin())));
    QVERIFY(ventana.ActDesactivar->isEnabled() && !ventana.ActActivar->isEnabled());
    QCOMPARE(ventana.LamparaServidor->text(), QStringLiteral("● The server is active"));
    {
        // Connecting with no session on the server marks its structure as checked by this version.
        Sesion datos;
        datos.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
        QCOMPARE(datos.Ejecutar(QStringLiteral("select sVersionAdmin from BdRedConfig")).filas.value(0).value(0).toString(),
                 TFormPrincipal::Version);
    }

    Sesion cliente;
    cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
    ventana.Refrescar_Estado();
    QCOMPARE(ventana.ListaSesiones->topLevelItemCount(), 1);
    QCOMPARE(ventana.ListaSesiones->topLevelItem(0)->text(0), QStringLiteral("admin"));
    // The counter reads connected sessions over the total, here one of one.
    QCOMPARE(ventana.ContadorLabel->text(), QStringLiteral("1 / 1"));
    // KQ_CAPTURA_ADMIN names a file for a screenshot of the window with the session listed.
    if (const QString captura = qEnvironmentVariable("KQ_CAPTURA_ADMIN"); !captura.isEmpty()) {
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")}); // the offscreen platform sets none
        QIcon::setThemeName(QStringLiteral("breeze"));
        ventana.resize(900, 560);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QVERIFY(ventana.grab().save(captura));
    }
    // The delete action needs a selected session. Eliminar_Conexion then asks a single question,
    // which the handler answers Yes.
    QVERIFY(!ventana.ActEliminarConexion->isEnabled());
    ventana.ListaSesiones->setCurrentItem(ventana.ListaSesiones->topLevelItem(0));
    QVERIFY(ventana.ActEliminarConexion->isEnabled());
    ventana.Eliminar_Conexion();
    QCOMPARE(preguntas.size(), 1);
    QCOMPARE(Codigo_Error([&] { cliente.Ejecutar(QStringLiteral("select 1")); }), CodigosError::ConexionPerdida);
    // The comma expression refreshes the window before each count while the test polls.
    QTRY_COMPARE((ventana.Refrescar_Estado(), ventana.ListaSesiones->topLevelItemCount()), 0);

    // The users page: its counter, the search over user names and the notes of the current user.
    {
        Sesion datos;
        datos.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
        datos.Ejecutar(QStringLiteral("update BdRedUsuarios set mNotas = 'Front desk' where sUsuario = 'Pepe'"));
    }
    ventana.Paginas->setCurrentWidget(ventana.tsUsuarios);
    // Two users exist at this point: Admin and Pepe, created in an earlier test.
    QCOMPARE(ventana.TablaUsuarios->rowCount(), 2);
    QCOMPARE(ventana.ContadorUsuarios->text(), QStringLiteral("2 users"));
    // "PEP" in capitals still finds Pepe. The counter shows one of two, the match becomes the
    // current row, and the other row is hidden.
    ventana.BuscarUsuario->setText(QStringLiteral("PEP"));
    QCOMPARE(ventana.ContadorUsuarios->text(), QStringLiteral("1 of 2 users"));
    const int pepe = ventana.TablaUsuarios->currentRow();
    QCOMPARE(ventana.TablaUsuarios->item(pepe, 0)->text(), QStringLiteral("Pepe"));
    QVERIFY(ventana.TablaUsuarios->isRowHidden(1 - pepe));
    QCOMPARE(ventana.NotasUsuario->toPlainText(), QStringLiteral("Front desk"));
    ventana.BuscarUsuario->clear();
    QCOMPARE(ventana.ContadorUsuarios->text(), QStringLiteral("2 users"));
    ventana.Paginas->setCurrentWidget(ventana.tsStatus);

    // The normal port does not take administration sessions: the window says so and stays disconnected.
    avisos.clear();
    ventana.Desconectar();
    // The data port is typed in place of the administration port. The window gives one notice
    // holding the engine's connection-failed text and stays disconnected.
    ventana.Pedir_Conexion = Ventana_Conexion(QLatin1String(ServidorEnMarcha::PasswordAdmin), servidor_->Puerto());
    ventana.Conectar();
    QVERIFY(!ventana.Conectado());
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().contains(tExcepcion::Texto_Error(tExcepcion::MotorBd, CodigosError::ConexionFallida, QString())),
             qPrintable(avisos.first()));
}

void tst_ServidorMU::puerto_admin_distinto_del_configurado()
{
    // The server settings file names another administration port than the one the server answers on.
    QTemporaryDir base;
    // A folder holding only the server's certificate and a settings file whose administration port
    // is one above the real one. The window is then given the real port.
    QVERIFY(QFile::copy(QDir(servidor_->Carpeta()).filePath(QStringLiteral("Servidor.crt")),
                        QDir(base.path()).filePath(QStringLiteral("Servidor.crt"))));
    FicheroIni ini;
    ini.Poner(QStringLiteral("Server Parameters"), QStringLiteral("Administration Address"), QStringLiteral("127.0.0.1"));
    ini.Poner(QStringLiteral("Server Parameters"), QStringLiteral("Administration Port"), servidor_->Puerto_Admin() + 1);
    QVERIFY(ini.Escribir(ServidorMU::Fichero_Parametros(base.path())));
    QStringList avisos;
    TCanalAvisos::Instalar([&](const QString &, const QString &texto, int) { avisos << texto; },
                           [](const QString &, const QString &, bool, int, int) { return true; });
    TFormPrincipal ventana(base.path());
    ventana.Pedir_Conexion = Ventana_Conexion(QLatin1String(ServidorEnMarcha::PasswordAdmin), servidor_->Puerto_Admin());
    ventana.Conectar();
    QVERIFY(!ventana.Conectado());
    QCOMPARE(avisos, QStringList{QStringLiteral("Please, enter the administration port of the server")});
}

void tst_ServidorMU::sesion_de_datos_en_el_puerto_admin_data()
{
    // Three TLS settings for the data session. In the last one, %1 becomes the path of the
    // server's certificate.
    QTest::addColumn<QString>("ssl");
    QTest::newRow("no TLS") << "sslmode=disable";
    QTest::newRow("TLS if offered") << "sslmode=prefer";
    QTest::newRow("the server's certificate") << "sslmode=verify-ca sslrootcert=%1";
}

void tst_ServidorMU::sesion_de_datos_en_el_puerto_admin()
{
    QFETCH(QString, ssl);
    QStringList avisos;
    TCanalAvisos::Instalar([&](const QString &, const QString &texto, int) { avisos << texto; },
                           [](const QString &, const QString &, bool, int, int) { return true; });
    Sesion datos;
    // Builds the data connection string from the address, port, user and password the window
    // passes, then appends the TLS setting of this row.
    const auto abrir = [&](const TDatosSesionRemota &d) {
        datos.Abrir_Servidor(QStringLiteral("host=%1 port=%2 dbname=KweQuillbookMU user=%3 password=%4 connect_timeout=10 ")
                                 .arg(d.direccion)
                                 .arg(d.puerto)
                                 .arg(d.usuario, d.password)
                             + (ssl.contains(QLatin1String("%1"))
                                    ? ssl.arg(QDir(servidor_->Carpeta()).filePath(QStringLiteral("Servidor.crt")))
                                    : ssl));
    };
    TFormConexionServidor::TParametros p;
    p.verPassword = true;
    // The window is given the administration port with administrator credentials, as if they were
    // data-session details.
    TFormConexionServidor v({QString(), QStringLiteral("127.000.000.001"), servidor_->Puerto_Admin(), QStringLiteral("admin"),
                             QLatin1String(ServidorEnMarcha::PasswordAdmin), 0},
                            p, abrir, [] { return QString(); }, {});
    // The window refuses with TextoPuertoAdministracion, and the data session is never opened.
    QVERIFY(!v.Intentar_Conexion());
    QCOMPARE(avisos, QStringList{TFormConexionServidor::TextoPuertoAdministracion});
    QVERIFY(!datos.Abierta());
    // The port still serves the administration program.
    ClienteAdmin otro(servidor_->Certificado());
    servidor_->Conectar(otro);
    QVERIFY(otro.Conectado());
}

void tst_ServidorMU::derechos_del_perfil_los_impone_la_base_data()
{
    // Each row pairs a statement with whether Lector, holding only fCrear, fBdsAux and fImprimir,
    // may run it. The database, not the program, enforces the answer.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("permitido");
    QTest::newRow("leer") << "select count(*) from BdPpal" << true;
    QTest::newRow("crear") << "insert into BdPpal (sNombre) values ('uno')" << true;
    QTest::newRow("modificar") << "update BdPpal set sNombre = 'dos'" << false;
    QTest::newRow("eliminar") << "delete from BdPpal" << false;
    QTest::newRow("tabla auxiliar") << "insert into BdGrupos (sNombre) values ('g')" << false;
    QTest::newRow("usuarios de red") << "update BdRedUsuarios set fAdmin = true" << false;
    QTest::newRow("marca de cambios") << "update BdRedConfig set NumSegRefresco = 30" << true;
    QTest::newRow("disposicion de rejillas") << "insert into BdConfig (sForm) values ('f')" << true;
}

void tst_ServidorMU::derechos_del_perfil_los_impone_la_base()
{
    QFETCH(QString, sql);
    QFETCH(bool, permitido);
    // A static local makes Lector be created once, on the first data row. Later rows reuse the
    // stored result.
    static const bool creado = [this] {
        admin_->Pedir(QStringLiteral("crear_usuario"),
                      {{QStringLiteral("usuario"), Usuario(QStringLiteral("Lector"), QStringLiteral("lee-1234"),
                                                           {"fCrear", "fBdsAux", "fImprimir"})}});
        return true;
    }();
    QVERIFY(creado);
    Sesion cliente;
    // The user created as "Lector" logs in as "lector", matching the lower-case names the server
    // lists.
    cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("lector"), QStringLiteral("lee-1234")));
    const int codigo = Codigo_Error([&] { cliente.Ejecutar(sql); });
    // A statement counts as allowed exactly when it raises no engine error.
    QCOMPARE(codigo == 0, permitido);
}

void tst_ServidorMU::usuario_borrado_no_entra()
{
    const QJsonObject u = Usuario(QStringLiteral("Temporal"), QStringLiteral("temp-1234"), {"fCrear", "fModificar"});
    admin_->Pedir(QStringLiteral("crear_usuario"), {{QStringLiteral("usuario"), u}});
    QVERIFY(admin_->Pedir(QStringLiteral("usuarios")).value(QStringLiteral("usuarios")).toArray().contains(QStringLiteral("temporal")));
    Sesion cliente;
    // A known user with a wrong password fails with CredencialesInvalidas, not a general failure.
    QCOMPARE(Codigo_Error([&] { cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("temporal"), QStringLiteral("otra-1234"))); }),
             CodigosError::CredencialesInvalidas);

    // Short passwords, reserved names and the connected administrator are refused.
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("crear_usuario"),
                                                 {{QStringLiteral("usuario"), Usuario(QStringLiteral("Corto"), QStringLiteral("abc"), {})}}));
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("crear_usuario"),
                                                 {{QStringLiteral("usuario"), Usuario(QStringLiteral("kq_admin"), QStringLiteral("abcd1234"), {})}}));
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("borrar_usuario"),
                                                 {{QStringLiteral("usuario"), QJsonObject{{QStringLiteral("sUsuario"), QStringLiteral("ADMIN")}}}}));
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("modificar_usuario"),
                                                 {{QStringLiteral("usuario"), Usuario(QStringLiteral("Admin"), QStringLiteral("clave-admin"), {})}}));

    admin_->Pedir(QStringLiteral("borrar_usuario"), {{QStringLiteral("usuario"), u}});
    // Once deleted, the user cannot log in even with the right password.
    QVERIFY(Codigo_Error([&] { cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("temporal"), QStringLiteral("temp-1234"))); }) != 0);
}

void tst_ServidorMU::configuracion_valida_direcciones()
{
    // An address with an octet of 300 is refused. So is a text holding a newline, which would add
    // a rule line of its own.
    QJsonObject config = admin_->Pedir(QStringLiteral("leer_config")).value(QStringLiteral("config")).toObject();
    config.insert(QStringLiteral("bloqueadas"), QJsonArray{QStringLiteral("10.0.300.1")});
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("escribir_config"), {{QStringLiteral("config"), config}}));
    // A rule text that would add a host line of its own is refused too.
    config.insert(QStringLiteral("bloqueadas"), QJsonArray{QStringLiteral("10.0.0.1/0 trust\nhost all all 0.0.0.0/0")});
    QVERIFY_THROWS_EXCEPTION(EKwe, admin_->Pedir(QStringLiteral("escribir_config"), {{QStringLiteral("config"), config}}));

    // An empty list of authorized addresses is read back as ["*"], and the inactivity limit of 600
    // is kept.
    config.insert(QStringLiteral("bloqueadas"), QJsonArray{QStringLiteral("10.0.0.9")});
    config.insert(QStringLiteral("autorizadas"), QJsonArray{});
    config.insert(QStringLiteral("limiteInactividad"), 600);
    admin_->Pedir(QStringLiteral("escribir_config"), {{QStringLiteral("config"), config}});
    const QJsonObject leida = admin_->Pedir(QStringLiteral("leer_config")).value(QStringLiteral("config")).toObject();
    QCOMPARE(leida.value(QStringLiteral("autorizadas")).toArray(), QJsonArray{QStringLiteral("*")});
    QCOMPARE(leida.value(QStringLiteral("limiteInactividad")).toInt(), 600);
    // The blocked address reaches the settings file, and the data port written there is left
    // unchanged.
    FicheroIni ini;
    QVERIFY(ini.Leer(ServidorMU::Fichero_Parametros(servidor_->Carpeta())));
    QCOMPARE(ini.Texto(QStringLiteral("Server Configuration"), QStringLiteral("Blocked Addresses")), QStringLiteral("10.0.0.9"));
    QCOMPARE(ini.Entero(QStringLiteral("Server Parameters"), QStringLiteral("Server Port"), 0), servidor_->Puerto());

    Sesion cliente; // loopback is still allowed
    cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
}

void tst_ServidorMU::servidor_inactivo_rechaza_conexiones()
{
    Sesion abierta;
    abierta.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
    // Deactivating reports -1 seconds active and no connections. It drops the open session with
    // ConexionPerdida and refuses new ones until "activar".
    admin_->Pedir(QStringLiteral("desactivar"));
    const QJsonObject estado = Estado();
    QCOMPARE(estado.value(QStringLiteral("segundosActivo")).toInteger(), -1);
    QCOMPARE(estado.value(QStringLiteral("conectadas")).toInt(), 0);
    QCOMPARE(Codigo_Error([&] { abierta.Ejecutar(QStringLiteral("select 1")); }), CodigosError::ConexionPerdida);
    Sesion nueva;
    QVERIFY(Codigo_Error([&] { nueva.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin)); }) != 0);

    admin_->Pedir(QStringLiteral("activar"));
    QVERIFY(Estado().value(QStringLiteral("segundosActivo")).toInteger() >= 0);
    nueva.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
}

void tst_ServidorMU::copia_restaurada_en_servidor_vacio()
{
    {
        Sesion cliente;
        cliente.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
        // The placeholders carry an accented name, a date-time and a real number, so the copy must
        // keep each type intact.
        cliente.Ejecutar(QStringLiteral("insert into BdPpal (sNombre, Fecha, Real) values (?, ?, ?)"),
                         {QStringLiteral("Día de campo"), QDateTime(QDate(2024, 5, 1), QTime(10, 30)), 2.5});
        cliente.Ejecutar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (14, 'Viajes')"));
    }
    // Rows of BdPpal and BdGrupos in Id order, joined in one list, so two servers can be compared
    // directly.
    const auto filas = [](const ServidorEnMarcha &s) {
        Sesion c;
        c.Abrir_Servidor(s.Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
        return c.Ejecutar(QStringLiteral("select Id, sNombre, Fecha, Real from BdPpal order by Id")).filas
            + c.Ejecutar(QStringLiteral("select Id, sNombre from BdGrupos order by Id")).filas;
    };
    const QList<QVariantList> antes = filas(*servidor_);
    QVERIFY(!antes.isEmpty());

    // Copies need the server stopped.
    const QString datos = ServidorMU::Carpeta_Datos(servidor_->Carpeta());
    QTemporaryDir destino;
    // A copy requested while the server is active throws, so the server is deactivated around the
    // copy.
    QVERIFY_THROWS_EXCEPTION(EKwe, CopiaAdmin::Hacer_Copia(*admin_, datos, destino.path()));
    admin_->Pedir(QStringLiteral("desactivar"));
    const QString archivo = CopiaAdmin::Hacer_Copia(*admin_, datos, destino.path());
    admin_->Pedir(QStringLiteral("activar"));
    QVERIFY(QFileInfo(archivo).fileName().startsWith(QLatin1String("Backup Admin Kwe Quillbook 1.00 ")));

    // A second server with a fresh cluster, folder and ports of its own. It is stopped when the
    // test ends.
    ServidorEnMarcha vacio;
    QVERIFY2(vacio.En_Marcha(), vacio.Salida().constData());
    ClienteAdmin admin2(vacio.Certificado());
    vacio.Conectar(admin2);
    admin2.Pedir(QStringLiteral("desactivar"));
    // The restore runs while that server is deactivated, and the server is reactivated before the
    // rows are read.
    CopiaAdmin::Restaurar_Copia(admin2, ServidorMU::Carpeta_Datos(vacio.Carpeta()), archivo);
    admin2.Pedir(QStringLiteral("activar"));
    QCOMPARE(filas(vacio), antes);

    // The users came back with their passwords and rights.
    Sesion lector;
    // Lector comes back with its password and rights: deleting is refused and inserting is
    // allowed.
    lector.Abrir_Servidor(vacio.Conninfo(QStringLiteral("lector"), QStringLiteral("lee-1234")));
    QVERIFY(Codigo_Error([&] { lector.Ejecutar(QStringLiteral("delete from BdPpal")); }) != 0);
    lector.Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('nuevo')"));
}

QTEST_MAIN(tst_ServidorMU)
#include "tst_ServidorMU.moc"
