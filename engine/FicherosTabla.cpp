#include "engine/FicherosTabla.h"

#include "core/Excepciones.h"
#include "engine/BackendSqlcipher.h"
#include "engine/CodigosError.h"
#include "engine/ConversionSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

#include <sqlcipher/sqlite3.h>

namespace {

const QString kSufijoTemporal = QStringLiteral(".kqtmp");

// One connection on one file, closed on scope exit.
class Conexion {
public:
    Conexion(const QString &fichero, const QByteArray &password, bool crear = false)
    {
        // CREATE also lets attached files (export targets) be created.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (!crear && !QFile::exists(fichero))
            throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The file \"%1\" does not exist").arg(fichero));
        if (sqlite3_open_v2(QFile::encodeName(fichero).constData(), &db, flags, nullptr) != SQLITE_OK)
            throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("Cannot open \"%1\"").arg(fichero));
        if (!password.isEmpty())
            sqlite3_key(db, password.constData(), int(password.size()));
        BackendSqlcipher::Registrar_Funciones(db);
    }
    ~Conexion() { sqlite3_close_v2(db); }
    ResultadoSql Sql(const QString &sql, const QVariantList &p = {}) { return ConversionSqlite::Ejecutar(db, sql, p); }
    bool Legible()
    {
        try {
            Sql(QStringLiteral("select count(*) from sqlite_master"));
            return true;
        } catch (const EMotorBd &) {
            return false;
        }
    }
    sqlite3 *db = nullptr;
};

void Reemplazar(const QString &nuevo, const QString &fichero)
{
    const QString viejo = fichero + kSufijoTemporal + QStringLiteral("old");
    QFile::remove(viejo);
    if (!QFile::rename(fichero, viejo))
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Cannot replace \"%1\"").arg(fichero));
    if (!QFile::rename(nuevo, fichero)) {
        QFile::rename(viejo, fichero);
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Cannot replace \"%1\"").arg(fichero));
    }
    QFile::remove(viejo);
}

// Copies every row that can be read from table t of "origen" into the same
// table of the connection; unreadable stretches are skipped.
void Copiar_Filas(Conexion &c, const QString &t)
{
    try {
        c.Sql(QStringLiteral("insert or ignore into main.%1 select * from origen.%1").arg(t));
        return;
    } catch (const EMotorBd &) {
    }
    qint64 desde = std::numeric_limits<qint64>::min();
    for (int fallos = 0; fallos < 1000;) {
        ResultadoSql r;
        try {
            r = c.Sql(QStringLiteral("select rowid from origen.%1 where rowid > ? order by rowid limit 1").arg(t), {desde});
        } catch (const EMotorBd &) {
            ++fallos;
            desde = desde < 0 ? 0 : desde + 1;
            continue;
        }
        if (r.filas.isEmpty())
            break;
        desde = r.filas[0].value(0).toLongLong();
        try {
            c.Sql(QStringLiteral("insert or ignore into main.%1 select * from origen.%1 where rowid = ?").arg(t), {desde});
        } catch (const EMotorBd &) {
            ++fallos;
        }
    }
}

} // namespace

QString FicherosTabla::Ruta_Tabla(const QString &carpeta, const QString &tabla)
{
    return QDir(carpeta).filePath(tabla + QStringLiteral(".dat"));
}

QStringList FicherosTabla::Tablas_Carpeta(const QString &carpeta)
{
    QStringList r;
    const QDir dir(carpeta);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (fi.fileName().startsWith(QLatin1String("bd"), Qt::CaseInsensitive)
            && fi.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0)
            r << fi.completeBaseName();
    return r;
}

bool FicherosTabla::Abre_Con_Password(const QString &fichero, const QByteArray &password)
{
    if (!QFile::exists(fichero))
        return false;
    Conexion c(fichero, password);
    return c.Legible();
}

bool FicherosTabla::Cifrada(const QString &fichero)
{
    return QFile::exists(fichero) && !Abre_Con_Password(fichero, {});
}

