#pragma once

#include "engine/DefTabla.h"
#include "engine/ResultadoReparacion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Operations on closed table files of a local data folder: password checks,
// re-enciphering, integrity check and repair, compacting, removal of the
// leftover files maintenance may leave, and the folder's permissions.
class FicherosTabla {
public:
    static QString Ruta_Tabla(const QString &carpeta, const QString &tabla); // "<carpeta>/<tabla>.dat"
    static QStringList Tablas_Carpeta(const QString &carpeta);               // names of "BD*.dat", any case

    // True when the file opens as a table with this key (empty: a plain file).
    static bool Abre_Con_Password(const QString &fichero, const QByteArray &password);
    static bool Cifrada(const QString &fichero); // not readable without a key
    // Starts as every plain table file does; an enciphered file never does.
    static bool Cabecera_Plana(const QString &fichero);
    static void Cambiar_Password(const QString &fichero, const QByteArray &actual,
                                 const QByteArray &nuevo);
    // Writes a copy of the file enciphered with `nuevo` (empty: plain) into
    // `destino`, checked before it is kept; the file is not touched.
    static void Copiar_Con_Password(const QString &fichero, const QByteArray &actual, const QByteArray &nuevo,
                                    const QString &destino);

    static int Version_Usuario(const QString &fichero, const QByteArray &password = {});
    static QString Metadato(const QString &fichero, const QString &clave,
                            const QByteArray &password = {});

    // "ok" integrity check; errors of opening count as damage.
    static bool Integra(const QString &fichero, const QByteArray &password = {});
    // Rebuilds a damaged file from the rows that can still be read, from the
    // table definition `def` (null: the one kept in the file), keeping the
    // versions, metadata and key. The damaged file is kept in the folder's
    // Carpeta_Originales. A sound file is left as it is.
    static ResultadoReparacion Reparar(const QString &fichero, const QByteArray &password = {},
                                       const DefTabla *def = nullptr, const FuncionProgreso &progreso = {});
    static QString Carpeta_Originales(const QString &carpeta);
    static void Optimizar(const QString &fichero, const QByteArray &password = {});

    // Deletes prefix+".BBK", ".DBK", ".IBK", ".BUP", ".IUP", ".DUP" (any case)
    // and our own temporary files; never a journal. Returns false on a failure.
    static bool Borrar_Ficheros_Sobrantes(const QString &carpeta, const QString &prefijo = QStringLiteral("Bd*"));

    // Table data is the user's alone: a new file is created readable by its
    // owner only, and a data folder is tightened to the owner (folder 0700,
    // its files 0600).
    static void Crear_Privado(const QString &fichero);
    static void Proteger_Carpeta(const QString &carpeta);
};
