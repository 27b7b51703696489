/*
 * Exercises the backup archive writer and reader from outside. Each test writes files into a
 * temporary folder, runs Backup or Restore on a TBackupFile, and checks the resulting files,
 * archive bytes, counters, error codes and callbacks. Archives the writer cannot produce are built
 * byte by byte with TArchivoAMano, using the layout the reader expects: little-endian integers and
 * length-prefixed texts, a header of title, total and count, then members of name, date, signature
 * and chunk section, and a zero-length name at the end. trozos_primer_miembro and inflar take a
 * written archive apart again so that chunk boundaries and zlib streams can be checked. The prompt
 * installed with Establecer_Avisos is set on the class, so the test that sets it clears it again
 * before returning.
 */
#include "formats/archive/backup.h"

#include "core/Cp1252.h"
#include "formats/archive/AtributoArchivo.h"
#include "formats/archive/FechaDos.h"
#include "tests/FicherosPrueba.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {
// Builds exactly n bytes of numbered, repetitive text lines, which compress well; left(n) cuts the
// last line, so n = 16384 gives exactly one full chunk of input.
QByteArray texto(int n)
{
    QByteArray b;
    int i = 0;
    while (b.size() < n)
        b += "Entrada del diario " + QByteArray::number(i++) + " con notas y fechas.\n";
    return b.left(n);
}

// Fills n bytes from a generator seeded with semilla, keeping the low byte of each 32-bit value.
// The same n and seed give the same bytes, so tests can regenerate expected contents, as with
// aleatorio(5000, 3), instead of keeping a copy.
QByteArray aleatorio(int n, quint32 semilla = 7)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(semilla);
    for (char &c : b)
        c = char(g.generate());
    return b;
}

// Creates the parent folders, then replaces the file's contents. The Q* checks return from this
// helper on failure and mark the running test failed. The flush comes before setFileTime so no
// buffered write can move the modification time after it is set; an invalid fecha leaves the time
// the system gave.
void escribir(const QString &ruta, const QByteArray &datos, const QDateTime &fecha = {})
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(datos), datos.size());
    QVERIFY(f.flush());
    if (fecha.isValid())
        QVERIFY(f.setFileTime(fecha, QFileDevice::FileModificationTime));
}

// Returns the marker "<missing>" when the file cannot be opened, so a comparison can tell a
// missing file from an empty one.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Archives built byte by byte, to feed the reader what no writer of ours makes.
struct TArchivoAMano {
    // The archive bytes built so far; each method appends to them and returns *this so that calls
    // chain.
    QByteArray b;
    // Appends v as four little-endian bytes, the width of every length, count and date in the
    // archive.
    TArchivoAMano &entero(qint32 v)
    {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
        return *this;
    }
    TArchivoAMano &bytes(const QByteArray &d)
    {
        b += d;
        return *this;
    }
    // Length-prefixed bytes: a 32-bit size, then the bytes themselves, with no terminator. Titles,
    // member names and volume-switch records all use this form.
    TArchivoAMano &texto(const QByteArray &d) { return entero(qint32(d.size())).bytes(d); }
    // Archive header: the title, then the byte total that Total() reports and the member count
    // that Count() reports and the reader checks against.
    TArchivoAMano &cabecera(const QByteArray &titulo, qint32 total, qint32 cuenta)
    {
        return texto(titulo).entero(total).entero(cuenta);
    }
    // Member record: the stored name and a packed date. The default date serves members whose
    // restored time no test checks.
    TArchivoAMano &miembro(const QByteArray &nombre, qint32 fecha = 0x5A8B6000)
    {
        return texto(nombre).entero(fecha);
    }
    void guardar(const QString &ruta) const { escribir(ruta, b); }
};

// The chunks of the first data section after the first member header: their
// length fields.
QList<qint32> trozos_primer_miembro(const QByteArray &a)
{
    // Reads a little-endian 32-bit value at byte offset p. The walk below skips the header and the
    // first member record by their length fields and passes the four-byte signature. It then
    // collects each chunk length until the zero that ends the section. A chunk takes 4 + |n| bytes
    // whatever its sign, since negative lengths mark stored chunks; for example, 40000 bytes at
    // clNone give -16384, -16384, 7232 and then 0.
    auto ent = [&](qsizetype p) { return qFromLittleEndian<qint32>(a.constData() + p); };
    qsizetype p = 4 + ent(0) + 8;        // header
    p += 4 + ent(p) + 4;                 // member name and date
    p += 4;                              // signature
    QList<qint32> trozos;
    for (qint32 n; (n = ent(p)) != 0; p += 4 + qAbs(n))
        trozos << n;
    return trozos;
}

// Inflates one zlib stream into a buffer of one chunk, 16384 bytes. uncompress fails both on
// output that would not fit and on damaged input, and either case returns "<bad stream>", which no
// expected payload equals.
QByteArray inflar(const QByteArray &z)
{
    QByteArray out(16384, 0);
    uLongf n = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(z.constData()), uLong(z.size())) != Z_OK)
        return "<bad stream>";
    out.resize(int(n));
    return out;
}

// Both times fall on even seconds, so they survive the two-second steps of the packed date, and
// restored times compare equal.
const QDateTime kFechaA(QDate(2021, 3, 14), QTime(9, 26, 52), Qt::LocalTime);
const QDateTime kFechaB(QDate(2023, 7, 1), QTime(18, 0, 0), Qt::LocalTime);
}

// One QTemporaryDir serves every test of the run; dir() hands out folders inside it by name, and
// data-driven tests reuse the same names row after row.
class TstBackup : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString dir(const QString &sub) { return Carpeta_Nueva(tmp_, sub); }

private slots:
    void roundTrip_data();
    void roundTrip();
    void chunkLayout_data();
    void chunkLayout();
    void emptyFile();
    void volumes();
    void volumeAskedWithBuiltInPrompt();
    void archiveNeverIncludesItself();
    void masks_data();
    void masks();
    void restoreRules_data();
    void restoreRules();
    void identityList();
    void olderEcsGeneration();
    void damagedInput_data();
    void damagedInput();
    void fuzzRegressions_data();
    void fuzzRegressions();
    void volumeChainMustAdvance_data();
    void volumeChainMustAdvance();
    void memberCountChecked();
    void damagedMemberKeepsExistingFile_data();
    void damagedMemberKeepsExistingFile();
    void linkInTargetIsReplacedNotFollowed();
    void namesAreWindows1252();
    void nameOutsideCodePageRefused();
    void folderThatCannotBeMadeFails();
    void parallelWriterSameBytes_data();
    void parallelWriterSameBytes();
    void storedNamesStayInsideTarget_data();
    void storedNamesStayInsideTarget();
    void restoreWithoutTargetMatchesCase();
    void incrementalUsesArchiveAttribute();
    void cancelStopsWithoutError();
    void secondOperationRefusedWhileBusy();
    void missingArchive();
    void percentages_data();
    void percentages();
    void packedDates();
};

void TstBackup::roundTrip_data()
{
    // Each of the four compression levels meets compressible text spanning several chunks, random
    // bytes, an input of exactly one chunk, and a single byte.
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QByteArray>("datos");
    const QList<QPair<const char *, TCompressionLevel>> niveles = {
        {"fastest", clFastest}, {"none", clNone}, {"default", clDefault}, {"max", clMax}};
    for (const auto &[nombre, nivel] : niveles) {
        QTest::addRow("%s text 100000", nombre) << int(nivel) << texto(100000);
        QTest::addRow("%s random 40000", nombre) << int(nivel) << aleatorio(40000);
        QTest::addRow("%s exactly one chunk", nombre) << int(nivel) << texto(16384);
        QTest::addRow("%s one byte", nombre) << int(nivel) << QByteArray("x");
    }
}

