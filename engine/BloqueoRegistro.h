#pragma once

#include <QString>
#include <QStringList>

// Record and table locks between sessions on one local data folder, in this
// process or others: open-file-description byte locks on one lock file, so
// every session (connection) holds its own locks and loses them when it ends.
// Each session also holds a shared lock on a presence byte; the last one to
// close removes the lock file and the session's other files.
class BloqueoRegistro {
public:
    explicit BloqueoRegistro(const QString &fichero);
    ~BloqueoRegistro();

    // Ends this session's locks. When no other session (of any process) is
    // open on the folder, deletes `ficherosSesion` and the lock file first.
    void Cerrar(const QStringList &ficherosSesion);
    BloqueoRegistro(const BloqueoRegistro &) = delete;
    BloqueoRegistro &operator=(const BloqueoRegistro &) = delete;

    bool Intentar_Registro(const QString &tabla, qint64 id);
    void Liberar_Registro(const QString &tabla, qint64 id);
    // A table in use: shared by every session that has it open, or exclusive.
    bool Intentar_Tabla(const QString &tabla, bool exclusiva);
    void Liberar_Tabla(const QString &tabla);

    // Stable 31-bit number of a table (FNV-1a of its lower-case name), shared
    // with the server's advisory locks.
    static qint32 Clave_Tabla(const QString &tabla);

private:
    bool Bloquear(qint64 posicion, short tipo, bool esperar = false);
    QString fichero_;
    int fd_ = -1;
};
