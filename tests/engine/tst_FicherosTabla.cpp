/*
 * Exercises local table files through Sesion and the FicherosTabla and ClavesTabla functions, all
 * inside one temporary folder that init empties before every slot. Crear builds a Tabla_Notas
 * table with a given key and row count. The sqlcipher command-line shell acts as an outside reader
 * in Shell and as an outside writer in Crear_Cifradas_Y_Plana. Damage tests read the page size
 * through a session and overwrite bytes at page offsets. They then check the counts and files that
 * Reparar reports and keeps. Other slots cover the password callback, re-enciphering, key
 * derivation counts, session and lock files, permissions, compacting and leftover files.
 */
#include "core/Excepciones.h"
#include "engine/ClavesTabla.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"
#include "tests/FicherosPrueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// Local table files: keys and the password callback, the sqlcipher shell as an
// outside reader, re-enciphering, repair, compacting and leftover files.
namespace {

// The definition the tests read back: major version 2 comes back as the file's user_version, and
// es_ES comes back as the "localizacion" metadata.
DefTabla Tabla_Notas(const QString &nombre)
{
    DefTabla t;
    t.nombre = nombre;
    t.campos = {{"Id", TipoCampo::AutoIncremento}, {"sNombre", TipoCampo::Cadena, 100}, {"mNotas", TipoCampo::Memo}};
    t.indices = {{"IndNombre", {"sNombre"}}};
    t.versionMayor = 2;
    t.localizacion = QStringLiteral("es_ES");
    return t;
}

// Size of the file's pages, as the engine wrote them.
qint64 Tamano_Pagina(const QString &fichero, const QByteArray &clave)
{
    Sesion s;
    s.Agregar_Password(clave);
    s.Abrir_Local(QFileInfo(fichero).absolutePath());
    const QString t = QFileInfo(fichero).completeBaseName();
    return s.Ejecutar(QStringLiteral("pragma %1.page_size").arg(t)).filas[0].value(0).toLongLong();
}

// Counts whole pages only; the division truncates any trailing partial page.
qint64 Paginas(const QString &fichero, qint64 pagina) { return QFileInfo(fichero).size() / pagina; }

// A failed open or a short write fails the test; the QVERIFY and QCOMPARE here only leave this
// helper, so the caller goes on.
void Sobrescribir(const QString &fichero, qint64 posicion, const QByteArray &datos)
{
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(posicion);
    QCOMPARE(f.write(datos), datos.size());
}

// Closing standard input is what lets the shell end. Output and errors are joined and trimmed, so
// an empty result means the statements printed nothing and raised no error.
QString Shell(const QString &fichero, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {fichero});
    p.waitForStarted();
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace

class TstFicherosTabla : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // An empty clave creates a plain file. All rows go in within one transaction, each named "fila
    // i" with a 200-character memo. Setting indice to false drops IndNombre.
    void Crear(const QString &nombre, const QByteArray &clave, int filas = 3, bool indice = true)
    {
        Sesion s;
        s.Abrir_Local(dir_.path());
        DefTabla def = Tabla_Notas(nombre);
        if (!indice)
            def.indices.clear();
        s.Crear_Tabla(def, clave);
        s.Iniciar_Transaccion();
        for (int i = 0; i < filas; ++i)
            s.Ejecutar(QStringLiteral("insert into %1 (sNombre, mNotas) values (?, ?)").arg(nombre),
                       {QStringLiteral("fila %1").arg(i), QString(200, QLatin1Char('n'))});
        s.Confirmar();
    }
    QString Ruta(const QString &tabla) const { return FicherosTabla::Ruta_Tabla(dir_.path(), tabla); }

