/*
 * Maintains closed table files by opening each one briefly through ConexionFichero, so every
 * method takes a path and, where needed, a key, and leaves no connection open. Rewrites never work
 * in place: Cambiar_Password and Reparar first build and check a copy under the ".kqtmp" suffix
 * and only then swap it in. The same suffix lets Borrar_Ficheros_Sobrantes find leftovers of
 * interrupted runs, while Crear_Privado and Proteger_Carpeta keep files readable by their owner
 * only.
 */
#include "engine/FicherosTabla.h"

#include "core/Excepciones.h"
#include "engine/BackendSqlcipher.h"
#include "engine/CodigosError.h"
#include "engine/ClavesTabla.h"
#include "engine/ConexionFichero.h"
#include "engine/ReparacionTabla.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>


namespace {

const QString kSufijoTemporal = QStringLiteral(".kqtmp");

// Swaps `nuevo` in for `fichero` through a third name, fichero+".kqtmpold", because a rename onto
// an existing file fails. If the second rename fails, the original is renamed back before
// throwing, and the old copy is deleted only once the new file holds the name.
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

} // namespace

QString FicherosTabla::Ruta_Tabla(const QString &carpeta, const QString &tabla)
{
    return QDir(carpeta).filePath(tabla + QStringLiteral(".dat"));
}

// Takes names starting with "bd" whose last suffix is "dat", both in any case, and returns the
// name before the last dot. "BdClientes.DAT" gives "BdClientes"; "Notas.dat" and "Bd.dat.bak" are
// skipped.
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
    ConexionFichero c(fichero, password);
    return c.Legible();
}

bool FicherosTabla::Cifrada(const QString &fichero)
{
    // A plain file opens with the empty key, so an existing file that does not open is taken as
    // enciphered; a missing file is not.
    return QFile::exists(fichero) && !Abre_Con_Password(fichero, {});
}

void FicherosTabla::Copiar_Con_Password(const QString &fichero, const QByteArray &actual, const QByteArray &nuevo,
                                        const QString &destino)
{
    ConexionFichero c(fichero, actual);
    if (!c.Legible())
        throw EMotorBd(CodigosError::PasswordTabla, QStringLiteral("The password of \"%1\" is not valid").arg(fichero));
    // An earlier file at `destino` is removed so the copy starts empty, and Crear_Privado gives it
    // mode 0600 before SQLite writes into it.
    QFile::remove(destino);
    Crear_Privado(destino);
    try {
        // The user version is read here and set on the copy after the export, so the copy keeps
        // it.
        const int version = c.Sql(QStringLiteral("pragma user_version")).Valor(0, QStringLiteral("user_version")).toInt();
        c.Sql(QStringLiteral("attach database ? as destino key ?"), {destino, ClavesTabla::Clave_Nueva(nuevo)});
        c.Sql(QStringLiteral("select sqlcipher_export('destino')"));
        c.Sql(QStringLiteral("pragma destino.user_version = %1").arg(version));
        c.Sql(QStringLiteral("detach database destino"));
        // The source is closed before the check so the copy is reopened on its own; an unsound
        // copy throws into the handler below, which deletes it.
        c.Cerrar();
        if (!Integra(destino, nuevo))
            throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("The copy of \"%1\" is not sound").arg(fichero));
    } catch (...) {
        c.Cerrar();
        QFile::remove(destino);
        throw;
    }
}

void FicherosTabla::Cambiar_Password(const QString &fichero, const QByteArray &actual, const QByteArray &nuevo)
{
    // Example: "BdClientes.dat" is copied to "BdClientes.dat.kqtmp" under the new key and checked,
    // and only then swapped in; a wrong `actual` throws before anything is written.
    const QString temporal = fichero + kSufijoTemporal;
    Copiar_Con_Password(fichero, actual, nuevo, temporal);
    Reemplazar(temporal, fichero);
}

