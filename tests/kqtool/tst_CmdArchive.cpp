/*
 * Runs the built kqtool as a separate process for its archive, backup and restore subcommands, and
 * checks exit status, output, error text and the files left behind. In these tests a finished
 * operation exits with 0, a refused or failed one with 1, and bad arguments with 2. Helpers build
 * a data folder through Sesion, read back its entry count and BdMiembros version, and take a
 * snapshot of every file under a folder. Each test works in its own subfolder of one temporary
 * directory shared by the class.
 */
#include "core/ConstantesPrograma.h"
#include "tests/FicherosPrueba.h"
#include "data/CopiaSeguridad.h"
#include "core/PasswordPrograma.h"
#include "core/Secretos.h"
#include "formats/archive/backup.h"
#include "data/EstructuraBd.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// estado is the exit code, or -1 when the process did not exit normally; salida and errores are
// stdout and stderr as written.
struct TResultado {
    int estado;
    QString salida;
    QString errores;
};

// KQ_PASSWORD is set only when `password` is given.
TResultado kqtool(const QStringList &args, const QString &password = {})
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Any inherited KQ_PASSWORD is removed so the test runner's environment cannot change the
    // result.
    entorno.remove(QStringLiteral("KQ_PASSWORD"));
    if (!password.isEmpty())
        entorno.insert(QStringLiteral("KQ_PASSWORD"), password);
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(KQ_BIN_DIR "/kqtool"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A data folder as an installation has it: the seven tables, the personal
// ones enciphered with `password`, some diary entries, and BdMiembros still
// at the structure of an older release.
void crear_datos(const QString &carpeta, const QByteArray &password, int entradas)
{
    QDir().mkpath(carpeta);
    Sesion s;
    // The password is registered before opening, so tables enciphered with it can be created and
    // read.
    s.Agregar_Password(password);
    s.Abrir_Local(carpeta);
    for (const auto &def : Tablas_Locales())
        s.Crear_Tabla(def, Tabla_Personal(def.nombre) ? password : QByteArray());
    for (int i = 0; i < entradas; ++i)
        s.Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values (?)"), {QStringLiteral("Entry %1").arg(i)});
    // Marking BdMiembros at version 1 leaves it at the older structure that a restore is expected
    // to upgrade.
    s.Poner_Version_Usuario(QStringLiteral("BdMiembros"), 1);
}

struct TEstadoDatos {
    qint64 entradas;
    int versionMiembros;
};

TEstadoDatos estado_datos(const QString &carpeta, const QByteArray &password)
{
    Sesion s;
    s.Agregar_Password(password);
    s.Abrir_Local(carpeta);
    // The first cell of the count query; value() yields 0 when there is no row.
    return {s.Ejecutar(QStringLiteral("select count(*) from BdPpal")).filas.value(0).value(0).toLongLong(),
            s.Version_Usuario(QStringLiteral("BdMiembros"))};
}

// Every file under a folder with its contents.
QMap<QString, QByteArray> contenido(const QString &carpeta)
{
    QMap<QString, QByteArray> r;
    // Hidden files are included and subfolders walked, so any file written anywhere under the
    // folder changes the snapshot.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Keys are relative paths, so two snapshots of the same folder can be compared directly.
        r.insert(QDir(carpeta).relativeFilePath(f), Leer(f));
    }
    return r;
}

QString archivo_de_hoy(const QString &copias)
{
    // The path where a backup run today is written, named from the product and its version label.
    return Ruta_Fichero_Backup(copias, Nombre_Fichero_Backup(Nombre_Producto(), Etiqueta_Version(), true));
}
}

// The archive, backup and restore subcommands: exit status and texts.
class TstCmdArchive : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;

private slots:
    void createListExtract();
    void extractModes_data();
    void extractModes();
    void damagedArchiveFails();
    void emptyTargetFolderRefused();
    void badArguments_data();
    void badArguments();
    void backupThenRestore();
    void restoreIntoEmptyFolder();
    void restoreProtected_data();
    void restoreProtected();
    void restoreRefusesForeignArchive();
};

