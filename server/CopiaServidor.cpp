/*
 * Moves the server's tables to and from table files of the local format. Exportar copies each
 * table the server has into a freshly emptied data folder through two Sesion objects, then writes
 * each network user's stored password verifier into the extra table BdRedClaves. Importar reads
 * those verifiers first, replaces the server's rows table by table inside one transaction, moves
 * the serial sequences, and restores the roles when the users table was read. ClavesAparte keeps
 * BdRedClaves out of the data folder while the other tables are attached.
 */
#include "server/CopiaServidor.h"

#include "core/Excepciones.h"
#include "core/Secretos.h"
#include "data/EstructuraBd.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"
#include "server/ClusterPostgres.h"
#include "server/ConexionPg.h"
#include "server/UsuariosRed.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

namespace CopiaServidor {
namespace {

const QString TablaClaves = QStringLiteral("BdRedClaves");

// The keys table is not one of Tablas_Bd: it holds a user name of up to 15 characters and its
// verifier as memo text.
DefTabla Def_Claves()
{
    DefTabla def;
    def.nombre = TablaClaves;
    def.campos = {{QStringLiteral("sUsuario"), TipoCampo::Cadena, 15, false},
                  {QStringLiteral("sVerificador"), TipoCampo::Memo, 0, false}};
    return def;
}

QByteArray Password_Local(const QString &tabla)
{
    // Personal tables and the keys table get the default table password, and every other table
    // gets an empty one.
    return Tabla_Personal(tabla) || tabla == TablaClaves ? TSecretos::Actuales().Password_Tablas_Defecto() : QByteArray();
}

// Copies by column name. The insert lists the columns the select returned, with one ? per column,
// so the destination needs only columns of the same names. Each row is a separate insert.
void Copiar_Filas(Sesion &origen, Sesion &destino, const QString &tabla)
{
    const ResultadoSql r = origen.Ejecutar(QStringLiteral("select * from ") + tabla);
    QStringList marcas;
    for (int i = 0; i < r.columnas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString insertar = QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(tabla, r.columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    for (const QVariantList &fila : r.filas)
        destino.Ejecutar(insertar, fila);
}

void Borrar_Ficheros_Tabla(const QString &carpeta)
{
    QDir d(carpeta);
    // Only files matching Bd*.dat are removed, so tables left from an earlier export cannot stay
    // beside the new ones.
    for (const QString &f : d.entryList({QStringLiteral("Bd*.dat")}, QDir::Files))
        d.remove(f);
}

bool Hay_Fichero(const QString &carpeta, const QString &tabla)
{
    return QFile::exists(FicherosTabla::Ruta_Tabla(carpeta, tabla));
}

// A local session attaches at most ten table files: the keys table is worked
// on in a folder of its own and moved beside the other tables afterwards.
class ClavesAparte {
public:
    explicit ClavesAparte(const QString &carpetaDatos)
        : aparte_(QDir(carpetaDatos).filePath(QStringLiteral("kq-claves-XXXXXX"))),
          enDatos_(FicherosTabla::Ruta_Tabla(carpetaDatos, TablaClaves)),
          fuera_(FicherosTabla::Ruta_Tabla(aparte_.path(), TablaClaves))
    {
        if (!aparte_.isValid())
            throw EKwe(QStringLiteral("A working folder cannot be created in %1").arg(carpetaDatos));
        // If the keys file exists, it is moved into the working folder at once. A failed move
        // throws before anything else is done.
        if (QFile::exists(enDatos_) && !QFile::rename(enDatos_, fuera_))
            throw EKwe(QStringLiteral("%1 cannot be moved").arg(enDatos_));
    }
    // Moves the file back whatever happened, including a file that Exportar has just created
    // there. The working folder and anything left in it are removed after this body runs.
    ~ClavesAparte()
    {
        if (QFile::exists(fuera_))
            QFile::rename(fuera_, enDatos_);
    }
    QString Carpeta() const { return aparte_.path(); }

private:
    QTemporaryDir aparte_;
    QString enDatos_, fuera_;
};

QHash<QString, QString> Verificadores(const QString &carpeta)
{
    QHash<QString, QString> v;
    if (!Hay_Fichero(carpeta, TablaClaves))
        return v;
    Sesion local;
    local.Agregar_Password(Password_Local(TablaClaves));
    local.Abrir_Local(carpeta);
    for (const QVariantList &f : local.Ejecutar(QStringLiteral("select sUsuario, sVerificador from ") + TablaClaves).filas)
        v.insert(f.value(0).toString().toLower(), f.value(1).toString());
    return v;
}

QString Conninfo_Base(const ClusterPostgres &cluster)
{
    return cluster.Conninfo_Superusuario(ClusterPostgres::NombreBase);
}

} // namespace

QStringList Exportar(const ClusterPostgres &cluster, const QString &carpetaDatos)
{
    if (!QDir().mkpath(carpetaDatos))
        throw EKwe(QStringLiteral("The folder %1 cannot be created").arg(carpetaDatos));
    // Old table files go first, so the folder ends up holding only the tables this export writes.
    Borrar_Ficheros_Tabla(carpetaDatos);
    QStringList escritas;
    {
        Sesion servidor;
        servidor.Abrir_Servidor(Conninfo_Base(cluster));
        Sesion local;
        local.Abrir_Local(carpetaDatos);
        for (const DefTabla &def : Tablas_Bd()) {
            // Tables in the local list that the server lacks are skipped and not reported.
            if (!servidor.Existe_Tabla(def.nombre))
                continue;
            // The table is made from the server's own definition, so its columns match the select
            // that Copiar_Filas runs.
            local.Crear_Tabla(servidor.Definicion_Tabla(def.nombre), Password_Local(def.nombre));
            Copiar_Filas(servidor, local, def.nombre);
            escritas << def.nombre;
        }
    }
    ConexionPg c(Conninfo_Base(cluster));
    ClavesAparte aparte(carpetaDatos);
    Sesion claves;
    claves.Abrir_Local(aparte.Carpeta());
    claves.Crear_Tabla(Def_Claves(), Password_Local(TablaClaves));
    // Each verifier is read from pg_authid as it is stored, so no clear password is needed. A role
    // without a stored password gets a null verifier.
    for (const QString &usuario : UsuariosRed::Nombres(c))
        claves.Ejecutar(QStringLiteral("insert into %1 (sUsuario, sVerificador) values (?, ?)").arg(TablaClaves),
                        {usuario, c.Valor(QStringLiteral("select rolpassword from pg_authid where rolname = $1"), {usuario})});
    // Closed here so the file is complete before ClavesAparte moves it into the data folder on
    // return.
    claves.Cerrar();
    escritas << TablaClaves;
    return escritas;
}

QStringList Importar(const ClusterPostgres &cluster, const QString &carpetaDatos)
{
    // The keys file is moved aside first, both to read it on its own and to keep it out of the
    // files the next local session attaches.
    ClavesAparte aparte(carpetaDatos);
    const QHash<QString, QString> verificadores = Verificadores(aparte.Carpeta());
    Sesion local;
    // Both the default and the fixed table password are offered, so files protected with either
    // one can be opened.
    local.Agregar_Password(TSecretos::Actuales().Password_Tablas_Defecto());
    local.Agregar_Password(TSecretos::Actuales().Password_Tablas_Fija());
    local.Abrir_Local(carpetaDatos);
    Sesion servidor;
    servidor.Abrir_Servidor(Conninfo_Base(cluster));
    QStringList leidas;
    // All deletes and inserts share one transaction. Any failure rolls back every table, and the
    // exception goes on to the caller.
    servidor.Iniciar_Transaccion();
    try {
        for (const DefTabla &def : Tablas_Bd()) {
            // A table is copied only when both its file and its server table exist. Other tables
            // keep their server rows.
            if (!Hay_Fichero(carpetaDatos, def.nombre) || !servidor.Existe_Tabla(def.nombre))
                continue;
            servidor.Ejecutar(QStringLiteral("delete from ") + def.nombre);
            Copiar_Filas(local, servidor, def.nombre);
            leidas << def.nombre;
        }
        servidor.Confirmar();
    } catch (...) {
        servidor.Deshacer();
        throw;
    }
    ConexionPg c(Conninfo_Base(cluster));
    for (const QString &tabla : leidas) {
        const QString clave = Tabla_Bd(tabla)->Campo_Clave().toLower();
        if (!clave.isEmpty())
            c.Ejecutar(QStringLiteral("select setval(pg_get_serial_sequence($1, $2), greatest(coalesce(max(%1), 0), 1)) from %2")
                           .arg(clave, tabla.toLower()),
                       {tabla.toLower(), clave});
    }
    // Roles are rebuilt only when the users table came back, using the verifiers read before the
    // session opened.
    if (leidas.contains(QStringLiteral("BdRedUsuarios")))
        UsuariosRed::Restaurar(c, verificadores);
    return leidas;
}

} // namespace CopiaServidor
