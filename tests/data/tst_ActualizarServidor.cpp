#include "data/ActualizarDatos.h"

#include "data/EstructuraBd.h"
#include "engine/Sesion.h"
#include "tests/engine/ServidorPrueba.h"

#include <QTest>

// The server database's tables at the server's start: created when missing,
// and given this release's indexes when an older release made them.
class TestActualizarServidor : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorPrueba> servidor;

    int Indices(Sesion &s, const QString &tabla)
    {
        return s.Ejecutar("select count(*) from pg_indexes where tablename = lower(?)", {tabla}).filas[0][0].toInt();
    }

private slots:
    void initTestCase()
    {
        servidor = std::make_unique<ServidorPrueba>();
        if (!servidor->Disponible())
            QSKIP("No PostgreSQL cluster for the tests (KQ_PG_CONNINFO_FILE)");
    }

    void tablasNuevasYAntiguas()
    {
        Sesion s;
        s.Abrir_Servidor(servidor->Conninfo());
        TActualizarDatos::Preparar_Tablas_Servidor(s);
        for (const auto &def : Tablas_Bd())
            QVERIFY2(s.Existe_Tabla(def.nombre), qPrintable(def.nombre));
        const int completos = Indices(s, "BdMiembros");

        // BdMiembros as the previous release left it: a lower version, without
        // the group and date indexes, and with a member.
        s.Ejecutar("insert into BdMiembros (sNombre) values ('Ana')");
        s.Ejecutar("drop index bdmiembros_indtiponombre");
        s.Ejecutar("drop index bdmiembros_indfecha");
        s.Poner_Version_Usuario("BdMiembros", Tabla_Bd("BdMiembros")->versionMayor - 1);
        const int versionPpal = s.Version_Usuario("BdPpal");

        TActualizarDatos::Preparar_Tablas_Servidor(s);
        QCOMPARE(Indices(s, "BdMiembros"), completos);
        QCOMPARE(s.Version_Usuario("BdMiembros"), Tabla_Bd("BdMiembros")->versionMayor);
        QCOMPARE(s.Version_Usuario("BdPpal"), versionPpal);
        QCOMPARE(s.Num_Filas_Tabla("BdMiembros"), qint64(1));
    }

    void cleanupTestCase() { servidor.reset(); }
};

QTEST_GUILESS_MAIN(TestActualizarServidor)
#include "tst_ActualizarServidor.moc"
