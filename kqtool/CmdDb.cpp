// kqtool db info|check|repair|compact FOLDER: the tables of a local data
// folder against the schema, with their versions, locale and encryption;
// integrity check, repair and compacting of each. KQ_PASSWORD gives the
// access password, if one is set.

#include "Comando.h"
#include "InterfazKqtool.h"

#include "data/DiagnosticoTablas.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"

#include <QDir>
#include <QTextStream>

namespace {

// Left-aligns a table name in 18 characters so the following columns line up; longer names are not
// cut.
QString Columna(const QString &tabla) { return QStringLiteral("%1").arg(tabla, -18); }

int Info(const QString &carpeta, QTextStream &out)
{
    // The header uses the same widths as the rows below: user 5 right-aligned, format 7
    // right-aligned, locale 10 left-aligned.
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(Columna(QStringLiteral("table")))
               .arg(QStringLiteral("user"), 5)
               .arg(QStringLiteral("format"), 7)
               .arg(QStringLiteral("locale"), -10)
               .arg(QStringLiteral("encryption"));
    int resultado = 0;
    for (const auto &e : Diagnosticar_Tablas(carpeta, Passwords_Entorno(), false)) {
        // Missing, damaged and unopenable tables get only their detail text instead of a version
        // row, and they make the status 1.
        if (e.estado == TEstadoTabla::Falta || e.estado == TEstadoTabla::Danada
            || e.estado == TEstadoTabla::PasswordDesconocido) {
            out << QStringLiteral("%1 %2\n").arg(Columna(e.tabla), e.detalle);
            resultado = 1;
            continue;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5%6\n")
                   .arg(Columna(e.tabla))
                   .arg(e.version, 5)
                   .arg(e.formato, 7)
                   .arg(e.localizacion, -10)
                   .arg(e.cifrada ? QStringLiteral("enciphered") : QStringLiteral("plain"))
                   .arg(e.detalle.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detalle));
    }
    return resultado;
}

int Check(const QString &carpeta, QTextStream &out)
{
    int resultado = 0;
    for (const auto &e : Diagnosticar_Tablas(carpeta, Passwords_Entorno(), true)) {
        // A table with no detail prints "ok"; any state other than Correcta sets the status to 1,
        // even one whose detail is empty.
        out << QStringLiteral("%1 %2\n").arg(Columna(e.tabla), e.detalle.isEmpty() ? QStringLiteral("ok") : e.detalle);
        if (e.estado != TEstadoTabla::Correcta)
            resultado = 1;
    }
    return resultado;
}

int Repair(const QString &carpeta, const QStringList &tablas, QTextStream &out)
{
    const auto passwords = Passwords_Entorno();
    int resultado = 0;
    for (const auto &tabla : tablas) {
        const auto r = MantenimientoTablas::Reparar_Fichero(FicherosTabla::Ruta_Tabla(carpeta, tabla), passwords);
        // A table that was repaired but lost rows still counts as a failure, so status 1 tells a
        // script that data is gone.
        if (!r.reparada || r.filasPerdidas > 0)
            resultado = 1;
        // The multi-line report has each "\r" turned into a newline followed by four spaces, so
        // its lines sit indented under the table name.
        out << MantenimientoTablas::Texto_Reparacion(tabla, r).replace(u'\r', QStringLiteral("\n    ")) << '\n';
    }
    return resultado;
}

int Compact(const QString &carpeta, const QStringList &tablas, QTextStream &out)
{
    const auto passwords = Passwords_Entorno();
    int resultado = 0;
    for (const auto &tabla : tablas) {
        const bool ok = MantenimientoTablas::Optimizar_Fichero(FicherosTabla::Ruta_Tabla(carpeta, tabla), passwords);
        out << QStringLiteral("%1 %2\n").arg(Columna(tabla), ok ? QStringLiteral("compacted") : QStringLiteral("cannot be compacted"));
        if (!ok)
            resultado = 1;
    }
    // Obsolete files are removed once, after every table has been tried, whether or not compacting
    // failed.
    MantenimientoTablas::BorrarFicherosObsoletos(carpeta);
    return resultado;
}

int Db(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    static const QStringList acciones = {"info", "check", "repair", "compact"};
    // Exactly an action and a folder are required, with the action one of the four listed words.
    if (args.size() != 2 || !acciones.contains(args[0])) {
        err << "usage: kqtool db info|check|repair|compact FOLDER\n";
        return 2;
    }
    const auto carpeta = args[1];
    if (!QDir(carpeta).exists()) {
        err << "kqtool db: " << carpeta << ": no such folder\n";
        return 1;
    }
    // An existing folder with no table files is reported as its own error; repair and compact then
    // run over this list.
    const auto tablas = FicherosTabla::Tablas_Carpeta(carpeta);
    if (tablas.isEmpty()) {
        err << "kqtool db: " << carpeta << ": no table files\n";
        return 1;
    }
    // Exceptions thrown by the data layer become a one-line message and status 1 instead of ending
    // the program.
    try {
        if (args[0] == QLatin1String("info"))
            return Info(carpeta, out);
        if (args[0] == QLatin1String("check"))
            return Check(carpeta, out);
        if (args[0] == QLatin1String("repair"))
            return Repair(carpeta, tablas, out);
        return Compact(carpeta, tablas, out);
    } catch (const std::exception &e) {
        err << "kqtool db: " << e.what() << '\n';
        return 1;
    }
}

const RegistroComando registro({QStringLiteral("db"), QStringLiteral("info|check|repair|compact FOLDER"), Db});

} // namespace
