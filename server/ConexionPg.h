#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct pg_conn;

// A plain libpq connection for the server program's own work on its cluster
// (roles, grants, host rules, sessions): statements in PostgreSQL's SQL with
// $n parameters. Errors throw EMotorBd with the server's message.
class ConexionPg {
public:
    explicit ConexionPg(const QString &conninfo);
    ~ConexionPg();
    ConexionPg(const ConexionPg &) = delete;
    ConexionPg &operator=(const ConexionPg &) = delete;

    QList<QVariantList> Ejecutar(const QString &sql, const QVariantList &parametros = {});
    QVariant Valor(const QString &sql, const QVariantList &parametros = {});
    // Quoting for the statements that take no parameters (roles, grants).
    QString Identificador(const QString &nombre) const;
    QString Literal(const QString &texto) const;
    // A value of a libpq connection string, quoted.
    static QString Valor_Conninfo(const QString &valor);
    // SCRAM verifier of a password, made here so the clear text never reaches the server.
    QString Verificador(const QString &usuario, const QString &password) const;

private:
    pg_conn *conn_ = nullptr;
};