void TstCmdArchive::createListExtract()
{
    const QString src = tmp_.filePath("cle/src");
    Escribir(src + "/a.txt", QByteArray(40000, 'a'));
    Escribir(src + "/sub/b.txt", "bee");
    const QString archivo = tmp_.filePath("cle/x.bck");
    // The mask ending in " /s" also takes files in subfolders; the listing below shows both a.txt
    // and sub/b.txt.
    auto r = kqtool({"archive", "create", archivo, src + "/*.* /s", "--level", "max", "--file-list", "--title", "Mi copia"});
    QCOMPARE(r.estado, 0);

    r = kqtool({"archive", "list", archivo});
    QCOMPARE(r.estado, 0);
    QVERIFY(r.salida.startsWith("Title: Mi copia\n"));
    QVERIFY(r.salida.contains("Count: 2\n"));
    // Stored paths are lower-cased, and each listing line is the size, two spaces and the path.
    QVERIFY(r.salida.contains(QStringLiteral("40000  %1/a.txt").arg(src.toLower())));
    QVERIFY(r.salida.contains(QStringLiteral("3  %1/sub/b.txt").arg(src.toLower())));
    QVERIFY(r.salida.contains("FILE:LIST"));

    const QString dst = tmp_.filePath("cle/dst");
    r = kqtool({"archive", "extract", archivo, dst, "--full-path"});
    QCOMPARE(r.estado, 0);
    // Dropping the leading "/" gives the path that --full-path recreates under the target folder.
    const QString relativa = src.toLower().mid(1);
    QCOMPARE(Leer(dst + '/' + relativa + "/sub/b.txt"), QByteArray("bee"));
    QCOMPARE(Leer(dst + '/' + relativa + "/a.txt"), QByteArray(40000, 'a'));
}

void TstCmdArchive::extractModes_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QByteArray>("nuevo");     // the target that was missing
    QTest::addColumn<QByteArray>("existente"); // the target that was older
    // all overwrites both files; no-overwrite keeps the old e.dat; existing and existing-newer
    // write only files already present, so n.dat is not created.
    QTest::newRow("all") << "all" << QByteArray("N") << QByteArray("E");
    QTest::newRow("no-overwrite") << "no-overwrite" << QByteArray("N") << QByteArray("old");
    QTest::newRow("existing") << "existing" << QByteArray("<missing>") << QByteArray("E");
    QTest::newRow("existing-newer") << "existing-newer" << QByteArray("<missing>") << QByteArray("E");
}

void TstCmdArchive::extractModes()
{
    QFETCH(QString, modo);
    QFETCH(QByteArray, nuevo);
    QFETCH(QByteArray, existente);
    const QString base = tmp_.filePath("modes_" + modo);
    Escribir(base + "/src/n.dat", "N");
    Escribir(base + "/src/e.dat", "E");
    QCOMPARE(kqtool({"archive", "create", base + "/x.bck", base + "/src/*.dat"}).estado, 0);
    Escribir(base + "/dst/e.dat", "old");
    QFile viejo(base + "/dst/e.dat");
    QVERIFY(viejo.open(QIODevice::ReadWrite));
    // Backdating the existing target makes the archived copy newer, which existing-newer needs
    // before it replaces it.
    QVERIFY(viejo.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    viejo.close();
    QCOMPARE(kqtool({"archive", "extract", base + "/x.bck", base + "/dst", "--mode", modo}).estado, 0);
    QCOMPARE(Leer(base + "/dst/n.dat"), nuevo);
    QCOMPARE(Leer(base + "/dst/e.dat"), existente);
}

void TstCmdArchive::damagedArchiveFails()
{
    const QString archivo = tmp_.filePath("dmg.bck");
    // A short file, built by hand, that both extract and list refuse at the archive type check.
    QByteArray a("\x01\0\0\0t\0\0\0\0\x01\0\0\0\x05\0\0\0a.txt\0\0\0\0EC7\0", 30);
    Escribir(archivo, a);
    auto r = kqtool({"archive", "extract", archivo, tmp_.filePath("dmg")});
    QCOMPARE(r.estado, 1);
    QCOMPARE(r.errores, QStringLiteral("Invalid archive type\n"));
    r = kqtool({"archive", "list", archivo});
    QCOMPARE(r.estado, 1);
    QCOMPARE(r.errores, QStringLiteral("Invalid archive type\n"));
    // A missing file gets a different message from a damaged one.
    r = kqtool({"archive", "list", tmp_.filePath("none.bck")});
    QCOMPARE(r.estado, 1);
    QCOMPARE(r.errores, QStringLiteral("Cannot read archive\n"));
}

// An empty folder argument (an unset shell variable) must not mean "the
// stored paths": those take their own option.
void TstCmdArchive::emptyTargetFolderRefused()
{
    const QString src = tmp_.filePath("ef/src");
    Escribir(src + "/a.txt", "archivado");
    const QString archivo = tmp_.filePath("ef/x.bck");
    QCOMPARE(kqtool({"archive", "create", archivo, src + "/a.txt"}).estado, 0);
    Escribir(src + "/a.txt", "local");
    // Both a null and a whitespace-only folder exit with 2 and leave the local file untouched.
    for (const QString &vacia : {QString(), QStringLiteral("  ")}) {
        const auto r = kqtool({"archive", "extract", archivo, vacia});
        QCOMPARE(r.estado, 2);
        QCOMPARE(r.errores, QStringLiteral("The target folder is empty; use --stored-paths to restore to the stored paths\n"));
        QCOMPARE(Leer(src + "/a.txt"), QByteArray("local"));
    }
    // Only the explicit option writes to the stored paths, putting the archived content back.
    const auto r = kqtool({"archive", "extract", archivo, "--stored-paths"});
    QCOMPARE(r.estado, 0);
    QCOMPARE(r.salida, QStringLiteral("1 files restored into their stored paths\n"));
    QCOMPARE(Leer(src + "/a.txt"), QByteArray("archivado"));
}

void TstCmdArchive::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no subcommand") << QStringList{"archive"};
    // Every row is a usage error and must exit with 2.
    QTest::newRow("unknown level") << QStringList{"archive", "create", "x.bck", "*.txt", "--level", "huge"};
    QTest::newRow("negative size") << QStringList{"archive", "create", "x.bck", "*.txt", "--max-size", "-1"};
    QTest::newRow("no masks") << QStringList{"archive", "create", "x.bck"};
    QTest::newRow("unknown mode") << QStringList{"archive", "extract", "x.bck", "d", "--mode", "some"};
    QTest::newRow("backup without folder") << QStringList{"backup", "datos"};
}

