#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Local table files: keys and the password callback, the sqlcipher shell as an
// outside reader, re-enciphering, repair, compacting and leftover files.
namespace {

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

    void Crear(const QString &nombre, const QByteArray &clave, int filas = 3)
    {
        Sesion s;
        s.Abrir_Local(dir_.path());
        s.Crear_Tabla(Tabla_Notas(nombre), clave);
        s.Iniciar_Transaccion();
        for (int i = 0; i < filas; ++i)
            s.Ejecutar(QStringLiteral("insert into %1 (sNombre, mNotas) values (?, ?)").arg(nombre),
                       {QStringLiteral("fila %1").arg(i), QString(200, QLatin1Char('n'))});
        s.Confirmar();
    }
    QString Ruta(const QString &tabla) const { return FicherosTabla::Ruta_Tabla(dir_.path(), tabla); }

private slots:
    void init()
    {
        QDir d(dir_.path());
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }

    void shellNoLeeSinClave()
    {
        Crear(QStringLiteral("BdPpal"), "clave-1");
        Crear(QStringLiteral("BdGrupos"), {});
        QVERIFY(FicherosTabla::Cifrada(Ruta("BdPpal")));
        QVERIFY(!FicherosTabla::Cifrada(Ruta("BdGrupos")));
        QVERIFY(Shell(Ruta("BdPpal"), "select count(*) from BdPpal;\n").contains("not a database"));
        QCOMPARE(Shell(Ruta("BdPpal"), "PRAGMA key = 'clave-1';\nselect count(*) from BdPpal;\n"), QStringLiteral("3"));
        QCOMPARE(Shell(Ruta("BdPpal"), "PRAGMA key = 'clave-1';\nPRAGMA user_version;\n"), QStringLiteral("2"));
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
        QCOMPARE(n, llamadas);
    }

    void cambiarPassword_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        QTest::newRow("rekey") << QByteArray("vieja") << QByteArray("nueva");
        QTest::newRow("plain to enciphered") << QByteArray() << QByteArray("nueva");
        QTest::newRow("enciphered to plain") << QByteArray("vieja") << QByteArray();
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
            s.Cambiar_Password_Tabla(QStringLiteral("BdPpal"), despues);
            QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0].value(0).toInt(), 5);
        }
        QVERIFY(FicherosTabla::Abre_Con_Password(Ruta("BdPpal"), despues));
        QVERIFY(!FicherosTabla::Abre_Con_Password(Ruta("BdPpal"), antes.isEmpty() ? QByteArray("x") : antes));
        QCOMPARE(FicherosTabla::Version_Usuario(Ruta("BdPpal"), despues), 2);
        QCOMPARE(FicherosTabla::Metadato(Ruta("BdPpal"), "localizacion", despues), QStringLiteral("es_ES"));
        QVERIFY(FicherosTabla::Integra(Ruta("BdPpal"), despues));
        QVERIFY(QDir(dir_.path()).entryList({"*.kqtmp*"}).isEmpty());
    }

    void repararFicheroDanado()
    {
        Crear(QStringLiteral("BdPpal"), "clave", 400);
        const QString ruta = Ruta("BdPpal");
        QVERIFY(FicherosTabla::Integra(ruta, "clave"));
        // Overwrite a page in the middle of the file.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 tamano = f.size();
        QVERIFY(tamano > 20 * 1024);
        f.seek((tamano / 2 / 1024) * 1024);
        f.write(QByteArray(1024, '\x5a'));
        f.close();
        QVERIFY(!FicherosTabla::Integra(ruta, "clave"));
        QVERIFY(FicherosTabla::Reparar(ruta, "clave"));
        QVERIFY(FicherosTabla::Integra(ruta, "clave"));
        QCOMPARE(FicherosTabla::Version_Usuario(ruta, "clave"), 2);
        Sesion s;
        s.Agregar_Password("clave");
        s.Abrir_Local(dir_.path());
        const int filas = s.Ejecutar("select count(*) from BdPpal").filas[0].value(0).toInt();
        QVERIFY2(filas > 300 && filas < 400, qPrintable(QString::number(filas)));
        // The table still works: a new row takes the next key.
        s.Ejecutar("insert into BdPpal (sNombre) values ('tras reparar')");
        QVERIFY(s.Ejecutar("select Id from BdPpal where sNombre = 'tras reparar'").filas[0].value(0).toInt() > 400);
    }

    void repararSinDanoNoCambiaNada()
    {
        Crear(QStringLiteral("BdGrupos"), {}, 10);
        const QDateTime antes = QFileInfo(Ruta("BdGrupos")).lastModified();
        QVERIFY(FicherosTabla::Reparar(Ruta("BdGrupos")));
        QCOMPARE(QFileInfo(Ruta("BdGrupos")).lastModified(), antes);
        QVERIFY(!FicherosTabla::Reparar(QDir(dir_.path()).filePath("BdNoExiste.dat")));
    }

    void optimizarLiberaEspacio()
    {
        Crear(QStringLiteral("BdPpal"), "clave", 500);
        Sesion s;
        s.Agregar_Password("clave");
        s.Abrir_Local(dir_.path());
        s.Ejecutar("delete from BdPpal where Id > 10");
        const qint64 antes = QFileInfo(Ruta("BdPpal")).size();
        s.Optimizar_Tabla(QStringLiteral("BdPpal"));
        QVERIFY(QFileInfo(Ruta("BdPpal")).size() < antes / 2);
        QCOMPARE(s.Ejecutar("select count(*) from BdPpal").filas[0].value(0).toInt(), 10);

        // Maintenance needs the table to itself.
        Sesion otra;
        otra.Agregar_Password("clave");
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
        QFile(QDir(dir_.path()).filePath("notas.dat")).open(QIODevice::WriteOnly);
        QStringList t = FicherosTabla::Tablas_Carpeta(dir_.path());
        t.sort();
        QCOMPARE(t, QStringList({"BdGrupos", "BdPpal"}));
    }
};

QTEST_GUILESS_MAIN(TstFicherosTabla)
#include "tst_FicherosTabla.moc"
