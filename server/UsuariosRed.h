#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class ConexionPg;

// Network users: each one is a row of BdRedUsuarios and a login role of the
// cluster (the user name in lower case) with exactly the table rights of its
// profile, so the database itself refuses what the profile forbids. Roles
// belong to "kq_red" (may connect, read, keep its grid layouts and change
// stamps) and administrators to "kq_admin" (every right).
namespace UsuariosRed {

// The groups and their rights on every table; run after tables are added.
void Preparar_Grupos(ConexionPg &c);

// A user as sent over the administration port: the fields of its row
// (sUsuario, sNombreCompleto, mNotas, fAdmin, fCrear, ... , fIpConexion,
// sIpConexion, pPrivilegios) and, when adding or changing it, "password".
// Each call is one transaction. An error text when refused, else empty.
QString Crear(ConexionPg &c, const QJsonObject &usuario);
QString Modificar(ConexionPg &c, const QJsonObject &usuario);
QString Borrar(ConexionPg &c, const QString &usuario);
QStringList Nombres(ConexionPg &c);

// Gives the role of an existing row its rights again (after a restore).
void Aplicar_Derechos(ConexionPg &c, const QString &usuario, const QJsonObject &derechos);

// Makes the roles follow the rows of BdRedUsuarios (after a restore): roles
// without a row go, every row gets its role, its rights and, when
// `verificadores` (lower-case name -> SCRAM verifier) holds one, its password.
void Restaurar(ConexionPg &c, const QHash<QString, QString> &verificadores);

// True when `password` is the password of an administrator role.
bool Es_Administrador(ConexionPg &c, const QString &usuario, const QString &password);
// Checks a password against a SCRAM-SHA-256 verifier as the cluster keeps them.
bool Verificar_Scram(const QString &verificador, const QString &password);

} // namespace UsuariosRed
