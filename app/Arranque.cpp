/*
 * Starts the program and runs it to its end. Arrancar_KweQuillbook opens the language table,
 * routes every message and question to the callbacks in the parameters, and hands control to
 * TInicioPrograma. That object owns the splash, the common form, the data module and the main
 * window. It turns its private steps into the lambdas of a TSecuenciaArranque, which runs them and
 * returns the exit code. When the sequence ends, the owned windows are released with the main
 * window first, and the data interface and the in-memory password are cleared.
 * TParametrosArranque::Programa supplies the real callbacks, and other parameters can be passed in
 * their place.
 */
#include "app/Arranque.h"

#include "app/FormPrincipal.h"
#include "app/FormSplash.h"
#include "app/InterfazPrograma.h"
#include "app/ReparacionDatos.h"
#include "core/BloquePassword.h"
#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "core/ReporteErrores.h"
#include "core/Rutas.h"
#include "core/Unidades.h"
#include "data/ActualizarDatos.h"
#include "data/ModuloDatos.h"
#include "data/TablaIdioma.h"
#include "modules/FormBdPpal.h"
#include "modules/FormFotos.h"
#include "modules/FormMiembros.h"
#include "services/DatosInstalacion.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/InstanciaUnica.h"
#include "services/SecuenciaArranque.h"
#include "settings/PantallaOpciones.h"
#include "settings/Password.h"
#include "widgets/Avisos.h"
#include "widgets/VariablesForma.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Messages and questions of every layer go through one channel.
void Conectar_Avisos(const TParametrosArranque &p)
{
    TCanalAvisos::Instalar(p.avisar, p.preguntar);
    TVariablesForma &v = TVariablesForma::Global();
    // The form layer's hooks are plain lambdas that forward to the same channel with an empty
    // caption, so forms never hold the callbacks themselves.
    v.Avisar = [](int tipo, const QString &texto) { TCanalAvisos::Avisar(QString(), texto, tipo); };
    v.Mensaje_Desarrollador = [](const QString &texto) { TCanalAvisos::Avisar(QString(), texto, 0); };
    v.Preguntar_No = [](const QString &texto) { return TCanalAvisos::Preguntar(QString(), texto, true, 0, 3); };
}

// The session is ending (SIGTERM or the session manager): close without questions.
int tuberiaFin[2] = {-1, -1};
// Runs inside the signal handler, so it only writes one byte to the socket pair. The close itself
// happens later in the event loop, when the notifier sees the byte.
void Senal_Fin(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tuberiaFin[1], &c, 1);
}

void Vigilar_Fin_Sesion(TFormPrincipal *principal)
{
    // The pair is created on the first call and reused afterwards. If socketpair fails, the
    // function returns before connecting anything, so neither SIGTERM nor the session manager's
    // request is watched.
    if (tuberiaFin[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, tuberiaFin) != 0)
        return;
    // Parented to the main window, so the notifier is deleted with it.
    auto *aviso = new QSocketNotifier(tuberiaFin[0], QSocketNotifier::Read, principal);
    QObject::connect(aviso, &QSocketNotifier::activated, principal, [principal] {
        char c;
        // The byte is drained so the notifier does not fire again for the same signal.
        [[maybe_unused]] const auto n = ::read(tuberiaFin[0], &c, 1);
        principal->Fin_Sesion();
    });
    std::signal(SIGTERM, Senal_Fin);
    // A session manager asking to save data ends the run the same way as SIGTERM: Fin_Sesion
    // closes without questions.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, principal, [principal](QSessionManager &) {
        principal->Fin_Sesion();
    });
}

// Ends the run at the first paint of the main window once a module shows.
class TSalidaAlPintar : public QObject {
public:
    // The filter is installed on the application, so it sees paint events of every widget. As a
    // child of the main window, it is deleted with that window.
    explicit TSalidaAlPintar(TFormPrincipal *principal) : QObject(principal), principal_(principal)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *w = qobject_cast<QWidget *>(objeto);
        // Fires on a paint of any widget inside the main window, but only once the active page (-1
        // when none) has a created module.
        if (evento->type() == QEvent::Paint && w && w->window() == principal_ && principal_->Pagina_Activa() >= 0
            && principal_->Modulo(principal_->Pagina_Activa())) {
            qApp->removeEventFilter(this);
            // Leaves the event loop without closing the windows (no exit question).
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        // The event is never consumed; painting goes on normally.
        return false;
    }

private:
    TFormPrincipal *principal_;
};

