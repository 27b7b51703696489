/*
 * Wraps one libpq connection, opened in the constructor and closed in the destructor. Ejecutar
 * sends each statement with its parameters as text and returns every row as a list of strings or
 * null QVariants, and Valor takes the first cell of that. The quoting helpers and Verificador work
 * on the same open connection. A failed connect throws and keeps no handle, so any object that
 * exists has conn_ set.
 */
#include "server/ConexionPg.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"

#include <libpq-fe.h>

#include <vector>

ConexionPg::ConexionPg(const QString &conninfo)
{
    conn_ = PQconnectdb(conninfo.toUtf8().constData());
    // PQconnectdb returns a handle even when it fails. The handle is read for the message and
    // freed here, because a constructor that throws never reaches the destructor.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString m = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        PQfinish(conn_);
        conn_ = nullptr;
        throw EMotorBd(CodigosError::ConexionFallida, QStringLiteral("Cannot connect to the cluster: %1").arg(m));
    }
    // Both directions are UTF-8, so the toUtf8 and fromUtf8 conversions below match what the
    // server sends and expects.
    PQsetClientEncoding(conn_, "UTF8");
}

ConexionPg::~ConexionPg()
{
    if (conn_)
        PQfinish(conn_);
}

QList<QVariantList> ConexionPg::Ejecutar(const QString &sql, const QVariantList &parametros)
{
    // The byte arrays keep the UTF-8 texts alive while libpq reads them. Reserving first stops
    // push_back from moving them, which would leave the pointers in valores dangling.
    std::vector<QByteArray> textos;
    std::vector<const char *> valores;
    textos.reserve(parametros.size());
    for (const QVariant &p : parametros) {
        // A null QVariant becomes a null pointer, which libpq sends as SQL NULL. Every other value
        // goes as its text form, and with no parameter types given the server infers each type.
        textos.push_back(p.isNull() ? QByteArray() : p.toString().toUtf8());
        valores.push_back(p.isNull() ? nullptr : textos.back().constData());
    }
    // Result format 0 asks for text, which is why each cell is read back as a string.
    PGresult *r = PQexecParams(conn_, sql.toUtf8().constData(), int(valores.size()), nullptr, valores.data(),
                               nullptr, nullptr, 0);
    const ExecStatusType estado = PQresultStatus(r);
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
        const QString m = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        // The connection status tells a dropped connection apart from an error in the statement
        // itself.
        throw EMotorBd(PQstatus(conn_) == CONNECTION_BAD ? CodigosError::ConexionPerdida : CodigosError::ErrorSql, m);
    }
    QList<QVariantList> filas;
    for (int f = 0; f < PQntuples(r); ++f) {
        QVariantList fila;
        for (int c = 0; c < PQnfields(r); ++c)
            fila.append(PQgetisnull(r, f, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r, f, c))));
        filas.append(fila);
    }
    PQclear(r);
    return filas;
}

QVariant ConexionPg::Valor(const QString &sql, const QVariantList &parametros)
{
    // An empty result gives an invalid QVariant, since value(0) on an empty list returns a
    // default.
    return Ejecutar(sql, parametros).value(0).value(0);
}

namespace {
using FuncionEscape = char *(*)(pg_conn *, const char *, size_t);

// Shared by both escapes. The returned buffer belongs to libpq and is freed with PQfreemem after
// being copied, and a null return throws with the connection's message.
QString Escapar(pg_conn *conn, FuncionEscape escape, const QString &texto)
{
    const QByteArray b = texto.toUtf8();
    char *q = escape(conn, b.constData(), size_t(b.size()));
    if (!q)
        throw EMotorBd(CodigosError::ErrorSql, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString s = QString::fromUtf8(q);
    PQfreemem(q);
    return s;
}
} // namespace

QString ConexionPg::Identificador(const QString &nombre) const
{
    return Escapar(conn_, PQescapeIdentifier, nombre);
}

QString ConexionPg::Literal(const QString &texto) const
{
    return Escapar(conn_, PQescapeLiteral, texto);
}

QString ConexionPg::Valor_Conninfo(const QString &valor)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again. For example, it's becomes 'it\'s'.
    return QLatin1Char('\'') + QString(valor).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"))
        + QLatin1Char('\'');
}

QString ConexionPg::Verificador(const QString &usuario, const QString &password) const
{
    // libpq hashes the password with SCRAM-SHA-256 on the client side. The verifier string it
    // returns belongs to libpq and is freed after copying.
    char *v = PQencryptPasswordConn(conn_, password.toUtf8().constData(), usuario.toUtf8().constData(),
                                    "scram-sha-256");
    if (!v)
        throw EMotorBd(CodigosError::ErrorSql, QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    const QString s = QString::fromUtf8(v);
    PQfreemem(v);
    return s;
}
