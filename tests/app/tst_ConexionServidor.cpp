#include "app/ConexionPrograma.h"
#include "app/FormPrincipal.h"

#include "core/CanalAvisos.h"
#include "core/Carpetas.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/Funcion.h"
#include "data/ModuloDatos.h"
#include "engine/Sesion.h"
#include "modules/FormBdPpal.h"
#include "services/FormComun.h"
#include "tests/server/ServidorEnMarcha.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"
#include "widgets/VariablesForma.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <memory>
#include <tuple>

// The diary program on a server started by the server program: it connects
// through the main window, works with the network user's rights, and goes
// back to local work when the administrator removes its session.
class tst_ConexionServidor : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorEnMarcha> servidor_;
    std::unique_ptr<ClienteAdmin> admin_;
    std::unique_ptr<TFormComun> comun_;
    QTemporaryDir base_;
    QStringList avisos_;
    QString usuario_ = QStringLiteral("Lector");
    int ventanas_ = 0;

    QAction *Accion(QWidget *w, const char *nombre) const
    {
        for (QAction *a : w->findChildren<QAction *>())
            if (a->objectName() == QLatin1String(nombre))
                return a;
        return nullptr;
    }
    // Sessions of the network user on the server, as the administrator sees them.
    QJsonArray Sesiones_Usuario()
    {
        QJsonArray r;
        for (const QJsonValue &v : admin_->Pedir(QStringLiteral("estado")).value(QStringLiteral("sesiones")).toArray())
            if (v.toObject().value(QStringLiteral("usuario")).toString() == usuario_.toLower())
                r.append(v);
        return r;
    }

    // The administrator removes the network user's only session.
    bool Quitar_Sesion()
    {
        const QJsonArray sesiones = Sesiones_Usuario();
        if (sesiones.size() != 1)
            return false;
        admin_->Pedir(QStringLiteral("eliminar_sesion"),
                      {{QStringLiteral("id"), sesiones[0].toObject().value(QStringLiteral("id"))}});
        return true;
    }
    // The session is removed and a query on it fails: what any part of the
    // program does with such an error is report it.
    bool Perder_Servidor(TFormModuloDatos &datos)
    {
        if (!Quitar_Sesion())
            return false;
        avisos_.clear();
        try {
            datos.Cambio_Red_Pendiente(int(TFuncion::Diario));
        } catch (const std::exception &e) {
            Reportar_Excepcion(e);
        }
        return !avisos_.isEmpty();
    }

    // A user's step in a modal window: it runs once, when the active modal
    // window is of its class.
    struct TPaso {
        const char *clase;
        std::function<void(QWidget *)> accion;
    };
    // Runs `abrir`, which returns when its modal window closes, while the
    // steps are played in turn; a step runs from the event loop, so it may
    // open a modal window of its own. Windows a step cannot close (they are
    // not usable) are hidden after a while so that `abrir` returns. Gives the
    // number of steps that could not run.
    int Con_Ventanas_Modales(const std::function<void()> &abrir, const QList<TPaso> &pasos)
    {
        qsizetype hechos = 0;
        QElapsedTimer reloj;
        reloj.start();
        QTimer tic;
        tic.setInterval(50);
        connect(&tic, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (hechos < pasos.size() && modal->inherits(pasos[hechos].clase)) {
                QTimer::singleShot(0, modal, [modal, accion = pasos[hechos].accion] { accion(modal); });
                ++hechos;
                reloj.restart();
            } else if (reloj.elapsed() > 20000) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isModal())
                        w->hide();
            }
        });
        tic.start();
        abrir();
        return int(pasos.size() - hechos);
    }
    // Clicks the button of a window's tool bar for the action.
    static void Pulsar(QWidget *ventana, const QAction *accion)
    {
        for (QToolBar *barra : ventana->findChildren<QToolBar *>())
            if (auto *boton = qobject_cast<QAbstractButton *>(barra->widgetForAction(const_cast<QAction *>(accion))))
                boton->click();
    }
    static void Pulsar_Boton(QWidget *ventana, const char *nombre)
    {
        ventana->findChild<QPushButton *>(QLatin1String(nombre))->click();
    }
    // After the server was lost with modal windows open: back on local work.
    void Comprobar_Trabajo_Local(TFormPrincipal &principal, TFormModuloDatos &datos)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!Estado_Programa().Conectado(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(principal.isEnabled(), qPrintable(avisos_.join(QLatin1Char('|'))), 15000);
        QVERIFY(!datos.Conectado());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(avisos_.last().startsWith("The automatic server disconnection has finished."));
        QVERIFY(Accion(&principal, "AccConectarRed")->isEnabled());
    }

    // The diary program with its diary module, shown: a multi-user one
    // connects on its first show.
    struct Programa {
        TFormModuloDatos datos{QString(), true};
        std::unique_ptr<TFormPrincipal> principal;
        Programa()
        {
            TFormPrincipal::TModulos modulos;
            modulos[1] = [this](QWidget *padre) -> tFormMdi * { return new TFormBdPpal(padre, &datos); };
            principal = std::make_unique<TFormPrincipal>(&datos, modulos);
            principal->show();
        }
    };

