#pragma once

#include "engine/Backend.h"

#include <QHash>

struct pg_conn;

// Server back end: one libpq connection to the multi-user database. Table
// properties live in the table kq_metadatos; record and table locks are
// advisory locks keyed by table and Id, so they end with the connection.
class BackendPostgres : public Backend {
public:
    // esperaBloqueoMs: how long a statement waits for a row or table lock (then 10241).
    BackendPostgres(const QString &conninfo, int esperaBloqueoMs);
    ~BackendPostgres() override;

    DialectoSql::Motor Motor() const override { return DialectoSql::Motor::Postgres; }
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

    bool Intentar_Bloqueo_Registro(const QString &tabla, qint64 id) override;
    bool Bloquear_Registro(const QString &tabla, qint64 id, int intentos, int pausaMs) override;
    void Liberar_Registro(const QString &tabla, qint64 id) override;
    bool Intentar_Uso_Tabla(const QString &tabla, bool exclusiva) override;
    void Liberar_Uso_Tabla(const QString &tabla, bool exclusiva) override;

    // Engine code for a refused connection, from libpq's message.
    static int Codigo_Conexion(const QString &mensaje);

private:
    void Crear_Indice(const DefTabla &def, const DefIndice &indice);
    void Crear_Cuenta(const DefTabla &def);
    void Crear_Trigramas(const DefTabla &def);
    bool Hay_Trigramas();
    void Preparar_Base();
    void Poner_Espera_Bloqueo(int ms);
    void Liberar_Pendientes();
    [[noreturn]] void Lanzar_Error(const QString &mensaje, const QString &sqlstate);
    pg_conn *conn_ = nullptr;
    QHash<QString, int> usos_; // shared uses of a table by this session
    int esperaBloqueoMs_;      // the session's lock_timeout outside transactions
    QList<QVariantList> pendientes_; // record locks freed while the transaction was aborted
};
