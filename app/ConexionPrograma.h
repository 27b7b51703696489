#pragma once

#include "settings/FormConexionServidor.h"

#include <functional>

class TFormModuloDatos;

// The diary program's connection to the server: the connection window on
// the data module's session, the checks after it, and what a successful
// connection leaves in the settings record and the program's state.
class TConexionPrograma {
public:
    // Shows the connection window; replaced by the tests.
    using TVentana = std::function<bool(TRegistroConexion &, const TFormConexionServidor::TParametros &,
                                        TFormConexionServidor::TAbrir, TFormConexionServidor::TComprobar,
                                        std::function<void()>)>;
    static TVentana &Ventana();

    // True when the program works on the server from now on.
    static bool Conectar(TFormModuloDatos &datos, bool automatico);
    // Back to no server session: the permanent tables and the session closed.
    static void Desconectar(TFormModuloDatos &datos);

    // The record the window starts from: the remembered one, or the first
    // connection's account and this computer's address.
    static TRegistroConexion Registro_Inicial();
    // This computer's IPv4 address, padded; loopback when it has no other.
    static QString Ip_Equipo();
    // The server's certificate, which the data session's TLS must match.
    static QString Certificado_Servidor();

private:
    static void Recordar(const TRegistroConexion &registro);
};