// The context of an error opening the data folder: the folder and, when it
// is read-only, that reason; the error reporter adds the engine's message.
QString Texto_Carpeta_Datos(const QString &carpeta)
{
    // Messages use "\r" as the line break. The read-only note is added only when the path is an
    // existing directory that cannot be written.
    QString texto = QStringLiteral("The data folder cannot be opened:\r\r%1").arg(QDir::toNativeSeparators(carpeta));
    const QFileInfo info(carpeta);
    if (info.isDir() && !info.isWritable())
        texto += QStringLiteral("\r\rThe folder is read-only.");
    return texto;
}

// Everything the start-up creates and the steps it runs on them.
class TInicioPrograma {
public:
    // The program folder and base name come from the executable's path. For example,
    // "/opt/q/prog.bin" gives the folder "/opt/q" and the base "prog", which the marker,
    // error-log, position and style files are named after.
    TInicioPrograma(QApplication &app, const TParametrosArranque &p)
        : app_(app), p_(p), instancia_(QStringLiteral("KweQuillbook"))
    {
        const QFileInfo exe(p.ejecutable);
        carpetaPrograma_ = exe.absolutePath();
        nombreBase_ = exe.completeBaseName();
    }

    int Ejecutar()
    {
        TEstadoPrograma &estado = Estado_Programa();
        // Multi-user mode is chosen only by a marker file next to the executable, named base name
        // + ".mu".
        estado.fMultiusuario = QFileInfo::exists(Junto_Ejecutable(QStringLiteral(".mu")));
        extraible_ = Unidad_Extraible(carpetaPrograma_);
        Fijar_Programa_Extraible(extraible_);
        app_.setApplicationName(Nombre_Producto());
        // One icon for every window, as the desktop entry names it.
        QGuiApplication::setDesktopFileName(QStringLiteral("kwequillbook"));
        QApplication::setWindowIcon(IconosPrograma::Icono(QStringLiteral("Programa")));
        Poner_Interfaz_Datos(&interfaz_);
        const TSecuenciaArranque secuencia(estado.fMultiusuario, Etiqueta_Version(), Titulo_Programa(true));
        const int codigo = secuencia.Ejecutar(Pasos()).codigo;
        // Release order matters: the record modules created by the main window hold the data
        // module's pointer, so the window goes before datos_. The splash goes last.
        principal_.reset();
        datos_.reset();
        comun_.reset();
        splash_.reset();
        Poner_Interfaz_Datos(nullptr);
        // Passing an empty value clears the enciphered password kept in memory, so nothing of it
        // outlives the run.
        Password_Programa().Restaurar_Memoria({});
        return codigo;
    }

private:
    // Example: folder "/opt/q", base "prog" and extension ".pt" give "/opt/q/prog.pt".
    QString Junto_Ejecutable(const QString &extension) const
    {
        return QDir(carpetaPrograma_).filePath(nombreBase_ + extension);
    }

    TSecuenciaArranque::TPasos Pasos();
    TSecuenciaArranque::TEstadoOpciones Iniciar_Estado();
    bool Crear_Ventanas();
    bool Crear_Datos();
    bool Probar_Acceso_Datos();
    bool Reparar_Al_Abrir(const QString &error);
    void Esperar_Splash()
    {
        // The splash waits only when the parameters ask for it and the paint-exit switch is off.
        // Otherwise it is hidden at once. Without a splash, nothing happens.
        if (splash_ && p_.esperarSplash && !p_.salirAlPintar)
            splash_->Esperar_Splash();
        else if (splash_)
            splash_->hide();
    }
    TDatosInstalacion Datos_Instalacion() const
    {
        // The installation data is read from the "Datos" folder under the program folder and
        // copied into the data folder. The package file is named after the product with ".pak".
        return TDatosInstalacion(QDir(carpetaPrograma_).filePath(QStringLiteral("Datos")), Carpeta_Datos(),
                                 Nombre_Producto() + QStringLiteral(".pak"));
    }

