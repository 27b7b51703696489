#pragma once

#include "widgets/tFormBase.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What a server connection uses: kept in the settings record (IP with three
// digits per part, compression 0 for a local network, 6 for the Internet).
struct TRegistroConexion {
    QString host;
    QString ip;
    int puerto = 0;
    QString usuario;
    QString password;
    int compresion = 0;
};

// The remote settings handed to the engine session.
struct TDatosSesionRemota {
    QString usuario, password, host;
    QString direccion; // the IP without leading zeros
    int puerto = 0;
    int compresion = 0;
};

// The server connection window of both programs: it fills in the session's
// remote settings, opens it and, once it is open, checks what kind of
// session it got (administration or data) through the caller's hook.
class TFormConexionServidor : public tFormBase {
    Q_OBJECT

public:
    // Opens the session; throws the engine's error on failure.
    using TAbrir = std::function<void(const TDatosSesionRemota &)>;
    // Run once the session is open: an empty text accepts it; otherwise the
    // text is shown and the session closed through Cerrar.
    using TComprobar = std::function<QString()>;

    struct TParametros {
        bool autoConectar = false;
        bool verPassword = false;
        bool primeraConexion = false;
        bool administracion = false;
    };

    // What shows the window and connects (Conectar); the programs let their
    // tests put another in its place.
    using TMostrar = std::function<bool(TRegistroConexion &, const TParametros &, TAbrir, TComprobar,
                                        std::function<void()>)>;

    // Shown when a data session is asked of the server's administration port.
    static const QString TextoPuertoAdministracion;

    TFormConexionServidor(const TRegistroConexion &registro, const TParametros &parametros, TAbrir abrir,
                          TComprobar comprobar, std::function<void()> cerrar, QWidget *owner = nullptr);

    // Shows the window; true when the session is open, and then the record
    // holds what was used.
    static bool Conectar(TRegistroConexion &registro, const TParametros &parametros, TAbrir abrir,
                         TComprobar comprobar, std::function<void()> cerrar);

    // Rules of the window, tested on their own.
    static bool Puede_Conectar(const QString &usuario, const QString &password, const QString &host,
                               const QString &ip, const QString &puerto);
    static bool Grupo_Servidor_Visible(const TRegistroConexion &registro, bool primeraConexion);
    static TDatosSesionRemota Datos_Sesion(const TRegistroConexion &registro);
    static QString Texto_Primera_Conexion(const QString &usuario, const QString &password);

    // Presses "C&onectar"; true when the session is open.
    bool Intentar_Conexion();
    TRegistroConexion Registro() const { return registro_; }
    void Mostrar_Grupo_Servidor(bool mostrar);

protected:
    void Al_Mostrar() override;

private:
    TRegistroConexion Leido() const;
    void Actualizar_Boton();

    TRegistroConexion registro_;
    TParametros parametros_;
    TAbrir abrir_;
    TComprobar comprobar_;
    std::function<void()> cerrar_;
    bool mostrada_ = false;

    QLineEdit *edUsuario, *edPassword, *edHost, *edIP, *edPuerto;
    QRadioButton *rbLocal, *rbInternet;
    QGroupBox *gbServidor;
    QPushButton *BtnConfig, *BtnAceptar, *BtnCancelar;
};
