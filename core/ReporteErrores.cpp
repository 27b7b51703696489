/*
 * Classifies each exception into a kind and a code, words a message from that kind's table of
 * known codes, shows it through TCanalAvisos and appends an entry to the error log.
 * Reportar_Excepcion fills the shared fields through Clasificar, Texto_Error and Entrada read
 * them, and the fields are cleared afterwards. Registrar_Error called on its own therefore logs
 * only what the fields hold at that moment, normally nothing. One static instance serves the free
 * functions.
 */
#include "core/ReporteErrores.h"

#include "core/CanalAvisos.h"
#include "core/Carpetas.h"
#include "core/ConvencionesFecha.h"
#include "core/Excepciones.h"
#include "core/Rutas.h"
#include "core/Sistema.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <system_error>

namespace {
constexpr int kIntentosEscritura = 3;
// A std::system_error carrying this value is reported with code 0, so only its message is shown.
constexpr int kErrorFicheroNoEncontrado = 2;
constexpr int kTipoError = 0;
constexpr int kTipoConfirmacion = 3;
constexpr int kBotonesSiNo = 0;
// Log entries end in CR LF on every platform.
const char *const kFinLinea = "\r\n";

// Explanations of engine error codes, built once on first use; 10241 and 10258 share one text.
const QHash<int, QString> &Textos_Motor()
{
    static const QHash<int, QString> textos = {
        {8708, QStringLiteral("The record you are trying to access has been deleted")},
        {8710, QStringLiteral("Record not found")},
        {9217, QStringLiteral("An error has occurred while reading")},
        {9218, QStringLiteral("An error has occurred while writing")},
        {9729, QStringLiteral("There is another record with the same key values")},
        {10241, QStringLiteral("This record is being modified by another user")},
        {10258, QStringLiteral("This record is being modified by another user")},
        {11013, QStringLiteral("The database cannot be opened because it is being used by another user.")},
        {11276, QStringLiteral("The connection to the database server has been lost.")},
        {11280, QStringLiteral("The connection to the database server cannot be established due to one of "
                               "these reasons:\r\r* The server is not running.\r* The server is not "
                               "active.\r* Incorrect IP address or incorrect connection port.\r\rTo get "
                               "more information, please check the program help about Connecting to the "
                               "Server.")},
        {11281, QStringLiteral("The connection to the database server cannot be established. Currently "
                               "the server is not accepting new logins.\r\rPlease, contact the system "
                               "administrator to get more information.")},
        {11282, QStringLiteral("The connection to the server cannot be stablished because the maximum "
                               "number of simultaneous connections has been reached.")},
        {11283, QStringLiteral("A connection to the server is not allowed from this computer")},
        {11287, QStringLiteral("The connection to the database server cannot be established due to "
                               "incorrect user name or password.")},
        {11288, QStringLiteral("You are not authorized to perform this operation.\r\rPlease, contact the "
                               "system administrator if you want to perform such an action in the "
                               "future.")},
        {11289, QStringLiteral("The selected user is not authorized to connect to the database server "
                               "through the administration port.")},
        {11290, QStringLiteral("The connection to the server cannot be established through the Administration "
                               "port. Please, use the normal port for the connection.")},
        {11308, QStringLiteral("An invalid or unknown request was made to the database server.")},
    };
    return textos;
}

const QHash<int, QString> &Textos_Base_Datos()
{
    // Codes shared with the engine table reuse its texts. Here 8709 and 8710 both read Record not
    // found, while the engine table has only 8710.
    static const QHash<int, QString> textos = {
        {8708, Textos_Motor().value(8708)},
        {8709, QStringLiteral("Record not found")},
        {8710, QStringLiteral("Record not found")},
        {9217, Textos_Motor().value(9217)},
        {9218, Textos_Motor().value(9218)},
        {9219, QStringLiteral("We can not access a folder")},
        {9220, QStringLiteral("The record can not be deleted")},
        {9729, Textos_Motor().value(9729)},
        {10241, Textos_Motor().value(10241)},
        {10501, QStringLiteral("You are not authorized to modify the database")},
    };
    return textos;
}

QString Fecha_Hora_Corta(const QDateTime &momento)
{
    // The C locale keeps the date and time in the log the same whatever the user's language; only
    // the format strings come from the date conventions.
    const TConvencionesFecha &c = Convenciones_Fecha();
    return QLocale::c().toString(momento, c.FormatoFechaCorta + QLatin1Char(' ') + c.FormatoHoraLarga);
}
}

void tExcepcion::Reportar_Excepcion(const std::exception &e, const QString &contexto)
{
    // A filter that answers true takes the exception over completely: nothing is shown or logged.
    if (filtro_ && filtro_(e))
        return;
    Clasificar(e, contexto);
    const QString cabecera = contexto_.isEmpty()
        ? QStringLiteral("The following error has occurred:\r\r")
        : contexto_ + QStringLiteral("\r\r");
    TCanalAvisos::Avisar(QStringLiteral("Error"), cabecera + Texto_Error(tipo_, codigo_, mensaje_),
                         kTipoError);
    if (registrarEnFichero_)
        Registrar_Error(contexto_.isEmpty() ? QString() : contexto_ + QLatin1Char('\r'));
    // Later entries of the log must not carry this error's message and code.
    tipo_ = Ninguno;
    codigo_ = 0;
    contexto_.clear();
    mensaje_.clear();
}