    QApplication &app_;
    TParametrosArranque p_;
    QString carpetaPrograma_;
    QString nombreBase_;
    bool extraible_ = false;
    // Set by the password callback when any non-empty password was typed. Probar_Acceso_Datos uses
    // it to tell a refused password from other failures.
    bool passwordTecleado_ = false;
    TInterfazPrograma interfaz_;
    TInstanciaUnica instancia_;
    // Filled by Iniciar_Estado and given back to the sequence. nuevaVersion is passed on to the
    // main window.
    TSecuenciaArranque::TEstadoOpciones opciones_;
    std::unique_ptr<TFormSplash> splash_;
    std::unique_ptr<TFormComun> comun_;
    std::unique_ptr<TFormModuloDatos> datos_;
    std::unique_ptr<TFormPrincipal> principal_;
};

TSecuenciaArranque::TEstadoOpciones TInicioPrograma::Iniciar_Estado()
{
    const QStringList args = QCoreApplication::arguments();
    // The base folder must be fixed first: the error log, the settings and the position file are
    // all placed inside it. The choice weighs the program folder, the application folder, the
    // first command-line argument, a ".pt" marker next to the executable and whether the drive is
    // removable.
    Fijar_Carpeta_Base(Decidir_Carpeta_Base({carpetaPrograma_, Carpeta_Aplicacion(), args.value(1),
                                             QFileInfo::exists(Junto_Ejecutable(QStringLiteral(".pt"))), extraible_}));
    tExcepcion::Instancia().Fijar_Fichero_Errores(
        Unir_Ruta(Carpeta_Base(), tExcepcion::Nombre_Fichero_Errores(nombreBase_)));
    TEntornoOpciones entorno;
    entorno.carpetaBase = Carpeta_Base();
    entorno.nombreEjecutable = QFileInfo(p_.ejecutable).fileName();
    entorno.textoVersion = Texto_Version();
    entorno.carpetaIconos = Carpeta_Iconos();
    // Without a primary screen, the screen size in entorno keeps its default.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        entorno.pantalla = s->size();
    entorno.avisarError = [](const QString &t) {
        Registrar_Error(t);
        TCanalAvisos::Avisar(Nombre_Producto(), t, 0);
    };
    entorno.nuevoBloquePassword = [] { return Nuevo_BloquePassword(); };
    Opciones_Programa().Asignar_Entorno(entorno);
    // Reading the settings fills opciones_.nuevaVersion and opciones_.obsoleta, which the sequence
    // receives through the return value.
    Opciones_Programa().Leer_Opciones(opciones_.nuevaVersion, opciones_.obsoleta);
    Copiar_Opciones_Pantalla();
    TVariablesForma::Global().FicheroPosiciones = QDir(Carpeta_Base()).filePath(nombreBase_ + QStringLiteral(".ini"));
    return opciones_;
}

// The data module opens the local data as it is created; a folder that
// cannot be used ends the start with the reason.
bool TInicioPrograma::Crear_Datos()
{
    const bool multiusuario = Estado_Programa().fMultiusuario;
    // A first start has no data folder yet; the session opens it empty and the
    // installation data is copied into it afterwards.
    if (!multiusuario)
        QDir().mkpath(Carpeta_Datos());
    try {
        datos_ = std::make_unique<TFormModuloDatos>(Carpeta_Datos(), multiusuario);
    } catch (const std::exception &e) {
        // A constructor that throws leaves datos_ null. Crear_Ventanas then builds the main window
        // with no module factories and reports the failure through its return value.
        Reportar_Excepcion(e, Texto_Carpeta_Datos(Carpeta_Datos()));
        return false;
    }
    datos_->nombreProducto = Nombre_Producto();
    datos_->Pedir_Texto_Password = [this](const QString &titulo) {
        const QString password = p_.pedirPassword ? p_.pedirPassword(titulo) : QString();
        // Once any non-empty password has been typed, the flag stays set until Probar_Acceso_Datos
        // clears it for the next attempt.
        passwordTecleado_ = passwordTecleado_ || !password.isEmpty();
        return password;
    };
    datos_->Reparar_Bases_Datos = [this] { Reparar_Datos(*datos_); };
    // The quit is queued, so it takes effect only after the current handler has returned to the
    // event loop.
    datos_->Terminar_Aplicacion = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    return true;
}