bool FicherosTabla::Cabecera_Plana(const QString &fichero)
{
    QFile f(fichero);
    // Compares the first 16 bytes with the 15 characters of the text plus its terminating zero,
    // the header of a plain SQLite file; a shorter or unopenable file gives false.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

int FicherosTabla::Version_Usuario(const QString &fichero, const QByteArray &password)
{
    ConexionFichero c(fichero, password);
    return c.Sql(QStringLiteral("pragma user_version")).Valor(0, QStringLiteral("user_version")).toInt();
}

QString FicherosTabla::Metadato(const QString &fichero, const QString &clave, const QByteArray &password)
{
    ConexionFichero c(fichero, password);
    const ResultadoSql r = c.Sql(QStringLiteral("select valor from kq_metadatos where clave = ?"), {clave});
    return r.filas.isEmpty() ? QString() : r.filas[0].value(0).toString();
}

bool FicherosTabla::Integra(const QString &fichero, const QByteArray &password)
{
    try {
        ConexionFichero c(fichero, password);
        const ResultadoSql r = c.Sql(QStringLiteral("pragma integrity_check"));
        // integrity_check gives the single row "ok" for a sound file and one row per problem
        // otherwise, so anything but exactly that row counts as damage.
        return r.filas.size() == 1 && r.filas[0].value(0).toString() == QLatin1String("ok");
    } catch (const EMotorBd &) {
        return false;
    }
}

QString FicherosTabla::Carpeta_Originales(const QString &carpeta)
{
    return QDir(carpeta).filePath(QStringLiteral("Originales"));
}

namespace {

// Moves the damaged file out of the way, into the folder of originals; the
// path it now has.
QString Guardar_Original(const QString &fichero)
{
    const QFileInfo fi(fichero);
    const QString carpeta = FicherosTabla::Carpeta_Originales(fi.absolutePath());
    if (!QDir().mkpath(carpeta))
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Cannot create \"%1\"").arg(carpeta));
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString sello = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = QDir(carpeta).filePath(QStringLiteral("%1-%2.dat").arg(fi.completeBaseName(), sello));
    // Two repairs within one second would share a stamp, so a counter from 2 is added:
    // "<name>-<stamp>.dat", then "<name>-<stamp>-2.dat", "-3", until a free name is found.
    for (int n = 2; QFile::exists(destino); ++n)
        destino = QDir(carpeta).filePath(QStringLiteral("%1-%2-%3.dat").arg(fi.completeBaseName(), sello).arg(n));
    if (!QFile::rename(fichero, destino))
        throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Cannot move \"%1\" aside").arg(fichero));
    return destino;
}

} // namespace

ResultadoReparacion FicherosTabla::Reparar(const QString &fichero, const QByteArray &password, const DefTabla *def,
                                           const FuncionProgreso &progreso)
{
    ResultadoReparacion r;
    if (!QFile::exists(fichero)) {
        r.error = QStringLiteral("The file \"%1\" does not exist").arg(fichero);
        return r;
    }
    // A sound file is reported as repaired without being rewritten: reconstruida stays false and
    // progress jumps to 100.
    if (Integra(fichero, password)) {
        r.reparada = true;
        if (progreso)
            progreso(100);
        return r;
    }
    const QString temporal = fichero + kSufijoTemporal;
    QFile::remove(temporal);
    try {
        // The rebuilt copy is complete in `temporal` before the damaged file is moved aside, so a
        // failing rebuild leaves the file under its own name.
        r = ReparacionTabla(fichero, temporal, password, progreso).Reconstruir(def);
        r.original = Guardar_Original(fichero);
    } catch (const EMotorBd &e) {
        QFile::remove(temporal);
        r = {};
        r.error = QString::fromUtf8(e.what());
        return r;
    }
    if (!QFile::rename(temporal, fichero)) {
        // The damaged file is moved back from the originals, and the result is cleared to hold
        // only the error.
        QFile::rename(r.original, fichero);
        QFile::remove(temporal);
        r = {};
        r.error = QStringLiteral("Cannot replace \"%1\"").arg(fichero);
        return r;
    }
    r.reparada = r.reconstruida = true;
    return r;
}

void FicherosTabla::Optimizar(const QString &fichero, const QByteArray &password)
{
    ConexionFichero c(fichero, password);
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
        // A file is a leftover when its suffix is one of the six listed and its name before the
        // last dot matches the wildcard `prefijo`, in any case, or when its name holds ".kqtmp"
        // anywhere, whatever the prefix. Hidden files are included. With "Bd*", "BDCLIENTES.bbk"
        // goes and "Notas.BBK" stays.
        const bool sobrante = (extensiones.contains(fi.suffix(), Qt::CaseInsensitive)
                               && patron.match(fi.completeBaseName()).hasMatch())
                              || fi.fileName().contains(kSufijoTemporal);
        if (sobrante && !QFile::remove(fi.absoluteFilePath()))
            ok = false;
    }
    return ok;
}

void FicherosTabla::Crear_Privado(const QString &fichero)
{
    // The mode 0600 applies only when the file is created; an existing file keeps its mode and
    // contents, since there is no O_TRUNC. A failed open is not reported.
    const int fd = ::open(QFile::encodeName(fichero).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void FicherosTabla::Proteger_Carpeta(const QString &carpeta)
{
    const QDir dir(carpeta);
    if (!dir.exists())
        return;
    // Only the folder and the files directly in it change; subfolders, the originals among them,
    // are not entered.
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::setPermissions(fi.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
}
