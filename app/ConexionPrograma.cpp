/*
 * Connects the program to the server and takes it back to local work. Conectar first drops any
 * server session, then builds the starting record from the settings record and shows the
 * connection window through Ventana(), a replaceable function. The window receives callbacks that
 * open the server session on the data module with TLS checked against a certificate, check that
 * session, and go back to local data. After the window accepts, TConexionDiario checks the
 * version, user and address. Only then is the record remembered, the automatic grid layouts
 * cleared and the program's state marked as connected. Desconectar clears that state and the
 * session.
 */
#include "app/ConexionPrograma.h"

#include "core/Carpetas.h"
#include "core/Cifrado.h"
#include "core/ConstantesPrograma.h"
#include "core/ConvencionesFecha.h"
#include "core/Cp1252.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/Ip.h"
#include "core/Opciones.h"
#include "core/Secretos.h"
#include "data/ConexionDiario.h"
#include "data/ModuloDatos.h"
#include "engine/Sesion.h"
#include "grids/ConfigTablas.h"
#include "widgets/CursorEspera.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSettings>

namespace {

TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

// Used when the settings record holds no positive port.
constexpr int PuertoDefecto = 12021;

// The first connection's account is the server's first administrator; both
// come from settings whose defaults match the server program's.
std::pair<QString, QString> Cuenta_Primera_Conexion()
{
    // Without a secrets file, the built-in initial account is used. With one, each missing key
    // falls back to the same value.
    const QString fichero = TSecretos::Fichero_Secretos();
    if (fichero.isEmpty() || !QFileInfo::exists(fichero))
        return {QStringLiteral("Admin"), QStringLiteral("kqadm")};
    const QSettings ini(fichero, QSettings::IniFormat);
    return {ini.value(QStringLiteral("Servidor/UsuarioInicial"), QStringLiteral("Admin")).toString(),
            ini.value(QStringLiteral("Servidor/PasswordInicial"), QStringLiteral("kqadm")).toString()};
}

} // namespace

TConexionPrograma::TVentana &TConexionPrograma::Ventana()
{
    // A function-local static: it is created once with the real window, and whoever assigns
    // through the returned reference replaces it for every later Conectar.
    static TVentana ventana = &TFormConexionServidor::Conectar;
    return ventana;
}

QString TConexionPrograma::Ip_Equipo()
{
    // The first non-loopback IPv4 address in the order the interfaces report it wins.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return NormalizarIp(a.toString());
    return NormalizarIp(QStringLiteral("127.0.0.1"));
}

QString TConexionPrograma::Certificado_Servidor()
{
    const QString junto = QDir(Carpeta_Programa()).filePath(QStringLiteral("Servidor.crt"));
    // A certificate next to the program takes precedence over one in the base folder.
    return QFileInfo::exists(junto) ? junto : QDir(Carpeta_Base()).filePath(QStringLiteral("Servidor.crt"));
}

TRegistroConexion TConexionPrograma::Registro_Inicial()
{
    const TOpciones &o = Opc();
    TRegistroConexion r;
    r.puerto = o.Puerto > 0 ? qint32(o.Puerto) : PuertoDefecto;
    r.compresion = o.TipoConexion;
    // A first-connection date of zero means no connection has ever succeeded. In that case the
    // stored user, host and address are ignored for the initial account and this computer's
    // address.
    if (double(o.FechaPrimeraConexion) != 0) {
        r.usuario = o.Usuario.Texto();
        r.host = o.Host.Texto();
        r.ip = o.IP.Texto();
        if (!o.PasswordRed.Bytes_Texto().isEmpty())
            r.password = Cp1252_A_Texto(Desencriptar(o.PasswordRed.Bytes_Texto(), TSecretos::Actuales().Clave_Programa()));
    } else {
        std::tie(r.usuario, r.password) = Cuenta_Primera_Conexion();
        r.ip = Ip_Equipo();
    }
    return r;
}

void TConexionPrograma::Recordar(const TRegistroConexion &registro)
{
    TOpciones &o = Opc();
    // The connection details are saved only when ParamVentanas is set. The first-connection date
    // is stamped on the first success whatever that setting is.
    if (o.ParamVentanas) {
        o.Host = registro.host;
        o.IP = registro.ip;
        o.Puerto = registro.puerto;
        o.TipoConexion = registro.compresion;
        o.Usuario = registro.usuario;
        o.PasswordRed.Asignar_Bytes(
            Encriptar(Texto_A_Cp1252(registro.password), TSecretos::Actuales().Clave_Programa()));
    }
    if (double(o.FechaPrimeraConexion) == 0)
        o.FechaPrimeraConexion = FechaHora_A_Dias(QDateTime::currentDateTime());
}

bool TConexionPrograma::Conectar(TFormModuloDatos &datos, bool automatico)
{
    {
        // The inner scope ends the wait cursor before the connection window appears.
        TCursorEspera espera;
        Desconectar(datos);
    }
    TRegistroConexion registro = Registro_Inicial();
    TFormConexionServidor::TParametros parametros;
    parametros.autoConectar = automatico;
    parametros.primeraConexion = double(Opc().FechaPrimeraConexion) == 0;
    TConexionDiario conexion(datos);
    const auto abrir = [&datos](const TDatosSesionRemota &d) {
        datos.modoSsl = QStringLiteral("verify-ca");
        datos.certificadoServidor = Certificado_Servidor();
        datos.Abrir_Servidor(d.host.isEmpty() ? d.direccion : d.host, d.puerto, d.usuario, d.password);
    };
    // A cancelled window returns false; nothing is remembered and the program state is left
    // unconnected.
    if (!Ventana()(registro, parametros, abrir, [&conexion] { return conexion.Comprobar_Sesion_Datos(); },
                   [&conexion] { conexion.Volver_Local(); }))
        return false;
    TCursorEspera espera;
    // A failed version or user check returns false before Recordar, so the settings keep their
    // previous values.
    if (!conexion.Comprobar(Etiqueta_Version(), registro.usuario, Ip_Equipo()))
        return false;
    Recordar(registro);
    // Every user's automatic layouts go; each window stores its own again at
    // its next show. Named layouts stay.
    TConfigTablas::Borrar_Automaticas(datos.SesionBds(), -1);
    Estado_Programa().fConectado = true;
    Estado_Programa().sUsuarioRed = registro.usuario;
    return true;
}

void TConexionPrograma::Desconectar(TFormModuloDatos &datos)
{
    Estado_Programa().fConectado = false;
    Estado_Programa().sUsuarioRed.clear();
    TConexionDiario(datos).Volver_Local();
}
