/*
 * Runs the whole program start-up inside the test process, with a fresh temporary home for each
 * case. The cases cover a first start, a read-only data folder, damaged tables, a damaged settings
 * file, a protected data folder, and password changes across starts. Arrancar passes callbacks
 * that record every message and question in avisos_ and answer them from passwords_ and
 * respuestas_. A timer waits until the main window shows an active module page, then runs the
 * case's guion_ and quits. The helpers in the anonymous namespace drive the options window through
 * modal hooks and button presses.
 */
#include "app/Aplicacion.h"
#include "app/Arranque.h"
#include "app/FormPrincipal.h"
#include "core/Carpetas.h"
#include "core/PasswordPrograma.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "data/ModuloDatos.h"
#include "engine/Dataset.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"
#include "engine/Sesion.h"
#include "services/DatosInstalacion.h"
#include "settings/FormAvisoDatosInseguros.h"
#include "settings/FormOpciones.h"
#include "widgets/Comandos.h"

#include "../FicherosPrueba.h"
#include "../data/CarpetaPrueba.h"
#include "../settings/VentanasPrueba.h"

#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// One caught message or question: its text, its type, and whether it was a question.
struct TAviso {
    QString texto;
    int tipo = 0;
    bool pregunta = false;
};

// The first top-level main window, or null while none exists; the watch timer in Arrancar polls
// it.
TFormPrincipal *Principal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TFormPrincipal *>(w))
            return p;
    return nullptr;
}

// n bytes from a generator seeded with semilla, so each case writes the same damage on every run;
// bounded(256) gives values 0 to 255.
QByteArray Aleatorio(qsizetype n, quint32 semilla)
{
    QRandomGenerator azar(semilla);
    QByteArray bytes(n, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(azar.bounded(256));
    return bytes;
}

// Opens the options from the main window on the security page and runs
// `cambio` there; `actual`, when given, answers the page's own password
// prompt (which comes first when the window reopens on that page).
void Opciones_Seguridad(TFormPrincipal &principal, const QString &actual, const std::function<void(QWidget *)> &cambio)
{
    // Fills the prompt's password edit with the current password and presses its OK button.
    const auto responder = [&](QWidget *prompt) {
        prompt->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(actual);
        Pulsar(prompt, "BtnAceptar");
    };
    bool preguntado = false;
    // Handles the first modal window after the options action. If it is not the options window, it
    // is the password prompt that comes first; the hook is then re-armed before answering, so it
    // is in place when the options window follows.
    std::function<void(QWidget *)> opcionesAbiertas = [&](QWidget *opciones) {
        if (!qobject_cast<TFormOpciones *>(opciones)) {
            preguntado = true;
            En_Modal(opcionesAbiertas, opciones);
            responder(opciones);
            return;
        }
        // When the options window came first and a password is set, the security page asks for it
        // itself, so a hook that answers that prompt is armed before the page is chosen.
        if (!actual.isEmpty() && !preguntado)
            En_Modal(responder, opciones);
        auto *paginas = opciones->findChild<QTabWidget *>(QStringLiteral("PageControl"));
        paginas->setCurrentWidget(opciones->findChild<QWidget *>(QStringLiteral("tsSeguridad")));
        // Confirms that the tab really switched before the change is made.
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("tsSeguridad"));
        cambio(opciones);
        Pulsar(opciones, "BtnAceptar");
    };
    // The hook is armed before the action fires, because triggering it opens the modal window and
    // runs its loop.
    En_Modal(opcionesAbiertas);
    principal.findChild<QAction *>(QStringLiteral("AccOpciones"))->trigger();
}

// Enters a new password in the options window.
void Nueva_Password(QWidget *opciones, const QString &password)
{
    // The hook for the new-password window types the same text into both edits and confirms;
    // pressing BtnPassword afterwards opens that window.
    En_Modal([password](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(password);
        w->findChild<QLineEdit *>(QStringLiteral("EditConfirmar"))->setText(password);
        Pulsar(w, "BtnAceptar");
    }, opciones);
    Pulsar(opciones, "BtnPassword");
}

} // namespace