void TstBackup::roundTrip()
{
    QFETCH(int, nivel);
    QFETCH(QByteArray, datos);
    // Writes two files with distinct dates and backs them up with a binary title. It then reads
    // the header and restores, checking contents, count, total and modification times.
    const QString origen = dir("rt_src"), destino = dir("rt_dst");
    escribir(origen + "/BdPpal.dat", datos, kFechaA);
    escribir(origen + "/BdMiembros.dat", aleatorio(5000, 3), kFechaB);
    const QString archivo = tmp_.filePath("rt.bck");

    TBackupFile b;
    b.setCompressionLevel(TCompressionLevel(nivel));
    // The 16-byte title holds 0x01, 0xFF and a NUL; the explicit length keeps the NUL and what
    // follows it, and ReadInfo must return the same 16 bytes.
    b.setBackupTitle(QByteArray("\x01\xfftitulo\0binario", 16));
    // The mask BD*.* matches BdPpal.dat and BdMiembros.dat even though its case differs.
    QVERIFY(b.Backup({origen + "/BD*.*"}, archivo));
    QCOMPARE(b.LastError(), 0);
    QCOMPARE(b.FilesProcessed(), 2);

    TBackupFile r;
    QCOMPARE(r.ReadInfo(archivo), QByteArray("\x01\xfftitulo\0binario", 16));
    QCOMPARE(r.Count(), 2);
    // Total is the sum of the input sizes, here datos.size() + 5000.
    QCOMPARE(r.Total(), qint64(datos.size() + 5000));
    QVERIFY(r.Restore(archivo, destino));
    QCOMPARE(r.FilesProcessed(), 2);
    // Stored names are lower case; the file part is restored as stored.
    QCOMPARE(leer(destino + "/bdppal.dat"), datos);
    QCOMPARE(leer(destino + "/bdmiembros.dat"), aleatorio(5000, 3));
    QCOMPARE(QFileInfo(destino + "/bdppal.dat").lastModified(), kFechaA);
    QCOMPARE(QFileInfo(destino + "/bdmiembros.dat").lastModified(), kFechaB);
}

void TstBackup::chunkLayout_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QList<int>>("esperado"); // -n stored, +n a stream inflating to n
    // 40000 = 16384 + 16384 + 7232: full chunks come first and the remainder last. At clNone the
    // full chunks are stored, yet the short last one is still written as a stream.
    QTest::newRow("40000 bytes at clNone: two stored, one stream")
        << int(clNone) << texto(40000) << QList<int>{-16384, -16384, 7232};
    QTest::newRow("40000 bytes at clFastest: three streams")
        << int(clFastest) << texto(40000) << QList<int>{16384, 16384, 7232};
    // Random data does not shrink, so the full chunk is stored; 20000 - 16384 leaves 3616 bytes,
    // which are written as a stream.
    QTest::newRow("incompressible at clMax: full chunk stored, short one a stream")
        << int(clMax) << aleatorio(20000) << QList<int>{-16384, 3616};
}

void TstBackup::chunkLayout()
{
    // Checks the sequence of chunk kinds and sizes, and that the decoded payloads, joined in
    // order, rebuild the input.
    QFETCH(int, nivel);
    QFETCH(QByteArray, datos);
    QFETCH(QList<int>, esperado);
    const QString origen = dir("cl_src");
    escribir(origen + "/a.dat", datos);
    const QString archivo = tmp_.filePath("cl.bck");
    TBackupFile b;
    b.setCompressionLevel(TCompressionLevel(nivel));
    QVERIFY(b.Backup({origen + "/a.dat"}, archivo));

    const QByteArray a = leer(archivo);
    const QList<qint32> trozos = trozos_primer_miembro(a);
    QCOMPARE(trozos.size(), esperado.size());
    // Walk the payloads: stored chunks are the input bytes, streams inflate
    // to them on their own.
    qsizetype p = a.indexOf(QByteArray("EC2\0", 4)) + 4, hecho = 0;
    for (int i = 0; i < trozos.size(); ++i) {
        const qint32 n = trozos[i];
        const QByteArray carga = a.mid(p + 4, qAbs(n));
        const QByteArray plano = n < 0 ? carga : inflar(carga);
        // Stored chunks are compared as negative sizes and streams as positive ones, matching the
        // sign convention of esperado.
        QCOMPARE(n < 0 ? -int(plano.size()) : int(plano.size()), esperado[i]);
        // hecho is the running offset into the input, so each chunk must decode to the next slice
        // of it.
        QCOMPARE(plano, datos.mid(hecho, plano.size()));
        hecho += plano.size();
        p += 4 + qAbs(n);
    }
}

void TstBackup::emptyFile()
{
    // An empty file must give an archive whose every byte is predictable. It holds a header with
    // an empty title, total 0 and one member; the lower-cased full name and the file date; the EC2
    // signature; a zero length that ends the chunk list at once; and the zero-length name that
    // ends the archive.
    const QString origen = dir("ef_src"), destino = dir("ef_dst");
    escribir(origen + "/vacio.dat", {}, kFechaA);
    const QString archivo = tmp_.filePath("ef.bck");
    TBackupFile b;
    QVERIFY(b.Backup({origen + "/vacio.dat"}, archivo));

    // Stored names are the full source path in lower case.
    const QByteArray nombre = (origen + "/vacio.dat").toLower().toUtf8();
    TArchivoAMano esperado;
    esperado.cabecera({}, 0, 1).miembro(nombre, Fecha_A_Dos(kFechaA)).bytes(QByteArray("EC2\0", 4)).entero(0).entero(0);
    QCOMPARE(leer(archivo), esperado.b);

    QVERIFY(b.Restore(archivo, destino));
    QCOMPARE(leer(destino + "/vacio.dat"), QByteArray());
    // The date is restored even though no data chunk was written.
    QCOMPARE(QFileInfo(destino + "/vacio.dat").lastModified(), kFechaA);
}

void TstBackup::volumes()
{
    // Five incompressible files of about 700 KB make about 3.5 MB, which a 1440000-byte limit
    // splits into three volumes. OnNeedDisk is asked for disks 2 and 3 during the backup but never
    // during the restore, because all volumes are already in the folder.
    const QString origen = dir("vol_src"), destino = dir("vol_dst"), salida = dir("vol_out");
    // 3.5 MB that does not compress, over several files so that members
    // start near the end of a volume as well.
    QList<QByteArray> datos;
    for (int i = 0; i < 5; ++i) {
        datos << aleatorio(700001 + i * 333, quint32(i));
        escribir(QStringLiteral("%1/bd%2.dat").arg(origen).arg(i), datos.last());
    }
    const QString archivo = salida + "/copia.bck";
    TBackupFile b;
    b.setMaxSize(1440000);
    QList<quint16> pedidos;
    b.OnNeedDisk = [&](TBackupFile *, quint16 disco, bool &) { pedidos << disco; };
    QVERIFY(b.Backup({origen + "/bd*.*"}, archivo));
    QCOMPARE(pedidos, (QList<quint16>{2, 3}));

    const QStringList volumenes = QDir(salida).entryList(QDir::Files, QDir::Name);
    // Later volumes keep the base name and take a three-digit number as their extension, while the
    // first volume keeps the name asked for; sorted by name, the numbered ones come first.
    QCOMPARE(volumenes, (QStringList{"copia.002", "copia.003", "copia.bck"}));
    for (const QString &v : volumenes)
        QVERIFY2(QFileInfo(salida + '/' + v).size() <= 1440000, qPrintable(v));
    const QByteArray primero = leer(archivo);
    // The first volume ends with the zero that closes its last chunk list. After it comes a
    // 12-byte length-prefixed record, NEXT:DISK002, where the next member name would be.
    QVERIFY(primero.endsWith(QByteArray("\0\0\0\0\x0c\0\0\0NEXT:DISK002", 20)));

    TBackupFile r;
    pedidos.clear();
    r.OnNeedDisk = [&](TBackupFile *, quint16 disco, bool &) { pedidos << disco; };
    QVERIFY(r.Restore(archivo, destino));
    QVERIFY(pedidos.isEmpty()); // the volumes are already there
    for (int i = 0; i < 5; ++i)
        QCOMPARE(leer(QStringLiteral("%1/bd%2.dat").arg(destino).arg(i)), datos[i]);
}

