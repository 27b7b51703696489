// kqtool archive create|list|extract: backup archives without a window.

#include "Comando.h"
#include "ErroresBackup.h"

#include "formats/archive/FechaDos.h"
#include "formats/archive/backup.h"

#include <QDir>
#include <QTextStream>

#include <optional>

namespace {
// Shared by uso() and the command's registry entry, so the usage printed on an argument error and
// the one listed with the other commands show the same forms.
const QString kUso = QStringLiteral(
    "create ARCHIVE MASK... [--level fastest|none|default|max] [--max-size N] [--file-list] [--title TEXT]\n"
    "          | list ARCHIVE\n"
    "          | extract ARCHIVE (FOLDER [--full-path] | --stored-paths) [--mode all|no-overwrite|newer|existing|existing-newer]");

// Prints the usage to stderr and returns 2, the exit status every argument error in this file ends
// with; callers return its result directly.
int uso()
{
    errores() << "usage: kqtool archive " << kUso << '\n';
    return 2;
}

// Maps an option's word to its value by exact, case-sensitive comparison; an unknown word gives
// nullopt, which callers turn into a usage error. For example "max" gives clMax, while "Max" gives
// nullopt.
template <typename T>
std::optional<T> elegir(const QString &valor, const QList<QPair<QString, T>> &opciones)
{
    for (const auto &[nombre, v] : opciones) {
        if (nombre == valor)
            return v;
    }
    return std::nullopt;
}

// Prints a stored title as text only when its bytes decode as UTF-8 with no replacement character
// and every character printable; otherwise it prints "0x" and the hex of the raw bytes, so bytes
// 01 41 print as "0x0141".
QString texto_titulo(const QByteArray &titulo)
{
    const QString t = QString::fromUtf8(titulo);
    const bool imprimible = std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
    return imprimible && !t.contains(QChar::ReplacementCharacter) ? t : QStringLiteral("0x") + titulo.toHex();
}

// Takes the arguments by value because it consumes them from the front. Options may sit anywhere
// among the positionals; the first positional is the archive and every later one is a mask, so at
// least one mask is required.
int crear(QStringList args)
{
    TBackupFile b;
    Informar_Errores_Backup(b);
    QStringList posicionales;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // Options that take a value are checked before dispatch, so a trailing "--level" with
        // nothing after it gives the usage instead of taking from an empty list.
        const bool conValor = a == u"--level" || a == u"--max-size" || a == u"--title";
        if (conValor && args.isEmpty())
            return uso();
        if (a == u"--level") {
            const auto nivel = elegir<TCompressionLevel>(
                args.takeFirst(), {{"fastest", clFastest}, {"none", clNone}, {"default", clDefault}, {"max", clMax}});
            if (!nivel)
                return uso();
            b.setCompressionLevel(*nivel);
        } else if (a == u"--max-size") {
            bool ok = false;
            const int n = args.takeFirst().toInt(&ok);
            // Zero and above are accepted; text that is not an integer, or a negative number,
            // gives the usage.
            if (!ok || n < 0)
                return uso();
            b.setMaxSize(n);
        } else if (a == u"--title") {
            b.setBackupTitle(args.takeFirst().toUtf8());
        } else if (a == u"--file-list") {
            b.setSaveFileID(true);
        } else if (a.startsWith(u"--")) {
            return uso();
        } else {
            posicionales << a;
        }
    }
    if (posicionales.size() < 2)
        return uso();
    const QString archivo = posicionales.takeFirst();
    // Each new volume only prints its number; the continue flag is left as the component passed
    // it.
    b.OnNeedDisk = [](TBackupFile *, quint16 disco, bool &) { salida() << "volume " << disco << '\n'; };
    // The cause of a failure has already been written by the OnError handler that
    // Informar_Errores_Backup installed, so only the status is returned.
    if (!b.Backup(posicionales, archivo))
        return 1;
    salida() << b.FilesProcessed() << " files stored in " << archivo << '\n';
    return 0;
}

