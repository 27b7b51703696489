/*
 * Tests how TErroresRegistro turns engine errors raised while editing or deleting BdPaises rows
 * into an AccionError. Questions and notices are captured by TAvisosGrabados, and other errors go
 * to the interface's Registrar_Error, which TInterfazPrueba records. Each handler reads the time
 * from a clock that returns the member reloj, so a test moves time just by assigning it. init
 * resets the clock to noon and clears the recorded errors before each test. All tests share one
 * session and one dataset over a temporary folder.
 */
#include "data/ErroresRegistro.h"

#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "core/Excepciones.h"
#include "engine/Campo.h"
#include "engine/CodigosError.h"

#include <QTest>

// Needed so AccionError can be a test data column.
Q_DECLARE_METATYPE(AccionError)

namespace {

const QString PreguntaModificado =
    QStringLiteral("The record has been modified or deleted by other user.\r\rDo you want to retry the operation?");
const QString TextoBorrado = QStringLiteral("The record you are trying to reach has been deleted by another user.");

// Keeps every text passed to Registrar_Error, so the tests can compare them.
class TInterfazPrueba : public TInterfazDatos {
public:
    QStringList errores;
    void Registrar_Error(const QString &texto) override { errores << texto; }
};

} // namespace

class TestErroresRegistro : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Sesion> sesion;
    std::unique_ptr<Dataset> paises;
    TInterfazPrueba interfaz;
    QDateTime reloj;

    std::unique_ptr<TErroresRegistro> Errores()
    {
        // The lambda captures this and reads reloj at each call, so later assignments to reloj
        // reach every handler.
        return std::make_unique<TErroresRegistro>([this] { return reloj; });
    }