void TstCmdArchive::badArguments()
{
    QFETCH(QStringList, args);
    QCOMPARE(kqtool(args).estado, 2);
}

void TstCmdArchive::backupThenRestore()
{
    const QString datos = tmp_.filePath("br/Datos"), copias = tmp_.filePath("br/copias");
    // The default tables password the program uses now; the tool must open tables enciphered with
    // it without KQ_PASSWORD.
    const QByteArray defecto = TSecretos::Actuales().Password_Tablas_Defecto();
    crear_datos(datos, defecto, 5);
    auto r = kqtool({"backup", datos, copias});
    QCOMPARE(r.estado, 0);
    const QString archivo = archivo_de_hoy(copias);
    QVERIFY(r.salida.contains("The backup operation has finished successfully"));
    QVERIFY(QFileInfo::exists(archivo));
    TBackupFile b;
    // The archive's stored title is enciphered with the current program key and deciphers to the
    // file's own name.
    QCOMPARE(Descifrar_Titulo(b.ReadInfo(archivo), Clave_Programa_Actual()), QFileInfo(archivo).fileName());

    {
        Sesion s;
        s.Agregar_Password(defecto);
        s.Abrir_Local(datos);
        // Emptying BdPpal means only the restore can bring the count back to 5.
        s.Ejecutar(QStringLiteral("delete from BdPpal"));
    }
    // A file not in the backup must survive the restore untouched.
    Escribir(datos + "/Nuevo.txt", "nuevo");
    r = kqtool({"restore", archivo, datos});
    QCOMPARE(r.estado, 0);
    QCOMPARE(r.salida, QStringLiteral("The restore operation has finished successfully\n"));
    const QStringList ficheros = QDir(datos).entryList(QDir::Files);
    for (const char *f : {"BdPpal.dat", "BdMiembros.dat", "BdConfig.dat", "Nuevo.txt"})
        QVERIFY2(ficheros.contains(f), f);
    QCOMPARE(Leer(datos + "/Nuevo.txt"), QByteArray("nuevo"));
    // The entries come back and the older structure is upgraded.
    const TEstadoDatos e = estado_datos(datos, defecto);
    QCOMPARE(e.entradas, 5);
    // BdMiembros, created at version 1, comes back at the current major version.
    QCOMPARE(e.versionMiembros, Tabla_Bd("BdMiembros")->versionMayor);
}