void TstBackup::volumeAskedWithBuiltInPrompt()
{
    // With no OnNeedDisk handler, the prompt installed through Establecer_Avisos is called with a
    // fixed text and must return true to go on. The backup asks once, for disk 2. During the
    // restore the second volume is moved away, so the reader keeps asking; the second prompt moves
    // it back, and exactly two prompts are seen. Returning false makes Restore fail with LastError
    // 0, a cancel rather than an error.
    const QString origen = dir("vp_src"), destino = dir("vp_dst"), salida = dir("vp_out"), aparte = dir("vp_aside");
    escribir(origen + "/bd.dat", aleatorio(1600000));
    const QString archivo = salida + "/copia.bck";
    QStringList preguntas;
    bool respuesta = true;
    TBackupFile::Establecer_Avisos({[&](const QString &t) { preguntas << t; return respuesta; }});
    TBackupFile b;
    b.setMaxSize(1440000);
    QVERIFY(b.Backup({origen + "/bd.dat"}, archivo));
    QCOMPARE(preguntas, QStringList{"Please insert disk 2 and click OK to continue."});

    // The second disk is not in place: the reader asks until it is, or stops
    // on Cancel.
    QVERIFY(QFile::rename(salida + "/copia.002", aparte + "/copia.002"));
    preguntas.clear();
    TBackupFile::Establecer_Avisos({[&](const QString &t) {
                                        preguntas << t;
                                        if (preguntas.size() == 2)
                                            QFile::rename(aparte + "/copia.002", salida + "/copia.002");
                                        return true;
                                    }});
    TBackupFile r;
    QVERIFY(r.Restore(archivo, destino));
    QCOMPARE(preguntas.size(), 2);
    QCOMPARE(leer(destino + "/bd.dat"), aleatorio(1600000));

    QVERIFY(QFile::rename(salida + "/copia.002", aparte + "/copia.002"));
    TBackupFile::Establecer_Avisos({[](const QString &) { return false; }});
    TBackupFile c;
    QVERIFY(!c.Restore(archivo, destino));
    QCOMPARE(c.LastError(), 0);
    // The prompt is set on the class, so it is cleared before later tests run.
    TBackupFile::Establecer_Avisos({});
}

void TstBackup::archiveNeverIncludesItself()
{
    // The archive is written into the very folder it backs up, with an upper-case extension that
    // *.* would match. Neither the first run nor the /S run after the file exists may store it, so
    // two members remain.
    const QString origen = dir("self");
    escribir(origen + "/uno.txt", "uno");
    escribir(origen + "/dos.txt", "dos");
    TBackupFile b;
    const QString archivo = origen + "/Copia.BCK";
    QVERIFY(b.Backup({origen + "/*.*"}, archivo));
    QVERIFY(b.Backup({origen + "/*.* /S"}, archivo)); // again, now that it exists
    QCOMPARE(b.Count(), 2);
    QList<TEntradaBackup> entradas;
    QVERIFY(b.Leer_Contenido(archivo, entradas));
    QStringList nombres;
    for (const auto &e : entradas)
        nombres << QFileInfo(e.nombre).fileName();
    QCOMPARE(nombres, (QStringList{"dos.txt", "uno.txt"}));
}

void TstBackup::masks_data()
{
    // *.* also matches names without a dot, such as LEEME. With /S or /s the search enters only
    // subfolders whose own name matches the mask: *.* enters both sub and otra.txt, while *.txt
    // enters otra.txt but not sub. A folder's files are listed before those of its subfolders, and
    // otra.txt comes before sub.
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("any case") << "BD*.DAT" << QStringList{"BdPpal.dat"};
    QTest::newRow("*.* also matches no extension") << "*.*" << QStringList{"BdPpal.dat", "LEEME", "notas.txt"};
    QTest::newRow("subfolders whose name matches") << "*.* /S" << QStringList{"BdPpal.dat", "LEEME", "notas.txt", "c.txt", "b.txt"};
    QTest::newRow("subfolders that do not match are not entered") << "*.txt /s" << QStringList{"notas.txt", "c.txt"};
}

void TstBackup::masks()
{
    QFETCH(QString, mascara);
    QFETCH(QStringList, esperado);
    const QString d = dir("masks");
    // The source holds three top-level files and one file in each of two subfolders; one
    // subfolder, otra.txt, has a name that ends like a file.
    for (const char *f : {"BdPpal.dat", "LEEME", "notas.txt", "sub/b.txt", "otra.txt/c.txt"})
        escribir(d + '/' + f, "x");
    TBackupFile b;
    QVERIFY(b.Backup({d + '/' + mascara}, tmp_.filePath("masks.bck")));
    QList<TEntradaBackup> entradas;
    QVERIFY(b.Leer_Contenido(tmp_.filePath("masks.bck"), entradas));
    QStringList nombres;
    for (const auto &e : entradas)
        nombres << QFileInfo(e.nombre).fileName();
    // Stored names are lower case, so the expected names are lowered before comparing.
    QStringList esperadoMin;
    for (const QString &e : esperado)
        esperadoMin << e.toLower();
    QCOMPARE(nombres, esperadoMin);
}

void TstBackup::restoreRules_data()
{
    // Every restore mode meets a target that is missing, older, of the same date, or newer than
    // the archived copy. The table says whether the archived bytes must replace what is there: the
    // newer modes restore only over a strictly older file, and the existing modes never create a
    // missing one. Row index m is cast to TRestoreMode, so the order from rmAll to rmExistingNewer
    // must match the enum's values.
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("destino"); // 0 missing, 1 older copy, 2 same date, 3 newer copy
    QTest::addColumn<bool>("restaura");
    const char *nombres[] = {"all", "no overwrite", "newer", "existing", "existing newer"};
    const bool tabla[5][4] = {
        {true, true, true, true},     // rmAll
        {true, false, false, false},  // rmNoOverwrite
        {true, true, false, false},   // rmNewer
        {false, true, true, true},    // rmExisting
        {false, true, false, false},  // rmExistingNewer
    };
    const char *casos[] = {"missing", "older", "same date", "newer"};
    for (int m = 0; m < 5; ++m)
        for (int c = 0; c < 4; ++c)
            QTest::addRow("%s, target %s", nombres[m], casos[c]) << m << c << tabla[m][c];
}

