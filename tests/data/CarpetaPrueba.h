#pragma once

// A throwaway local data folder with the seven tables, empty, the personal
// ones enciphered with the default table password; and a message channel
// that records what the data layer says and answers questions from a list.

#include "data/EstructuraBd.h"
#include "core/CanalAvisos.h"
#include "core/Secretos.h"
#include "engine/ClavesTabla.h"
#include "engine/Sesion.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

inline void Crear_Tablas(const QString &carpeta, const QList<DefTabla> &tablas = Tablas_Locales())
{
    const auto password = TSecretos::Actuales().Password_Tablas_Defecto();
    Sesion s;
    s.Agregar_Password(password);
    s.Abrir_Local(carpeta);
    for (const auto &def : tablas)
        s.Crear_Tabla(def, Tabla_Personal(def.nombre) ? password : QByteArray());
}

struct TAvisosGrabados {
    QStringList avisos;    // texts shown
    QStringList preguntas; // texts asked
    QList<bool> respuestas; // answers, in order; No when exhausted

    TAvisosGrabados()
    {
        TCanalAvisos::Instalar([this](const QString &, const QString &texto, int) { avisos << texto; },
                               [this](const QString &, const QString &texto, bool, int, int) {
                                   preguntas << texto;
                                   return respuestas.isEmpty() ? false : respuestas.takeFirst();
                               });
    }
    ~TAvisosGrabados() { TCanalAvisos::Instalar({}, {}); }
};

// What the sqlcipher shell prints for the rows of the diary table in `fichero`
// opened with the key of `password`; its error text when that key is wrong.
inline QString Contar_Con_Shell(const QString &fichero, const QByteArray &password)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {fichero});
    if (!shell.waitForStarted())
        return QStringLiteral("<no shell>");
    shell.write("PRAGMA key = \"" + ClavesTabla::Clave_Fichero(fichero, password) + "\";\n"
                "select count(*) from BdPpal;\n");
    shell.closeWriteChannel();
    shell.waitForFinished(30000);
    return QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()).trimmed();
}
