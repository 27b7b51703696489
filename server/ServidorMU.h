#pragma once

#include "server/ClusterPostgres.h"
#include "server/ParametrosServidor.h"
#include "server/PuertoAdmin.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>

class ConexionPg;
class QSslSocket;

// The team server: supervises the PostgreSQL cluster under its base folder
// and answers the administration program on the administration port (TLS,
// first request a login of an administrator user). "Inactive" means the
// database takes no network connections and its sessions are ended; the
// administration port stays up.
class ServidorMU : public QObject {
    Q_OBJECT
public:
    explicit ServidorMU(const QString &carpetaBase, QObject *parent = nullptr);
    ~ServidorMU() override;

    // Creates the cluster and database on the first start, starts them and
    // opens the administration port. Throws EKwe with the reason.
    void Iniciar();
    void Terminar();

    static const QString NombreEjecutable;
    static QString Fichero_Parametros(const QString &carpetaBase);
    static QString Carpeta_Datos(const QString &carpetaBase);

private:
    struct Cliente {
        QByteArray buffer;
        QString usuario; // empty until logged in
    };
    void Nueva_Conexion();
    void Leer(QSslSocket *socket);
    QJsonObject Atender(Cliente &cliente, const QJsonObject &peticion);
    QJsonObject Entrar(Cliente &cliente, const QJsonObject &peticion);
    QJsonObject Estado();
    QJsonObject Cambiar_Estado(bool activo);
    QJsonObject Eliminar_Sesion(qint64 id);
    QJsonObject Escribir_Config(const QJsonObject &config);
    QJsonObject Gestion_Usuario(const Cliente &cliente, const QString &op, const QJsonObject &peticion);
    QJsonObject Copia(const QString &op);
    void Preparar_Base();
    int Terminar_Sesiones(ConexionPg &c, qint64 id);
    QJsonArray Sesiones(ConexionPg &c);

    QString base_;
    ParametrosServidor parametros_;
    ClusterPostgres cluster_;
    PuertoAdmin servidor_;
    QHash<QSslSocket *, Cliente> clientes_;
    bool activo_ = true;
    QDateTime desde_;
};