void FicherosTabla::Cambiar_Password(const QString &fichero, const QByteArray &actual, const QByteArray &nuevo)
{
    Conexion c(fichero, actual);
    if (!c.Legible())
        throw EMotorBd(CodigosError::PasswordTabla, QStringLiteral("The password of \"%1\" is not valid").arg(fichero));
    if (!actual.isEmpty() && !nuevo.isEmpty()) {
        const int rc = sqlite3_rekey_v2(c.db, "main", nuevo.constData(), int(nuevo.size()));
        if (rc != SQLITE_OK)
            ConversionSqlite::Lanzar(c.db, rc, QStringLiteral("rekey"));
        return;
    }
    // From or to a plain file: export into a new file with the new key.
    const QString temporal = fichero + kSufijoTemporal;
    QFile::remove(temporal);
    const int version = c.Sql(QStringLiteral("pragma user_version")).Valor(0, QStringLiteral("user_version")).toInt();
    c.Sql(QStringLiteral("attach database ? as destino key ?"), {temporal, nuevo});
    c.Sql(QStringLiteral("select sqlcipher_export('destino')"));
    c.Sql(QStringLiteral("pragma destino.user_version = %1").arg(version));
    c.Sql(QStringLiteral("detach database destino"));
    sqlite3_close_v2(c.db);
    c.db = nullptr;
    Reemplazar(temporal, fichero);
}

int FicherosTabla::Version_Usuario(const QString &fichero, const QByteArray &password)
{
    Conexion c(fichero, password);
    return c.Sql(QStringLiteral("pragma user_version")).Valor(0, QStringLiteral("user_version")).toInt();
}

QString FicherosTabla::Metadato(const QString &fichero, const QString &clave, const QByteArray &password)
{
    Conexion c(fichero, password);
    const ResultadoSql r = c.Sql(QStringLiteral("select valor from kq_metadatos where clave = ?"), {clave});
    return r.filas.isEmpty() ? QString() : r.filas[0].value(0).toString();
}

bool FicherosTabla::Integra(const QString &fichero, const QByteArray &password)
{
    try {
        Conexion c(fichero, password);
        const ResultadoSql r = c.Sql(QStringLiteral("pragma integrity_check"));
        return r.filas.size() == 1 && r.filas[0].value(0).toString() == QLatin1String("ok");
    } catch (const EMotorBd &) {
        return false;
    }
}

bool FicherosTabla::Reparar(const QString &fichero, const QByteArray &password)
{
    if (Integra(fichero, password))
        return true;
    const QString temporal = fichero + kSufijoTemporal;
    QFile::remove(temporal);
    try {
        Conexion origen(fichero, password);
        ResultadoSql esquema;
        int version = 0;
        try {
            esquema = origen.Sql(QStringLiteral("select type, name, sql from sqlite_master "
                                                "where sql is not null and name not like 'sqlite_%' order by type desc"));
            version = origen.Sql(QStringLiteral("pragma user_version")).Valor(0, QStringLiteral("user_version")).toInt();
        } catch (const EMotorBd &) {
            return false; // not even the schema can be read
        }
        Conexion c(temporal, password, true);
        c.Sql(QStringLiteral("attach database ? as origen key ?"), {fichero, password});
        // Tables first (type "table" sorts after "index" descending), then rows, then indexes.
        QStringList indices;
        for (const QVariantList &f : esquema.filas) {
            if (f.value(0).toString() == QLatin1String("table")) {
                c.Sql(f.value(2).toString());
                Copiar_Filas(c, f.value(1).toString());
            } else if (f.value(0).toString() == QLatin1String("index")) {
                indices << f.value(2).toString();
            }
        }
        for (const QString &s : indices) {
            try {
                c.Sql(s);
            } catch (const EMotorBd &) {
                // A unique index that no longer holds is left out rather than losing rows.
            }
        }
        c.Sql(QStringLiteral("pragma main.user_version = %1").arg(version));
        c.Sql(QStringLiteral("detach database origen"));
    } catch (const EMotorBd &) {
        QFile::remove(temporal);
        return false;
    }
    Reemplazar(temporal, fichero);
    return true;
}

void FicherosTabla::Optimizar(const QString &fichero, const QByteArray &password)
{
    Conexion c(fichero, password);
    c.Sql(QStringLiteral("vacuum"));
}

bool FicherosTabla::Borrar_Ficheros_Sobrantes(const QString &carpeta, const QString &prefijo)
{
    static const QStringList extensiones = {QStringLiteral("BBK"), QStringLiteral("DBK"), QStringLiteral("IBK"),
                                            QStringLiteral("BUP"), QStringLiteral("IUP"), QStringLiteral("DUP")};
    const QDir dir(carpeta);
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(prefijo),
                                    QRegularExpression::CaseInsensitiveOption);
    bool ok = true;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const bool sobrante = (extensiones.contains(fi.suffix(), Qt::CaseInsensitive)
                               && patron.match(fi.completeBaseName()).hasMatch())
                              || fi.fileName().contains(kSufijoTemporal);
        if (sobrante && !QFile::remove(fi.absoluteFilePath()))
            ok = false;
    }
    return ok;
}