    // BdUno and BdDos enciphered under "buena", one row each; BdTres plain.
    void Crear_Cifradas_Y_Plana()
    {
        // Each shell run must print nothing, so any sqlcipher error fails the test.
        for (const char *t : {"BdUno", "BdDos"})
            QCOMPARE(Shell(Ruta(t), QStringLiteral("PRAGMA key = 'buena';\ncreate table %1 (a);\ninsert into %1 values (7);\n").arg(t)),
                     QString());
        Crear(QStringLiteral("BdTres"), {}, 1);
    }

private slots:
    // Empties the folder, including the originals kept by repairs. The QTemporaryDir itself lasts
    // the whole run, so tests share its path.
    void init()
    {
        QDir d(dir_.path());
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
        QDir(FicherosTabla::Carpeta_Originales(dir_.path())).removeRecursively();
    }

    void shellNoLeeSinClave()
    {
        Crear(QStringLiteral("BdPpal"), "clave-1");
        Crear(QStringLiteral("BdGrupos"), {});
        QVERIFY(FicherosTabla::Cifrada(Ruta("BdPpal")));
        QVERIFY(!FicherosTabla::Cifrada(Ruta("BdGrupos")));
        // Without the key the shell cannot read the enciphered file at all.
        QVERIFY(Shell(Ruta("BdPpal"), "select count(*) from BdPpal;\n").contains("not a database"));
        // With the key, the shell sees Crear's three default rows, and the user_version is 2 from
        // versionMayor.
        QCOMPARE(Shell(Ruta("BdPpal"), "PRAGMA key = 'clave-1';\nselect count(*) from BdPpal;\n"), QStringLiteral("3"));
        QCOMPARE(Shell(Ruta("BdPpal"), "PRAGMA key = 'clave-1';\nPRAGMA user_version;\n"), QStringLiteral("2"));
        // A plain file is readable without a key and carries the engine's metadata table.
        QCOMPARE(Shell(Ruta("BdGrupos"), "select valor from kq_metadatos where clave = 'version';\n"), QStringLiteral("4.00"));
    }

    void passwordPorCallback_data()
    {
        QTest::addColumn<QList<QByteArray>>("respuestas"); // what the user types, call by call
        QTest::addColumn<int>("llamadas");
        QTest::addColumn<bool>("abre");
        QTest::newRow("held already") << QList<QByteArray>{} << 0 << true;
        QTest::newRow("typed right") << QList<QByteArray>{"buena"} << 1 << true;
        QTest::newRow("wrong then right") << QList<QByteArray>{"mala", "buena"} << 2 << true;
        // The third call finds no answer left, so the handler returns false and opening fails with
        // PasswordTabla.
        QTest::newRow("two wrong, then the handler gives up") << QList<QByteArray>{"mala", "peor"} << 3 << false;
    }

    void passwordPorCallback()
    {
        QFETCH(QList<QByteArray>, respuestas);
        QFETCH(int, llamadas);
        QFETCH(bool, abre);
        Crear(QStringLiteral("BdMiembros"), "buena");
        Crear(QStringLiteral("BdPaises"), {});
        Sesion s;
        // Only in this row the right password is held before opening, so the handler must never
        // run.
        if (QTest::currentDataTag() == QLatin1String("held already"))
            s.Agregar_Password("buena");
        int n = 0;
        // Like the program's handler: at most two questions, then it refuses.
        s.Poner_OnPassword([&](Sesion &ses, const QString &tabla) {
            ++n;
            if (tabla != QLatin1String("BdMiembros") || n > respuestas.size())
                return false;
            ses.Agregar_Password(respuestas[n - 1]);
            return true;
        });
        s.Abrir_Local(dir_.path());
        // Opening the folder asks nothing; the question comes only when BdMiembros is opened as a
        // Dataset below.
        QCOMPARE(n, 0); // plain tables open without asking
        QCOMPARE(s.Ejecutar("select count(*) from BdPaises").filas[0].value(0).toInt(), 3);
        try {
            Dataset t(&s);
            t.Poner_Tabla(QStringLiteral("BdMiembros"));
            t.Abrir();
            QVERIFY(abre);
            QCOMPARE(t.Num_Registros(), 3);
        } catch (const EMotorBd &e) {
            QVERIFY(!abre);
            QCOMPARE(e.Codigo(), CodigosError::PasswordTabla);
        }
        // Each row's call count covers the failing case too: two answers plus the refused third
        // call.
        QCOMPARE(n, llamadas);
    }

