/*
 * Decides whether a server session opened through the data module may be used. Comprobar first
 * reads the minimum program version and the administration version from BdRedConfig, then opens
 * the configuration, users and blob tables, and then checks the user and the computer's IP. The
 * first failing step shows its message and calls Volver_Local, which closes the permanent
 * databases and the server session, clears usuarioRed and calls Sin_Solo_Lectura.
 * Comprobar_Sesion_Datos is a separate probe that returns an empty string when BdRedConfig answers
 * a query.
 */
#include "data/ConexionDiario.h"

#include "core/Ip.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Sesion.h"

#include <QVersionNumber>

const QString TConexionDiario::TextoControl =
    QStringLiteral("A connection to the server control database cannot be accomplished.\r\r"
                   "Please, contact your system administrator to get more information.");

// An empty first version is lower than any non-empty second one; otherwise the parts compare as
// numbers, so "4.2" is lower than "4.10".
bool TConexionDiario::Version_Menor(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty())
        return !b.trimmed().isEmpty();
    return QVersionNumber::fromString(a.trimmed()) < QVersionNumber::fromString(b.trimmed());
}

QString TConexionDiario::Comprobar_Sesion_Datos()
{
    try {
        datos_.SesionBds().Ejecutar(QStringLiteral("select count(*) from BdRedConfig"));
        return {};
    } catch (const std::exception &) {
        return QStringLiteral("The connection to the server cannot be established through the Administration "
                              "port. Please, use the normal port for the connection.");
    }
}

QString TConexionDiario::Comprobar_Control(const QString &versionPrograma)
{
    QString minimo, admin;
    try {
        // Only the first row by IdRegistro counts; an empty table and a failing query both give
        // the generic control message, and a failing query is also logged with its cause.
        const ResultadoSql r = datos_.SesionBds().Ejecutar(
            QStringLiteral("select sVersionMinPrograma, sVersionAdmin from BdRedConfig order by IdRegistro"));
        if (r.filas.isEmpty())
            return TextoControl;
        minimo = r.filas.first().value(0).toString();
        admin = r.filas.first().value(1).toString();
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(TextoControl + QStringLiteral("\r") + QString::fromUtf8(e.what()));
        return TextoControl;
    }
    if (Version_Menor(versionPrograma, minimo))
        return QStringLiteral("To connect to the server you must run at least version %1 of this program.\r\r"
                              "Please, contact your system administrator to get more information.")
            .arg(minimo.trimmed());
    // An empty administration version counts as lower than "1.00" and blocks the connection.
    if (Version_Menor(admin, QStringLiteral("1.00")))
        return QStringLiteral("Before connecting to the server, the system administrator must run the Server "
                              "Administration program to upgrade the server databases.\r\r"
                              "Please, contact your system administrator to get more information.");
    return {};
}

bool TConexionDiario::Comprobar_Usuario(const QString &usuario, const QString &ipEquipo)
{
    // With an active, non-empty users table, an unknown user returns false without a new message;
    // an inactive or empty table gets the generic users message.
    if (datos_.Id_Usuario(usuario) <= 0) {
        // An unknown user has been told already; an unreadable table has only been logged.
        if (datos_.TblRedUsuarios->Activo() && !datos_.TblRedUsuarios->Vacio())
            return false;
        Avisar_Datos(QStringLiteral("A connection to the server users database cannot be accomplished."),
                     TInterfazDatos::Error);
        return false;
    }
    if (!datos_.Ip_Permitida(usuario, ipEquipo)) {
        Avisar_Datos(QStringLiteral("A connection to the server cannot be accomplished from this computer (IP %1)."
                                    "\r\rPlease, contact your system administrator to get more information.")
                         .arg(NormalizarIp(ipEquipo)),
                     TInterfazDatos::Aviso);
        return false;
    }
    return true;
}

bool TConexionDiario::Comprobar(const QString &versionPrograma, const QString &usuario, const QString &ipEquipo)
{
    if (const QString error = Comprobar_Control(versionPrograma); !error.isEmpty()) {
        Avisar_Datos(error, TInterfazDatos::Aviso);
        Volver_Local();
        return false;
    }
    try {
        // Each table is opened only if it is not already active; the first failure stops the rest
        // and falls back through Volver_Local.
        for (Dataset *tabla : {datos_.TblRedConfig, datos_.TblRedUsuarios, datos_.TblBlobs})
            if (!tabla->Activo())
                tabla->Abrir();
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(TextoControl + QStringLiteral("\r") + QString::fromUtf8(e.what()));
        Avisar_Datos(TextoControl, TInterfazDatos::Aviso);
        Volver_Local();
        return false;
    }
    // The user is recorded before the checks; a failed check clears it again through Volver_Local.
    datos_.usuarioRed = usuario;
    if (!Comprobar_Usuario(usuario, ipEquipo)) {
        Volver_Local();
        return false;
    }
    return true;
}

void TConexionDiario::Volver_Local()
{
    // The permanent databases are closed before the session; a failure while closing the session
    // is ignored, so usuarioRed is still cleared and Sin_Solo_Lectura still runs.
    datos_.Cerrar_Bases_Datos_Permanentes();
    try {
        datos_.SesionBds().Cerrar();
    } catch (const std::exception &) {
        // The session may already be gone with the server.
    }
    datos_.usuarioRed.clear();
    datos_.Sin_Solo_Lectura();
}
