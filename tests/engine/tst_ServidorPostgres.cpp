/*
 * Checks how opening a session against a PostgreSQL test cluster fails for each broken connection
 * string, and what happens when a session's backend is ended while it holds a record lock.
 * initTestCase builds the shared ServidorPrueba once and skips every test when no cluster is
 * configured. The other slots then read its conninfo to open their sessions.
 */
#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/Sesion.h"
#include "tests/engine/ServidorPrueba.h"

#include <QRegularExpression>
#include <QtTest>

// Connection failures of the server back end and what a lost session leaves behind.
class TstServidorPostgres : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorPrueba> servidor_;

    // Returns the code of the EMotorBd thrown while the session opens, or 0 when Abrir_Servidor
    // throws nothing. Exceptions of other types pass through to the test.
    static int Codigo_Al_Conectar(const QString &conninfo)
    {
        try {
            Sesion s;
            s.Abrir_Servidor(conninfo);
        } catch (const EMotorBd &e) {
            return e.Codigo();
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        servidor_ = std::make_unique<ServidorPrueba>();
        if (!servidor_->Disponible())
            QSKIP("no PostgreSQL test cluster (KQ_PG_CONNINFO_FILE)");
    }

    void conexionFallida_data()
    {
        QTest::addColumn<QString>("cambio"); // regular expression -> replacement on the conninfo
        QTest::addColumn<QString>("por");
        QTest::addColumn<int>("codigo");
        // Each row names a conninfo key to overwrite and the code expected. Bad credentials and an
        // unreachable server or database are reported under different codes.
        QTest::newRow("wrong password") << "password=\\S+" << "password=mala" << CodigosError::CredencialesInvalidas;
        QTest::newRow("unknown user") << "user=\\S+" << "user=nadie" << CodigosError::CredencialesInvalidas;
        QTest::newRow("nobody listening") << "port=\\d+" << "port=1" << CodigosError::ConexionFallida;
        QTest::newRow("unknown database") << "dbname=\\S+" << "dbname=no_existe" << CodigosError::ConexionFallida;
    }

    void conexionFallida()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, por);
        QFETCH(int, codigo);
        QString conninfo = servidor_->Conninfo();
        // Every match of the pattern is replaced, so "port=5432" becomes "port=1". If the key is
        // absent, nothing changes, the connection opens and the comparison sees 0.
        conninfo.replace(QRegularExpression(cambio), por);
        QCOMPARE(Codigo_Al_Conectar(conninfo), codigo);
    }

    void conexionPerdida()
    {
        Sesion a, b, admin;
        a.Abrir_Servidor(servidor_->Conninfo());
        b.Abrir_Servidor(servidor_->Conninfo());
        admin.Abrir_Servidor(ServidorPrueba::Conninfo_Admin());
        // With no retries, b's attempt on the record that a holds throws at once instead of
        // waiting.
        b.ReintentosBloqueo = 0;
        a.Bloquear_Registro(QStringLiteral("BdPpal"), 7);
        QVERIFY_THROWS_EXCEPTION(EMotorBd, b.Bloquear_Registro(QStringLiteral("BdPpal"), 7));
        // The backend pid of a's own connection, read from the first column of the first row, lets
        // the admin session end exactly that backend.
        const int pid = a.Ejecutar(QStringLiteral("select pg_backend_pid()")).filas[0].value(0).toInt();
        admin.Ejecutar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
        try {
            a.Ejecutar(QStringLiteral("select 1"));
            QFAIL("a terminated session still answered");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::ConexionPerdida);
        }
        // The ended session's locks are gone.
        b.Bloquear_Registro(QStringLiteral("BdPpal"), 7);
    }
};

QTEST_GUILESS_MAIN(TstServidorPostgres)
#include "tst_ServidorPostgres.moc"
