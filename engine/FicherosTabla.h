#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Operations on closed table files of a local data folder: password checks,
// re-enciphering, integrity check and repair, compacting, and removal of the
// leftover files maintenance may leave.
class FicherosTabla {
public:
    static QString Ruta_Tabla(const QString &carpeta, const QString &tabla); // "<carpeta>/<tabla>.dat"
    static QStringList Tablas_Carpeta(const QString &carpeta);               // names of "BD*.dat", any case

    // True when the file opens as a table with this key (empty: a plain file).
    static bool Abre_Con_Password(const QString &fichero, const QByteArray &password);
    static bool Cifrada(const QString &fichero); // not readable without a key
    static void Cambiar_Password(const QString &fichero, const QByteArray &actual,
                                 const QByteArray &nuevo);

    static int Version_Usuario(const QString &fichero, const QByteArray &password = {});
    static QString Metadato(const QString &fichero, const QString &clave,
                            const QByteArray &password = {});

    // "ok" integrity check; errors of opening count as damage.
    static bool Integra(const QString &fichero, const QByteArray &password = {});
    // Rebuilds a damaged file from the rows that can still be read, keeping the
    // definition, versions and key. False when the file cannot be read at all.
    static bool Reparar(const QString &fichero, const QByteArray &password = {});
    static void Optimizar(const QString &fichero, const QByteArray &password = {});

    // Deletes prefix+".BBK", ".DBK", ".IBK", ".BUP", ".IUP", ".DUP" (any case)
    // and our own temporary files; never a journal. Returns false on a failure.
    static bool Borrar_Ficheros_Sobrantes(const QString &carpeta, const QString &prefijo = QStringLiteral("Bd*"));
};
