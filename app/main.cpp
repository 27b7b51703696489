// KweQuillbook: the diary program's entry. Runs the start-up sequence with the
// program's real steps and the user interface until the main window closes.

#include "app/FormPrincipal.h"
#include "app/FormSplash.h"
#include "app/InterfazPrograma.h"
#include "core/BloquePassword.h"
#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/OpcionesPantalla.h"
#include "core/Unidades.h"
#include "data/ActualizarDatos.h"
#include "data/ModuloDatos.h"
#include "data/TablaIdioma.h"
#include "modules/FormBdPpal.h"
#include "services/DatosInstalacion.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/InstanciaUnica.h"
#include "services/SecuenciaArranque.h"
#include "widgets/Avisos.h"
#include "widgets/OpcionesVisuales.h"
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

// Path of a file named like the executable with the given extension, in the executable's folder.
// For /opt/x/prog and ".mu" it gives /opt/x/prog.mu.
QString Fichero_Junto_Ejecutable(const QString &extension)
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return exe.absoluteDir().filePath(exe.completeBaseName() + extension);
}

QFont Fuente(const TFuenteOpc &f)
{
    // Sizes below 5 are raised to 5. The style is a bit set whose bold and italic bits are tested
    // separately.
    QFont fuente(f.Nombre.Texto(), qMax(5, int(f.Tamano)));
    fuente.setBold(quint8(f.Estilo) & TFuenteOpc::Negrita);
    fuente.setItalic(quint8(f.Estilo) & TFuenteOpc::Cursiva);
    return fuente;
}

// The display settings of the record, copied where the windows read them.
void Copiar_Opciones_Pantalla()
{
    const TOpciones &o = Opciones_Programa().Registro();
    // Without a primary screen the width is taken as 1024 pixels, so the options still resolve.
    const int ancho = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width() : 1024;
    const TOpcionesPantalla p = Aplicar_Opciones_Pantalla(o, ancho);
    TVariablesForma &v = TVariablesForma::Global();
    v.FontForms = Fuente(p.FontForms);
    v.FontCabeceraGrids = Fuente(p.FontCabeceraGrids);
    v.FontGrids = Fuente(p.FontGrids);
    v.FontEdicion = Fuente(p.FontEdicion);
    v.FontImp = Fuente(p.FontImp);
    v.FontMemoImp = Fuente(p.FontMemoImp);
    v.ColorGrids = Color_Qt(p.ColorGrids);
    v.ColorResalte = Color_Qt(p.ColorTextoResaltado);
    v.GridsBold = p.GridsBold;
    v.WrapToolBars = p.WrapToolBars;
    v.PosicionVentanas = o.PosicionVentanas;
    v.OcultarBarraTitulo = o.OcultarBarraTitulo;
    v.OcultarBarraEdicion = o.OcultarBarraEdicion;
    v.OcultarBarraGrupos = o.OcultarBarraGrupos;
    v.OcultarBarraFiltros = o.OcultarBarraFiltros;
    v.Skin = o.Skin;
    Tomar_Opciones_Pantalla(p);
}

void Conectar_Avisos()
{
    TVariablesForma &v = TVariablesForma::Global();
    // The window layer's notices, developer messages and questions are routed to the program's
    // dialog functions with an empty title. A developer message is always shown with type 0.
    v.Avisar = [](int tipo, const QString &texto) { Avisar(QString(), texto, tipo); };
    v.Mensaje_Desarrollador = [](const QString &texto) { Avisar(QString(), texto, 0); };
    v.Preguntar_No = [](const QString &texto) { return Preguntar(QString(), texto, true, 0, 3); };
}

// The session is ending (SIGTERM or the session manager): close without questions.
int tuberiaFin[2] = {-1, -1};
void Senal_Fin(int)
{
    // A signal handler should only do async-signal-safe work, so it just writes one byte. The
    // socket notifier then ends the session from the event loop, outside the handler.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tuberiaFin[1], &c, 1);
}