bool TInicioPrograma::Crear_Ventanas()
{
    comun_ = std::make_unique<TFormComun>();
    // The style file is named after the executable with ".psm" and read from the base folder.
    comun_->Cargar_Estilos(QDir(Carpeta_Base()).filePath(nombreBase_ + QStringLiteral(".psm")));
    const bool hayDatos = Crear_Datos();
    TFormPrincipal::TModulos modulos;
    // Without a data module the factories stay empty. TFormPrincipal then disables the three
    // module actions, because it enables each one only when its factory is set.
    if (datos_) {
        modulos[0] = [this](QWidget *padre) -> tFormMdi * { return new TFormMiembros(padre, datos_.get()); };
        modulos[1] = [this](QWidget *padre) -> tFormMdi * { return new TFormBdPpal(padre, datos_.get()); };
        modulos[2] = [this](QWidget *padre) -> tFormMdi * { return new TFormFotos(padre, datos_.get()); };
    }
    // The main window is built even when the data failed, so the sequence can still show the
    // interface in its refused state.
    principal_ = std::make_unique<TFormPrincipal>(datos_.get(), modulos);
    principal_->nuevaVersion = opciones_.nuevaVersion;
    principal_->Esperar_Splash = [this] { Esperar_Splash(); };
    // A later start's request to come forward is turned into Primer_Plano on this window.
    QObject::connect(&instancia_, &TInstanciaUnica::Primer_Plano, principal_.get(), &TFormPrincipal::Primer_Plano);
    Vigilar_Fin_Sesion(principal_.get());
    if (p_.salirAlPintar)
        new TSalidaAlPintar(principal_.get());
    // Pairs with the wait cursor set in Mostrar_Splash.
    QApplication::restoreOverrideCursor();
    return hayDatos;
}

// A refused password ends the start (the data module has said so); any other
// failure to open the data is shown with the table it names and the repair
// is offered, after which the access is tried once more.
bool TInicioPrograma::Probar_Acceso_Datos()
{
    // Cleared before the attempt, so only a password typed during this attempt counts as a
    // refusal.
    passwordTecleado_ = false;
    if (datos_->Probar_Acceso_Datos()) {
        // The accepted password is kept only in its enciphered in-memory form.
        if (!datos_->PasswordAcceso().isEmpty()) {
            Password_Programa().Recordar_Texto(datos_->PasswordAcceso());
            datos_->Olvidar_Password();
        }
        return true;
    }
    if (passwordTecleado_) {
        Registrar_Error(QStringLiteral("Access to the data refused: the access password is not valid.\r")
                        + datos_->ErrorAcceso());
        return false;
    }
    return Reparar_Al_Abrir(datos_->ErrorAcceso());
}

bool TInicioPrograma::Reparar_Al_Abrir(const QString &error)
{
    Registrar_Error(QStringLiteral("Probar_Acceso_Datos\r") + error);
    if (!TCanalAvisos::Preguntar(QString(),
                                 QStringLiteral("The following error has occurred opening the databases: \r\r%1\r\r"
                                                "Do you want to repair the databases now?")
                                     .arg(error),
                                 false, 0, 2))
        return false;
    // After a repair the access is tried exactly once more. A declined question, a failed repair
    // or a second failure all give false.
    return Reparar_Datos(*datos_) && datos_->Probar_Acceso_Datos();
}