// The diary program started as a new user would: a fresh home and base
// folder for every case, the program's own start-up, and every message and
// question caught on the message channel.
class tst_Arranque : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> casa_;
    QList<TAviso> avisos_;
    QStringList passwords_;   // answers to the password prompt, in turn; then cancel
    QList<bool> respuestas_;  // answers to questions, in turn; then Yes
    // The case's script, run once on the ready main window; when it is null the program just
    // quits.
    std::function<void(TFormPrincipal &)> guion_;
    // Set only when the watch timer found the main window ready, which means the start reached the
    // diary page.
    bool guionEjecutado_ = false;
    // The folder made read-only, which cleanup makes writable again.
    QString soloLectura_;

    QString Base() const { return Carpeta_Aplicacion(); }
    QString Datos() const { return Base() + QStringLiteral("/Datos"); }
    // The error log of the program, which several cases expect to be absent or to name the
    // failure.
    QString Log() const { return Base() + QStringLiteral("/Kwequillbook_errores.txt"); }

    void Preparar_Datos()
    {
        QString error;
        // Copies the installation data from the build folder into the data folder, and fails with
        // the copy's error text.
        QVERIFY2(TDatosInstalacion(QStringLiteral(KQ_BIN_DIR "/Datos"), Datos(), QStringLiteral("-.pak"))
                     .Copiar(false, &error),
                 qPrintable(error));
    }

    // Messages of one type, with questions left out.
    QStringList Textos(int tipo) const
    {
        QStringList r;
        for (const TAviso &a : avisos_)
            if (a.tipo == tipo && !a.pregunta)
                r << a.texto;
        return r;
    }
    QStringList Preguntas() const
    {
        QStringList r;
        for (const TAviso &a : avisos_)
            if (a.pregunta && a.texto != QLatin1String("Do you want to exit the program?"))
                r << a.texto;
        return r;
    }

    // Runs the program until its diary... page shows (then the case's script
    // runs and the program quits) or until it ends by itself.
    int Arrancar()
    {
        TParametrosArranque p;
        p.ejecutable = QStringLiteral(KQ_BIN_DIR "/KweQuillbook");
        p.avisar = [this](const QString &, const QString &texto, int tipo) { avisos_.append({texto, tipo, false}); };
        p.preguntar = [this](const QString &, const QString &texto, bool, int, int tipo) {
            avisos_.append({texto, tipo, true});
            // Questions are answered from respuestas_ in turn; once the list is empty, the answer
            // is yes.
            return respuestas_.isEmpty() || respuestas_.takeFirst();
        };
        // Each password prompt takes the next entry; once the list is empty, the prompt returns an
        // empty text.
        p.pedirPassword = [this](const QString &) { return passwords_.isEmpty() ? QString() : passwords_.takeFirst(); };
        p.esperarSplash = false;
        QTimer vigia;
        vigia.setInterval(50);
        // Every 50 ms, checks that the main window is visible and enabled and shows an active page
        // with a module. Only then does the script run, once, since the timer is stopped first,
        // and the event loop quits.
        connect(&vigia, &QTimer::timeout, this, [&] {
            TFormPrincipal *principal = Principal();
            if (!principal || !principal->isVisible() || !principal->isEnabled() || principal->Pagina_Activa() < 0
                || !principal->Modulo(principal->Pagina_Activa()))
                return;
            vigia.stop();
            guionEjecutado_ = true;
            if (guion_)
                guion_(*principal);
            QCoreApplication::quit();
        });
        vigia.start();
        // Leaving closes the main window: the warning about unprotected data lets it close.
        QTimer aviso;
        aviso.setInterval(20);
        // Every 20 ms, presses Close on the unprotected-data warning when it is the active modal
        // window, so quitting is not blocked.
        connect(&aviso, &QTimer::timeout, this, [] {
            if (auto *w = qobject_cast<TFormAvisoDatosInseguros *>(QApplication::activeModalWidget()))
                Pulsar(w, "BtnCerrar");
        });
        aviso.start();
        bool agotado = false;
        // After 90 seconds the loop is ended anyway, and agotado marks the run as failed.
        QTimer::singleShot(90000, this, [&] {
            agotado = true;
            QCoreApplication::quit();
        });
        // Runs the program's own start-up and event loop in this process and returns its exit
        // code.
        const int codigo = Arrancar_KweQuillbook(*qApp, p);
        // Every caught message and question is printed, to help diagnose a failing case.
        for (const TAviso &a : avisos_)
            qDebug().noquote() << (a.pregunta ? "question" : "message") << a.tipo << a.texto;
        // QVERIFY2 returns from the function it is in, so it is wrapped in a lambda that lets
        // Arrancar still return the code; a failure is still recorded.
        [&] { QVERIFY2(!agotado, "the program neither started nor ended"); }();
        return codigo;
    }

    // A folder whose files and entries nobody may change, also for root
    // (immutable attribute), as on a read-only medium.
    bool Hacer_Solo_Lectura(const QString &carpeta)
    {
        // For root, write permissions do not stop writes, so the immutable attribute is set with
        // chattr; other users lose write permission through chmod. A failing command returns
        // false, and the case is then skipped.
        const bool root = ::geteuid() == 0;
        const QStringList args = root ? QStringList{QStringLiteral("-R"), QStringLiteral("+i"), carpeta}
                                      : QStringList{QStringLiteral("-R"), QStringLiteral("a-w"), carpeta};
        if (QProcess::execute(root ? QStringLiteral("chattr") : QStringLiteral("chmod"), args) != 0)
            return false;
        // Remembered so that cleanup can undo it before the temporary home is removed.
        soloLectura_ = carpeta;
        return true;
    }