void TstBackup::restoreRules()
{
    QFETCH(int, modo);
    QFETCH(int, destino);
    QFETCH(bool, restaura);
    const QString origen = dir("rr_src"), carpeta = dir("rr_dst");
    escribir(origen + "/f.dat", "archivado", kFechaA);
    const QString archivo = tmp_.filePath("rr.bck");
    TBackupFile b;
    QVERIFY(b.Backup({origen + "/f.dat"}, archivo));
    // Older is one day before the archived date kFechaA and newer is one hour after it; index 0
    // leaves the file absent.
    const QDateTime fechas[] = {{}, kFechaA.addDays(-1), kFechaA, kFechaA.addSecs(3600)};
    if (destino != 0)
        escribir(carpeta + "/f.dat", "local", fechas[destino]);

    TBackupFile r;
    r.setRestoreMode(TRestoreMode(modo));
    QVERIFY(r.Restore(archivo, carpeta));
    const QByteArray antes = destino == 0 ? QByteArray("<missing>") : QByteArray("local");
    QCOMPARE(leer(carpeta + "/f.dat"), restaura ? QByteArray("archivado") : antes);
    // A skipped member does not count as processed.
    QCOMPARE(r.FilesProcessed(), restaura ? 1 : 0);
}

void TstBackup::identityList()
{
    // With setSaveFileID, a first member named FILE:LIST is stored, holding one line per file: the
    // lower-cased path, a tab, the packed date and =size, each line ending in CRLF. ReadInfo hands
    // those lines back, and Count leaves the list out, yet Total includes its bytes: 1000 + 20
    // plus the length of the list. Restore does not write the list as a file.
    const QString origen = dir("id_src"), destino = dir("id_dst");
    escribir(origen + "/a.dat", texto(1000), kFechaA);
    escribir(origen + "/b.dat", texto(20), kFechaB);
    const QString archivo = tmp_.filePath("id.bck");
    TBackupFile b;
    b.setSaveFileID(true);
    QVERIFY(b.Backup({origen + "/*.dat"}, archivo));

    const QString base = origen.toLower();
    const QStringList esperada = {
        QStringLiteral("%1/a.dat\t%2=1000").arg(base).arg(Fecha_A_Dos(kFechaA)),
        QStringLiteral("%1/b.dat\t%2=20").arg(base).arg(Fecha_A_Dos(kFechaB)),
    };
    TBackupFile r;
    QStringList lista;
    r.ReadInfo(archivo, &lista);
    QCOMPARE(lista, esperada);
    QCOMPARE(r.Count(), 2);
    const qint64 largoLista = (esperada.join("\r\n") + "\r\n").toUtf8().size();
    QCOMPARE(r.Total(), 1020 + largoLista);

    QList<TEntradaBackup> entradas;
    QVERIFY(r.Leer_Contenido(archivo, entradas));
    QCOMPARE(entradas.first().nombre, QStringLiteral("FILE:LIST"));
    QVERIFY(r.Restore(archivo, destino));
    QCOMPARE(QDir(destino).entryList(QDir::Files), (QStringList{"a.dat", "b.dat"}));
    QCOMPARE(r.FilesProcessed(), 2);
}

void TstBackup::olderEcsGeneration()
{
    // Block 1 stored; block 2 LZRW1/KH: literals "abc", a copy of 6 bytes
    // from 3 back (overlapping), a run of 20 'z', the literal "!".
    QByteArray comprimido;
    comprimido += char(0x00);                  // flag: compressed
    comprimido += char(0x18);                  // control word 0001 1000 ...
    comprimido += char(0x00);
    comprimido += "abc";                       // bits 0 0 0
    comprimido += char(0x00);                  // bit 1: offset 3, length 6
    comprimido += char(0x33);
    comprimido += char(0x00);                  // bit 1: offset 0 → run
    comprimido += char(0x00);
    comprimido += char(0x04);                  // 4 + 16 = 20 times
    comprimido += 'z';
    comprimido += '!';                         // bit 0
    const QByteArray guardado = QByteArray(1, char(0x80)) + "stored block;";
    const QByteArray esperado = "stored block;abcabcabc" + QByteArray(20, 'z') + "!";

    TArchivoAMano a;
    a.cabecera("Backup Kwe Quillbook", esperado.size(), 1)
        .miembro("c:\\datos\\bdppal.dat", Fecha_A_Dos(kFechaB))
        .bytes(QByteArray("ECS\0", 4))
        .entero(qint32(guardado.size() + comprimido.size() + 8))
        .texto(guardado)
        .texto(comprimido)
        .entero(0);
    const QString archivo = tmp_.filePath("ecs_run_block.bck");
    a.guardar(archivo);

    const QString destino = dir("ecs_dst");
    TBackupFile r;
    QVERIFY(r.Restore(archivo, destino));
    QCOMPARE(leer(destino + "/bdppal.dat"), esperado);
    QCOMPARE(QFileInfo(destino + "/bdppal.dat").lastModified(), kFechaB);
    // With the full path, the drive letter is dropped and the stored folders are created under the
    // target.
    r.setRestoreFullPath(true);
    QVERIFY(r.Restore(archivo, destino));
    QCOMPARE(leer(destino + "/datos/bdppal.dat"), esperado);
}

void TstBackup::damagedInput_data()
{
    // Each row is a whole archive plus the error code Restore must report; con() places a section
    // after a valid header and one member named in the other platform's style. Chunk buffers hold
    // 16384 bytes, so 16385 is one too many, whether stored or a stream, and INT_MIN has no
    // positive counterpart. The ECS rows give a block of 40000, a block longer than the section's
    // declared 8 bytes, a copy reaching before the output's start, a run past its end, and a
    // negative total.
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<int>("error");
    const QByteArray nombre = "c:\\datos\\bdppal.dat";
    auto con = [&](const QByteArray &seccion) {
        TArchivoAMano a;
        a.cabecera("t", 10, 1).miembro(nombre).bytes(seccion);
        return a.b;
    };
    auto ent = [](qint32 v) { return TArchivoAMano().entero(v).b; };
    const QByteArray ec2("EC2\0", 4), ecs("ECS\0", 4);
    QTest::newRow("bad signature") << con(QByteArray("EC3\0", 4) + ent(0) + ent(0)) << 5;
    QTest::newRow("chunk longer than its buffer") << con(ec2 + ent(16385) + QByteArray(16385, 'x')) << 5;
    QTest::newRow("stored chunk longer than its buffer") << con(ec2 + ent(-16385) + QByteArray(16385, 'x')) << 5;
    QTest::newRow("most negative chunk length") << con(ec2 + ent(INT_MIN)) << 5;
    QTest::newRow("chunk past the end of file") << con(ec2 + ent(-100) + "short") << 5;
    QTest::newRow("truncated after a chunk") << con(ec2 + ent(-3) + "abc") << 5;
    QTest::newRow("stream that does not inflate") << con(ec2 + ent(6) + "garbge" + ent(0) + ent(0)) << 6;
    const QByteArray flujo = qCompress(QByteArray("abc")).mid(4); // a zlib stream, without Qt's size prefix
    // Two extra bytes after a complete stream in the same chunk give code 5, unlike a stream that
    // does not inflate at all, which gives code 6.
    QTest::newRow("bytes after a stream's end")
        << con(ec2 + ent(qint32(flujo.size() + 2)) + flujo + "xx" + ent(0) + ent(0)) << 5;
    // Here the member name's own length field is negative, or far beyond the file.
    QTest::newRow("negative member length") << TArchivoAMano().cabecera("t", 0, 1).entero(-5).b << 5;
    QTest::newRow("absurd member length") << TArchivoAMano().cabecera("t", 0, 1).entero(0x7fffffff).b << 5;
    QTest::newRow("no end marker") << con(ec2 + ent(-1) + "a" + ent(0)) << 5;
    QTest::newRow("ECS block longer than its buffer") << con(ecs + ent(40004) + ent(40000) + QByteArray(40000, 'x')) << 5;
    QTest::newRow("ECS block beyond section") << con(ecs + ent(8) + ent(10) + QByteArray(10, 'x')) << 5;
    QTest::newRow("ECS copy before the start") << con(ecs + ent(9) + ent(5) + QByteArray("\0\x80\0\x10\x00", 5)) << 5;
    QTest::newRow("ECS run past the output") << con(ecs + ent(10) + ent(6) + QByteArray("\0\x80\0\0\xff\xff", 6)) << 5;
    QTest::newRow("ECS negative total") << con(ecs + ent(-1)) << 5;
    // A title length of 16 that runs past a 7-byte file, and a title length near 2^31, both give
    // code 3, as an unreadable archive does.
    QTest::newRow("truncated header") << QByteArray("\x10\0\0\0abc", 7) << 3;
    QTest::newRow("title length beyond file") << ent(0x7ffffff0) << 3;
    // The switch record's volume number is not made of digits.
    QTest::newRow("bad volume switch") << TArchivoAMano().cabecera("t", 0, 1).texto("NEXT:DISKabc").b << 5;
}

