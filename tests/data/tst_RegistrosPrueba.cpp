#include "data/RegistrosPrueba.h"

#include "../FicherosPrueba.h"
#include "CarpetaPrueba.h"
#include "data/EstructuraBd.h"
#include "engine/Sesion.h"
#include "tests/engine/ServidorPrueba.h"

#include <QTest>

#include <memory>

// Removing the sample records on a local data folder and on the server
// database: the flagged rows and their attachments go, the user's records
// and what they name stay, and a table that fails is left whole.
class TestRegistrosPrueba : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<ServidorPrueba> servidor_;
    std::unique_ptr<Sesion> s_;

    int Contar(const QString &sql, const QVariantList &p = {}) { return s_->Ejecutar(sql, p).filas[0][0].toInt(); }
    // The key of the inserted row; the server gives it back as a row.
    qint64 Insertar(const QString &sql, const QVariantList &p)
    {
        if (!s_->Es_Servidor())
            return s_->Ejecutar(sql, p).ultimoId;
        return s_->Ejecutar(sql + QStringLiteral(" returning Id"), p).filas[0][0].toLongLong();
    }
    qint64 Miembro(const QString &nombre, bool prueba)
    {
        return Insertar("insert into BdMiembros (sNombre, fPrueba) values (?, ?)", {nombre, prueba});
    }
    qint64 Entrada(const QString &nombre, qint64 miembro, bool prueba)
    {
        return Insertar("insert into BdPpal (sNombre, pMiembro, fPrueba) values (?, ?, ?)", {nombre, miembro, prueba});
    }
    void Adjunto(int funcion, qint64 registro, bool prueba)
    {
        s_->Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, sNombre, fPrueba) values (2, ?, ?, ?, ?)",
                     {funcion, registro, QStringLiteral("%1/%2").arg(funcion).arg(registro), prueba});
    }
    QStringList Nombres(const QString &tabla)
    {
        QStringList n;
        for (const auto &fila : s_->Ejecutar(QStringLiteral("select sNombre from %1 order by sNombre").arg(tabla)).filas)
            n << fila[0].toString();
        return n;
    }

    // Sample members Ana (named by a user's entry) and Bruno, each with a
    // sample attachment; user member Carla with one of hers; sample entries
    // with a diary and a photo attachment; a user entry with one; a stray
    // sample attachment.
    void Llenar()
    {
        const qint64 ana = Miembro("Ana", true), bruno = Miembro("Bruno", true), carla = Miembro("Carla", false);
        const qint64 e1 = Entrada("sample 1", ana, true), e2 = Entrada("sample 2", bruno, true);
        const qint64 mia = Entrada("mine", ana, false);
        Entrada("mine too", carla, false);
        Adjunto(2, e1, true);
        Adjunto(3, e2, true);
        Adjunto(2, mia, false);
        Adjunto(1, bruno, true);
        Adjunto(1, ana, true);
        Adjunto(1, carla, false);
        Adjunto(15, 999, true);
    }

    // False when the server database is asked for and there is none.
    bool Abrir(const QString &motor)
    {
        s_ = std::make_unique<Sesion>();
        if (motor == QLatin1String("local")) {
            const QString carpeta = Carpeta_Nueva(dir_, QStringLiteral("d"));
            Crear_Tablas(carpeta);
            s_->Agregar_Password(TSecretos::Actuales().Password_Tablas_Defecto());
            s_->Abrir_Local(carpeta);
            return true;
        }
        servidor_ = std::make_unique<ServidorPrueba>();
        if (!servidor_->Disponible())
            return false;
        s_->Abrir_Servidor(servidor_->Conninfo());
        for (const auto &def : Tablas_Bd())
            s_->Crear_Tabla(def);
        return true;
    }

private slots:
    void cleanup()
    {
        s_.reset();
        servidor_.reset();
    }

    void borrado_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::newRow("local data folder") << "local";
        QTest::newRow("server database") << "postgres";
    }
    void borrado()
    {
        QFETCH(QString, motor);
        if (!Abrir(motor))
            QSKIP("No PostgreSQL cluster for the tests (KQ_PG_CONNINFO_FILE)");
        Llenar();
        const auto r = TRegistrosPrueba::Borrar(*s_);
        QVERIFY(TRegistrosPrueba::Sin_Errores(r));
        QCOMPARE(Nombres("BdPpal"), (QStringList{"mine", "mine too"}));
        // Ana stays: the user's entry names her. Her attachment is a sample
        // record of its own and goes, as does the stray one.
        QCOMPARE(Contar("select count(*) from BdBlobs where fPrueba = ?", {true}), 0);
        QCOMPARE(Contar("select count(*) from BdBlobs"), 2);
        QCOMPARE(Contar("select count(*) from BdBlobs where pFuncion = 2"), 1);
        QCOMPARE(TRegistrosPrueba::Informe(r),
                 QStringLiteral("BdPpal: 2 sample records deleted, with 2 attachments\r"
                                "BdMiembros: 1 sample records deleted, with 1 attachments; 1 kept because your own "
                                "records refer to them\r"
                                "BdBlobs: 2 sample records deleted"));
        // A second run finds nothing more to remove.
        QCOMPARE(TRegistrosPrueba::Informe(TRegistrosPrueba::Borrar(*s_)),
                 QStringLiteral("BdPpal: 0 sample records deleted\r"
                                "BdMiembros: 0 sample records deleted; 1 kept because your own records refer to them\r"
                                "BdBlobs: 0 sample records deleted"));
    }

    // A table that refuses the delete keeps its rows and their attachments;
    // the tables before and after it are done.
    void tablaFallidaIntacta()
    {
        QVERIFY(Abrir(QStringLiteral("local")));
        Llenar();
        // An attachment not flagged itself, which only goes with its member.
        Adjunto(1, s_->Ejecutar("select Id from BdMiembros where sNombre = 'Bruno'").filas[0][0].toLongLong(), false);
        s_->Ejecutar("create trigger BdMiembros.NoBorrar before delete on BdMiembros begin select raise(abort, "
                     "'locked'); end");
        const auto r = TRegistrosPrueba::Borrar(*s_);
        QVERIFY(!TRegistrosPrueba::Sin_Errores(r));
        QCOMPARE(r.size(), 3);
        QVERIFY(r[0].error.isEmpty());
        QVERIFY2(r[1].error.contains(QLatin1String("locked")), qPrintable(r[1].error));
        QCOMPARE(Nombres("BdMiembros"), (QStringList{"Ana", "Bruno", "Carla"}));
        QCOMPARE(Contar("select count(*) from BdBlobs where pFuncion = 1 and fPrueba = ?", {false}), 2);
        QCOMPARE(Nombres("BdPpal"), (QStringList{"mine", "mine too"}));
        QCOMPARE(Contar("select count(*) from BdBlobs where pFuncion = 15"), 0);
        QVERIFY(!s_->En_Transaccion());
        QVERIFY(TRegistrosPrueba::Informe(r).contains(
            QLatin1String("BdMiembros: the sample records could not be deleted (")));
    }
};

QTEST_GUILESS_MAIN(TestRegistrosPrueba)
#include "tst_RegistrosPrueba.moc"
