#pragma once

// Error codes the engine raises with EMotorBd; the error reporter and the
// data module's error events turn them into the user's words.
namespace CodigosError {
constexpr int RegistroModificado = 8708;   // record changed or deleted by another user
constexpr int RegistroNoEncontrado = 8710; // record not found
constexpr int ErrorLectura = 9217;         // error while reading a table
constexpr int ErrorEscritura = 9218;       // error while writing a table
constexpr int ClaveDuplicada = 9729;       // unique index violation
constexpr int TablaBloqueada = 10241;      // table locked by another user
constexpr int RegistroBloqueado = 10258;   // record locked by another user
constexpr int AperturaExclusiva = 11013;   // table cannot be opened exclusively
constexpr int PasswordTabla = 11018;       // enciphered table without a valid password
constexpr int ConexionPerdida = 11276;     // connection to the server lost
constexpr int ConexionFallida = 11280;     // connection to the server failed
constexpr int MaximoConexiones = 11282;    // server refuses: too many connections
constexpr int CredencialesInvalidas = 11287; // wrong user name or password
constexpr int PuertoAdministracion = 11290;  // a data session asked of the administration port
constexpr int ErrorSql = 11949;            // SQL text the engine cannot run
constexpr int EstadoInvalido = 8705;       // operation not allowed in the dataset's state

// What the server program's administration port answers a database client.
constexpr char TextoPuertoAdministracion[] =
    "this is the administration port of the KweQuillbook server, which opens no database sessions";
} // namespace CodigosError
