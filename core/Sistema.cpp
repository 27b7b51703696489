/*
 * Reports facts about the running process and its machine: the host name, the effective user, the
 * executable's name, and the host name together with its first IPv4 address from the system
 * resolver.
 */
#include "core/Sistema.h"

#include "core/Ip.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <memory>

QString Nombre_Equipo()
{
    return QSysInfo::machineHostName();
}

QString Usuario_Windows()
{
    // The effective user's account comes from the password database; only when that lookup fails
    // is USER read, which may be empty.
    if (const passwd *usuario = getpwuid(geteuid()))
        return QString::fromLocal8Bit(usuario->pw_name);
    return qEnvironmentVariable("USER");
}

QString Nombre_Ejecutable(bool conExtension)
{
    const QFileInfo ejecutable(QCoreApplication::applicationFilePath());
    return conExtension ? ejecutable.fileName() : ejecutable.completeBaseName();
}

bool Nombre_Equipo_Ip(QString &nombre, QString &direccion, QString &error)
{
    char buffer[256] = {};
    // The buffer is zeroed and gethostname gets one byte less than its size, so a name cut off at
    // the limit still ends in a terminator.
    if (gethostname(buffer, sizeof buffer - 1) != 0) {
        error = QStringLiteral("The computer name could not be read.");
        return false;
    }
    nombre = QString::fromLocal8Bit(buffer);

    addrinfo pista = {};
    pista.ai_family = AF_INET;
    addrinfo *lista = nullptr;
    if (getaddrinfo(buffer, nullptr, &pista, &lista) != 0 || !lista) {
        error = QStringLiteral("The computer name could not be resolved: %1").arg(nombre);
        return false;
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> liberar(lista, freeaddrinfo);
    const auto *ip = reinterpret_cast<const sockaddr_in *>(lista->ai_addr);
    // Only IPv4 was asked for, so ai_addr is a sockaddr_in; s_addr is in network order, so b[0] to
    // b[3] read left to right, as in 10.0.0.7.
    const auto *b = reinterpret_cast<const unsigned char *>(&ip->sin_addr.s_addr);
    direccion = NormalizarIp(QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]));
    return true;
}