void TstBackup::damagedInput()
{
    // Restore must fail, with the same code in LastError and in OnError, and the text given to
    // OnError must equal Texto_Error of that code; listing the same archive must fail too.
    QFETCH(QByteArray, archivo);
    QFETCH(int, error);
    const QString ruta = tmp_.filePath("danado.bck");
    escribir(ruta, archivo);
    const QString destino = dir("dmg_dst");
    TBackupFile r;
    int informado = 0;
    QString texto;
    r.OnError = [&](TBackupFile *, int e, const QString &t) { informado = e; texto = t; };
    QVERIFY(!r.Restore(ruta, destino));
    QCOMPARE(r.LastError(), error);
    QCOMPARE(informado, error);
    QCOMPARE(texto, TBackupFile::Texto_Error(error));
    QList<TEntradaBackup> entradas;
    QVERIFY(!r.Leer_Contenido(ruta, entradas));
    // Nothing but the target file may appear, and only inside the target.
    const QStringList escritos = QDir(destino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(escritos.isEmpty() || escritos == QStringList{"bdppal.dat"});
}

// Inputs the fuzzer found: each once ran away (a huge allocation before the
// length check); now each ends at once with the archive error.
void TstBackup::fuzzRegressions_data()
{
    QTest::addColumn<QString>("fichero");
    // Every .bck file in the fuzz data folder becomes a row named after it.
    for (const QString &f : QDir(KQ_TEST_DATA "/fuzz").entryList({"*.bck"}, QDir::Files))
        QTest::newRow(qPrintable(f)) << QStringLiteral(KQ_TEST_DATA "/fuzz/") + f;
}

void TstBackup::fuzzRegressions()
{
    // Both ReadInfo and Restore must end with LastError 5 on the same object.
    QFETCH(QString, fichero);
    TBackupFile r;
    r.OnError = [](TBackupFile *, int, const QString &) {};
    QStringList lista;
    r.ReadInfo(fichero, &lista);
    QCOMPARE(r.LastError(), 5);
    QVERIFY(!r.Restore(fichero, dir("fuzz_dst")));
    QCOMPARE(r.LastError(), 5);
}

void TstBackup::storedNamesStayInsideTarget_data()
{
    QTest::addColumn<QByteArray>("nombre");
    QTest::addColumn<bool>("rutaCompleta");
    QTest::addColumn<QString>("esperado"); // relative to the target; empty = refused
    QTest::newRow("drive name") << QByteArray("c:\\datos\\bdppal.dat") << false << "bdppal.dat";
    QTest::newRow("drive name, full path") << QByteArray("c:\\datos\\sub\\bdppal.dat") << true << "datos/sub/bdppal.dat";
    QTest::newRow("name of here, full path") << QByteArray("/home/ana/datos/bd.dat") << true << "home/ana/datos/bd.dat";
    QTest::newRow("mixed separators") << QByteArray("c:/datos\\x.dat") << false << "x.dat";
    QTest::newRow("climbing, full path") << QByteArray("c:\\..\\..\\etc\\x.dat") << true << "";
    QTest::newRow("climbing file part") << QByteArray("c:\\datos\\..") << false << "";
    QTest::newRow("climbing unix name") << QByteArray("/../../x.dat") << true << "";
    QTest::newRow("drive only") << QByteArray("c:\\") << true << "";
    QTest::newRow("file part like a resource path") << QByteArray("c:\\datos\\:c") << false << ":c";
    QTest::newRow("folder like a resource path") << QByteArray("c:\\:datos\\x") << true << ":datos/x";
    QTest::newRow("NUL in the name") << QByteArray("c:\\datos\\a\0.dat", 17) << false << "";
}

void TstBackup::storedNamesStayInsideTarget()
{
    QFETCH(QByteArray, nombre);
    QFETCH(bool, rutaCompleta);
    QFETCH(QString, esperado);
    const QString base = dir("names"), destino = base + "/dst";
    QDir().mkpath(destino);
    TArchivoAMano a;
    // One member holding three stored bytes, abc, then the end of the chunk list and the end of
    // the archive.
    a.cabecera("t", 3, 1).miembro(nombre).bytes(QByteArray("EC2\0", 4)).entero(-3).bytes("abc").entero(0).entero(0);
    a.guardar(base + "/n.bck");
    TBackupFile r;
    r.setRestoreFullPath(rutaCompleta);
    const bool bien = r.Restore(base + "/n.bck", destino);
    QCOMPARE(bien, !esperado.isEmpty());
    // A refused name must leave no file anywhere under base except the archive itself, which shows
    // that nothing was written outside the target.
    if (esperado.isEmpty()) {
        QCOMPARE(r.LastError(), 5);
        QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
        QStringList ficheros;
        while (it.hasNext())
            ficheros << it.next();
        QCOMPARE(ficheros, QStringList{base + "/n.bck"});
    } else {
        QCOMPARE(leer(destino + '/' + esperado), QByteArray("abc"));
    }
}

void TstBackup::restoreWithoutTargetMatchesCase()
{
    // With an empty target the member goes back to its stored path. The stored name is lower case,
    // yet the existing Datos/BdPpal.dat is overwritten and no lower-case twin appears, so the path
    // is matched against what exists regardless of case.
    const QString base = dir("nocase");
    escribir(base + "/Datos/BdPpal.dat", "viejo");
    TBackupFile b;
    QVERIFY(b.Backup({base + "/Datos/BdPpal.dat"}, base + "/c.bck"));
    escribir(base + "/Datos/BdPpal.dat", "nuevo");
    QVERIFY(b.Restore(base + "/c.bck", QString()));
    QCOMPARE(leer(base + "/Datos/BdPpal.dat"), QByteArray("viejo"));
    QCOMPARE(QDir(base + "/Datos").entryList(QDir::Files), QStringList{"BdPpal.dat"});

    // A name from the other platform has no place here without a folder.
    TArchivoAMano a;
    a.cabecera("t", 0, 1).miembro("c:\\datos\\bdppal.dat").bytes(QByteArray("EC2\0", 4)).entero(0).entero(0);
    a.guardar(base + "/w.bck");
    // The drive-style name has no place to go without a target folder, so this restore fails with
    // code 5.
    QVERIFY(!b.Restore(base + "/w.bck", QString()));
    QCOMPARE(b.LastError(), 5);
}

void TstBackup::incrementalUsesArchiveAttribute()
{
    // In bmIncremental mode only files that carry the archive attribute, kept here in a user
    // extended attribute, are stored, and each stored file loses it. After a.dat is rewritten it
    // carries the attribute again, so the second run stores only a.dat.
    const QString origen = dir("inc");
    escribir(origen + "/a.dat", "a");
    escribir(origen + "/b.dat", "b");
    if (!Quitar_Atributo_Archivo(origen + "/a.dat"))
        QSKIP("no user extended attributes on this file system");
    QVERIFY(!Tiene_Atributo_Archivo(origen + "/a.dat"));
    QVERIFY(Tiene_Atributo_Archivo(origen + "/b.dat"));

    TBackupFile b;
    b.setBackupMode(bmIncremental);
    QVERIFY(b.SetArchiveFlag());
    QVERIFY(b.Backup({origen + "/*.dat"}, tmp_.filePath("inc.bck")));
    QCOMPARE(b.Count(), 1); // only b.dat
    QVERIFY(!Tiene_Atributo_Archivo(origen + "/b.dat"));

    QTest::qWait(20);
    escribir(origen + "/a.dat", "changed");
    QVERIFY(Tiene_Atributo_Archivo(origen + "/a.dat"));
    QVERIFY(b.Backup({origen + "/*.dat"}, tmp_.filePath("inc.bck")));
    QCOMPARE(b.Count(), 1); // only a.dat now
}

void TstBackup::cancelStopsWithoutError()
{
    // The progress handler clears its flag on the third call, which stops the backup. Backup
    // returns false and OnError is never called; the reports still start at 0 and end at 100, and
    // the object is no longer busy.
    const QString origen = dir("cancel");
    escribir(origen + "/a.dat", texto(100000));
    TBackupFile b;
    QList<int> porcentajes;
    b.OnProgress = [&](TBackupFile *, const QString &, TPercentage p, bool &seguir) {
        porcentajes << p;
        seguir = porcentajes.size() < 3;
    };
    int errores = 0;
    b.OnError = [&](TBackupFile *, int, const QString &) { ++errores; };
    QVERIFY(!b.Backup({origen + "/a.dat"}, tmp_.filePath("cancel.bck")));
    QCOMPARE(errores, 0);
    QCOMPARE(porcentajes.first(), 0);
    QCOMPARE(porcentajes.last(), 100);
    QVERIFY(!b.Busy());
}

void TstBackup::secondOperationRefusedWhileBusy()
{
    // From inside a progress report, while Busy() is true, a second Backup and a Restore must both
    // return false at once. The outer backup still completes, and its archive restores to the
    // input.
    const QString origen = dir("busy");
    escribir(origen + "/a.dat", texto(50000));
    const QString archivo = tmp_.filePath("busy.bck");
    TBackupFile b;
    bool dentro = true;
    b.OnProgress = [&](TBackupFile *s, const QString &, TPercentage p, bool &) {
        if (p > 0 && p < 100 && s->Busy())
            dentro = dentro && !s->Backup({origen + "/a.dat"}, archivo) && !s->Restore(archivo, origen);
    };
    QVERIFY(b.Backup({origen + "/a.dat"}, archivo));
    QVERIFY(dentro);
    QVERIFY(b.Restore(archivo, dir("busy_dst")));
    QCOMPARE(leer(tmp_.filePath("busy_dst/a.dat")), texto(50000));
}

void TstBackup::missingArchive()
{
    // A missing archive makes Restore fail without calling OnError, while ReadInfo on it sets
    // LastError to 3.
    TBackupFile r;
    int errores = 0;
    r.OnError = [&](TBackupFile *, int, const QString &) { ++errores; };
    QVERIFY(!r.Restore(tmp_.filePath("no-such.bck"), dir("missing")));
    QCOMPARE(errores, 0);
    r.ReadInfo(tmp_.filePath("no-such.bck"));
    QCOMPARE(r.LastError(), 3);
    QCOMPARE(TBackupFile::Texto_Error(3), QStringLiteral("Cannot read archive"));
}

void TstBackup::percentages_data()
{
    // Porcentaje clamps to 100 past the total and gives 0 when the total is 0. Above about 2^56,
    // hecho times 100 no longer fits in a qint64; the last row checks that the result is still 50
    // there.
    QTest::addColumn<qint64>("hecho");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("esperado");
    QTest::newRow("start") << 0LL << 1000LL << 0;
    QTest::newRow("half") << 500LL << 1000LL << 50;
    QTest::newRow("all") << 1000LL << 1000LL << 100;
    QTest::newRow("past the total") << 1500LL << 1000LL << 100;
    QTest::newRow("no total") << 10LL << 0LL << 0;
    QTest::newRow("3 GiB of 4 GiB") << (3LL << 30) << (4LL << 30) << 75;
    QTest::newRow("past 2^56") << (1LL << 60) << (1LL << 61) << 50;
}

void TstBackup::percentages()
{
    QFETCH(qint64, hecho);
    QFETCH(qint64, total);
    QFETCH(int, esperado);
    QCOMPARE(int(Porcentaje(hecho, total)), esperado);
}

void TstBackup::packedDates()
{
    // The packed value uses the MS-DOS layout: year minus 1980 from bit 25 up, month in bits
    // 21-24, day in 16-20, hour in 11-15, minutes in 5-10 and seconds halved in bits 0-4.
    // 2024-02-29 23:59:58 therefore gives 44, 2, 29, 23 and 29.
    const QDateTime f(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::LocalTime);
    const qint32 dos = Fecha_A_Dos(f);
    QCOMPARE(quint32(dos) >> 25, 44u);
    QCOMPARE(quint32(dos) >> 21 & 15, 2u);
    QCOMPARE(quint32(dos) >> 16 & 31, 29u);
    QCOMPARE(quint32(dos) >> 11 & 31, 23u);
    QCOMPARE(quint32(dos) & 31, 29u);
    QCOMPARE(Dos_A_Fecha(dos), f);
    // 59 seconds halves to 29, as 58 does, so the odd second is lost and the day does not roll
    // over.
    QCOMPARE(Dos_A_Fecha(Fecha_A_Dos(f.addSecs(1))), f); // two-second steps
    // Zero does not unpack to a valid time, because a day and month of 0 are out of range.
    QVERIFY(!Dos_A_Fecha(0).isValid());
}

void TstBackup::volumeChainMustAdvance_data()
{
    // Each row lists volumes 1, 2, 3 in order. seccion() is one stored chunk followed by the end
    // of the list, and salto(k) is a switch record naming volume k with three digits. Every row
    // breaks the rule that a switch names the next volume and ends its own: a volume names itself,
    // a later volume names an earlier one, a volume is skipped, a switch stands in place of the
    // first member, bytes follow a switch, and a number has four digits.
    QTest::addColumn<QList<QByteArray>>("volumenes");
    const QByteArray ec2("EC2\0", 4);
    auto seccion = [&](const QByteArray &datos) { return TArchivoAMano().bytes(ec2).entero(-qint32(datos.size())).bytes(datos).entero(0).b; };
    auto salto = [](int k) { return TArchivoAMano().texto(QStringLiteral("NEXT:DISK%1").arg(k, 3, 10, QChar('0')).toLatin1()).b; };
    const QByteArray primero = TArchivoAMano().cabecera("t", 9, 1).miembro("c:\\datos\\a.dat").bytes(seccion("abc")).b;
    const QByteArray fin = TArchivoAMano().entero(0).b;
    QTest::newRow("volume 2 names itself") << QList<QByteArray>{primero + salto(2), seccion("def") + salto(2)};
    QTest::newRow("volume 3 names volume 2")
        << QList<QByteArray>{primero + salto(2), seccion("def") + salto(3), seccion("ghi") + salto(2)};
    QTest::newRow("volume 1 names volume 3") << QList<QByteArray>{primero + salto(3), seccion("def") + fin, seccion("ghi") + fin};
    QTest::newRow("switch record as the first member")
        << QList<QByteArray>{TArchivoAMano().cabecera("t", 3, 1).b + salto(2), seccion("abc") + fin};
    QTest::newRow("bytes after the switch record") << QList<QByteArray>{primero + salto(2) + "junk", seccion("def") + fin};
    QTest::newRow("switch record longer than its digits") << QList<QByteArray>{primero + TArchivoAMano().texto("NEXT:DISK0020").b, seccion("def") + fin};
}

// Only the volume after the current one may follow; anything else once made
// extract, list and restore run for ever.
void TstBackup::volumeChainMustAdvance()
{
    // Every broken chain must fail with code 5 in both restore and listing, without asking for a
    // disk and without touching the existing a.dat in the target.
    QFETCH(QList<QByteArray>, volumenes);
    const QString base = dir("chain"), destino = base + "/dst";
    const QString archivo = base + "/c.bck";
    for (int k = 0; k < volumenes.size(); ++k)
        escribir(Nombre_Volumen(archivo, k + 1), volumenes[k]);
    escribir(destino + "/a.dat", "bueno");

    TBackupFile r;
    QList<quint16> pedidos;
    r.OnNeedDisk = [&](TBackupFile *, quint16 disco, bool &seguir) { pedidos << disco; seguir = false; };
    r.OnError = [](TBackupFile *, int, const QString &) {};
    QVERIFY(!r.Restore(archivo, destino));
    QCOMPARE(r.LastError(), 5);
    QCOMPARE(leer(destino + "/a.dat"), QByteArray("bueno"));
    QList<TEntradaBackup> entradas;
    QVERIFY(!r.Leer_Contenido(archivo, entradas));
    QCOMPARE(r.LastError(), 5);
    QVERIFY(pedidos.isEmpty());
}

void TstBackup::memberCountChecked()
{
    // Three random files of 30000 bytes with a 40000-byte limit give three volumes. With volumes 2
    // and 3 swapped, Restore still returns true but warns once that the header's member count was
    // not met, and the listing warns again.
    const QString origen = dir("count_src"), salida = dir("count_out");
    for (int i = 0; i < 3; ++i)
        escribir(QStringLiteral("%1/bd%2.dat").arg(origen).arg(i), aleatorio(30000, quint32(i)));
    const QString archivo = salida + "/c.bck";
    TBackupFile b;
    b.setMaxSize(40000);
    b.OnNeedDisk = [](TBackupFile *, quint16, bool &) {};
    QVERIFY(b.Backup({origen + "/bd*.dat"}, archivo));
    QCOMPARE(QDir(salida).entryList(QDir::Files), (QStringList{"c.002", "c.003", "c.bck"}));

    // Volumes 2 and 3 swapped: what is read ends early without damage.
    QVERIFY(QFile::rename(salida + "/c.002", salida + "/x") && QFile::rename(salida + "/c.003", salida + "/c.002")
            && QFile::rename(salida + "/x", salida + "/c.003"));
    QStringList avisos;
    TBackupFile r;
    r.OnWarning = [&](TBackupFile *, const QString &t) { avisos << t; };
    QVERIFY(r.Restore(archivo, dir("count_dst")));
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].startsWith("The archive should hold 3 files but "), qPrintable(avisos[0]));
    QList<TEntradaBackup> entradas;
    QVERIFY(r.Leer_Contenido(archivo, entradas));
    QCOMPARE(avisos.size(), 2);

    // A file that vanishes while the backup runs is not stored: also a warning.
    escribir(origen + "/bd0.dat", texto(40000));
    b.setMaxSize(0);
    b.OnProgress = [&](TBackupFile *, const QString &, TPercentage p, bool &) {
        if (p > 0)
            QFile::remove(origen + "/bd2.dat");
    };
    QVERIFY(b.Backup({origen + "/bd*.dat"}, archivo));
    avisos.clear();
    QVERIFY(r.Restore(archivo, dir("count_dst")));
    QCOMPARE(avisos, QStringList{"The archive should hold 3 files but 2 were found in it"});
    QCOMPARE(r.FilesProcessed(), 2);
}

