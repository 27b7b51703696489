/*
 * Stores and restores grid view layouts as rows of BdConfig, keyed by the session's user, the
 * window, the view, a flag telling named layouts from automatic ones, and a name. A layout is
 * written to the INI file at rutaTemp_ through TEstadoVista::Escribir, its bytes go into bConfig,
 * and on restore the bytes are written back to that file and read through TEstadoVista::Leer.
 * NumCampos keeps the column count the layout was stored for, so a layout stored for another
 * column count can be judged stale. Storing failures are swallowed, while read failures during
 * restore are reported and answered with the default layout.
 */
#include "grids/ConfigTablas.h"

#include "core/ReporteErrores.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QFile>
#include <QSettings>

const QString TConfigTablas::Defecto = QStringLiteral("Defecto");
const QString TConfigTablas::Ultima = QStringLiteral("Ultima");

namespace {

// The fixed-width year-first text sorts in time order and fills both FechaCreacion and FechaModif.
QString Ahora() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

} // namespace

TConfigTablas::TConfigTablas(Sesion &sesion, const QString &carpetaBase, int usuario)
    : sesion_(sesion), rutaTemp_(QDir(carpetaBase).filePath(QStringLiteral("Temp.ini"))), usuario_(usuario)
{
}

qint64 TConfigTablas::Buscar(const QString &form, const QString &componente, bool usuario, const QString &nombre) const
{
    // Names are compared without regard to case; with several matches the lowest Id wins, and no
    // match gives 0, which callers treat as "no row".
    const ResultadoSql r = sesion_.Ejecutar(
        QStringLiteral("select Id from BdConfig where pUsuario = ? and upper(sForm) = upper(?) and fUsuario = ? "
                       "and upper(sComponente) = upper(?) and upper(sNombre) = upper(?) order by Id"),
        {usuario_, form, usuario ? 1 : 0, componente, nombre});
    return r.filas.isEmpty() ? 0 : r.filas[0].value(0).toLongLong();
}

qint64 TConfigTablas::Insertar(const QString &form, const QString &componente, bool usuario, const QString &nombre,
                               const QString &notas)
{
    const QString ahora = Ahora();
    // The row starts with NumCampos 0 and no bConfig; Guardar_En fills both afterwards.
    return sesion_.Insertar(
        QStringLiteral("insert into BdConfig (pUsuario, sForm, sComponente, fUsuario, fBorrar, sNombre, mNotas, "
                       "NumCampos, FechaCreacion, FechaModif) values (?, ?, ?, ?, False, ?, ?, 0, ?, ?)"),
        {usuario_, form, componente, usuario ? 1 : 0, nombre, notas, ahora, ahora});
}

QByteArray TConfigTablas::Volcar(const TEstadoVista &estado) const
{
    // The file is removed first so that QSettings writes only this state and merges no keys left
    // from an earlier dump.
    QFile::remove(rutaTemp_);
    {
        // The inner block destroys the QSettings object before the file is read back, so
        // everything written is on disk by then.
        QSettings ini(rutaTemp_, QSettings::IniFormat);
        estado.Escribir(ini);
        ini.sync();
    }
    QFile f(rutaTemp_);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    // An empty result, which Guardar_En rejects, comes from a file that could not be read.
    QFile::remove(rutaTemp_);
    return bytes;
}

