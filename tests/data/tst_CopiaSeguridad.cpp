/*
 * Tests the backup and restore helpers. These cover archive naming and placement, the choice of
 * data files, the size limit for drive-letter targets, the enciphered title that tells which
 * program a backup belongs to, and the restore itself. archivo_de builds archives by writing files
 * into a new source folder and backing up what Lista_Ficheros_Datos picks from it. The access
 * check unpacks the diary table to a temporary folder and hands that folder to a
 * TComprobadorAcceso; here that is a fake that records what it saw. The restore tests check that
 * the data folder is either fully replaced or left exactly as it was, with no extra folders beside
 * it.
 */
#include "data/CopiaSeguridad.h"
#include "tests/FicherosPrueba.h"

#include "core/CanalAvisos.h"
#include "formats/archive/backup.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The folder's files and their contents, to see that nothing changed.
QMap<QString, QByteArray> contenido(const QString &carpeta)
{
    // Keys are paths relative to the folder. Two snapshots are equal only if every file, hidden or
    // in a subfolder, has the same name and bytes.
    QMap<QString, QByteArray> m;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        m.insert(QDir(carpeta).relativeFilePath(f), Leer(f));
    }
    return m;
}

// A stand-in for the string cipher: any reversible byte mapping shows that
// the title is stored enciphered and compared deciphered.
const TClavePrograma kClave{
    [](const QByteArray &t) { QByteArray r = t; for (char &c : r) c ^= 0x5A; return r; },
    [](const QByteArray &t) { QByteArray r = t; for (char &c : r) c ^= 0x5A; return r; },
};

// Records how often it was asked, the file names in the folder it was given and the candidate
// password, then answers with respuesta.
class TComprobadorFalso : public TComprobadorAcceso {
public:
    bool respuesta = true;
    QStringList vistos;
    QByteArray candidata;
    int llamadas = 0;
    bool Abre_BdPpal(const QString &carpeta, const QByteArray &c) override
    {
        ++llamadas;
        vistos = QDir(carpeta).entryList(QDir::Files);
        candidata = c;
        return respuesta;
    }
};
}

class TstCopiaSeguridad : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString dir(const QString &sub) { return Carpeta_Nueva(tmp_, sub); }
    // Returns an empty string when the backup fails.
    QString archivo_de(const QMap<QString, QByteArray> &ficheros, const QString &nombre)
    {
        const QString origen = dir(nombre + "_src");
        for (auto it = ficheros.begin(); it != ficheros.end(); ++it)
            Escribir(origen + '/' + it.key(), it.value());
        TBackupFile b;
        const QString archivo = tmp_.filePath(nombre + ".bck");
        if (!b.Backup(Lista_Ficheros_Datos(origen), archivo))
            return {};
        return archivo;
    }

private slots:
    void archiveName_data();
    void archiveName();
    void dataFileList();
    void floppyRule_data();
    void floppyRule();
    void titleAndOwnership();
    void lastBackupDate();
    void accessCheck();
    void accessCheckErrorReachesUser();
    void restoreReplacesNamesakes();
    void failedRestoreLeavesDataFolder_data();
    void failedRestoreLeavesDataFolder();
    void interruptedSwapIsRecovered();
};

void TstCopiaSeguridad::archiveName_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("conFecha");
    QTest::addColumn<QString>("esperado");
    // The name is Backup, the program, the version and, when asked, the date as year-month-day,
    // ending in .bck.
    QTest::newRow("with date") << "Kwe Quillbook" << "2.10" << true << "Backup Kwe Quillbook 2.10 2026-03-05.bck";
    QTest::newRow("without date") << "Kwe Quillbook" << "2.10" << false << "Backup Kwe Quillbook 2.10.bck";
    QTest::newRow("administration") << "Admin Kwe Quillbook" << "1.00" << true << "Backup Admin Kwe Quillbook 1.00 2026-03-05.bck";
}