void TstBackup::damagedMemberKeepsExistingFile_data()
{
    QTest::addColumn<int>("corte");    // bytes cut off the end of the archive
    QTest::addColumn<bool>("danar");   // flip a byte of the second member's first chunk
    QTest::addColumn<int>("error");
    // Cutting 3000 bytes ends the archive inside the second member's data, cutting 4 removes only
    // the final end record, and the flipped byte keeps that member's first stream from inflating,
    // which gives code 6.
    QTest::newRow("truncated inside the data") << 3000 << false << 5;
    QTest::newRow("truncated before the end marker") << 4 << false << 5;
    QTest::newRow("chunk that does not inflate") << 0 << true << 6;
}

// A damaged member must leave the file it would replace as it was, and no
// partial file beside it.
void TstBackup::damagedMemberKeepsExistingFile()
{
    // a.dat comes before b.dat in the archive and is whole, so it replaces the old a.dat. b.dat is
    // damaged, so the old b.dat keeps its bytes and date, and the folder, hidden files included,
    // holds nothing else.
    QFETCH(int, corte);
    QFETCH(bool, danar);
    QFETCH(int, error);
    const QString origen = dir("dm_src"), destino = dir("dm_dst");
    escribir(origen + "/a.dat", "primero");
    escribir(origen + "/b.dat", texto(60000));
    const QString archivo = tmp_.filePath("dm.bck");
    TBackupFile b;
    QVERIFY(b.Backup({origen + "/*.dat"}, archivo));
    QByteArray a = leer(archivo);
    a.chop(corte);
    if (danar) {
        // The last EC2 signature starts b.dat's section; 4 bytes of signature and 4 of chunk
        // length lead to the payload, and the flipped byte lies 20 bytes into it.
        const qsizetype p = a.lastIndexOf(QByteArray("EC2\0", 4)) + 8 + 20;
        a[p] = char(a[p] ^ 0x55);
    }
    escribir(archivo, a);
    escribir(destino + "/a.dat", "viejo a");
    escribir(destino + "/b.dat", "viejo b", kFechaA);

    TBackupFile r;
    r.OnError = [](TBackupFile *, int, const QString &) {};
    QVERIFY(!r.Restore(archivo, destino));
    QCOMPARE(r.LastError(), error);
    QCOMPARE(leer(destino + "/a.dat"), QByteArray("primero")); // whole before the damage
    QCOMPARE(leer(destino + "/b.dat"), QByteArray("viejo b"));
    QCOMPARE(QFileInfo(destino + "/b.dat").lastModified(), kFechaA);
    QCOMPARE(QDir(destino).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.dat", "b.dat"}));
    QCOMPARE(r.FilesProcessed(), 1);
}

void TstBackup::linkInTargetIsReplacedNotFollowed()
{
    // A symbolic link at the target name pointing outside the target must be replaced by a regular
    // file holding the archived bytes, while the file it pointed to keeps its contents.
    const QString origen = dir("ln_src"), destino = dir("ln_dst"), fuera = dir("ln_out");
    escribir(origen + "/a.dat", "del archivo");
    const QString archivo = tmp_.filePath("ln.bck");
    TBackupFile b;
    QVERIFY(b.Backup({origen + "/a.dat"}, archivo));
    escribir(fuera + "/secreto", "fuera");
    QVERIFY(QFile::link(fuera + "/secreto", destino + "/a.dat"));

    QVERIFY(b.Restore(archivo, destino));
    QCOMPARE(leer(fuera + "/secreto"), QByteArray("fuera"));
    QVERIFY(!QFileInfo(destino + "/a.dat").isSymLink());
    QCOMPARE(leer(destino + "/a.dat"), QByteArray("del archivo"));
}

// Stored names are single-byte Windows-1252 both ways, as the other
// platform writes them: 0x80 is the euro sign, 0xF1 "ñ".
void TstBackup::namesAreWindows1252()
{
    // The backup stores the lower-cased full path as length-prefixed Windows-1252 bytes, and the
    // identity list decodes it back, followed by a tab. An archive holding the raw bytes 0xF1 and
    // 0x80 lists as ñ and €, and without the full path it restores under the same name as the
    // source file.
    const QString origen = dir("cp_src"), destino = dir("cp_dst");
    const QString nombre = QStringLiteral("niño €.dat");
    escribir(origen + '/' + nombre, "x");
    const QString archivo = tmp_.filePath("cp.bck");
    TBackupFile b;
    b.setSaveFileID(true);
    QVERIFY(b.Backup({origen + "/*.dat"}, archivo));
    const QByteArray guardado = Texto_A_Cp1252((origen + '/' + nombre).toLower());
    QVERIFY(leer(archivo).contains(TArchivoAMano().texto(guardado).b));
    QStringList lista;
    b.ReadInfo(archivo, &lista);
    QCOMPARE(lista.size(), 1);
    QVERIFY(lista[0].startsWith((origen + '/' + nombre).toLower() + '\t'));

    TArchivoAMano otro;
    otro.cabecera("t", 1, 1).miembro("c:\\datos\\ni\xf1o \x80.dat").bytes(QByteArray("EC2\0", 4)).entero(-1).bytes("y").entero(0).entero(0);
    otro.guardar(tmp_.filePath("otro.bck"));
    QList<TEntradaBackup> entradas;
    QVERIFY(b.Leer_Contenido(tmp_.filePath("otro.bck"), entradas));
    QCOMPARE(entradas.first().nombre, QStringLiteral("c:\\datos\\niño €.dat"));
    QVERIFY(b.Restore(tmp_.filePath("otro.bck"), destino));
    QCOMPARE(QDir(destino).entryList(QDir::Files), QStringList{nombre});
}

void TstBackup::nameOutsideCodePageRefused()
{
    // A name holding characters that Windows-1252 cannot encode makes the whole backup fail with
    // code 4. No archive file is left, even though a.dat alone could have been stored.
    const QString origen = dir("np_src");
    escribir(origen + "/a.dat", "a");
    escribir(origen + QStringLiteral("/łódź.dat"), "b");
    const QString archivo = tmp_.filePath("np.bck");
    TBackupFile b;
    int error = 0;
    b.OnError = [&](TBackupFile *, int e, const QString &) { error = e; };
    QVERIFY(!b.Backup({origen + "/*.dat"}, archivo));
    QCOMPARE(error, 4);
    QVERIFY(!QFileInfo::exists(archivo));
}

// A member whose folder cannot be made (a name too long for the file
// system) is skipped, the others are restored, and the restore fails.
void TstBackup::folderThatCannotBeMadeFails()
{
    // With the full path, the first member needs a folder name of 300 characters. Restore reports
    // code 1 through OnError and exactly one warning, yet it still writes b.dat and counts it.
    const QString destino = dir("long_dst");
    const QByteArray largo = "c:\\" + QByteArray(300, 'x') + "\\a.dat";
    TArchivoAMano a;
    a.cabecera("t", 2, 2);
    for (const QByteArray &nombre : {largo, QByteArray("c:\\b.dat")})
        a.miembro(nombre).bytes(QByteArray("EC2\0", 4)).entero(-1).bytes("z").entero(0);
    a.entero(0);
    a.guardar(tmp_.filePath("long.bck"));
    TBackupFile r;
    r.setRestoreFullPath(true);
    QStringList avisos;
    int error = 0;
    r.OnWarning = [&](TBackupFile *, const QString &t) { avisos << t; };
    r.OnError = [&](TBackupFile *, int e, const QString &) { error = e; };
    QVERIFY(!r.Restore(tmp_.filePath("long.bck"), destino));
    QCOMPARE(error, 1);
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].contains("cannot be created"), qPrintable(avisos[0]));
    QCOMPARE(leer(destino + "/b.dat"), QByteArray("z"));
    QCOMPARE(r.FilesProcessed(), 1);
}

