/*
 * Each call deciphers a hex constant under the built-in program key and turns the Windows-1252
 * bytes into text; the titles are assembled from those results and the program state.
 */
#include "core/ConstantesPrograma.h"

#include "core/Cifrado.h"
#include "core/Secretos.h"
#include "core/Cp1252.h"

namespace {
constexpr qsizetype kLongEtiqueta = 4;

// Enciphered under the built-in program key rather than the configured one, so
// that a secrets file with other keys cannot garble the program's own name.
QString Constante(const char *hexCifrado)
{
    return Cp1252_A_Texto(Desencriptar(QByteArray::fromHex(hexCifrado),
                                   TSecretos::Defecto().Clave_Programa()));
}

QString Usuario_Conectado(const TEstadoPrograma &estado)
{
    // A connected user adds " [name]" after the text it is appended to.
    return estado.Conectado() ? QStringLiteral(" [%1]").arg(estado.sUsuarioRed) : QString();
}
}

QString Nombre_Producto()
{
    return Constante("b23027dbb3731bec882ac60753");
}

QString Texto_Version()
{
    return Constante("c841fc0bc98c");
}

QString Etiqueta_Version()
{
    return Texto_Version().left(kLongEtiqueta);
}

QString Carpeta_Fabricante()
{
    return Constante("b230279771a38b");
}

QString Titulo_Administrador()
{
    return Constante("b81b993edb7b4f96fdb959ff6f878f1818d239");
}

QString Nombre_Programa(bool conModo, const TEstadoPrograma &estado)
{
    // With the mode requested, a multi-user program shows " Multiuser" in place of the connected
    // user.
    if (estado.fMultiusuario && conModo)
        return Nombre_Producto() + QStringLiteral(" Multiuser");
    return Nombre_Producto() + Usuario_Conectado(estado);
}

QString Titulo_Programa(bool largo, const TEstadoPrograma &estado)
{
    // The long form puts the mode or user before the version, and the short form puts the user
    // after it.
    if (largo)
        return Nombre_Programa(true, estado) + QLatin1Char(' ') + Texto_Version();
    return Nombre_Producto() + QLatin1Char(' ') + Texto_Version() + Usuario_Conectado(estado);
}
