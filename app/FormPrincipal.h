#pragma once

#include "services/InicioSesion.h"
#include "settings/FormOpciones.h"
#include "widgets/tFormMdi.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class TBloqueoVentana;
class TFormModuloDatos;
class TProgramaEscritorio;
class tNotifyIcon;


// The diary program's main window: the three record modules on hidden pages
// with a module bar, the menus, the main tool bar and the status bar, the
// notification-area icon, and the end of the start-up and the shutdown.
class TFormPrincipal : public tFormBase {
    Q_OBJECT

public:
    // Creates the module window of a page inside it; one per page (0 members,
    // 1 diary, 2 photos). A page without one has its action disabled.
    using TCrearModulo = std::function<tFormMdi *(QWidget *padre)>;
    using TModulos = std::array<TCrearModulo, 3>;

    TFormPrincipal(TFormModuloDatos *datos, TModulos crearModulos);
    ~TFormPrincipal() override;

    void Abrir_Modulo(int pagina);
    void Activar_Modulo();
    void Cerrar_Modulo(int pagina);
    void Cerrar_Modulos();
    void Actualizar_Titulo();
    void Aplicar_Opciones();
    tFormMdi *Modulo(int pagina) const { return modulos_.at(pagina); }
    int Pagina_Activa() const;

    // Start-up results handed over by the entry code.
    bool backupOfrecido = false;
    bool nuevaVersion = false;
    std::function<void()> Esperar_Splash;

    void Atender_Comando(int comando, qint64 p1, qint64 p2) override;
    // The session is ending: close without questions.
    void Fin_Sesion();
    void Primer_Plano();
    // The error reporter's filter hook: a lost server connection is handled
    // here, by returning to local work, instead of being reported.
    bool Filtro_Excepcion(const std::exception &e);

protected:
    void Al_Mostrar() override;
    void closeEvent(QCloseEvent *event) override;
    bool Es_Principal() const override { return true; }
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QAction *Accion(const char *nombre, const QString &caption, const char *icono = nullptr);
    QAction *Accion(const QString &nombre) const { return acciones_.value(nombre); }
    void Crear_Acciones();
    void Crear_Menus();
    void Crear_Barra_Principal();
    void Crear_Barra_Estado();
    void Crear_Bandeja();
    void Primera_Vez();
    void Titular_Barras();
    void Poner_Iconos_Bandeja();
    void Minimizada(bool minimizada);
    void Inicio_Diferido();
    void Restaurar_Ventana();
    void Guardar_Ventana();
    void Actualizar_Fecha_Hora();
    void Actualizar_Barra_Modulos();
    void Actualizar_Mantenimiento();
    // Closes and frees a page's module window without touching the others.
    void Liberar_Modulo(int pagina);
    void Aplicar_Skin_Principal();
    // The options window, on its security page for the padlock; applies what changed.
    void Opciones(bool seguridad);
    QList<TFormOpciones::TPais> Paises() const;
    void Recifrar_Datos(const QByteArray &anterior, const QByteArray &memoriaAnterior);
    void Minimizar_Bandeja();
    void Restaurar_Bandeja();
    bool Preguntar_Salida();
    void Apagar();
    void Ayuda(int tema);
    void Acerca_De();
    // Backup and restore windows; a multi-user installation is sent to the
    // administration program.
    void Copia_Seguridad(bool restaurar);
    void Mantenimiento(int modo);
    // The grid layouts of the user back to the program's own, the tool bars
    // as built; then the repair when the user may run it.
    void Limpiar_Config_Rejillas();
    void Reiniciar_Barras();
    // Removes the sample records of every table, then repairs the tables.
    void Borrar_Registros_Prueba();
    // Closes, repairs and reopens the local tables; the server keeps its own.
    void Reparar_Y_Reabrir();
    // The action starts the desktop program; without one installed it is
    // disabled and says why.
    void Preparar_Programa(const char *accion, TProgramaEscritorio *programa, const QString &tipo);
    std::optional<TInicioSesion> Inicio_Sesion() const;
    // Idle duty: a window pushed almost off its monitor comes back into view.
    void Ocioso();
    void Completar_Desconexion();
    bool Sin_Ventanas_Modales();
    bool Rescatar_Editor_Modal();
    // The connect action (automatic: the window connects at once with what it remembers).
    void Conectar_Red(bool automatico);
    void Desconectar_Servidor();

    TFormModuloDatos *datos_;
    TModulos crearModulos_;
    QHash<QString, QAction *> acciones_;
    QStackedWidget *paginas_ = nullptr;
    QTabBar *barraModulos_ = nullptr;
    QToolBar *barraPrincipal_ = nullptr;
    QLabel *lblUsuario_ = nullptr;
    QLabel *lblFecha_ = nullptr;
    QLabel *lblHora_ = nullptr;
    QToolButton *btnCandado_ = nullptr;
    QToolButton *btnBandeja_ = nullptr;
    QTimer *timerHora_ = nullptr;
    QTimer *timerOcioso_ = nullptr;
    tNotifyIcon *bandeja_ = nullptr;
    TProgramaEscritorio *calculadoraWin_ = nullptr;
    TProgramaEscritorio *blocNotas_ = nullptr;
    QByteArray barrasDiseno_; // the tool bars as built
    QMenu *menuSkins_ = nullptr;
    std::array<QPointer<tFormMdi>, 3> modulos_{};
    QStringList skins_;
    int bloqueoBandeja_ = 0;
    bool iniciado_ = false;
    bool primeraMuestraHecha_ = false;
    bool cerrando_ = false;
    bool finSesion_ = false;
    bool cierreForzado_ = false;
    bool apagado_ = false;
    bool maximizarPendiente_ = false;
    bool enBandeja_ = false;
    bool desconexionPendiente_ = false;
    std::unique_ptr<TBloqueoVentana> bloqueo_; // while the return to local work is pending
    bool liberandoModulo_ = false;
    bool minimizada_ = false;
};