private slots:
    void initTestCase()
    {
        servidor_ = std::make_unique<ServidorEnMarcha>();
        QVERIFY2(servidor_->En_Marcha(), servidor_->Salida().constData());
        admin_ = std::make_unique<ClienteAdmin>(servidor_->Certificado());
        servidor_->Conectar(*admin_);
        admin_->Pedir(QStringLiteral("crear_usuario"),
                      {{QStringLiteral("usuario"),
                        QJsonObject{{QStringLiteral("sUsuario"), usuario_}, {QStringLiteral("password"), "lector-1"},
                                    {QStringLiteral("sNombreCompleto"), "Read only"}, {QStringLiteral("fCrear"), true},
                                    {QStringLiteral("fBdsAux"), true}}}});
        {
            Sesion s;
            s.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
            s.Ejecutar(QStringLiteral("update BdRedConfig set sVersionAdmin = '1.00'"));
        }
        // The program finds the server's certificate in its base folder.
        QVERIFY(QFile::copy(QDir(servidor_->Carpeta()).filePath(QStringLiteral("Servidor.crt")),
                            QDir(base_.path()).filePath(QStringLiteral("Servidor.crt"))));
        QVERIFY(Fijar_Carpeta_Base(base_.path()));
        TVariablesForma::Global().FicheroPosiciones.clear();
        Opciones_Programa().Opciones_Defecto();
        TOpciones &o = Opciones_Programa().Registro();
        o.VentanaIni = 4;
        o.BarraTareas = true;
        o.PosicionVentanas = false;
        o.ParamVentanas = true;
        Estado_Programa().fMultiusuario = true;
        tExcepcion::Instancia().Fijar_Registrar_En_Fichero(false);
        TCanalAvisos::Instalar([this](const QString &, const QString &texto, int) { avisos_ << texto; },
                               [](const QString &, const QString &, bool, int, int) { return true; });
        TConexionPrograma::Ventana() = [this](TRegistroConexion &r, const TFormConexionServidor::TParametros &,
                                              TFormConexionServidor::TAbrir abrir,
                                              TFormConexionServidor::TComprobar comprobar, std::function<void()>) {
            ++ventanas_;
            r = {QString(), QStringLiteral("127.000.000.001"), servidor_->Puerto(), usuario_, QStringLiteral("lector-1"), 0};
            try {
                abrir(TFormConexionServidor::Datos_Sesion(r));
            } catch (const std::exception &e) {
                avisos_ << QString::fromUtf8(e.what());
                return false;
            }
            return comprobar().isEmpty();
        };
        comun_ = std::make_unique<TFormComun>();
    }
    void cleanupTestCase()
    {
        comun_.reset();
        TConexionPrograma::Ventana() = &TFormConexionServidor::Conectar;
        TCanalAvisos::Instalar({}, {});
        Estado_Programa() = TEstadoPrograma();
        admin_.reset();
        servidor_.reset();
    }

    // A successful connection drops every user's automatic layouts on the
    // server; named layouts stay.
    void configuracionesAutomaticasAlConectar()
    {
        {
            Sesion s;
            s.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
            s.Ejecutar(QStringLiteral("delete from BdConfig"));
            const std::tuple<int, bool, const char *> filas[] = {
                {1, false, "Defecto"}, {1, true, "Mine"}, {2, false, "Ultima"}, {2, true, "Theirs"}};
            for (const auto &[usuario, nombrada, nombre] : filas)
                s.Ejecutar(QStringLiteral("insert into BdConfig (pUsuario, sForm, sComponente, fUsuario, fBorrar, "
                                          "sNombre) values (?, 'FormBdPpal', 'cxGridVista', ?, ?, ?)"),
                           {usuario, nombrada, false, QString::fromLatin1(nombre)});
        }
        TFormModuloDatos datos(QString(), true);
        QVERIFY2(TConexionPrograma::Conectar(datos, true), qPrintable(avisos_.join('|')));
        QStringList quedan;
        for (const auto &f : datos.SesionBds().Ejecutar(QStringLiteral("select sNombre from BdConfig order by Id")).filas)
            quedan << f[0].toString();
        TConexionPrograma::Desconectar(datos);
        QCOMPARE(quedan, (QStringList{"Mine", "Theirs"}));
    }

    void sesionEliminadaPorElAdministrador()
    {
        Programa programa;
        TFormModuloDatos &datos = programa.datos;
        TFormPrincipal &principal = *programa.principal;
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        // The multi-user program connects on its first show.
        QVERIFY2(Estado_Programa().Conectado(), qPrintable(avisos_.join('|')));
        QCOMPARE(Estado_Programa().sUsuarioRed, usuario_);
        QVERIFY(datos.Conectado());
        QVERIFY(!Accion(&principal, "AccConectarRed")->isEnabled());
        QVERIFY(Accion(&principal, "AccDesconectarRed")->isEnabled());
        QVERIFY(principal.windowTitle().contains(usuario_));
        // What a successful connection remembers; the password only enciphered.
        QCOMPARE(Opciones_Programa().Registro().Usuario.Texto(), usuario_);
        QVERIFY(double(Opciones_Programa().Registro().FechaPrimeraConexion) != 0);
        QVERIFY(!Opciones_Programa().Registro().PasswordRed.Bytes_Texto().contains("lector"));
        QCOMPARE(TConexionPrograma::Registro_Inicial().password, QStringLiteral("lector-1"));

        // A user who may only create cannot edit or delete.
        QTRY_VERIFY(Accion(&principal, "OpcBandejaCerrar")->isEnabled());
        Accion(&principal, "AccBdPpal")->trigger();
        QVERIFY(principal.Modulo(1));
        const auto &compartidas = tFormMdi::Acciones_Compartidas();
        QVERIFY(!compartidas.value("AccEditar")->isEnabled());
        QVERIFY(!compartidas.value("AccEliminar")->isEnabled());
        QVERIFY(compartidas.value("AccCrear")->isEnabled());

        // The administrator removes the session; the module's next poll finds it gone.
        QVERIFY(Quitar_Sesion());
        avisos_.clear();
        principal.Modulo(1)->Sondear_Cambios();
        QCOMPARE(avisos_.value(0), QStringLiteral("The program is going to connect to your local data because the "
                                                  "connection to the server has been lost.\r\rThe disconnection from "
                                                  "the server can take some time; please wait..."));
        QVERIFY(!principal.isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!Estado_Programa().Conectado(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(principal.isEnabled(), qPrintable(avisos_.join(QLatin1Char('|'))), 15000);
        QCOMPARE(avisos_.size(), 2);
        QVERIFY(avisos_[1].startsWith("The automatic server disconnection has finished."));
        QVERIFY(!datos.Conectado());
        QVERIFY(!principal.Modulo(1));
        QVERIFY(Accion(&principal, "AccConectarRed")->isEnabled());
        QVERIFY(!Accion(&principal, "AccDesconectarRed")->isEnabled());

        // Connecting again works on a new session.
        Accion(&principal, "AccConectarRed")->trigger();
        QVERIFY(Estado_Programa().Conectado());
        QCOMPARE(Sesiones_Usuario().size(), 1);
        principal.close();
        QVERIFY(!Estado_Programa().Conectado());
    }

    // The session is removed while the user types a new entry: accepting it
    // finds the server gone; the editor is closed for the return to local
    // work and what was typed is kept in a recovery file of the base folder.
    void servidorPerdidoConEditorAbierto()
    {
        {
            Sesion s;
            s.Abrir_Servidor(servidor_->Conninfo(QStringLiteral("admin"), ServidorEnMarcha::PasswordAdmin));
            s.Ejecutar(QStringLiteral("delete from BdMiembros"));
            s.Ejecutar(QStringLiteral("insert into BdMiembros (Id, sNombre, fPrueba) values (1, 'Ana', false)"));
        }
        QFile::remove(tExcepcion::Instancia().Fichero_Errores());
        Programa programa;
        TFormModuloDatos &datos = programa.datos;
        TFormPrincipal &principal = *programa.principal;
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QVERIFY2(Estado_Programa().Conectado(), qPrintable(avisos_.join('|')));
        QTRY_VERIFY(Accion(&principal, "OpcBandejaCerrar")->isEnabled());
        Accion(&principal, "AccBdPpal")->trigger();
        QVERIFY(principal.Modulo(1));

        const QString nombre = QStringLiteral("Days not lost, días");
        const QString notas = QStringLiteral("First line of notes\nsecond line");
        bool aceptado = false;
        QTimer escribir;
        escribir.setInterval(50);
        connect(&escribir, &QTimer::timeout, this, [&] {
            QWidget *editor = QApplication::activeModalWidget();
            if (aceptado || !editor || !editor->isVisible())
                return;
            aceptado = true;
            auto *edNombre = editor->findChild<QLineEdit *>(QStringLiteral("edNombre"));
            QTest::keyClicks(edNombre, QStringLiteral("Days not lost"));
            edNombre->insert(QStringLiteral(", días"));
            editor->findChild<QPlainTextEdit *>(QStringLiteral("mNotasDatos"))->setPlainText(notas);
            QVERIFY(Quitar_Sesion());
            avisos_.clear();
            editor->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
        escribir.start();
        tFormMdi::Acciones_Compartidas().value("AccCrear")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(aceptado, 10000);

        QTRY_VERIFY_WITH_TIMEOUT(!Estado_Programa().Conectado(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(principal.isEnabled(), qPrintable(avisos_.join(QLatin1Char('|'))), 15000);
        QVERIFY(!datos.Conectado());
        QVERIFY(!principal.Modulo(1));
        QVERIFY(!QApplication::activeModalWidget());

        const QStringList recuperados =
            QDir(base_.path()).entryList({QStringLiteral("Recuperado *.txt")}, QDir::Files);
        QCOMPARE(recuperados.size(), 1);
        QFile fichero(QDir(base_.path()).filePath(recuperados[0]));
        QVERIFY(fichero.open(QIODevice::ReadOnly));
        const QString contenido = QString::fromUtf8(fichero.readAll());
        QVERIFY2(contenido.contains(QStringLiteral("Descripción:\n") + nombre), qPrintable(contenido));
        QVERIFY2(contenido.contains(QStringLiteral("Notas:\n") + notas), qPrintable(contenido));
        // The user is told where it is, and told once the return to local work is done.
        const QStringList aviso = avisos_.filter(QStringLiteral("What you typed has been kept in the file"));
        QCOMPARE(aviso.size(), 1);
        QVERIFY(aviso[0].contains(recuperados[0]));
        // The error log of the base folder names it too.
        QFile log(tExcepcion::Instancia().Fichero_Errores());
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        QCOMPARE(QFileInfo(log.fileName()).absolutePath(), QFileInfo(base_.path()).absoluteFilePath());
        const QString entradas = QString::fromUtf8(log.readAll());
        QVERIFY2(entradas.contains(QStringLiteral("Mensaje de usuario: ") + aviso[0] + QStringLiteral("\r\n")),
                 qPrintable(entradas));
        QVERIFY(avisos_.last().startsWith("The automatic server disconnection has finished."));
        principal.close();
    }
    // A modal window other than a record editor is open when the server is
    // lost: the return to local work waits for it, and it stays usable so
    // that the user can close it.
    void servidorPerdidoConVentanaModal_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::newRow("options") << "options";
        QTest::newRow("message box") << "message";
    }
    void servidorPerdidoConVentanaModal()
    {
        QFETCH(QString, ventana);
        Programa programa;
        TFormPrincipal &principal = *programa.principal;
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QVERIFY2(Estado_Programa().Conectado(), qPrintable(avisos_.join('|')));
        QTRY_VERIFY(Accion(&principal, "OpcBandejaCerrar")->isEnabled());

        const bool opciones = ventana == u"options";
        const char *clase = opciones ? "TFormOpciones" : "TFormAvisos";
        const QList<TPaso> pasos = {
            {clase,
             [&](QWidget *) {
                 QVERIFY(Perder_Servidor(programa.datos));
                 QVERIFY2(avisos_[0].contains("Please, close all the open windows"), qPrintable(avisos_[0]));
                 QVERIFY(!principal.isEnabled());
             }},
            {clase,
             [&](QWidget *modal) {
                 QVERIFY(Estado_Programa().Conectado());
                 QVERIFY(modal->isEnabled());
                 Pulsar_Boton(modal, opciones ? "BtnCancelar" : "BtnAceptar");
             }},
        };
        const auto abrir = [&] {
            if (opciones)
                Accion(&principal, "AccOpciones")->trigger();
            else
                Mostrar_Aviso(QStringLiteral("Notice"), QStringLiteral("A notice of the main window"), false, 2, 1);
        };
        QCOMPARE(Con_Ventanas_Modales(abrir, pasos), 0);
        Comprobar_Trabajo_Local(principal, programa.datos);
        principal.close();
    }

    // A new country is being added in the countries' list when the server
    // goes: saving it fails, the editor is closed for the return to local
    // work with what was typed kept in a recovery file, and the list stays
    // usable for the user to close it.
    void servidorPerdidoEnUnaLista()
    {
        const QDir base(base_.path());
        const QStringList antes = base.entryList({QStringLiteral("Recuperado *.txt")}, QDir::Files);
        Programa programa;
        TFormPrincipal &principal = *programa.principal;
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QVERIFY2(Estado_Programa().Conectado(), qPrintable(avisos_.join('|')));
        QTRY_VERIFY(Accion(&principal, "OpcBandejaCerrar")->isEnabled());
        const QString pais = QStringLiteral("Atlantis, Atlántida");
        const QList<TPaso> pasos = {
            {"TFormPaises",
             [](QWidget *lista) {
                 // The list's "add" command.
                 static_cast<tFormMdi *>(lista)->Atender_Comando(cmdRegistro, 0, 0);
             }},
            {"TFormEditarPais",
             [&](QWidget *editor) {
                 auto *edNombre = editor->findChild<QLineEdit *>(QStringLiteral("edNombre"));
                 QTest::keyClicks(edNombre, QStringLiteral("Atlantis"));
                 edNombre->insert(QStringLiteral(", Atlántida"));
                 QVERIFY(Quitar_Sesion());
                 avisos_.clear();
                 Pulsar_Boton(editor, "BtnAceptar");
                 QVERIFY2(!avisos_.isEmpty(), "saving on the lost server reached the error reporter");
                 QVERIFY(!principal.isEnabled());
             }},
            {"TFormPaises",
             [](QWidget *lista) {
                 QVERIFY(Estado_Programa().Conectado());
                 QVERIFY(lista->isEnabled());
                 Pulsar(lista, TFormComun::Instancia()->Accion(QStringLiteral("AccCerrarFuncion")));
             }},
        };
        QCOMPARE(Con_Ventanas_Modales([&] { Accion(&principal, "AccPaises")->trigger(); }, pasos), 0);
        Comprobar_Trabajo_Local(principal, programa.datos);

        QStringList nuevos = base.entryList({QStringLiteral("Recuperado *.txt")}, QDir::Files);
        for (const QString &f : antes)
            nuevos.removeOne(f);
        QCOMPARE(nuevos.size(), 1);
        QFile fichero(base.filePath(nuevos[0]));
        QVERIFY(fichero.open(QIODevice::ReadOnly));
        const QString contenido = QString::fromUtf8(fichero.readAll());
        QVERIFY2(contenido.contains(QStringLiteral("País:\n") + pais), qPrintable(contenido));
        const QStringList aviso = avisos_.filter(QStringLiteral("What you typed has been kept in the file"));
        QCOMPARE(aviso.size(), 1);
        QVERIFY(aviso[0].contains(nuevos[0]));
        principal.close();
    }

    // The document editor on a file of the user's: it stays open on it while
    // the return to local work waits, and what was typed is saved to the file.
    void servidorPerdidoConEditorDeDocumentos()
    {
        Programa programa;
        TFormPrincipal &principal = *programa.principal;
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QVERIFY2(Estado_Programa().Conectado(), qPrintable(avisos_.join('|')));
        QTRY_VERIFY(Accion(&principal, "OpcBandejaCerrar")->isEnabled());
        const QString ruta = QDir(base_.path()).filePath(QStringLiteral("letter.rtf"));
        const QString texto = QStringLiteral("Typed while the server went away");
        const QList<TPaso> pasos = {
            {"TFormEditarDocRtf",
             [&](QWidget *editor) {
                 QTest::keyClicks(editor->findChild<QTextEdit *>(QStringLiteral("WPRichText")), texto);
                 QVERIFY(Perder_Servidor(programa.datos));
             }},
            {"TFormEditarDocRtf",
             [&](QWidget *editor) {
                 QVERIFY(Estado_Programa().Conectado());
                 QVERIFY(editor->isEnabled());
                 editor->findChild<QAction *>(QStringLiteral("AccSaveAs"))->trigger();
             }},
            {"QFileDialog",
             [&](QWidget *dialogo) {
                 qobject_cast<QFileDialog *>(dialogo)->setDirectory(base_.path());
                 dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(ruta).fileName());
                 static_cast<QDialog *>(dialogo)->accept();
             }},
            {"TFormEditarDocRtf", [](QWidget *editor) { editor->close(); }},
        };
        QCOMPARE(Con_Ventanas_Modales([&] { Accion(&principal, "AccWPTools")->trigger(); }, pasos), 0);
        Comprobar_Trabajo_Local(principal, programa.datos);
        QFile fichero(ruta);
        QVERIFY(fichero.open(QIODevice::ReadOnly));
        QVERIFY(fichero.readAll().contains(texto.toLatin1()));
        principal.close();
    }
};

QTEST_MAIN(tst_ConexionServidor)
#include "tst_ConexionServidor.moc"