void TstCopiaSeguridad::archiveName()
{
    QFETCH(QString, programa);
    QFETCH(QString, version);
    QFETCH(bool, conFecha);
    QFETCH(QString, esperado);
    QCOMPARE(Nombre_Fichero_Backup(programa, version, conFecha, QDate(2026, 3, 5)), esperado);
    // Blanks are trimmed and the doubled slash collapsed, so '  /copias//semana/ ' gives
    // '/copias/semana/' followed by the name.
    QCOMPARE(Ruta_Fichero_Backup("  /copias//semana/ ", esperado), "/copias/semana/" + esperado);
}

void TstCopiaSeguridad::dataFileList()
{
    const QString d = dir("lista");
    // Only names that begin with Bd in any case are kept, with or without an extension, so
    // Config.ini, xBd.dat and the Bd folder are not. The expected list is in case-insensitive
    // order: BDGRUPOS, bdMiembros, BdPpal, BdSinExtension.
    for (const char *f : {"BdPpal.dat", "bdMiembros.dat", "BDGRUPOS.dat", "BdSinExtension", "Config.ini", "xBd.dat"})
        Escribir(d + '/' + f, "x");
    QDir().mkpath(d + "/BdCarpeta.d");
    QCOMPARE(Lista_Ficheros_Datos(d),
             (QStringList{d + "/BDGRUPOS.dat", d + "/bdMiembros.dat", d + "/BdPpal.dat", d + "/BdSinExtension"}));
}

void TstCopiaSeguridad::floppyRule_data()
{
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<int>("maximo");
    // Only drive letters A and B, in either case and after leading blanks, get the 1440000 limit.
    // The other rows get 0.
    QTest::newRow("A:") << "A:\\copias" << 1440000;
    QTest::newRow("b: with blanks") << "  b:\\" << 1440000;
    QTest::newRow("C:") << "C:\\copias" << 0;
    QTest::newRow("folder of here") << "/media/copias" << 0;
    QTest::newRow("relative folder named like a drive letter") << "Backups" << 0;
}

void TstCopiaSeguridad::floppyRule()
{
    QFETCH(QString, carpeta);
    QFETCH(int, maximo);
    QCOMPARE(MaxSize_Para_Carpeta(carpeta), maximo);
}

void TstCopiaSeguridad::titleAndOwnership()
{
    const QString nombre = Nombre_Fichero_Backup("Kwe Quillbook", "2.10", true, QDate(2026, 3, 5));
    // The title holds the enciphered name, so the plain word Backup must not appear in it.
    // Descifrar_Titulo gives the name back.
    const QByteArray titulo = Titulo_Backup("/copias/" + nombre, kClave);
    QVERIFY(!titulo.contains("Backup"));
    const QString claro = Descifrar_Titulo(titulo, kClave);
    QCOMPARE(claro, nombre);
    QVERIFY(Es_Backup_Del_Programa(claro, "Kwe Quillbook"));
    QVERIFY(Es_Backup_De_Algun_Programa(claro));
    QVERIFY(Acceso_Backup_Admin(claro));

    const QString admin = Nombre_Fichero_Backup("Admin Kwe Quillbook", "1.00", true, QDate(2026, 3, 5));
    // An administration backup belongs to some program but not to the main one.
    QVERIFY(!Es_Backup_Del_Programa(admin, "Kwe Quillbook"));
    QVERIFY(Es_Backup_De_Algun_Programa(admin));
    QVERIFY(!Es_Backup_Del_Programa("Copia de otro programa.bck", "Kwe Quillbook"));
    // A name without a version or the .bck ending is refused administration access.
    QVERIFY(!Acceso_Backup_Admin("Backup Kwe Quillbook sin extension"));
}

void TstCopiaSeguridad::lastBackupDate()
{
    const QString archivo = tmp_.filePath("fecha.bck");
    Escribir(archivo, "x");
    const QDateTime fecha = QFileInfo(archivo).lastModified();
    // True only when the given date is later than the file's modification time. A null date gives
    // false.
    QVERIFY(Backup_Anterior_Al_Ultimo(fecha.addDays(1), archivo));
    QVERIFY(!Backup_Anterior_Al_Ultimo(fecha.addDays(-1), archivo));
    QVERIFY(!Backup_Anterior_Al_Ultimo({}, archivo));
}

