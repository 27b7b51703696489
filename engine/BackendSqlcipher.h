#pragma once

#include "engine/Backend.h"

#include <QHash>
#include <QSet>

#include <memory>

struct sqlite3;
class BloqueoRegistro;

// Local back end: one SQLCipher connection whose main database is a small
// plain file in the data folder (so commits across tables stay atomic), with
// every "<Table>.dat" attached under its table name.
class BackendSqlcipher : public Backend {
public:
    explicit BackendSqlcipher(const QString &carpeta, int esperaBloqueoMs);
    ~BackendSqlcipher() override;

    QString Carpeta() const { return carpeta_; }
    QStringList Tablas_Pendientes() const; // files not attached yet (key unknown)
    // Attaches a table file with a key (empty: plain). False when the key is wrong.
    bool Adjuntar(const QString &tabla, const QByteArray &password);
    void Desadjuntar(const QString &tabla);
    QByteArray Password_Tabla(const QString &tabla) const;

    DialectoSql::Motor Motor() const override { return DialectoSql::Motor::Sqlcipher; }
    ResultadoSql Ejecutar(const QString &sql, const QVariantList &parametros) override;
    void Iniciar_Transaccion() override;
    void Confirmar() override;
    void Deshacer() override;
    bool En_Transaccion() const override;

    QStringList Nombres_Tablas() override;
    void Crear_Tabla(const DefTabla &def, const QByteArray &password) override;
    void Borrar_Tabla(const QString &tabla) override;
    int Version_Usuario(const QString &tabla) override;
    void Poner_Version_Usuario(const QString &tabla, int version) override;
    QString Metadato(const QString &tabla, const QString &clave) override;
    void Poner_Metadato(const QString &tabla, const QString &clave, const QString &valor) override;
    ResultadoReparacion Reparar_Tabla(const QString &tabla, const DefTabla *def,
                                      const FuncionProgreso &progreso) override;
    void Optimizar_Tabla(const QString &tabla) override;
    void Cambiar_Password_Tabla(const QString &tabla, const QByteArray &nuevo) override;
    qint64 Num_Filas(const QString &tabla, const QString &conValor) override;
    void Completar_Tabla(const DefTabla &def) override;
    QString Condicion_Trigramas(const QString &tabla, const QString &clave, const QString &columna,
                                const QString &patron) override;

    bool Intentar_Bloqueo_Registro(const QString &tabla, qint64 id) override;
    void Liberar_Registro(const QString &tabla, qint64 id) override;
    bool Intentar_Uso_Tabla(const QString &tabla, bool exclusiva) override;
    void Liberar_Uso_Tabla(const QString &tabla, bool exclusiva) override;

    // Statements for one table file, shared with FicherosTabla: the tables
    // (the table and its metadata table), then its indexes; names quoted.
    static QStringList Sql_Crear_Tabla(const DefTabla &def, const QString &esquema);
    static QStringList Sql_Tablas(const DefTabla &def, const QString &esquema);
    static QStringList Sql_Indices(const DefTabla &def, const QString &esquema);
    // The trigram indexes of `def`, filled from the rows.
    static QStringList Sql_Trigramas(const DefTabla &def, const QString &esquema);
    static QString Sql_Crear_Indice(const DefTabla &def, const DefIndice &indice, const QString &esquema);
    // The kept counts: a one-row table of the rows, a table of the rows
    // holding a value in each counted field, and the triggers that keep them.
    static QStringList Sql_Crear_Cuenta(const DefTabla &def, const QString &esquema);
    static QString Citar(const QString &nombre); // "name", after checking it
    static void Registrar_Funciones(sqlite3 *db);

private:
    QString Nombre_Real(const QString &tabla) const; // attached spelling
    void Comprobar(int rc, const QString &contexto);

    QString carpeta_;
    sqlite3 *db_ = nullptr;
    std::unique_ptr<BloqueoRegistro> bloqueos_;
    QHash<QString, QString> adjuntas_;    // lower-case name -> name
    QHash<QString, QByteArray> claves_;   // lower-case name -> key used
    QHash<QString, int> usos_;            // lower-case name -> shared uses
    // lower-case name -> lower-case counted field ("": the rows) -> the file keeps that count
    QHash<QString, QHash<QString, bool>> conCuenta_;
    QStringList ficheros_;                // tables of the folder, listed at open
};
