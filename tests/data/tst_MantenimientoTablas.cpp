/*
 * Tests table housekeeping on a temporary folder of real table files. It covers re-enciphering the
 * personal tables, checking, optimizing and repairing single files, and removing obsolete backup
 * files. It also runs the kqtool db subcommands as a child process. Each test starts from init,
 * which empties the folder, recreates the tables and puts 50 rows into BdPpal under the default
 * password, so no test sees another's changes. Passwords are passed as candidate lists, and a file
 * is read with whichever candidate opens it.
 */
#include "data/MantenimientoTablas.h"

#include "CarpetaPrueba.h"
#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/FicherosTabla.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Table housekeeping, and the kqtool db command built on it.
class TestMantenimientoTablas : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Default table password from the current secrets; the fresh tables are under it, and most
    // checks pass it as the only candidate.
    QByteArray defecto = TSecretos::Actuales().Password_Tablas_Defecto();

    // Path of a table's file inside the test folder, as the table-file helpers build it.
    QString Fichero(const QString &tabla) const { return FicherosTabla::Ruta_Tabla(dir.path(), tabla); }

    // Runs kqtool with db and the given arguments and stores the exit code through codigo, which
    // must not be null. It returns stdout followed by stderr as one string, so a match may come
    // from either stream.
    QString Kqtool(const QStringList &args, int *codigo)
    {
        QProcess p;
        p.start(QStringLiteral(KQ_BIN_DIR "/kqtool"), QStringList{"db"} + args);
        // Waits at most two minutes; a run that takes longer is read as it stands.
        p.waitForFinished(120000);
        *codigo = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

private slots:
    void init()
    {
        // Only plain files are listed here, so the originals folder has to be removed on its own.
        for (const auto &f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        QDir(FicherosTabla::Carpeta_Originales(dir.path())).removeRecursively();
        Crear_Tablas(dir.path());
        // The session lives only inside init, so its files are closed before the test body touches
        // them.
        Sesion s;
        s.Agregar_Password(defecto);
        s.Abrir_Local(dir.path());
        for (int i = 0; i < 50; ++i)
            s.Ejecutar("insert into BdPpal (sNombre) values (?)", {QStringLiteral("Entry %1").arg(i)});
    }

    void recifrarTablasPersonales()
    {
        // A key with non-printable bytes and an explicit length of 10, so it cannot be read as a C
        // string.
        const QByteArray nuevo("\x01\xfe new key", 10);
        MantenimientoTablas::Recifrar_Tablas_Personales(dir.path(), {defecto}, nuevo);
        for (const auto *t : {"BdPpal", "BdMiembros"}) {
            // After re-enciphering, the old password alone opens neither personal table, and the
            // new one is the candidate that matches.
            QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero(t), {defecto}), std::nullopt);
            QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero(t), {defecto, nuevo}), nuevo);
        }
        // BdAgenda is not re-enciphered: with no candidates it still opens, and the password found
        // is an empty array.
        QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero("BdAgenda"), {}), QByteArray());
        Sesion s;
        s.Agregar_Password(nuevo);
        s.Abrir_Local(dir.path());
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 50);
        s.Cerrar();

        // With none of the current passwords nothing can be re-enciphered.
        try {
            // The tables are now under nuevo, so offering only defecto fails with the
            // table-password error code.
            MantenimientoTablas::Recifrar_Tablas_Personales(dir.path(), {defecto}, defecto);
            QFAIL("re-enciphered without the current password");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::PasswordTabla);
        }
    }

    void comprobarYRepararFichero()
    {
        QVERIFY(MantenimientoTablas::Comprobar_Fichero(Fichero("BdPpal"), {defecto}));
        QVERIFY(!MantenimientoTablas::Comprobar_Fichero(Fichero("BdPpal"), {})); // no password opens it
        QVERIFY(MantenimientoTablas::Optimizar_Fichero(Fichero("BdPpal"), {defecto}));
        // On an undamaged file the repair succeeds without rebuilding, and the report text says
        // so.
        const auto r = MantenimientoTablas::Reparar_Fichero(Fichero("BdPpal"), {defecto});
        QVERIFY(r.reparada && !r.reconstruida);
        QCOMPARE(MantenimientoTablas::Texto_Reparacion("BdPpal", r), QString("The table BdPpal has no damage."));
        QVERIFY(MantenimientoTablas::Comprobar_Fichero(Fichero("BdPpal"), {defecto}));
        // With no candidate the repair reports the reason in its error text instead of throwing.
        QCOMPARE(MantenimientoTablas::Reparar_Fichero(Fichero("BdPpal"), {}).error,
                 QString("none of the passwords opens it"));
    }

    // A stored schema with statements appended and a broken index: the
    // repair rebuilds the table from the program's definition and runs
    // nothing it read from the file.
    void repararNoEjecutaElEsquemaGuardado()
    {
        // A path that the planted ATTACH would create if the stored schema were run; its absence
        // later shows it was not.
        const QString ajeno = dir.filePath("x.db");
        {
            Sesion s;
            // No password is added, since BdPaises opens without one, as the later checks with
            // empty candidates confirm.
            s.Abrir_Local(dir.path());
            for (int i = 0; i < 30; ++i)
                s.Ejecutar("insert into BdPaises (sNombre) values (?)", {QStringLiteral("Country %1").arg(i)});
        }
        // The sqlcipher shell edits sqlite_master directly. It appends statements to the table's
        // stored SQL and replaces IndId with a non-unique index on sNombre.
        QProcess shell;
        shell.start("sqlcipher", {Fichero("BdPaises")});
        shell.waitForStarted();
        shell.write(QStringLiteral("PRAGMA writable_schema = ON;\n"
                                   "UPDATE sqlite_master SET sql = sql || '; ATTACH ''%1'' AS x; CREATE TABLE x.t(a)' "
                                   "WHERE name = 'BdPaises';\n"
                                   "UPDATE sqlite_master SET sql = 'CREATE INDEX IndId ON BdPaises (sNombre)' "
                                   "WHERE name = 'IndId';\n")
                        .arg(ajeno)
                        .toUtf8());
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(30000));
        // The tampered schema makes the file fail the check.
        QVERIFY(!MantenimientoTablas::Comprobar_Fichero(Fichero("BdPaises"), {}));

        int codigo = -1;
        // The repair report counts the 30 inserted rows as recovered and none as lost.
        const auto salida = Kqtool({"repair", dir.path()}, &codigo);
        QVERIFY2(salida.contains("The table BdPaises has been repaired: 30 rows recovered, 0 rows lost."),
                 qPrintable(salida));
        QCOMPARE(codigo, 0);
        QVERIFY(!QFileInfo::exists(ajeno));
        QVERIFY(MantenimientoTablas::Comprobar_Fichero(Fichero("BdPaises"), {}));
        Sesion s;
        s.Abrir_Local(dir.path());
        // The insert below differs only in letter case from a stored name, so it is refused only
        // if the rebuilt index ignores case.
        QCOMPARE(s.Ejecutar("select count(*) from BdPaises.sqlite_master where sql like '%ATTACH%'").filas[0][0].toInt(), 0);
        // The program's unique index holds again.
        QVERIFY_THROWS_EXCEPTION(EMotorBd, s.Ejecutar("insert into BdPaises (sNombre) values ('COUNTRY 1')"));
    }

    // The second table fails: neither table changes its password.
    void recifrarFallaEnLaSegunda()
    {
        // A directory in the place of BdMiembros' temporary copy makes writing that copy fail.
        QVERIFY(QDir().mkpath(Fichero("BdMiembros") + ".kqtmp-nueva")); // the copy cannot be written
        QVERIFY_THROWS_EXCEPTION(EMotorBd,
                                 MantenimientoTablas::Recifrar_Tablas_Personales(dir.path(), {defecto}, "nueva"));
        for (const auto *t : {"BdPpal", "BdMiembros"})
            QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero(t), {"nueva", defecto}), defecto);
        QDir(Fichero("BdMiembros") + ".kqtmp-nueva").removeRecursively();
        // With the blocking directory gone, no temporary copies are left behind.
        QCOMPARE(QDir(dir.path()).entryList({"*.kqtmp*"}), QStringList());
        Sesion s;
        s.Agregar_Password(defecto);
        s.Abrir_Local(dir.path());
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 50);
    }

    // The progress hears each table; a failure it raises after the first
    // table leaves both with their old password.
    void recifrarConProgreso()
    {
        // The callback gets a percentage after each of the two personal tables: 50, then 100.
        QList<int> pasos;
        MantenimientoTablas::Recifrar_Tablas_Personales(dir.path(), {defecto}, "nueva",
                                                        [&](int p) { pasos << p; });
        QCOMPARE(pasos, (QList<int>{50, 100}));
        // An exception thrown by the callback at 50 comes out unchanged, and both tables keep
        // nueva.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 MantenimientoTablas::Recifrar_Tablas_Personales(dir.path(), {"nueva"}, "otra", [](int p) {
                                     if (p == 50)
                                         throw std::runtime_error("cancelled");
                                 }));
        for (const auto *t : {"BdPpal", "BdMiembros"})
            QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero(t), {"otra", "nueva"}), QByteArray("nueva"));
        QCOMPARE(QDir(dir.path()).entryList({"*.kqtmp*"}), QStringList());
    }

    // Each fault named as it is: missing, cut short, another password,
    // another version.
    void kqtoolCheckContraElEsquema()
    {
        QFile::remove(Fichero("BdMiembros"));
        QFile agenda(Fichero("BdAgenda"));
        QVERIFY(agenda.open(QIODevice::ReadWrite));
        // Cuts the file to a little over half its size.
        QVERIFY(agenda.resize(agenda.size() / 2 + 100));
        agenda.close();
        // Puts BdPpal under a password that the check is never given.
        FicherosTabla::Cambiar_Password(Fichero("BdPpal"), defecto, "otra");
        {
            Sesion s;
            s.Abrir_Local(dir.path());
            // Stores user version 3 where the definition expects 1.
            s.Poner_Version_Usuario("BdGrupos", 3);
        }
        int codigo = -1;
        const auto salida = Kqtool({"check", dir.path()}, &codigo);
        // Any fault gives exit code 1, and each table gets its own line naming its state.
        QCOMPARE(codigo, 1);
        for (const char *linea : {"BdMiembros +missing", "BdAgenda +damaged", "BdPpal +enciphered, password unknown",
                                  "BdGrupos +version 3, expected 1", "BdPaises +ok"})
            QVERIFY2(salida.contains(QRegularExpression(QLatin1String(linea))), qPrintable(linea + ("\n" + salida)));
        const auto info = Kqtool({"info", dir.path()}, &codigo);
        // info fails as well on a missing table.
        QCOMPARE(codigo, 1);
        QVERIFY2(info.contains(QRegularExpression("BdMiembros +missing")), qPrintable(info));
    }

    void borrarFicherosObsoletos()
    {
        // Empty files with the obsolete extensions for BdPpal, plus one for a name that is no
        // table. Only BdPpal's are removed, and the table file itself stays.
        for (const auto *ext : {".BBK", ".dbk", ".IBK", ".BUP", ".IUP", ".DUP"})
            QFile(dir.filePath(QStringLiteral("BdPpal") + ext)).open(QIODevice::WriteOnly);
        QFile(dir.filePath("Notas.BBK")).open(QIODevice::WriteOnly);
        MantenimientoTablas::BorrarFicherosObsoletos(dir.path());
        QCOMPARE(QDir(dir.path()).entryList({"*.?up", "*.?bk"}, QDir::Files), QStringList{"Notas.BBK"});
        QVERIFY(QFileInfo::exists(Fichero("BdPpal")));
    }

    void kqtoolDb()
    {
        int codigo = -1;
        const auto info = Kqtool({"info", dir.path()}, &codigo);
        QCOMPARE(codigo, 0);
        // BdMiembros shows the definition's major version, 4.00 and enciphered; BdAgenda shows
        // version 1, 4.00 and plain.
        const auto miembros = QStringLiteral("BdMiembros +%1 +4\\.00 .*enciphered").arg(Tabla_Bd("BdMiembros")->versionMayor);
        QVERIFY2(info.contains(QRegularExpression(miembros)), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("BdAgenda +1 +4\\.00 .*plain")), qPrintable(info));

        // Seven tables, counted by the ok results and then by the compacted ones.
        QCOMPARE(Kqtool({"check", dir.path()}, &codigo).count(" ok"), 7);
        QCOMPARE(codigo, 0);
        QCOMPARE(Kqtool({"compact", dir.path()}, &codigo).count("compacted"), 7);

        // A file that is no table at all is reported and fails the command.
        QFile basura(Fichero("BdAgenda"));
        QVERIFY(basura.open(QIODevice::WriteOnly));
        // 8192 bytes of filler that the check does not recognise as a table.
        basura.write(QByteArray(8192, 'x'));
        basura.close();
        QVERIFY(Kqtool({"check", dir.path()}, &codigo).contains(QRegularExpression("BdAgenda +damaged: not a table file")));
        QCOMPARE(codigo, 1);

        // A missing folder fails with 1, while an unknown subcommand gives 2, keeping usage errors
        // apart from table faults.
        Kqtool({"info", "/no/such/folder"}, &codigo);
        QCOMPARE(codigo, 1);
        Kqtool({"frobnicate", dir.path()}, &codigo);
        QCOMPARE(codigo, 2);
    }
};

QTEST_GUILESS_MAIN(TestMantenimientoTablas)
#include "tst_MantenimientoTablas.moc"