private slots:
    void initTestCase()
    {
        // Only BdPaises is created; Chile and Peru are the rows the tests locate.
        Crear_Tablas(dir.path(), {*Tabla_Bd("BdPaises")});
        sesion = std::make_unique<Sesion>();
        sesion->Abrir_Local(dir.path());
        for (const auto *n : {"Chile", "Peru"})
            sesion->Ejecutar("insert into BdPaises (sNombre) values (?)", {n});
        paises = std::make_unique<Dataset>(sesion.get());
        paises->Poner_Tabla("BdPaises");
        paises->Abrir();
        // The interface is set after the dataset opens, and cleanup clears it before the dataset
        // goes.
        Poner_Interfaz_Datos(&interfaz);
    }
    void cleanupTestCase()
    {
        Poner_Interfaz_Datos(nullptr);
        paises.reset();
        sesion.reset();
    }
    void init()
    {
        reloj = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
        interfaz.errores.clear();
    }

    void bloqueos_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("si");
        QTest::addColumn<AccionError>("accion");
        QTest::addColumn<QString>("pregunta");
        const QString registro = "The record you are trying to modify is locked by another user.\r\rDo you want to retry the operation?";
        const QString tabla = "The database you are trying to access is locked by another user.\r\rDo you want to retry the operation?";
        QTest::newRow("record locked, Yes") << CodigosError::RegistroBloqueado << true << AccionError::Reintentar << registro;
        QTest::newRow("record locked, No") << CodigosError::RegistroBloqueado << false << AccionError::Abortar << registro;
        QTest::newRow("table locked, Yes") << CodigosError::TablaBloqueada << true << AccionError::Reintentar << tabla;
    }
    void bloqueos()
    {
        QFETCH(int, codigo);
        QFETCH(bool, si);
        QFETCH(AccionError, accion);
        QFETCH(QString, pregunta);
        // The same code must give the same question and action on both the edit path and the
        // delete path.
        for (bool borrando : {false, true}) {
            TAvisosGrabados avisos;
            avisos.respuestas = {si};
            auto e = Errores();
            const EMotorBd error(codigo, "locked");
            // Yes gives Reintentar and No gives Abortar.
            QCOMPARE(borrando ? e->Rutina_DeleteError(*paises, error) : e->Rutina_EditError(*paises, error), accion);
            QCOMPARE(avisos.preguntas, QStringList{pregunta});
        }
    }

    void modificadoPorOtroEnSeisSegundos()
    {
        TAvisosGrabados avisos;
        auto e = Errores();
        const EMotorBd error(CodigosError::RegistroModificado, "changed");
        paises->Primero();

        // Created now: the first error already falls inside the window.
        reloj = reloj.addSecs(10);
        // Traced gaps, each rounded to whole seconds since the previous call: 10 s retries
        // silently, 5 s asks, 5.4 s rounds to 5 and asks, 5.6 s rounds to 6 and retries silently.
        // So the handler asks when the gap is under 6 seconds.
        QCOMPARE(e->Rutina_EditError(*paises, error), AccionError::Reintentar);
        QVERIFY(avisos.preguntas.isEmpty());

        reloj = reloj.addSecs(5); // 5 s later: ask; No aborts
        QCOMPARE(e->Rutina_EditError(*paises, error), AccionError::Abortar);
        QCOMPARE(avisos.preguntas, QStringList{PreguntaModificado});

        avisos.respuestas = {true};
        reloj = reloj.addMSecs(5400); // 5.4 s rounds to 5: still asks; Yes retries
        QCOMPARE(e->Rutina_EditError(*paises, error), AccionError::Reintentar);
        QCOMPARE(avisos.preguntas.size(), 2);

        reloj = reloj.addMSecs(5600); // 5.6 s rounds to 6: silent refresh and retry
        QCOMPARE(e->Rutina_EditError(*paises, error), AccionError::Reintentar);
        QCOMPARE(avisos.preguntas.size(), 2);
        QVERIFY(avisos.avisos.isEmpty());
    }

    void registroBorradoPorOtro()
    {
        TAvisosGrabados avisos;
        auto e = Errores();
        reloj = reloj.addSecs(10);
        QVERIFY(paises->Localizar("sNombre", "Peru"));
        // Peru is deleted behind the dataset, so the row it is on no longer exists.
        sesion->Ejecutar("delete from BdPaises where sNombre = 'Peru'");
        const EMotorBd error(CodigosError::RegistroModificado, "changed");
        // A modified error on a row that is gone aborts with the deleted notice, not the retry
        // question.
        QCOMPARE(e->Rutina_EditError(*paises, error), AccionError::Abortar);
        QCOMPARE(avisos.avisos, QStringList{TextoBorrado});

        reloj = reloj.addSecs(10);
        QVERIFY(paises->Localizar("sNombre", "Chile"));
        // On the delete path the same error aborts with a notice, even though Chile still exists.
        QCOMPARE(e->Rutina_DeleteError(*paises, error), AccionError::Abortar);
        QCOMPARE(avisos.avisos.last(), QString("The record has been modified by other user."));
    }

    void otrosErroresSeRegistran()
    {
        TAvisosGrabados avisos;
        auto e = Errores();
        // Write and read errors abort without asking. The logged text is a fixed line for edit or
        // delete, then a \r, then the engine message.
        QCOMPARE(e->Rutina_EditError(*paises, EMotorBd(CodigosError::ErrorEscritura, "disk")), AccionError::Abortar);
        QCOMPARE(e->Rutina_DeleteError(*paises, EMotorBd(CodigosError::ErrorLectura, "disk")), AccionError::Abortar);
        QCOMPARE(interfaz.errores, (QStringList{"An error occurred editing a record.\rdisk",
                                                "An error occurred deleting a record.\rdisk"}));
        QVERIFY(avisos.preguntas.isEmpty() && avisos.avisos.isEmpty());
        // Aborted calls count as well: at the unchanged clock, both handlers report a recent
        // error.
        QVERIFY(e->Ultimo_OnEditError_Reciente() && e->Ultimo_OnDeleteError_Reciente());
    }
};

QTEST_GUILESS_MAIN(TestErroresRegistro)
#include "tst_ErroresRegistro.moc"