private slots:
    void init()
    {
        // A new temporary home for each case, so no state carries over from one case to the next.
        casa_ = std::make_unique<QTemporaryDir>();
        QVERIFY(casa_->isValid());
        const QString c = casa_->path();
        QDir().mkpath(c + QStringLiteral("/run"));
        // The runtime folder is limited to its owner, as the XDG specification requires of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(c + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Home and the XDG folders all point into the temporary home, so the program reads and
        // writes nothing of the real user's.
        qputenv("HOME", c.toUtf8());
        qputenv("XDG_DATA_HOME", (c + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (c + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (c + QStringLiteral("/run")).toUtf8());
        avisos_.clear();
        passwords_.clear();
        respuestas_.clear();
        guion_ = nullptr;
        guionEjecutado_ = false;
    }

    void cleanup()
    {
        // The read-only state must be undone first, or the temporary folder could not be removed.
        if (!soloLectura_.isEmpty()) {
            if (::geteuid() == 0)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-R"), QStringLiteral("-i"), soloLectura_});
            else
                QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), soloLectura_});
        }
        soloLectura_.clear();
        casa_.reset();
    }

    // A first start copies the installation data and opens the diary; the
    // sample-records notice comes through the channel; nothing is logged.
    void primerArranque()
    {
        // A first start ends with code 0 after reaching the diary page, with no type-0 message and
        // no log.
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        QVERIFY(QFileInfo::exists(Datos() + QStringLiteral("/BdPpal.dat")));
        QVERIFY(Textos(0).isEmpty());
        QVERIFY(!QFileInfo::exists(Log()));
    }

    void carpetaDeDatosDeSoloLectura()
    {
        Preparar_Datos();
        // Some environments cannot make the folder read-only, so the case is skipped instead of
        // failing.
        if (!Hacer_Solo_Lectura(Datos()))
            QSKIP("the data folder cannot be made read-only here");
        Arrancar();
        QVERIFY(!guionEjecutado_);
        const QStringList errores = Textos(0);
        // Exactly one error: the folder's native path, between \r\r separators, then the read-only
        // reason.
        QCOMPARE(errores.size(), 1);
        QVERIFY2(errores[0].startsWith(QStringLiteral("The data folder cannot be opened:\r\r")
                                       + QDir::toNativeSeparators(Datos()) + QStringLiteral("\r\rThe folder is read-only.\r\r")),
                 qPrintable(errores[0]));
        QVERIFY(Leer(Log()).contains("The data folder cannot be opened"));
    }

    // Random bytes over a table: the error names the table, the repair is
    // offered, the file it cannot save is left as it was, and the program
    // ends without showing data.
    void tablaDanada_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<int>("preguntas");
        QTest::newRow("diary table, checked at start") << QStringLiteral("BdPpal") << 1;
        QTest::newRow("attachments table, opened at first show") << QStringLiteral("BdBlobs") << 2;
    }
    void tablaDanada()
    {
        QFETCH(QString, tabla);
        QFETCH(int, preguntas);
        Preparar_Datos();
        const QString fichero = Datos() + u'/' + tabla + QStringLiteral(".dat");
        // The damage keeps the file's original size, with seed 5.
        const QByteArray danado = Aleatorio(QFileInfo(fichero).size(), 5);
        Escribir(fichero, danado);
        // The first repair question is answered yes and the second no; any further question would
        // get yes.
        respuestas_ = {true, false};

        Arrancar();
        QVERIFY(!guionEjecutado_);
        const QStringList p = Preguntas();
        // BdPpal is checked at start and asks once; BdBlobs asks again when it is opened at the
        // first show, so two questions come.
        QCOMPARE(p.size(), preguntas);
        for (const QString &q : p) {
            QVERIFY2(q.startsWith(QStringLiteral("The following error has occurred opening the databases: \r\r")), qPrintable(q));
            QVERIFY2(q.contains(tabla), qPrintable(q));
            QVERIFY(q.endsWith(QStringLiteral("\r\rDo you want to repair the databases now?")));
        }
        QVERIFY(!Textos(0).isEmpty());
        QVERIFY2(Textos(0).first().startsWith(QStringLiteral("The table %1 cannot be repaired: ").arg(tabla)),
                 qPrintable(Textos(0).first()));
        // The repair fails, and the damaged file is left byte for byte as it was written.
        QCOMPARE(Leer(fichero), danado);
        QVERIFY(Leer(Log()).contains(tabla.toUtf8()));
    }

    void ficheroDeOpcionesDanado_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Random bytes of the same size as a fresh settings file, checked below, next to a short
        // text file.
        QTest::newRow("9691 random bytes") << Aleatorio(9691, 7);
        QTest::newRow("28-byte text file") << QByteArray("not the settings of anybody");
    }
    void ficheroDeOpcionesDanado()
    {
        QFETCH(QByteArray, bytes);
        const QString opciones = Base() + QStringLiteral("/Kwequillbook.opc");
        Escribir(opciones, bytes);
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        const QStringList errores = Textos(0);
        QCOMPARE(errores.size(), 1);
        QCOMPARE(errores[0], QStringLiteral("The program configuration has been initialized due to a read error.\r\r"
                                            "The damaged file has been kept as:\r\r")
                                 + QDir::toNativeSeparators(opciones + QStringLiteral(".damaged")));
        // The damaged copy is identical to what was written, and a new settings file of the normal
        // size replaces it.
        QCOMPARE(Leer(opciones + QStringLiteral(".damaged")), bytes);
        QCOMPARE(QFileInfo(opciones).size(), 9691);
        QVERIFY(Leer(Log()).contains("read error"));
    }

    void carpetaConPassword_data()
    {
        QTest::addColumn<QStringList>("tecleados");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QByteArray>("registro");
        QTest::newRow("right password") << QStringList{QStringLiteral("Candado 7")} << true << QByteArray();
        QTest::newRow("wrong password twice") << QStringList{QStringLiteral("candado 7"), QStringLiteral("Candado")} << false
                                              << QByteArray("the access password is not valid");
    }
    void carpetaConPassword()
    {
        QFETCH(QStringList, tecleados);
        QFETCH(bool, abre);
        QFETCH(QByteArray, registro);
        Preparar_Datos();
        // Re-enciphers the personal tables from the current passwords to the password derived from
        // the given text.
        MantenimientoTablas::Recifrar_Tablas_Personales(Datos(), Interfaz_Datos().Passwords_Tablas(),
                                                        Password_Tablas(QStringLiteral("Candado 7")));
        passwords_ = tecleados;
        QCOMPARE(Arrancar(), 0);
        QCOMPARE(guionEjecutado_, abre);
        // Every typed password was consumed, so each entry met a prompt.
        QVERIFY(passwords_.isEmpty());
        const QStringList invalido = Textos(2).filter(QStringLiteral("The password is not valid"));
        // One invalid-password warning per wrong entry: 1 - 1 = 0 for the right password, and 2 -
        // 0 = 2 for two wrong ones.
        QCOMPARE(invalido.size(), int(tecleados.size()) - int(abre));
        QVERIFY(Preguntas().isEmpty());
        if (abre)
            QVERIFY(!QFileInfo::exists(Log()));
        else
            QVERIFY(Leer(Log()).contains(registro));
    }

    // A password set in the options protects the next start; it is changed
    // and removed the same way, and the shell cannot read the diary table
    // with a password it no longer has.
    void passwordEntreArranques()
    {
        const QString ppal = Datos() + QStringLiteral("/BdPpal.dat");
        const QByteArray primera = Password_Tablas(QStringLiteral("Diario 2024"));
        const QByteArray segunda = Password_Tablas(QStringLiteral("Nueva 2025"));
        const QByteArray defecto = TSecretos::Actuales().Password_Tablas_Defecto();
        // The candidates that Password_Fichero tries in order to tell which password opens each
        // table.
        const QList<QByteArray> todas{defecto, primera, segunda};

        guion_ = [](TFormPrincipal &p) {
            // The first start has no password, and the script sets one through the options window.
            Opciones_Seguridad(p, QString(), [](QWidget *o) { Nueva_Password(o, QStringLiteral("Diario 2024")); });
        };
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        // Both tables are now enciphered with the first password.
        for (const char *t : {"/BdPpal.dat", "/BdMiembros.dat"})
            QCOMPARE(MantenimientoTablas::Password_Fichero(Datos() + QLatin1String(t), todas), primera);

        // Two wrong entries, then a prompt cancelled at once; neither start reaches the diary.
        for (const QStringList &rechazo : {QStringList{"diario 2024", "Diario"}, QStringList{}}) {
            guion_ = nullptr;
            guionEjecutado_ = false;
            passwords_ = rechazo;
            respuestas_ = {false};  // a cancelled prompt offers the repair: no
            Arrancar();
            QVERIFY(!guionEjecutado_);
        }

        passwords_ = {QStringLiteral("Diario 2024")};
        guion_ = [](TFormPrincipal &p) {
            // The start-up prompt takes the password from passwords_, and the security page asks
            // for it again inside the options window.
            Opciones_Seguridad(p, QStringLiteral("Diario 2024"),
                               [](QWidget *o) { Nueva_Password(o, QStringLiteral("Nueva 2025")); });
        };
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        QVERIFY(passwords_.isEmpty());
        QCOMPARE(MantenimientoTablas::Password_Fichero(ppal, todas), segunda);
        QCOMPARE(MantenimientoTablas::Password_Fichero(Datos() + QStringLiteral("/BdMiembros.dat"), todas), segunda);
        // The shell fails with the old password and returns a number with the new one, so the
        // table really changed its password.
        const QString vieja = Contar_Con_Shell(ppal, primera);
        QVERIFY2(vieja.contains(QStringLiteral("file is encrypted or is not a database")), qPrintable(vieja));
        bool numero = false;
        Contar_Con_Shell(ppal, segunda).toInt(&numero);
        QVERIFY(numero);

        passwords_ = {QStringLiteral("Nueva 2025")};
        guion_ = [](TFormPrincipal &p) {
            // Removing the password brings the tables back to the default password.
            Opciones_Seguridad(p, QStringLiteral("Nueva 2025"), [](QWidget *o) { Pulsar(o, "BtnEliminarPassword"); });
        };
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        QCOMPARE(MantenimientoTablas::Password_Fichero(ppal, todas), defecto);

        // No question at the next start.
        guion_ = nullptr;
        guionEjecutado_ = false;
        // An entry left unused proves that the next start asked no password.
        passwords_ = {QStringLiteral("unused")};
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        QCOMPARE(passwords_, QStringList{QStringLiteral("unused")});
        QVERIFY(Textos(0).isEmpty());
    }

    // An exception that escapes a module command is shown and logged, and
    // the program goes on working.
    void excepcionEnComandoDeModulo()
    {
        QString mensaje;
        guion_ = [&](TFormPrincipal &principal) {
            // Module 1 is opened explicitly, so the diary window and its grid exist.
            principal.Abrir_Modulo(1);
            tFormMdi *diario = principal.Modulo(1);
            QVERIFY(diario);
            auto *vista = diario->findChild<TVistaTabla *>();
            QVERIFY(vista && vista->Info()->Dataset_Vista());
            Dataset *qry = vista->Info()->Dataset_Vista();
            // The data module is the parent of the view's dataset, and it owns the session.
            auto *datos = qobject_cast<TFormModuloDatos *>(qry->parent());
            QVERIFY(datos);
            QApplication::setActiveWindow(&principal);
            // With the session closed, the refresh command meets an error that escapes the
            // command.
            datos->SesionBds().Cerrar();
            Publicar_Comando(diario, cmdRefrescar);
            // Waits until the error message arrives on the channel.
            QTRY_VERIFY(!Textos(0).isEmpty());
            QTest::qWait(200);  // the grid's repaint may meet the closed session too
            mensaje = Textos(0).first();
            const qsizetype errores = Textos(0).size();
            QVERIFY(principal.isVisible() && principal.isEnabled());

            // After the databases are reopened, a second refresh adds no message.
            datos->Abrir_Bases_Datos();
            Publicar_Comando(diario, cmdRefrescar);
            QTest::qWait(200);
            QCOMPARE(Textos(0).size(), errores);
            QVERIFY(principal.isVisible() && principal.isEnabled());
        };
        QCOMPARE(Arrancar(), 0);
        QVERIFY(guionEjecutado_);
        QVERIFY2(mensaje.startsWith(QStringLiteral("The following error has occurred:\r\r")), qPrintable(mensaje));
        const QByteArray log = Leer(Log());
        QVERIFY(log.startsWith("***** "));
        // The log holds the message's first line after its header: indexOf finds the first \r, +2
        // skips both returns, and section stops at the next \r.
        QVERIFY(log.contains(mensaje.mid(mensaje.indexOf(u'\r') + 2).section(u'\r', 0, 0).toUtf8()));
    }
};

// A custom main creates the program's own application object, on which Arrancar runs the start-up.
int main(int argc, char **argv)
{
    TAplicacion app(argc, argv);
    tst_Arranque prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_Arranque.moc"