// The archive stores lower-case names; tables restored where none was left
// must come back under the names the engine opens.
void TstCmdArchive::restoreIntoEmptyFolder()
{
    const QString datos = tmp_.filePath("vacia/Datos"), copias = tmp_.filePath("vacia/copias");
    const QByteArray defecto = TSecretos::Actuales().Password_Tablas_Defecto();
    crear_datos(datos, defecto, 3);
    QCOMPARE(kqtool({"backup", datos, copias}).estado, 0);
    // Every table file is deleted, so each restored table is written where none was left.
    for (const QString &f : QDir(datos).entryList({"*.dat"}, QDir::Files))
        QVERIFY(QFile::remove(datos + "/" + f));

    QCOMPARE(kqtool({"restore", archivo_de_hoy(copias), datos}).estado, 0);
    const QStringList ficheros = QDir(datos).entryList({"*.dat"}, QDir::Files);
    // The restored name must keep its mixed case even though the archive stores it lower-cased.
    QVERIFY2(ficheros.contains("BdPpal.dat") && !ficheros.contains("bdppal.dat"), qPrintable(ficheros.join(' ')));
    QCOMPARE(estado_datos(datos, defecto).entradas, 3);
}

void TstCmdArchive::restoreProtected_data()
{
    QTest::addColumn<QString>("password"); // KQ_PASSWORD; empty: not set
    QTest::addColumn<bool>("concedido");
    QTest::newRow("no password") << "" << false;
    QTest::newRow("wrong password") << "Otra22" << false;
    QTest::newRow("password of the tables") << "Secreto1" << true;
}

// Tables enciphered with an access password restore only when KQ_PASSWORD
// opens them; otherwise nothing in or beside the data folder changes.
void TstCmdArchive::restoreProtected()
{
    QFETCH(QString, password);
    QFETCH(bool, concedido);
    // A folder per data row, with spaces in the tag replaced, so rows do not share files.
    const QString base = tmp_.filePath("rp_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    const QString datos = base + "/Datos";
    // The tables password derived from "Secreto1"; only the row that passes this text must
    // succeed.
    const QByteArray cifrado = Password_Tablas(QStringLiteral("Secreto1"));
    crear_datos(datos, cifrado, 3);
    QCOMPARE(kqtool({"backup", datos, base + "/copias"}).estado, 0);
    {
        Sesion s;
        s.Agregar_Password(cifrado);
        s.Abrir_Local(datos);
        // An entry added after the backup: a refused restore must keep it, and a granted one
        // brings the count back to 3.
        s.Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('later')"));
    }
    const auto antes = contenido(base);

    const auto r = kqtool({"restore", archivo_de_hoy(base + "/copias"), datos}, password);
    if (!concedido) {
        QCOMPARE(r.estado, 1);
        QCOMPARE(r.errores, QStringLiteral("Access to the selected backup is not granted\n"));
        // Nothing under the row's folder, the backups included, differs from the snapshot taken
        // before.
        QCOMPARE(contenido(base), antes);
        return;
    }
    QCOMPARE(r.estado, 0);
    const TEstadoDatos e = estado_datos(datos, cifrado);
    QCOMPARE(e.entradas, 3);
    QCOMPARE(e.versionMiembros, Tabla_Bd("BdMiembros")->versionMayor);
}

void TstCmdArchive::restoreRefusesForeignArchive()
{
    const QString datos = tmp_.filePath("fa/Datos");
    Escribir(datos + "/BdPpal.dat", "diario");
    // An archive made with archive create rather than backup, even with a backup-like title, is
    // refused.
    QCOMPARE(kqtool({"archive", "create", tmp_.filePath("fa/otro.bck"), datos + "/*.dat", "--title", "Backup Kwe Quillbook"}).estado, 0);
    auto r = kqtool({"restore", tmp_.filePath("fa/otro.bck"), datos});
    QCOMPARE(r.estado, 1);
    QCOMPARE(r.errores, QStringLiteral("The selected file is not a backup of this program\n"));
    r = kqtool({"restore", tmp_.filePath("fa/none.bck"), datos});
    // A missing backup file has its own message.
    QCOMPARE(r.errores, QStringLiteral("The backup file does no exist\n"));

    // The administration program's archive passes the administration checks only.
    QCOMPARE(kqtool({"backup", datos, tmp_.filePath("fa/admin"), "--admin"}).estado, 0);
    // The archive that the administration backup just wrote, the first file in its folder.
    const QString admin = QDir(tmp_.filePath("fa/admin")).entryInfoList(QDir::Files).first().absoluteFilePath();
    QCOMPARE(kqtool({"restore", admin, datos}).estado, 1);
    QCOMPARE(kqtool({"restore", admin, datos, "--admin"}).estado, 0);
    // The administration restore writes back the same BdPpal.dat that was backed up, so its
    // content is unchanged.
    QCOMPARE(Leer(datos + "/BdPpal.dat"), QByteArray("diario"));
}

// No widgets are created, so a GUI-less application suffices.
QTEST_GUILESS_MAIN(TstCmdArchive)
#include "tst_CmdArchive.moc"