void TstBackup::parallelWriterSameBytes_data()
{
    // Each compression level is run without volumes, and one row adds a 200000-byte limit so that
    // volume switches fall among chunks compressed on different threads.
    QTest::addColumn<int>("nivel");
    QTest::addColumn<int>("maxSize");
    QTest::newRow("fastest") << int(clFastest) << 0;
    QTest::newRow("max") << int(clMax) << 0;
    QTest::newRow("none") << int(clNone) << 0;
    QTest::newRow("fastest in volumes") << int(clFastest) << 200000;
}

// Chunks compressed on several threads come out in order: the volumes are
// the same bytes whatever the number of threads.
void TstBackup::parallelWriterSameBytes()
{
    // Two compressible files, two random files and an empty one are backed up with 1, 2 and 4
    // compression threads into separate folders. Every volume, read in name order, must match the
    // single-thread run byte for byte. The limited row must give more than two volumes, and the
    // others exactly one.
    QFETCH(int, nivel);
    QFETCH(int, maxSize);
    const QString origen = dir("par_src");
    for (int i = 0; i < 4; ++i)
        escribir(QStringLiteral("%1/bd%2.dat").arg(origen).arg(i), i % 2 ? aleatorio(300000 + i, quint32(i)) : texto(500000 + i));
    escribir(origen + "/vacio.dat", {});
    QList<QList<QByteArray>> resultados;
    for (int hilos : {1, 2, 4}) {
        const QString salida = dir(QStringLiteral("par_out%1").arg(hilos));
        TBackupFile b;
        b.setCompressionLevel(TCompressionLevel(nivel));
        b.setMaxSize(maxSize);
        b.setHilosCompresion(hilos);
        b.OnNeedDisk = [](TBackupFile *, quint16, bool &) {};
        QVERIFY(b.Backup({origen + "/*.dat"}, salida + "/c.bck"));
        QList<QByteArray> volumenes;
        for (const QString &v : QDir(salida).entryList(QDir::Files, QDir::Name))
            volumenes << leer(salida + '/' + v);
        resultados << volumenes;
    }
    QVERIFY(maxSize ? resultados[0].size() > 2 : resultados[0].size() == 1);
    QCOMPARE(resultados[1], resultados[0]);
    QCOMPARE(resultados[2], resultados[0]);
}

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