bool TConfigTablas::Cargar(const QByteArray &bytes, TEstadoVista &estado) const
{
    // A row whose bConfig was never filled gives no bytes and counts as unreadable, which makes
    // Restaurar throw.
    if (bytes.isEmpty())
        return false;
    {
        // The QFile closes at the end of this block, before QSettings opens the same path.
        QFile f(rutaTemp_);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    // Reading goes into a copy so that a failed or partial read leaves the caller's state
    // untouched.
    TEstadoVista leido = estado;
    bool ok = false;
    {
        QSettings ini(rutaTemp_, QSettings::IniFormat);
        ok = ini.status() == QSettings::NoError && leido.Leer(ini);
    }
    QFile::remove(rutaTemp_);
    if (ok)
        estado = leido;
    return ok;
}

bool TConfigTablas::Guardar_En(qint64 id, const TEstadoVista &estado)
{
    const QByteArray bytes = Volcar(estado);
    // A key of 0 or less means Buscar or Insertar found or made no row.
    if (id <= 0 || bytes.isEmpty())
        return false; // the row is left as it was
    try {
        // NumCampos records the column count this layout belongs to, for the stale check in
        // Guardar_Defecto and Restaurar_Ultima.
        sesion_.Ejecutar(QStringLiteral("update BdConfig set bConfig = ?, NumCampos = ?, FechaModif = ? where Id = ?"),
                         {bytes, int(estado.columnas.size()), Ahora(), id});
    } catch (const std::exception &) {
        return false; // a layout that cannot be stored is not worth a message
    }
    return true;
}

void TConfigTablas::Guardar_Defecto(const QString &form, const QString &componente, const TEstadoVista &estado,
                                    bool forzar)
{
    try {
        qint64 id = Buscar(form, componente, false, Defecto);
        // Example: with 12 columns stored and a view of 12, nothing is written; with 13, the
        // default is rewritten for the new columns.
        if (id > 0 && !forzar) {
            const ResultadoSql r = sesion_.Ejecutar(QStringLiteral("select NumCampos from BdConfig where Id = ?"), {id});
            if (!r.filas.isEmpty() && r.filas[0].value(0).toInt() == estado.columnas.size())
                return;
        }
        // When no default row exists one is created, so Guardar_En always gets a key unless the
        // insert fails.
        if (id <= 0)
            id = Insertar(form, componente, false, Defecto, {});
        Guardar_En(id, estado);
    } catch (const std::exception &) {
        // Storing a layout fails quietly; the view keeps working.
    }
}

void TConfigTablas::Guardar_Ultima(const QString &form, const QString &componente, const TEstadoVista &estado)
{
    try {
        // "Ultima" is rewritten on every call, with no column check.
        qint64 id = Buscar(form, componente, false, Ultima);
        if (id <= 0)
            id = Insertar(form, componente, false, Ultima, {});
        Guardar_En(id, estado);
    } catch (const std::exception &) {
        // Storing a layout fails quietly; the view keeps working.
    }
}

// Applies row `id`; with numCampos >= 0 a row stored for another column count is stale.
bool TConfigTablas::Restaurar(qint64 id, TEstadoVista &estado, int numCampos)
{
    const ResultadoSql r = sesion_.Ejecutar(QStringLiteral("select bConfig, NumCampos from BdConfig where Id = ?"), {id});
    if (r.filas.isEmpty())
        return false;
    // Example: a row stored for 10 columns asked for with numCampos 12 returns false without
    // reading bConfig; -1 skips this check.
    if (numCampos >= 0 && r.filas[0].value(1).toInt() != numCampos)
        return false;
    // A row that exists but cannot be read is an error rather than a plain miss, so callers can
    // report it.
    if (!Cargar(r.filas[0].value(0).toByteArray(), estado))
        throw std::runtime_error("The stored configuration cannot be read");
    return true;
}

bool TConfigTablas::Restaurar_Defecto(const QString &form, const QString &componente, TEstadoVista &estado)
{
    try {
        // When no default exists, Buscar gives 0 and Restaurar returns false if that key selects
        // no row.
        return Restaurar(Buscar(form, componente, false, Defecto), estado, -1);
    } catch (const std::exception &e) {
        Reportar_Excepcion(std::runtime_error(
            QStringLiteral("An error has occurred while restoring the default configuration for this table:\r\r%1")
                .arg(QString::fromUtf8(e.what())).toStdString()));
        return false;
    }
}

bool TConfigTablas::Restaurar_Ultima(const QString &form, const QString &componente, TEstadoVista &estado)
{
    try {
        const qint64 id = Buscar(form, componente, false, Ultima);
        // Passing the view's column count makes a layout stored for different columns count as
        // missing, so control falls through to the default.
        if (id > 0 && Restaurar(id, estado, int(estado.columnas.size())))
            return true;
    } catch (const std::exception &e) {
        Reportar_Excepcion(std::runtime_error(
            QStringLiteral("An error has occurred while restoring a configuration for the following table (its "
                           "default configuration will be restored instead):\r\r%1")
                .arg(QString::fromUtf8(e.what())).toStdString()));
    }
    // Reached when "Ultima" is missing, stale or unreadable; the state is changed only if the
    // default can be applied.
    return Restaurar_Defecto(form, componente, estado);
}

QList<TConfigNombrada> TConfigTablas::Nombradas(const QString &form, const QString &componente) const
{
    QList<TConfigNombrada> lista;
    // Only named layouts not marked for deletion are listed, ordered by name.
    const ResultadoSql r = sesion_.Ejecutar(
        QStringLiteral("select Id, sNombre, mNotas, FechaModif, FechaCreacion from BdConfig where pUsuario = ? and "
                       "sForm = ? and sComponente = ? and fUsuario = True and fBorrar = False order by sNombre"),
        {usuario_, form, componente});
    for (const QVariantList &f : r.filas)
        lista << TConfigNombrada{f.value(0).toLongLong(), f.value(1).toString(), f.value(2).toString(),
                                 f.value(3).toDateTime(), f.value(4).toDateTime()};
    return lista;
}

qint64 TConfigTablas::Fila_Nombrada(const QString &form, const QString &componente, const QString &nombre,
                                    const QString &notas)
{
    // The name lookup ignores case, so saving "Ventas" when "VENTAS" exists reuses that row and
    // takes the new spelling and notes.
    const qint64 id = Buscar(form, componente, true, nombre);
    if (id <= 0)
        return Insertar(form, componente, true, nombre, notas);
    Editar_Nombrada(id, nombre, notas);
    return id;
}

bool TConfigTablas::Restaurar_De(qint64 id, TEstadoVista &estado)
{
    try {
        return Restaurar(id, estado, -1);
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
        return false;
    }
}

void TConfigTablas::Editar_Nombrada(qint64 id, const QString &nombre, const QString &notas)
{
    sesion_.Ejecutar(QStringLiteral("update BdConfig set sNombre = ?, mNotas = ?, FechaModif = ? where Id = ?"),
                     {nombre, notas, Ahora(), id});
}

void TConfigTablas::Borrar_Nombrada(qint64 id)
{
    // The fUsuario condition keeps this call from deleting a program default or "Ultima" row.
    sesion_.Ejecutar(QStringLiteral("delete from BdConfig where Id = ? and fUsuario = True"), {id});
}

void TConfigTablas::Borrar_Automaticas(Sesion &sesion, int usuario)
{
    try {
        // A negative user clears the automatic layouts of every user at once.
        if (usuario < 0)
            sesion.Ejecutar(QStringLiteral("delete from BdConfig where fUsuario = False"));
        else
            sesion.Ejecutar(QStringLiteral("delete from BdConfig where pUsuario = ? and fUsuario = False"), {usuario});
    } catch (const std::exception &) {
        // Clearing automatic layouts is housekeeping: failures are swallowed.
    }
}