void TstCopiaSeguridad::accessCheck()
{
    const QString archivo = archivo_de({{"BdPpal.dat", "diario"}, {"BdMiembros.dat", "miembros"}}, "acceso");
    const QString temp = tmp_.filePath("Temp");
    TComprobadorFalso comprobador;
    QVERIFY(Comprobar_Acceso_Backup(archivo, temp, &comprobador, "clave"));
    // Only the diary table is unpacked for the check, under its lower-case name, and the candidate
    // reaches the checker unchanged.
    QCOMPARE(comprobador.vistos, QStringList{"bdppal.dat"}); // the diary table alone
    QCOMPARE(comprobador.candidata, QByteArray("clave"));
    // The temporary folder is removed after a granted check and after a refused one.
    QVERIFY(!QFileInfo::exists(temp));

    comprobador.respuesta = false;
    QVERIFY(!Comprobar_Acceso_Backup(archivo, temp, &comprobador));
    QVERIFY(!QFileInfo::exists(temp));

    // A damaged archive or one without the diary table fails before the engine is asked.
    const QString sinDiario = archivo_de({{"BdMiembros.dat", "miembros"}}, "sin_diario");
    // Reset so that the final comparison counts only calls made for the two bad archives.
    comprobador.llamadas = 0;
    QVERIFY(!Comprobar_Acceso_Backup(sinDiario, temp, &comprobador));
    QByteArray danado = Leer(archivo);
    // Cutting the last 30 bytes damages the archive.
    danado.truncate(danado.size() - 30);
    Escribir(tmp_.filePath("danado.bck"), danado);
    QVERIFY(!Comprobar_Acceso_Backup(tmp_.filePath("danado.bck"), temp, &comprobador));
    QCOMPARE(comprobador.llamadas, 0);
}

// The test restore's own error reaches the user through the message channel,
// not the debug log.
void TstCopiaSeguridad::accessCheckErrorReachesUser()
{
    const QString archivo = archivo_de({{"BdPpal.dat", "diario"}}, "canal");
    QByteArray danado = Leer(archivo);
    danado.chop(12);
    Escribir(archivo, danado);
    QStringList mensajes;
    // Collects each channel message as its type and text. The check must send exactly one message,
    // of type 0.
    TCanalAvisos::Instalar([&](const QString &, const QString &texto, int tipo) { mensajes << QStringLiteral("%1 %2").arg(tipo).arg(texto); },
                           {});
    // Any warning logged through Qt fails the test, so the error must travel only through the
    // channel.
    QTest::failOnWarning(QRegularExpression(".*"));
    TComprobadorFalso comprobador;
    const bool concedido = Comprobar_Acceso_Backup(archivo, tmp_.filePath("Temp"), &comprobador);
    // Uninstalled before the checks, so that a failing QVERIFY does not leave a handler writing
    // into a dead local list.
    TCanalAvisos::Instalar({}, {});
    QVERIFY(!concedido);
    QCOMPARE(mensajes, QStringList{"0 Invalid archive type"});
}

