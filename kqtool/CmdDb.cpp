// kqtool db info|check|repair|compact FOLDER: the table files of a local data
// folder with their versions, locale and encryption; integrity check, repair
// and compacting of each. KQ_PASSWORD gives the access password, if one is set.

#include "Comando.h"
#include "InterfazKqtool.h"

#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"

#include <QDir>
#include <QTextStream>

#include <optional>

namespace {

int Info(const QString &carpeta, const QStringList &tablas, QTextStream &out)
{
    const auto passwords = Passwords_Entorno();
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("table"), -18)
               .arg(QStringLiteral("user"), 5)
               .arg(QStringLiteral("format"), 7)
               .arg(QStringLiteral("locale"), -10)
               .arg(QStringLiteral("encryption"));
    int resultado = 0;
    for (const auto &tabla : tablas) {
        const auto fichero = FicherosTabla::Ruta_Tabla(carpeta, tabla);
        const bool cifrada = FicherosTabla::Cifrada(fichero);
        const auto password = MantenimientoTablas::Password_Fichero(fichero, passwords);
        if (!password) {
            out << QStringLiteral("%1 cannot be opened (%2)\n")
                       .arg(tabla, -18)
                       .arg(cifrada ? QStringLiteral("enciphered, password unknown") : QStringLiteral("damaged"));
            resultado = 1;
            continue;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(tabla, -18)
                   .arg(FicherosTabla::Version_Usuario(fichero, *password), 5)
                   .arg(FicherosTabla::Metadato(fichero, QStringLiteral("version"), *password), 7)
                   .arg(FicherosTabla::Metadato(fichero, QStringLiteral("localizacion"), *password), -10)
                   .arg(cifrada ? QStringLiteral("enciphered") : QStringLiteral("plain"));
    }
    return resultado;
}

// Only a damaged table is rebuilt.
bool Reparar_Si_Danada(const QString &fichero, const QList<QByteArray> &passwords)
{
    return MantenimientoTablas::Comprobar_Fichero(fichero, passwords)
        || MantenimientoTablas::Reparar_Fichero(fichero, passwords);
}

using OperacionFichero = bool (*)(const QString &, const QList<QByteArray> &);

int Cada_Tabla(const QString &carpeta, const QStringList &tablas, OperacionFichero operacion,
               const QString &bien, const QString &mal, QTextStream &out)
{
    const auto passwords = Passwords_Entorno();
    int resultado = 0;
    for (const auto &tabla : tablas) {
        const bool ok = operacion(FicherosTabla::Ruta_Tabla(carpeta, tabla), passwords);
        out << QStringLiteral("%1 %2\n").arg(tabla, -18).arg(ok ? bien : mal);
        if (!ok)
            resultado = 1;
    }
    return resultado;
}

int Db(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    static const QStringList acciones = {"info", "check", "repair", "compact"};
    if (args.size() != 2 || !acciones.contains(args[0])) {
        err << "usage: kqtool db info|check|repair|compact FOLDER\n";
        return 2;
    }
    const auto carpeta = args[1];
    if (!QDir(carpeta).exists()) {
        err << "kqtool db: " << carpeta << ": no such folder\n";
        return 1;
    }
    const auto tablas = FicherosTabla::Tablas_Carpeta(carpeta);
    if (tablas.isEmpty()) {
        err << "kqtool db: " << carpeta << ": no table files\n";
        return 1;
    }
    try {
        if (args[0] == QLatin1String("info"))
            return Info(carpeta, tablas, out);
        if (args[0] == QLatin1String("check"))
            return Cada_Tabla(carpeta, tablas, MantenimientoTablas::Comprobar_Fichero, QStringLiteral("ok"),
                              QStringLiteral("damaged"), out);
        if (args[0] == QLatin1String("repair"))
            return Cada_Tabla(carpeta, tablas, Reparar_Si_Danada, QStringLiteral("ok"),
                              QStringLiteral("cannot be repaired"), out);
        const int r = Cada_Tabla(carpeta, tablas, MantenimientoTablas::Optimizar_Fichero, QStringLiteral("compacted"),
                                 QStringLiteral("cannot be compacted"), out);
        MantenimientoTablas::BorrarFicherosObsoletos(carpeta);
        return r;
    } catch (const std::exception &e) {
        err << "kqtool db: " << e.what() << '\n';
        return 1;
    }
}

const RegistroComando registro({QStringLiteral("db"), QStringLiteral("info|check|repair|compact FOLDER"), Db});

} // namespace
