/*
 * Runs the test binary twice. main starts the tests, and the test launches its own executable with
 * kOtro, the folder and the record Id; main sends that second copy to Otro_Programa. The two
 * processes move in lockstep: the child prints lines ("bloqueado", "grabado") on stdout, and the
 * parent writes newlines to the child's stdin. Each side therefore acts only once the other has
 * reached a known state. Both sides open the same temporary folder through TFormModuloDatos.
 */
#include "data/ModuloDatos.h"

#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "engine/Campo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

// Two programs on one local data folder, the second one a process of its
// own: a record it holds is refused with the locked question, and its change
// reaches the first program, which re-reads the record instead of losing it.
namespace {

// main matches this flag in argv[1] to run the helper role instead of the tests.
const char *const kOtro = "--otro-programa";

// The other program: holds the record in edit until told to go on, then
// writes its change and waits to be told to end.
int Otro_Programa(const QString &carpeta, qint64 id)
{
    // Exit codes 1, 2 and 3 tell which step failed: locating or editing, reading stdin, or saving.
    // The parent accepts only 0.
    TInterfazDatos interfaz;
    Poner_Interfaz_Datos(&interfaz);
    TFormModuloDatos dm(carpeta, false);
    dm.QryPpal->Abrir();
    if (!dm.QryPpal->Localizar(QStringLiteral("Id"), id) || !dm.QryPpal->Editar())
        return 1;
    std::puts("bloqueado");
    // The flush is needed because the parent blocks until it reads this line, and stdout to a pipe
    // is buffered.
    std::fflush(stdout);
    char linea[16];
    if (!std::fgets(linea, sizeof linea, stdin))
        return 2;
    dm.QryPpal->Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner(QStringLiteral("by the other"));
    if (!dm.QryPpal->Grabar())
        return 3;
    std::puts("grabado");
    std::fflush(stdout);
    std::fgets(linea, sizeof linea, stdin);
    // Clears the global data interface before the local one it points to goes out of scope.
    Poner_Interfaz_Datos(nullptr);
    return 0;
}

} // namespace

class TestDosProcesos : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TInterfazDatos interfaz;
    std::unique_ptr<TFormModuloDatos> dm;
    qint64 id = 0;

    // Waits up to 30 s for each chunk of output until a whole line is there. Returns false on a
    // timeout or when the line differs from the one expected.
    static bool Esperar_Linea(QProcess &p, const QByteArray &linea)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000))
                return false;
        return p.readLine().trimmed() == linea;
    }

private slots:
    void initTestCase()
    {
        // The tables and the interface are set up before the module is built on the folder. The
        // inserted row's Id is the record both processes compete for.
        Crear_Tablas(dir.path());
        Poner_Interfaz_Datos(&interfaz);
        dm = std::make_unique<TFormModuloDatos>(dir.path(), false);
        id = dm->SesionBds()
                 .Ejecutar("insert into BdPpal (sNombre, Fecha) values ('first', ?)", {QDateTime(QDate(2024, 1, 2), QTime(3, 4))})
                 .ultimoId;
        dm->QryPpal->Abrir();
    }
    void cleanupTestCase()
    {
        // The module is destroyed before the interface is cleared, the reverse of the setup order.
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    void bloqueoYCambioDeOtroProceso()
    {
        QProcess otro;
        otro.start(QCoreApplication::applicationFilePath(), {QLatin1String(kOtro), dir.path(), QString::number(id)});
        QVERIFY(otro.waitForStarted());
        QVERIFY(Esperar_Linea(otro, "bloqueado"));

        TAvisosGrabados avisos;
        // The recorded answer No to the retry question makes Editar give up and return false while
        // the child holds the record.
        avisos.respuestas = {false};
        QVERIFY(dm->QryPpal->Localizar("Id", id));
        QVERIFY(!dm->QryPpal->Editar());
        QCOMPARE(avisos.preguntas, QStringList{"The record you are trying to modify is locked by another user."
                                               "\r\rDo you want to retry the operation?"});

        otro.write("\n");
        QVERIFY(Esperar_Linea(otro, "grabado"));
        avisos.preguntas.clear();
        // Now answering Yes: the edit succeeds and shows the name the child saved, so the stale
        // row was re-read rather than overwritten.
        avisos.respuestas = {true};
        QVERIFY(dm->QryPpal->Editar());
        QCOMPARE(dm->QryPpal->Campo_Por_Nombre("sNombre")->Texto(), QString("by the other"));
        dm->QryPpal->Campo_Por_Nombre("mNotas")->Poner("mine");
        QVERIFY(dm->QryPpal->Grabar());
        // The second newline lets the child end; its exit code 0 shows every step there succeeded.
        otro.write("\n");
        QVERIFY(otro.waitForFinished(30000));
        QCOMPARE(otro.exitCode(), 0);

        // Reads straight from the database to show that the child's name and this process's notes
        // were both stored.
        const auto fila = dm->SesionBds().Ejecutar("select sNombre, mNotas from BdPpal where Id = ?", {id}).filas.first();
        QCOMPARE(fila.value(0).toString(), QString("by the other"));
        QCOMPARE(fila.value(1).toString(), QString("mine"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kOtro) == 0)
        return Otro_Programa(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    TestDosProcesos prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_DosProcesos.moc"
