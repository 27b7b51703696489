#include "data/MantenimientoTablas.h"

#include "CarpetaPrueba.h"
#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/FicherosTabla.h"

#include <QProcess>
#include <QTest>

// Table housekeeping, and the kqtool db command built on it.
class TestMantenimientoTablas : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray defecto = TSecretos::Actuales().Password_Tablas_Defecto();

    QString Fichero(const QString &tabla) const { return FicherosTabla::Ruta_Tabla(dir.path(), tabla); }

    QString Kqtool(const QStringList &args, int *codigo)
    {
        QProcess p;
        p.start(QStringLiteral(KQ_BIN_DIR "/kqtool"), QStringList{"db"} + args);
        p.waitForFinished(120000);
        *codigo = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

private slots:
    void init()
    {
        for (const auto &f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        Crear_Tablas(dir.path());
        Sesion s;
        s.Agregar_Password(defecto);
        s.Abrir_Local(dir.path());
        for (int i = 0; i < 50; ++i)
            s.Ejecutar("insert into BdPpal (sNombre) values (?)", {QStringLiteral("Entry %1").arg(i)});
    }

    void recifrarTablasPersonales()
    {
        const QByteArray nuevo("\x01\xfe new key", 10);
        MantenimientoTablas::Recifrar_Tablas_Personales(dir.path(), {defecto}, nuevo);
        for (const auto *t : {"BdPpal", "BdMiembros"}) {
            QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero(t), {defecto}), std::nullopt);
            QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero(t), {defecto, nuevo}), nuevo);
        }
        QCOMPARE(MantenimientoTablas::Password_Fichero(Fichero("BdAgenda"), {}), QByteArray());
        Sesion s;
        s.Agregar_Password(nuevo);
        s.Abrir_Local(dir.path());
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 50);
        s.Cerrar();

        // With none of the current passwords nothing can be re-enciphered.
        try {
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
        QVERIFY(MantenimientoTablas::Reparar_Fichero(Fichero("BdPpal"), {defecto}));
        QVERIFY(MantenimientoTablas::Comprobar_Fichero(Fichero("BdPpal"), {defecto}));
    }

    void borrarFicherosObsoletos()
    {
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
        const auto miembros = QStringLiteral("BdMiembros +%1 +4\\.00 .*enciphered").arg(Tabla_Bd("BdMiembros")->versionMayor);
        QVERIFY2(info.contains(QRegularExpression(miembros)), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("BdAgenda +1 +4\\.00 .*plain")), qPrintable(info));

        QCOMPARE(Kqtool({"check", dir.path()}, &codigo).count(" ok"), 7);
        QCOMPARE(codigo, 0);
        QCOMPARE(Kqtool({"compact", dir.path()}, &codigo).count("compacted"), 7);

        // A file that is no table at all is reported and fails the command.
        QFile basura(Fichero("BdAgenda"));
        QVERIFY(basura.open(QIODevice::WriteOnly));
        basura.write(QByteArray(8192, 'x'));
        basura.close();
        QVERIFY(Kqtool({"check", dir.path()}, &codigo).contains(QRegularExpression("BdAgenda +damaged")));
        QCOMPARE(codigo, 1);

        Kqtool({"info", "/no/such/folder"}, &codigo);
        QCOMPARE(codigo, 1);
        Kqtool({"frobnicate", dir.path()}, &codigo);
        QCOMPARE(codigo, 2);
    }
};

QTEST_GUILESS_MAIN(TestMantenimientoTablas)
#include "tst_MantenimientoTablas.moc"
