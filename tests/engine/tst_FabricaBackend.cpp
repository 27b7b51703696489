/*
 * Checks that opening a server session with no server listening fails with the engine's connection
 * error, and that the message names the PostgreSQL module only when that module is missing or is
 * another module. moduloNoValido plays two roles. In the normal run it builds a temporary copy of
 * this test program whose modules folder holds at most the substitute file, then starts that copy
 * with KQ_PRUEBA_COPIA set and the same data row. In the copy, that variable makes the slot open
 * the session and check the message. The parent passes only if the child exits normally with code
 * 0; otherwise it prints the child's merged output.
 */
#include "engine/FabricaBackend.h"

#include "core/Excepciones.h"
#include "core/ModuloCargable.h"
#include "engine/CodigosError.h"
#include "engine/Sesion.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The PostgreSQL back end comes from its module beside the program; a program
// whose module is missing or another one refuses server sessions with the
// engine's error naming the module.
class tst_FabricaBackend : public QObject {
    Q_OBJECT

    // Nothing listens on port 1: the module answers with libpq's refusal.
    static inline const QString SinServidor = QStringLiteral("host=127.0.0.1 port=1 connect_timeout=5");

    // Returns whatever opening a server session at SinServidor throws; if nothing is thrown it
    // returns an error with code 0, which then fails the callers' comparison with ConexionFallida.
    static EMotorBd Error_Al_Abrir()
    {
        Sesion s;
        try {
            s.Abrir_Servidor(SinServidor);
        } catch (const EMotorBd &e) {
            return e;
        }
        return EMotorBd(0, QStringLiteral("no error"));
    }

private slots:
    void moduloPresente()
    {
        const EMotorBd e = Error_Al_Abrir();
        QCOMPARE(e.Codigo(), CodigosError::ConexionFallida);
        QVERIFY2(e.Mensaje().startsWith(QStringLiteral("Cannot connect to the server: ")), qPrintable(e.Mensaje()));
        // With the module present the refusal comes from the connection itself, so the text must
        // not mention the module.
        QVERIFY2(!e.Mensaje().contains(QStringLiteral("module")), qPrintable(e.Mensaje()));
    }

    // Run in a copy of this program whose modules' folder holds only `sustituto`
    // under the PostgreSQL module's name.
    void moduloNoValido_data()
    {
        QTest::addColumn<QString>("sustituto");
        QTest::addColumn<QString>("error");
        // An empty sustituto leaves the copy's modules folder empty. The expected text stops at
        // the parenthesis because it is only compared with startsWith.
        QTest::newRow("missing") << QString() << "Cannot connect to the server: The program module kq_engine_pg is missing (";
        QTest::newRow("another module") << "kq_formats_ole.so"
                                        << "Cannot connect to the server: The program module kq_engine_pg does not match "
                                           "this program (kq_formats_ole: ContenedorOle 1 instead of kq_engine_pg: Backend 1)";
    }
    void moduloNoValido()
    {
        QFETCH(QString, sustituto);
        QFETCH(QString, error);
        // Set only in the child started below, which checks against its own modules folder.
        if (qEnvironmentVariableIsSet("KQ_PRUEBA_COPIA")) {
            const EMotorBd e = Error_Al_Abrir();
            QCOMPARE(e.Codigo(), CodigosError::ConexionFallida);
            QVERIFY2(e.Mensaje().startsWith(error), qPrintable(e.Mensaje()));
            return;
        }
        QTemporaryDir dir;
        // The copy sits in a "tests" folder, and its modules folder keeps the same relative path
        // from it as the real modules folder has from this program's folder.
        const QDir bin(dir.filePath(QStringLiteral("tests")));
        const QString modulos = bin.filePath(QDir(QCoreApplication::applicationDirPath())
                                                 .relativeFilePath(TModuloCargable::Carpeta_Modulos()));
        QVERIFY(QDir().mkpath(modulos));
        const QString copia = bin.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copia));
        // The substitute module is copied under the PostgreSQL module's file name.
        if (!sustituto.isEmpty())
            QVERIFY(QFile::copy(QDir(TModuloCargable::Carpeta_Modulos()).filePath(sustituto),
                                QDir(modulos).filePath(QStringLiteral("kq_engine_pg.so"))));
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("KQ_PRUEBA_COPIA"), QStringLiteral("1"));
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The argument "moduloNoValido:<tag>" makes the child run just this slot with the current
        // row.
        p.start(copia, {QStringLiteral("moduloNoValido:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
    }
};

QTEST_GUILESS_MAIN(tst_FabricaBackend)
#include "tst_FabricaBackend.moc"