TSecuenciaArranque::TPasos TInicioPrograma::Pasos()
{
    TSecuenciaArranque::TPasos pasos;
    pasos.Instancia_Unica = [this] {
        // Intentar fails when another instance already holds the program's name. This step then
        // warns and stops the start.
        if (instancia_.Intentar())
            return true;
        TCanalAvisos::Avisar(Titulo_Programa(true), QStringLiteral("The program is already running."), 2);
        return false;
    };
    pasos.Crear_Mutex = [this] { instancia_.Escuchar(); };
    pasos.Iniciar_Estado = [this] { return Iniciar_Estado(); };
    pasos.Mostrar_Splash = [this] {
        splash_ = std::make_unique<TFormSplash>(Titulo_Programa(true));
        splash_->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Events are processed so the splash paints before the long steps that follow block the
        // loop.
        QApplication::processEvents();
    };
    pasos.Crear_Ventanas = [this] { return Crear_Ventanas(); };
    pasos.Esperar_Splash = [this] { Esperar_Splash(); };
    pasos.Hay_Datos = [this] { return Datos_Instalacion().Hay_Datos(); };
    pasos.Copiar_Datos_Instalacion = [this](bool excluirPaquete) {
        QString error;
        const bool ok = Datos_Instalacion().Copiar(excluirPaquete, &error);
        // A failed copy with an empty error text is neither logged nor shown; the step only
        // returns false.
        if (!ok && !error.isEmpty()) {
            Registrar_Error(error);
            TCanalAvisos::Avisar(QString(), error, 2);
        }
        return ok;
    };
    pasos.Abrir_Bases_Datos = [this] {
        try {
            datos_->Abrir_Bases_Datos();
        } catch (const std::exception &e) {
            Reportar_Excepcion(e, Texto_Carpeta_Datos(Carpeta_Datos()));
            // The failure is reported with the folder's context first, then rethrown so the
            // sequence still sees it.
            throw;
        }
    };
    pasos.Probar_Acceso_Datos = [this] { return Probar_Acceso_Datos(); };
    pasos.Actualizar_Version_Datos = [this] {
        TActualizarDatos actualizar(Carpeta_Temp());
        actualizar.sesionAbierta = &datos_->SesionBds();
        // The result is also kept on the main window. Primera_Vez passes its negation to the
        // structure update, so a backup is not offered twice in one start.
        principal_->backupOfrecido = actualizar.ActualizarVersionDatos(Carpeta_Datos(), true);
        return principal_->backupOfrecido;
    };
    pasos.Mismas_Tablas_Instalacion = [this] { return Datos_Instalacion().Mismas_Tablas(); };
    pasos.Titulo_Ventana = [this] {
        splash_->repaint();
        principal_->setWindowTitle(Nombre_Producto() + u' ' + Texto_Version());
    };
    // A refused start shows the window disabled. TFormPrincipal::Al_Mostrar then queues a quit
    // instead of starting.
    pasos.Ejecutar_Interfaz = [this](bool rechazado) {
        principal_->setEnabled(!rechazado);
        principal_->show();
        return app_.exec();
    };
    pasos.Avisar = [](int tipo, const QString &texto) {
        // Messages of type 0 are also written to the error log.
        if (tipo == 0)
            Registrar_Error(texto);
        TCanalAvisos::Avisar(Titulo_Programa(true), texto, tipo);
    };
    pasos.Carpeta_Datos = [] { return Carpeta_Datos(); };
    return pasos;
}

}  // namespace

TParametrosArranque TParametrosArranque::Programa()
{
    TParametrosArranque p;
    p.ejecutable = QCoreApplication::applicationFilePath();
    // Plain messages reuse Mostrar_Aviso with false and 2 fixed for its middle arguments.
    // Questions call it directly.
    p.avisar = [](const QString &titulo, const QString &texto, int tipo) { Mostrar_Aviso(titulo, texto, false, 2, tipo); };
    p.preguntar = &Mostrar_Aviso;
    p.pedirPassword = &Pedir_Password_Arranque;
    p.salirAlPintar = qEnvironmentVariableIsSet("KQ_SALIR_AL_PINTAR");
    return p;
}

int Arrancar_KweQuillbook(QApplication &app, const TParametrosArranque &parametros)
{
    // The program never quits just because a window closes, for instance the splash. The run ends
    // only through the explicit quit and exit calls of the main window and the start-up steps.
    app.setQuitOnLastWindowClosed(false);
    TTablaIdioma::Global().Abrir(TTablaIdioma::Nombre_Fichero(parametros.ejecutable));
    Conectar_Avisos(parametros);
    return TInicioPrograma(app, parametros).Ejecutar();
}