void TstCopiaSeguridad::restoreReplacesNamesakes()
{
    const QString archivo = archivo_de({{"BdPpal.dat", "nuevo diario"}, {"BdMiembros.dat", "miembros"}}, "nombres");
    const QString datos = dir("datos_ok");
    Escribir(datos + "/BdPpal.dat", "viejo diario");
    Escribir(datos + "/Otro.txt", "se queda");
    const QDateTime fechaOtro(QDate(2020, 1, 2), QTime(3, 4, 6));
    {
        QFile otro(datos + "/Otro.txt");
        QVERIFY(otro.open(QIODevice::ReadWrite) && otro.setFileTime(fechaOtro, QFileDevice::FileModificationTime));
    }
    // Owner-only permissions on the data folder must survive the restore; the permissions check
    // below shows no group or other read bit.
    QVERIFY(QFile::setPermissions(datos, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    TBackupFile b;
    QVERIFY(Restaurar_Carpeta_Datos(b, archivo, datos));
    // BdPpal.dat keeps its existing name with new contents, and the new table arrives as
    // bdmiembros.dat. Otro.txt, which is not in the archive, stays.
    const QMap<QString, QByteArray> esperado{
        {"BdPpal.dat", "nuevo diario"}, {"bdmiembros.dat", "miembros"}, {"Otro.txt", "se queda"}};
    QCOMPARE(contenido(datos), esperado);
    // The unrelated file keeps its modification time, so the restore did not rewrite it.
    QCOMPARE(QFileInfo(datos + "/Otro.txt").lastModified(), fechaOtro);
    QCOMPARE(QFileInfo(datos).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // No sibling folder whose name starts with datos_ok is left behind.
    QCOMPARE(QDir(tmp_.path()).entryList({"datos_ok*"}, QDir::Dirs), QStringList{"datos_ok"});
}

void TstCopiaSeguridad::failedRestoreLeavesDataFolder_data()
{
    QTest::addColumn<int>("corte"); // bytes cut off the archive's end
    QTest::addColumn<QByteArray>("cambio");
    // Cutting 5000 bytes lands inside the second file's incompressible data.
    QTest::newRow("truncated in the second file") << 5000 << QByteArray();
    QTest::newRow("damaged chunk in the second file") << 0 << QByteArray("EC9");
}

void TstCopiaSeguridad::failedRestoreLeavesDataFolder()
{
    QFETCH(int, corte);
    QFETCH(QByteArray, cambio);
    QByteArray grande(60000, Qt::Uninitialized); // does not compress: the cut lands in it
    for (char &c : grande)
        c = char(QRandomGenerator::global()->generate());
    const QString archivo = archivo_de({{"BdA.dat", "primero"}, {"BdB.dat", grande}}, "mitad");
    QByteArray a = Leer(archivo);
    a.truncate(a.size() - corte);
    if (!cambio.isEmpty())
        a.replace(a.lastIndexOf(QByteArray("EC2\0", 4)), cambio.size(), cambio);
    Escribir(archivo, a);

    const QString datos = dir("datos_mitad");
    Escribir(datos + "/BdA.dat", "antes A");
    Escribir(datos + "/BdB.dat", "antes B");
    Escribir(datos + "/sub/nota.txt", "nota");
    const auto antes = contenido(datos);
    TBackupFile b;
    int errores = 0;
    // Counts OnError calls: the failed restore must report exactly one error.
    b.OnError = [&](TBackupFile *, int, const QString &) { ++errores; };
    QVERIFY(!Restaurar_Carpeta_Datos(b, archivo, datos));
    QCOMPARE(errores, 1);
    // The data folder, subfolder included, is byte for byte as it was before.
    QCOMPARE(contenido(datos), antes);
    QCOMPARE(QDir(tmp_.path()).entryList({"datos_mitad*"}, QDir::Dirs), QStringList{"datos_mitad"});
}

void TstCopiaSeguridad::interruptedSwapIsRecovered()
{
    const QString archivo = archivo_de({{"BdPpal.dat", "nuevo"}}, "corte");
    const QString datos = tmp_.filePath("datos_corte");
    // Starts with no data folder at all, only the .anterior folder that an interrupted swap
    // leaves.
    QDir(datos).removeRecursively();
    Escribir(datos + ".anterior/BdPpal.dat", "viejo");
    Escribir(datos + ".anterior/Otro.txt", "otro");
    TBackupFile b;
    QVERIFY(Restaurar_Carpeta_Datos(b, archivo, datos));
    // The new diary comes from the archive and Otro.txt is taken back from .anterior.
    QCOMPARE(contenido(datos), (QMap<QString, QByteArray>{{"BdPpal.dat", "nuevo"}, {"Otro.txt", "otro"}}));
}

QTEST_GUILESS_MAIN(TstCopiaSeguridad)
#include "tst_CopiaSeguridad.moc"
