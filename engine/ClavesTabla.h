#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Raw SQLCipher keys of enciphered table files. A file's key is derived from
// its password and the salt in the file's first 16 bytes exactly as SQLCipher
// derives it from a passphrase (PBKDF2-HMAC-SHA1, 64,000 iterations, 32
// bytes), so the file stays readable with the password alone; but the
// derivation runs once per password and salt for the whole run, and SQLCipher
// only ever receives the raw key ("x'…'").
namespace ClavesTabla {

// Key for an existing file; for a missing or empty file, a key that creates
// it with a new salt. Empty for an empty password (a plain file).
QByteArray Clave_Fichero(const QString &fichero, const QByteArray &password);
// Key for a new file, with a new salt.
QByteArray Clave_Nueva(const QByteArray &password);
// The salt of an existing enciphered file; empty when it has none.
QByteArray Sal_Fichero(const QString &fichero);

// Derives side by side the keys of existing enciphered files, one password
// each, so that opening them finds the keys ready. Plain files, empty
// passwords and keys derived before are skipped.
void Preparar(const QList<QPair<QString, QByteArray>> &ficheros);
// Derivations run so far in this process.
int Derivaciones();
// Forgets every derived key: the next use of each derives it again.
void Olvidar();

} // namespace ClavesTabla