void Vigilar_Fin_Sesion(TFormPrincipal *principal)
{
    // If the socket pair cannot be made, neither the SIGTERM handler nor the session-manager hook
    // is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, tuberiaFin) != 0)
        return;
    // The notifier is a child of the main window and is deleted with it. Reading the byte empties
    // the socket so it does not stay readable and fire again.
    auto *aviso = new QSocketNotifier(tuberiaFin[0], QSocketNotifier::Read, principal);
    QObject::connect(aviso, &QSocketNotifier::activated, principal, [principal] {
        char c;
        [[maybe_unused]] const auto n = ::read(tuberiaFin[0], &c, 1);
        principal->Fin_Sesion();
    });
    // The handler is installed only after the notifier exists, so any byte it writes is watched.
    std::signal(SIGTERM, Senal_Fin);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, principal, [principal](QSessionManager &) {
        principal->Fin_Sesion();
    });
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Closing the last window does not quit. Quitting is left to explicit quit calls such as the
    // data module's Terminar_Aplicacion.
    app.setQuitOnLastWindowClosed(false);
    TTablaIdioma::Global().Abrir(TTablaIdioma::Nombre_Fichero(QCoreApplication::applicationFilePath()));

    TEstadoPrograma &estado = Estado_Programa();
    // A .mu file beside the executable switches on multi-user mode. That mode is read later by the
    // data module and the start-up sequence.
    estado.fMultiusuario = QFileInfo::exists(Fichero_Junto_Ejecutable(QStringLiteral(".mu")));
    const QString carpetaPrograma = QCoreApplication::applicationDirPath();
    const bool extraible = Unidad_Extraible(carpetaPrograma);
    Fijar_Programa_Extraible(extraible);
    app.setApplicationName(Nombre_Producto());
    // One icon for every window, as the desktop entry names it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kwequillbook"));
    QApplication::setWindowIcon(IconosPrograma::Icono(QStringLiteral("Programa")));

    TInterfazPrograma interfaz;
    // The interface is passed by address, so it must outlive every use by the data layer. It is
    // declared before the windows, which are released before main returns.
    Poner_Interfaz_Datos(&interfaz);
    Conectar_Avisos();

    TInstanciaUnica instancia(QStringLiteral("KweQuillbook"));
    // The windows start empty and are created by the steps below. After the sequence ends they are
    // destroyed in reverse order of creation.
    std::unique_ptr<TFormSplash> splash;
    std::unique_ptr<TFormComun> comun;
    std::unique_ptr<TFormModuloDatos> datos;
    std::unique_ptr<TFormPrincipal> principal;
    const QString instalacion = QDir(carpetaPrograma).filePath(QStringLiteral("Datos"));
    const QString paquete = Nombre_Producto() + QStringLiteral(".pak");

    TSecuenciaArranque::TEstadoOpciones opciones;
    // Each step is a lambda capturing main's locals by reference. The sequence decides when to
    // call each one, so later steps read what earlier ones created, such as the splash or the data
    // module.
    TSecuenciaArranque::TPasos pasos;
    pasos.Instancia_Unica = [&] {
        // Intentar succeeds only for the first running copy. A later copy shows a warning and the
        // step returns false.
        if (instancia.Intentar())
            return true;
        Avisar(Titulo_Programa(true), QStringLiteral("The program is already running."), 2);
        return false;
    };
    pasos.Crear_Mutex = [&] { instancia.Escuchar(); };
    pasos.Iniciar_Estado = [&] {
        const QStringList args = QCoreApplication::arguments();
        // The base folder is chosen from the program folder, the application folder, the first
        // command-line argument (empty when absent), whether a .pt file sits beside the
        // executable, and whether the drive is removable.
        Fijar_Carpeta_Base(Decidir_Carpeta_Base({carpetaPrograma, Carpeta_Aplicacion(), args.value(1),
                                                 QFileInfo::exists(Fichero_Junto_Ejecutable(QStringLiteral(".pt"))),
                                                 extraible}));
        TEntornoOpciones entorno;
        entorno.carpetaBase = Carpeta_Base();
        entorno.nombreEjecutable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        entorno.textoVersion = Texto_Version();
        entorno.carpetaIconos = Carpeta_Iconos();
        if (const QScreen *s = QGuiApplication::primaryScreen())
            entorno.pantalla = s->size();
        entorno.avisarError = [](const QString &t) { Avisar(Nombre_Producto(), t, 0); };
        entorno.nuevoBloquePassword = [] { return Nuevo_BloquePassword(); };
        Opciones_Programa().Asignar_Entorno(entorno);
        // Reading the options sets the new-version and obsolete flags in the state that this step
        // returns to the sequence.
        Opciones_Programa().Leer_Opciones(opciones.nuevaVersion, opciones.obsoleta);
        Copiar_Opciones_Pantalla();
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        TVariablesForma::Global().FicheroPosiciones = QDir(Carpeta_Base()).filePath(exe.completeBaseName() + QStringLiteral(".ini"));
        return opciones;
    };
    pasos.Mostrar_Splash = [&] {
        splash = std::make_unique<TFormSplash>(Titulo_Programa(true));
        splash->show();
        // The wait cursor stays until Crear_Ventanas restores it at its end.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents();
    };
    pasos.Crear_Ventanas = [&] {
        comun = std::make_unique<TFormComun>();
        comun->Cargar_Estilos(QDir(Carpeta_Base()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".psm")));
        // A first start has no data folder yet; the session opens it empty and the
        // installation data is copied into it afterwards.
        if (!estado.fMultiusuario)
            QDir().mkpath(Carpeta_Datos());
        datos = std::make_unique<TFormModuloDatos>(Carpeta_Datos(), estado.fMultiusuario);
        datos->nombreProducto = Nombre_Producto();
        // The quit is queued, so it runs once control is back in the event loop, not inside the
        // caller.
        datos->Terminar_Aplicacion = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
        TFormPrincipal::TModulos modulos;
        // Module 1 creates a TFormBdPpal on the data module's QryPpal. datos is captured by
        // reference and read only when the window is made.
        modulos[1] = [&](QWidget *padre) -> tFormMdi * { return new TFormBdPpal(padre, datos->QryPpal); };
        principal = std::make_unique<TFormPrincipal>(datos.get(), modulos);
        principal->nuevaVersion = opciones.nuevaVersion;
        // splash is checked because the main window may call this after the splash has been
        // released.
        principal->Esperar_Splash = [&] {
            if (splash)
                splash->Esperar_Splash();
        };
        // The single-instance object's Primer_Plano signal is forwarded to the main window.
        QObject::connect(&instancia, &TInstanciaUnica::Primer_Plano, principal.get(), &TFormPrincipal::Primer_Plano);
        Vigilar_Fin_Sesion(principal.get());
        QApplication::restoreOverrideCursor();
    };
    pasos.Esperar_Splash = [&] { splash->Esperar_Splash(); };
    // A new TDatosInstalacion is built on each call, so it reads Carpeta_Datos() as it is then.
    // That path may differ from its value before Iniciar_Estado set the base folder.
    const auto datosInstalacion = [&] { return TDatosInstalacion(instalacion, Carpeta_Datos(), paquete); };
    pasos.Hay_Datos = [&] { return datosInstalacion().Hay_Datos(); };
    pasos.Copiar_Datos_Instalacion = [&](bool excluirPaquete) {
        QString error;
        const bool ok = datosInstalacion().Copiar(excluirPaquete, &error);
        // A failure with an empty error text returns false without a notice.
        if (!ok && !error.isEmpty())
            Avisar(QString(), error, 2);
        return ok;
    };
    pasos.Abrir_Bases_Datos = [&] { datos->Abrir_Bases_Datos(); };
    pasos.Probar_Acceso_Datos = [&] { return datos->Probar_Acceso_Datos(); };
    pasos.Actualizar_Version_Datos = [&] {
        // The result is kept on the main window and also returned to the sequence.
        principal->backupOfrecido = TActualizarDatos(Carpeta_Temp()).ActualizarVersionDatos(Carpeta_Datos(), true);
        return principal->backupOfrecido;
    };
    pasos.Mismas_Tablas_Instalacion = [&] { return datosInstalacion().Mismas_Tablas(); };
    pasos.Titulo_Ventana = [&] {
        // The splash is repainted before the title is set, so it stays drawn while the main window
        // changes.
        splash->repaint();
        principal->setWindowTitle(Nombre_Producto() + u' ' + Texto_Version());
    };
    pasos.Ejecutar_Interfaz = [&](bool rechazado) {
        // When the sequence reports a rejection, the main window is shown but disabled.
        principal->setEnabled(!rechazado);
        principal->show();
        return app.exec();
    };
    pasos.Avisar = [](int tipo, const QString &texto) { Avisar(Titulo_Programa(true), texto, tipo); };

    pasos.Carpeta_Datos = [] { return Carpeta_Datos(); };

    const TSecuenciaArranque secuencia(estado.fMultiusuario, Etiqueta_Version(), Titulo_Programa(true));
    const TSecuenciaArranque::TResultado r = secuencia.Ejecutar(pasos);
    // The main window goes first because it holds a pointer to the data module, which is released
    // next.
    principal.reset();
    datos.reset();
    comun.reset();
    splash.reset();
    return r.codigo;
}