    void cambiarPassword_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        QTest::newRow("rekey") << QByteArray("vieja") << QByteArray("nueva");
        QTest::newRow("plain to enciphered") << QByteArray() << QByteArray("nueva");
        QTest::newRow("enciphered to plain") << QByteArray("vieja") << QByteArray();
        // Five bytes given explicitly, so the zero byte does not end the key; the key also holds
        // both quote characters and is handled as bytes.
        QTest::newRow("binary key") << QByteArray("vieja") << QByteArray("\x01\x00\xfe'\"", 5);
    }

    void cambiarPassword()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        Crear(QStringLiteral("BdPpal"), antes, 5);
        {
            Sesion s;
            s.Agregar_Password(antes);
            s.Abrir_Local(dir_.path());
            // Re-enciphers inside the open session; the count just after shows the table is still
            // readable under the new key.
            s.Cambiar_Password_Tabla(QStringLiteral("BdPpal"), despues);
            QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0].value(0).toInt(), 5);
        }
        QVERIFY(FicherosTabla::Abre_Con_Password(Ruta("BdPpal"), despues));
        // When the old key was empty the check uses "x", which must fail as well.
        QVERIFY(!FicherosTabla::Abre_Con_Password(Ruta("BdPpal"), antes.isEmpty() ? QByteArray("x") : antes));
        QCOMPARE(FicherosTabla::Version_Usuario(Ruta("BdPpal"), despues), 2);
        QCOMPARE(FicherosTabla::Metadato(Ruta("BdPpal"), "localizacion", despues), QStringLiteral("es_ES"));
        QVERIFY(FicherosTabla::Integra(Ruta("BdPpal"), despues));
        // Re-enciphering must leave no .kqtmp files behind.
        QVERIFY(QDir(dir_.path()).entryList({"*.kqtmp*"}).isEmpty());
    }

    // Damage to the pages of a table file; each case names the pages it spoils.
    void repararCuentaLasFilasPerdidas_data()
    {
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QString>("dano");
        QTest::newRow("plain, one page zeroed") << QByteArray() << "cero";
        QTest::newRow("enciphered, four bytes flipped") << QByteArray("clave") << "bytes";
    }

    void repararCuentaLasFilasPerdidas()
    {
        QFETCH(QByteArray, clave);
        QFETCH(QString, dano);
        Crear(QStringLiteral("BdPpal"), clave, 2000, false); // every page past the first few holds rows
        const QString ruta = Ruta("BdPpal");
        // Needed to turn page numbers into byte offsets.
        const qint64 pagina = Tamano_Pagina(ruta, clave);
        if (dano == QLatin1String("cero"))
            Sobrescribir(ruta, Paginas(ruta, pagina) / 2 * pagina, QByteArray(int(pagina), '\0'));
        else
            Sobrescribir(ruta, Paginas(ruta, pagina) / 2 * pagina + 300, QByteArray("\xde\xad\xbe\xef", 4));
        // The damaged bytes are kept to check that the saved original matches them exactly.
        const QByteArray danado = Leer(ruta);
        QVERIFY(!FicherosTabla::Integra(ruta, clave));

        QList<int> avance;
        const ResultadoReparacion r =
            FicherosTabla::Reparar(ruta, clave, nullptr, [&avance](int p) { avance << p; });
        QVERIFY2(r.reparada && r.reconstruida, qPrintable(r.error));
        QVERIFY(r.filasPerdidas > 0);
        // Every inserted row is counted as either recovered or lost.
        QCOMPARE(r.filasRecuperadas + r.filasPerdidas, 2000);
        QVERIFY(FicherosTabla::Integra(ruta, clave));
        QCOMPARE(FicherosTabla::Version_Usuario(ruta, clave), 2);
        QCOMPARE(FicherosTabla::Metadato(ruta, "localizacion", clave), QStringLiteral("es_ES"));
        // The damaged original is kept, as it was, outside the tables' names.
        QCOMPARE(QFileInfo(r.original).absolutePath(), FicherosTabla::Carpeta_Originales(dir_.path()));
        QCOMPARE(Leer(r.original), danado);
        QCOMPARE(FicherosTabla::Tablas_Carpeta(dir_.path()), QStringList{"BdPpal"});
        // Progress never goes back and ends at 100.
        QVERIFY(std::is_sorted(avance.begin(), avance.end()));
        QCOMPARE(avance.last(), 100);

        Sesion s;
        s.Agregar_Password(clave);
        s.Abrir_Local(dir_.path());
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0].value(0).toInt(), r.filasRecuperadas);
        // Keys of lost rows are not given again.
        s.Ejecutar("insert into BdPpal (sNombre) values ('tras reparar')");
        // An Id above 2000 shows the autoincrement counter was kept past the highest lost key.
        QVERIFY(s.Ejecutar("select Id from BdPpal where sNombre = 'tras reparar'").filas[0].value(0).toInt() > 2000);
    }

    // Leaf pages copied over others point the key order backwards and
    // forwards; with a zeroed page as well the copy must still end.
    void repararPaginasDesordenadas()
    {
        Crear(QStringLiteral("BdGrupos"), {}, 3000);
        const QString ruta = Ruta("BdGrupos");
        const qint64 pagina = Tamano_Pagina(ruta, {});
        QList<qint64> hojas;
        const QByteArray todo = Leer(ruta);
        // Starts at page 2 because page 1 begins with the file header. A first byte of 0x0d marks
        // an SQLite table leaf page.
        for (qint64 p = 2; p * pagina <= todo.size(); ++p)
            if (todo.at((p - 1) * pagina) == '\x0d')
                hojas << p;
        QVERIFY(hojas.size() > 20);
        // Returns page n, counting from 1, out of the copy read before any damage.
        const auto pag = [&](qint64 n) { return todo.mid((n - 1) * pagina, pagina); };
        Sobrescribir(ruta, (hojas[3] - 1) * pagina, pag(hojas[hojas.size() - 3])); // later keys early
        Sobrescribir(ruta, (hojas[hojas.size() - 5] - 1) * pagina, pag(hojas[1])); // early keys late
        Sobrescribir(ruta, (hojas[hojas.size() / 2] - 1) * pagina, QByteArray(int(pagina), '\0'));

        QList<int> avance;
        const ResultadoReparacion r = FicherosTabla::Reparar(ruta, {}, nullptr, [&avance](int p) { avance << p; });
        QVERIFY2(r.reparada, qPrintable(r.error));
        // Most rows must come back, but not all, since three leaf pages were spoiled.
        QVERIFY(r.filasRecuperadas > 2500 && r.filasRecuperadas < 3000);
        QVERIFY(r.filasPerdidas > 0);
        QVERIFY(FicherosTabla::Integra(ruta));
        QVERIFY(std::is_sorted(avance.begin(), avance.end()));
        QCOMPARE(avance.last(), 100);
    }

    void repararSinDanoNoCambiaNada()
    {
        Crear(QStringLiteral("BdGrupos"), {}, 10);
        const QDateTime antes = QFileInfo(Ruta("BdGrupos")).lastModified();
        // An undamaged file reports success without a rebuild, is not rewritten, and creates no
        // originals folder.
        const ResultadoReparacion r = FicherosTabla::Reparar(Ruta("BdGrupos"));
        QVERIFY(r.reparada && !r.reconstruida);
        QCOMPARE(QFileInfo(Ruta("BdGrupos")).lastModified(), antes);
        QVERIFY(!QFileInfo::exists(FicherosTabla::Carpeta_Originales(dir_.path())));
        // A file that does not exist is reported as not repaired.
        QVERIFY(!FicherosTabla::Reparar(QDir(dir_.path()).filePath("BdNoExiste.dat")).reparada);
    }

    // Each table's key is derived once per password for the run: the second
    // session and the checks on closed files reuse it.
    void unaDerivacionPorClave()
    {
        Crear_Cifradas_Y_Plana();
        // Derivaciones is a running count, so only the difference from this point is checked.
        const int antes = ClavesTabla::Derivaciones();
        Sesion s;
        s.Agregar_Password("mala");
        s.Agregar_Password("buena");
        s.Abrir_Local(dir_.path());
        QCOMPARE(s.Ejecutar("select a from BdUno").filas[0].value(0).toInt(), 7);
        // A mix of wrong and right passwords shows each pair is derived once. The second session,
        // the integrity check and the wrong-password check must add none.
        QCOMPARE(ClavesTabla::Derivaciones() - antes, 4); // two tables, two passwords each
        Sesion otra;
        otra.Agregar_Password("mala");
        otra.Agregar_Password("buena");
        otra.Abrir_Local(dir_.path());
        QCOMPARE(otra.Ejecutar("select a from BdDos").filas[0].value(0).toInt(), 7);
        QVERIFY(FicherosTabla::Integra(Ruta("BdUno"), "buena"));
        QVERIFY(!FicherosTabla::Abre_Con_Password(Ruta("BdDos"), "mala"));
        QCOMPARE(ClavesTabla::Derivaciones() - antes, 4);
    }

    // Opening a folder derives the first password's keys of the enciphered
    // tables beforehand, side by side, and only theirs: a plain table or a
    // key known already costs no derivation, and the attach reuses them.
    void clavesPreparadasAlAbrir()
    {
        Crear_Cifradas_Y_Plana();
        const int antes = ClavesTabla::Derivaciones();
        // Only BdUno with "buena" derives: BdTres is plain, and the empty password derives
        // nothing.
        ClavesTabla::Preparar({{Ruta("BdUno"), "buena"}, {Ruta("BdTres"), "buena"}, {Ruta("BdUno"), QByteArray()}});
        QCOMPARE(ClavesTabla::Derivaciones() - antes, 1);
        Sesion s;
        s.Agregar_Password("buena");
        s.Abrir_Local(dir_.path());
        // Opening derives only BdDos's key, since BdUno's is known already.
        QCOMPARE(ClavesTabla::Derivaciones() - antes, 2);
        QCOMPARE(s.Ejecutar("select a from BdUno union all select a from BdDos").filas.size(), 2);
        QCOMPARE(ClavesTabla::Derivaciones() - antes, 2);
    }

    // The lock and session files belong to the open sessions: the last one
    // to close takes them away.
    void ficherosDeSesion()
    {
        Crear(QStringLiteral("BdGrupos"), {}, 1);
        const QString sesiones = QDir(dir_.path()).filePath("Sesiones.db");
        const QString bloqueos = QDir(dir_.path()).filePath("Bloqueos.lck");
        QVERIFY(!QFileInfo::exists(sesiones) && !QFileInfo::exists(bloqueos));
        // Held by pointer so this session can be destroyed while the other stays open.
        auto una = std::make_unique<Sesion>();
        una->Abrir_Local(dir_.path());
        Sesion otra;
        otra.Abrir_Local(dir_.path());
        otra.Bloquear_Registro("BdGrupos", 1);
        una.reset();
        // The first session's close leaves both files, because the other session is still open.
        QVERIFY(QFileInfo::exists(sesiones) && QFileInfo::exists(bloqueos));
        // The lock of the session still open holds for a new one.
        Sesion tercera;
        // No retries, so the conflicting lock throws at once.
        tercera.ReintentosBloqueo = 0;
        tercera.Abrir_Local(dir_.path());
        QVERIFY_THROWS_EXCEPTION(EMotorBd, tercera.Bloquear_Registro("BdGrupos", 1));
        tercera.Cerrar();
        otra.Cerrar();
        // The last close removes both files.
        QVERIFY(!QFileInfo::exists(sesiones) && !QFileInfo::exists(bloqueos));
    }

    void ficherosPrivados()
    {
        // Owner, group and others; the "user" bits repeat the owner's.
        const auto modo = [](const QString &f) { return QFile::permissions(f) & 0xF077; };
        const auto privado = QFile::ReadOwner | QFile::WriteOwner;
        Crear(QStringLiteral("BdPpal"), "clave", 1);
        Sesion s;
        s.Abrir_Local(dir_.path());
        for (const char *f : {"BdPpal.dat", "Sesiones.db", "Bloqueos.lck"})
            QCOMPARE(modo(QDir(dir_.path()).filePath(f)), privado);
        s.Cerrar();

        // Widens access on the table file and the folder; Proteger_Carpeta must take the group and
        // other bits back while the folder keeps the owner's execute bit.
        QFile::setPermissions(Ruta("BdPpal"), privado | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(dir_.path(), privado | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        FicherosTabla::Proteger_Carpeta(dir_.path());
        QCOMPARE(modo(Ruta("BdPpal")), privado);
        QCOMPARE(modo(dir_.path()), privado | QFile::ExeOwner);
    }

    void optimizarLiberaEspacio()
    {
        Crear(QStringLiteral("BdPpal"), "clave", 500);
        Sesion s;
        s.Agregar_Password("clave");
        s.Abrir_Local(dir_.path());
        // Keeps 10 of the 500 rows, so compacting has most of the file to free.
        s.Ejecutar("delete from BdPpal where Id > 10");
        const qint64 antes = QFileInfo(Ruta("BdPpal")).size();
        s.Optimizar_Tabla(QStringLiteral("BdPpal"));
        QVERIFY(QFileInfo(Ruta("BdPpal")).size() < antes / 2);
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0].value(0).toInt(), 10);

        // Maintenance needs the table to itself.
        Sesion otra;
        otra.Agregar_Password("clave");
        // One retry each, so the clash with the open Dataset ends quickly with AperturaExclusiva
        // instead of waiting.
        otra.ReintentosBloqueo = 1;
        otra.Abrir_Local(dir_.path());
        Dataset abierta(&otra);
        abierta.Poner_Tabla(QStringLiteral("BdPpal"));
        abierta.Abrir();
        s.ReintentosBloqueo = 1;
        try {
            s.Optimizar_Tabla(QStringLiteral("BdPpal"));
            QFAIL("compacted a table open elsewhere");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::AperturaExclusiva);
        }
        abierta.Cerrar();
        // Once the other Dataset is closed, compacting succeeds.
        s.Optimizar_Tabla(QStringLiteral("BdPpal"));
    }

    void ficherosSobrantes()
    {
        const QStringList sobrantes = {"BdPpal.BBK", "BdPpal.dbk", "BdMiembros.IBK", "BdPpal.BUP", "bdppal.IUP", "BdX.DUP",
                                       "BdPpal.dat.kqtmp"};
        const QStringList conservados = {"BdPpal.dat", "BdPpal.dat-journal", "Otro.BBK", "Sesiones.db-journal", "BdPpal.txt"};
        for (const QString &n : sobrantes + conservados) {
            QFile f(QDir(dir_.path()).filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The lists fix by example which names go: afterwards exactly the conservados must remain.
        QVERIFY(FicherosTabla::Borrar_Ficheros_Sobrantes(dir_.path()));
        QStringList quedan = QDir(dir_.path()).entryList(QDir::Files);
        QStringList esperado = conservados;
        quedan.sort();
        esperado.sort();
        QCOMPARE(quedan, esperado);
    }

    void tablasDeLaCarpeta()
    {
        Crear(QStringLiteral("BdPpal"), "clave", 1);
        Crear(QStringLiteral("BdGrupos"), {}, 1);
        // An empty notas.dat is not a table file, so Tablas_Carpeta must leave it out.
        QFile(QDir(dir_.path()).filePath("notas.dat")).open(QIODevice::WriteOnly);
        QStringList t = FicherosTabla::Tablas_Carpeta(dir_.path());
        t.sort();
        QCOMPARE(t, QStringList({"BdGrupos", "BdPpal"}));
    }
};

QTEST_GUILESS_MAIN(TstFicherosTabla)
#include "tst_FicherosTabla.moc"