void tExcepcion::Clasificar(const std::exception &e, const QString &contexto)
{
    contexto_ = contexto;
    // EKwe supplies its own message text; any other exception uses what(), read in the local 8-bit
    // encoding.
    const auto *kwe = dynamic_cast<const EKwe *>(&e);
    mensaje_ = kwe ? kwe->Mensaje() : QString::fromLocal8Bit(e.what());
    // The first matching branch wins. An exception of none of the listed types counts as a system
    // error with code 0.
    if (const auto *motor = dynamic_cast<const EMotorBd *>(&e)) {
        tipo_ = MotorBd;
        codigo_ = motor->Codigo();
    } else if (const auto *bd = dynamic_cast<const EBaseDatos *>(&e)) {
        tipo_ = BaseDatos;
        codigo_ = bd->CodigoNativo();
    } else if (const auto *fichero = dynamic_cast<const EFichero *>(&e)) {
        tipo_ = Sistema;
        codigo_ = fichero->Codigo();
    } else if (const auto *sistema = dynamic_cast<const std::system_error *>(&e)) {
        tipo_ = Sistema;
        const int codigo = sistema->code().value();
        codigo_ = codigo == kErrorFicheroNoEncontrado ? 0 : codigo;
    } else {
        tipo_ = Sistema;
        codigo_ = 0;
    }
}

QString tExcepcion::Texto_Error(int tipo, int codigo, const QString &mensaje)
{
    // Code 0 means there is no code, so the message goes out alone whatever the kind.
    if (codigo == 0)
        return mensaje;
    const QHash<int, QString> *conocidos = tipo == MotorBd ? &Textos_Motor()
        : tipo == BaseDatos                                 ? &Textos_Base_Datos()
                                                            : nullptr;
    // Example: kind MotorBd with code 11276 gives the message, a blank line and the
    // lost-connection text. Code 1234 gives the message followed by "with the error code 1234". A
    // system error with a non-zero code always takes that second form.
    if (conocidos && conocidos->contains(codigo))
        return mensaje + QStringLiteral("\r\r") + conocidos->value(codigo);
    return QStringLiteral("%1\r\r with the error code %2").arg(mensaje).arg(codigo);
}

QString tExcepcion::Explicacion_Motor(int codigo)
{
    return Textos_Motor().value(codigo);
}

bool tExcepcion::Registrar_Error(const QString &texto)
{
    const QByteArray entrada = Entrada(texto).toUtf8();
    // Makes up to kIntentosEscritura tries. After each failure but the last the user is asked
    // whether to retry, and answering No returns false at once.
    for (int intento = 1;; ++intento) {
        if (Escribir(entrada))
            return true;
        if (intento == kIntentosEscritura
            || !TCanalAvisos::Preguntar(
                QStringLiteral("Writing error message to file"),
                QStringLiteral("Cannot write to the error messages file.?Do you want to retry once more?"),
                false, kBotonesSiNo, kTipoConfirmacion))
            return false;
    }
}

QString tExcepcion::Entrada(const QString &texto) const
{
    const QString fin = QLatin1String(kFinLinea);
    // The header line carries time, machine and user. The message and code lines follow only when
    // set, so an entry from Registrar_Error alone may hold just the header and the user's text.
    QString entrada = QStringLiteral("***** %1   Pc: %2, Usuario: %3")
                          .arg(Fecha_Hora_Corta(reloj_()), Nombre_Equipo(), Usuario_Windows())
        + fin;
    if (!texto.isEmpty())
        entrada += QStringLiteral("Mensaje de usuario: ") + texto + fin;
    if (!mensaje_.isEmpty())
        entrada += mensaje_ + fin;
    if (codigo_ != 0)
        entrada += QStringLiteral("Código de Error: %1").arg(codigo_) + fin;
    return entrada;
}

bool tExcepcion::Escribir(const QByteArray &entrada) const
{
    QFile fichero(Fichero_Errores());
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A short write or a failed flush counts as failure, and an error reported by close is checked
    // afterwards.
    const bool escrito = fichero.write(entrada) == entrada.size() && fichero.flush();
    fichero.close();
    return escrito && fichero.error() == QFileDevice::NoError;
}

QString tExcepcion::Fichero_Errores() const
{
    if (!fichero_.isEmpty())
        return fichero_;
    return Unir_Ruta(Carpeta_Base(), Nombre_Fichero_Errores(Nombre_Ejecutable(false)));
}

QString tExcepcion::Nombre_Fichero_Errores(const QString &nombreEjecutable)
{
    // Lower-cases the whole name, then capitalises only its first character: "ABC" gives
    // "Abc_errores.txt".
    const QString nombre = (nombreEjecutable + QStringLiteral("_Errores.txt")).toLower();
    return nombre.left(1).toUpper() + nombre.mid(1);
}

tExcepcion &tExcepcion::Instancia()
{
    // A function-local static, created on first use and shared by every caller, including the free
    // functions below.
    static tExcepcion reportador;
    return reportador;
}

void Reportar_Excepcion(const std::exception &e, const QString &contexto)
{
    tExcepcion::Instancia().Reportar_Excepcion(e, contexto);
}

void Registrar_Error(const QString &texto)
{
    tExcepcion::Instancia().Registrar_Error(texto);
}
