#pragma once

#include "engine/DefTabla.h"
#include "engine/ResultadoReparacion.h"
#include "engine/ResultadoSql.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class Backend;

// A session on one database: a local folder of table files or a PostgreSQL
// database. Everything above the engine talks to either through this class
// with the program's own SQL dialect; errors are EMotorBd with engine codes.
class Sesion {
public:
    // Called when an enciphered table cannot be opened with the passwords
    // held. Returns true to try again (after Agregar_Password) or false to
    // give up, which fails the open with CodigosError::PasswordTabla.
    using FuncionPassword = std::function<bool(Sesion &sesion, const QString &tabla)>;

    Sesion();
    ~Sesion();
    Sesion(const Sesion &) = delete;
    Sesion &operator=(const Sesion &) = delete;

    // Local folder of "<Table>.dat" files; every table file found is attached.
    void Abrir_Local(const QString &carpeta);
    // libpq connection string ("host=… port=… dbname=… user=… password=…").
    void Abrir_Servidor(const QString &conninfo);
    void Cerrar();
    // What opens the same data again (folder or connection, and the
    // passwords held), for a session of another thread.
    struct Acceso {
        QString carpeta, conninfo;
        QList<QByteArray> passwords;
    };
    Acceso Datos_Acceso() const;
    void Abrir(const Acceso &acceso);
    bool Abierta() const;
    bool Es_Servidor() const;
    QString Carpeta() const; // empty on the server

    // Table passwords the session tries on enciphered tables, in order.
    void Agregar_Password(const QByteArray &password);
    void Quitar_Passwords();
    void Poner_OnPassword(FuncionPassword funcion);
    int MaxPeticionesPassword = 3; // safety cap on calls per open

    // Pessimistic locking: attempts and wait between them.
    int ReintentosBloqueo = 15;
    int EsperaBloqueoMs = 100;

    // Runs one statement of the program's dialect; parameters bind to "?".
    ResultadoSql Ejecutar(const QString &sql, const QVariantList &parametros = {});
    // Sees each statement Ejecutar runs, as written, before it runs (tracing).
    using Observador = std::function<void(const QString &sql, const QVariantList &parametros)>;
    void Poner_Observador(Observador observador);
    // Runs an insert of one row and returns the key (`clave`) the table gave it.
    qint64 Insertar(const QString &sql, const QVariantList &parametros = {}, const QString &clave = QStringLiteral("Id"));
    // Runs a "select … into \"\memory\X\"" and returns the select that reads X;
    // any other statement comes back as it is, unrun.
    QString Llenar_Memoria(const QString &sql);
    void Iniciar_Transaccion();
    void Confirmar();
    void Deshacer();
    bool En_Transaccion() const;

    // Tables. Personal tables are created enciphered when a password is given.
    QStringList Nombres_Tablas();
    bool Existe_Tabla(const QString &tabla);
    void Crear_Tabla(const DefTabla &def, const QByteArray &password = {});
    void Borrar_Tabla(const QString &tabla);
    DefTabla Definicion_Tabla(const QString &tabla); // throws when unknown
    const DefTabla *Buscar_Definicion(const QString &tabla); // nullptr when unknown
    // Opens an enciphered table now (asking for its password when needed).
    void Asegurar_Tabla(const QString &tabla);

    // Table properties: user major version and the metadata entries
    // ("version" = engine format, "localizacion", "versionMenor", ...).
    int Version_Usuario(const QString &tabla);
    void Poner_Version_Usuario(const QString &tabla, int version);
    QString Metadato(const QString &tabla, const QString &clave);
    void Poner_Metadato(const QString &tabla, const QString &clave, const QString &valor);

    // Maintenance of one table, on both back ends (locally the file is
    // detached while it is worked on). The repair rebuilds the table from
    // `def` (the program's definition; null: the one kept with the table).
    ResultadoReparacion Reparar_Tabla(const QString &tabla, const DefTabla *def = nullptr,
                                      const FuncionProgreso &progreso = {});
    void Optimizar_Tabla(const QString &tabla);
    void Cambiar_Password_Tabla(const QString &tabla, const QByteArray &nuevo);
    // Rows of a table, or with `conValor` the rows holding a value in that
    // field, known at once when the back end keeps the count.
    qint64 Num_Filas_Tabla(const QString &tabla, const QString &conValor = {});
    // Gives an existing table the indexes and counted fields of `def` it lacks
    // and makes its kept counts again.
    void Completar_Tabla(const DefTabla &def);

    // Locks used by datasets; they throw 10258, 10241 or 11013 after the retries.
    void Bloquear_Registro(const QString &tabla, qint64 id);
    void Liberar_Registro(const QString &tabla, qint64 id);
    void Abrir_Uso_Tabla(const QString &tabla, bool exclusiva);
    void Cerrar_Uso_Tabla(const QString &tabla, bool exclusiva);

    // Engine format version written into every table.
    static QString VersionMotor();

    Backend &Motor();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