int listar(const QStringList &args)
{
    if (args.size() != 1)
        return uso();
    TBackupFile b;
    Informar_Errores_Backup(b);
    const QByteArray titulo = b.ReadInfo(args[0]);
    // ReadInfo returns a title even when it fails, so LastError decides whether the header was
    // read; on failure nothing is listed.
    if (b.LastError() != 0)
        return 1;
    QList<TEntradaBackup> entradas;
    // A failed content read still prints the header and whatever entries were read, then makes the
    // status 1.
    const bool bien = b.Leer_Contenido(args[0], entradas);
    QTextStream &out = salida();
    out << "Title: " << texto_titulo(titulo) << '\n'
        << "Total: " << b.Total() << '\n'
        << "Count: " << b.Count() << '\n';
    for (const TEntradaBackup &e : entradas) {
        const QDateTime fecha = Dos_A_Fecha(e.fecha);
        // An invalid DOS date prints 19 dashes, as wide as "yyyy-MM-dd HH:mm:ss", and sizes are
        // right-aligned in 13 characters, so the columns stay lined up.
        out << (fecha.isValid() ? fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-------------------"))
            << QStringLiteral("%1").arg(e.tamano, 13) << "  " << e.nombre << '\n';
    }
    return bien ? 0 : 1;
}

int extraer(QStringList args)
{
    TBackupFile b;
    Informar_Errores_Backup(b);
    QStringList posicionales;
    bool rutasGuardadas = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--mode") {
            if (args.isEmpty())
                return uso();
            const auto modo = elegir<TRestoreMode>(args.takeFirst(), {{"all", rmAll},
                                                                      {"no-overwrite", rmNoOverwrite},
                                                                      {"newer", rmNewer},
                                                                      {"existing", rmExisting},
                                                                      {"existing-newer", rmExistingNewer}});
            if (!modo)
                return uso();
            b.setRestoreMode(*modo);
        } else if (a == u"--full-path") {
            b.setRestoreFullPath(true);
        } else if (a == u"--stored-paths") {
            rutasGuardadas = true;
        } else if (a.startsWith(u"--")) {
            return uso();
        } else {
            posicionales << a;
        }
    }
    // An empty folder (an unset variable) would mean the stored paths: those
    // are restored only when asked for by name.
    if (rutasGuardadas) {
        // Stored paths travel as an empty second positional, so the size check below covers both
        // forms: "extract A F --stored-paths" ends with three positionals and is refused.
        posicionales << QString();
    } else if (posicionales.size() == 2 && posicionales[1].trimmed().isEmpty()) {
        errores() << "The target folder is empty; use --stored-paths to restore to the stored paths\n";
        return 2;
    }
    // Stored paths together with --full-path are contradictory and give the usage.
    if (posicionales.size() != 2 || (rutasGuardadas && b.RestoreFullPath()))
        return uso();
    // A missing archive is reported in the component's own read-error text before Restore is
    // tried.
    if (!QFileInfo::exists(posicionales[0])) {
        errores() << TBackupFile::Texto_Error(TBackupFile::errLeerArchivo) << '\n';
        return 1;
    }
    // Volumes that are not beside the archive cannot be asked for here.
    b.OnNeedDisk = [](TBackupFile *, quint16 disco, bool &seguir) {
        errores() << TBackupFile::Texto_Pedir_Disco(disco) << '\n';
        // Setting the flag to false makes the restore stop at the first volume it cannot find
        // instead of waiting for it.
        seguir = false;
    };
    if (!b.Restore(posicionales[0], posicionales[1]))
        return 1;
    salida() << b.FilesProcessed() << " files restored into "
             << (rutasGuardadas ? QStringLiteral("their stored paths") : posicionales[1]) << '\n';
    return 0;
}

// Dispatches on the first word and passes the remaining words without it; an empty or unknown word
// gives the usage.
int archive(const QStringList &args)
{
    if (args.isEmpty())
        return uso();
    const QString orden = args.first();
    const QStringList resto = args.mid(1);
    if (orden == u"create")
        return crear(resto);
    if (orden == u"list")
        return listar(resto);
    if (orden == u"extract")
        return extraer(resto);
    return uso();
}

const RegistroComando registro({QStringLiteral("archive"), kUso, archive});
}
