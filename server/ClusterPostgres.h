#pragma once

#include <QString>
#include <QStringList>

struct ParametrosServidor;

// The PostgreSQL cluster the server program owns under its base folder
// ("Cluster": data, private socket folder and log). When the program runs as
// root, PostgreSQL runs as the unprivileged user "postgres". The superuser
// "kq_servidor" is reached only through the private socket folder. Failures
// throw EKwe with the reason.
class ClusterPostgres {
public:
    explicit ClusterPostgres(const QString &carpetaBase);

    bool Existe() const;
    // initdb and the self-signed certificate; the cluster must not exist.
    void Crear();
    // Writes the listening settings and host rules, then starts the cluster.
    void Arrancar(const ParametrosServidor &p, bool activo);
    void Parar();
    bool En_Marcha() const;
    // Rewrites the host rules (network users reach the database only while
    // active) and waits until new connections follow them.
    void Aplicar_Reglas(const ParametrosServidor &p, bool activo);

    QString Conninfo_Superusuario(const QString &base) const;
    // The certificate (public, in the base folder, for the administration
    // program to trust) and its key (in the cluster folder).
    QString Fichero_Certificado() const;
    QString Fichero_Clave() const;

    static const QString NombreBase;  // the database the diary programs share
    static const QString Superusuario;

private:
    QString Datos() const;
    QString Socket() const;
    void Ejecutar(const QString &programa, const QStringList &argumentos, int esperaMs = 120000) const;
    void Dar_Al_Servidor(const QString &ruta, bool carpeta) const;
    void Crear_Certificado() const;
    void Escribir_Config(const ParametrosServidor &p) const;
    void Escribir_Hba(const ParametrosServidor &p, bool activo) const;
    QString carpeta_;
    int puerto_ = 0;
    int generacion_ = 0;
};
