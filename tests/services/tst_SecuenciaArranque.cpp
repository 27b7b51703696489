/*
 * Tests TSecuenciaArranque, which runs a set of start-up step callbacks in a fixed order, and
 * TInstanciaUnica, which stops a second copy from starting. TGuion fills each step with a callback
 * that logs its name and returns a scripted answer. Each case then compares the joined log with
 * the expected order and checks the flags of the result. The rows cover normal, first, new-table
 * and multi-user starts, each refusal, a failed copy and a second copy.
 */
#include "services/InstanciaUnica.h"
#include "services/SecuenciaArranque.h"

#include <QSignalSpy>
#include <QtTest>

// Records the steps in the order they run; each answer can be set per case.
struct TGuion {
    // Step names in call order. The copy and interface steps log a name that shows their bool
    // argument.
    QStringList pasos;
    // Each Avisar call, recorded as its type, a colon and its text.
    QStringList avisos;
    bool primeraCopia = true;
    TSecuenciaArranque::TEstadoOpciones opciones;
    QList<bool> hayDatos{true};  // answers in turn; the last one repeats
    bool ventanasOk = true;
    bool copiaOk = true;
    bool accesoOk = true;
    bool abrirFalla = false;
    bool mismasTablas = true;

    // The callbacks keep this TGuion's address, so the guion must outlive the Ejecutar call that
    // uses them. Any change to its fields before that call changes the answers they give.
    TSecuenciaArranque::TPasos Pasos()
    {
        TSecuenciaArranque::TPasos p;
        const auto anota = [this](const char *paso) { pasos << QLatin1String(paso); };
        p.Instancia_Unica = [=, this] { anota("instancia"); return primeraCopia; };
        p.Crear_Mutex = [=] { anota("mutex"); };
        p.Iniciar_Estado = [=, this] { anota("estado"); return opciones; };
        p.Mostrar_Splash = [=] { anota("splash"); };
        p.Crear_Ventanas = [=, this] { anota("ventanas"); return ventanasOk; };
        p.Esperar_Splash = [=] { anota("esperar"); };
        p.Hay_Datos = [=, this] {
            anota("hayDatos");
            // While more than one answer is left, the first is consumed. The last one stays and is
            // returned on every later call, so {false, true} answers false once and then true from
            // then on.
            return hayDatos.size() > 1 ? hayDatos.takeFirst() : hayDatos.first();
        };
        p.Copiar_Datos_Instalacion = [=, this](bool excluir) {
            pasos << (excluir ? QStringLiteral("copiarNuevas") : QStringLiteral("copiarTodo"));
            return copiaOk;
        };
        p.Abrir_Bases_Datos = [=, this] {
            anota("abrir");
            // The rows expect this throw to end in a refused start, with no warning passed through
            // Avisar.
            if (abrirFalla)
                throw std::runtime_error("cannot open");
        };
        p.Probar_Acceso_Datos = [=, this] { anota("acceso"); return accesoOk; };
        p.Actualizar_Version_Datos = [=] { anota("actualizar"); return true; };
        p.Mismas_Tablas_Instalacion = [=, this] { anota("mismasTablas"); return mismasTablas; };
        p.Titulo_Ventana = [=] { anota("titulo"); };
        p.Ejecutar_Interfaz = [=, this](bool rechazado) {
            pasos << (rechazado ? QStringLiteral("interfazRechazada") : QStringLiteral("interfaz"));
            return 0;
        };
        p.Avisar = [this](int tipo, const QString &t) { avisos << QString::number(tipo) + u':' + t; };
        p.Carpeta_Datos = [] { return QStringLiteral("/base/Datos"); };
        return p;
    }
};

class tst_SecuenciaArranque : public QObject {
    Q_OBJECT

    static TSecuenciaArranque Local() { return TSecuenciaArranque(false, QStringLiteral("1.00"), QStringLiteral("Kwe Quillbook 1.00")); }
    // The steps that every start here runs before the data steps, refused starts included; only a
    // second copy stops sooner.
    static QString Comunes() { return QStringLiteral("instancia mutex estado splash ventanas esperar "); }

private slots:
    void orden_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("normal start") << "normal" << Comunes() + "hayDatos acceso actualizar titulo mismasTablas interfaz";
        QTest::newRow("first start copies the data")
            << "primera" << Comunes() + "hayDatos copiarTodo hayDatos abrir acceso actualizar titulo mismasTablas interfaz";
        QTest::newRow("a release with new tables")
            << "nuevas" << Comunes() + "hayDatos acceso actualizar titulo mismasTablas copiarNuevas interfaz";
        // A multi-user sequence skips every local data step, goes straight to the title and
        // interface, and offers no backup.
        QTest::newRow("multi-user: nothing local") << "multi" << Comunes() + "titulo interfaz";
    }
    void orden()
    {
        QFETCH(QString, caso);
        QFETCH(QString, esperado);
        TGuion g;
        // Only the first-start row reports no data at first, so the copy runs and the second query
        // then finds the data.
        g.hayDatos = caso == QLatin1String("primera") ? QList<bool>{false, true} : QList<bool>{true};
        g.mismasTablas = caso != QLatin1String("nuevas");
        const TSecuenciaArranque s = caso == QLatin1String("multi")
            ? TSecuenciaArranque(true, QStringLiteral("1.00"), QString())
            : Local();
        const auto r = s.Ejecutar(g.Pasos());
        QCOMPARE(g.pasos.join(u' '), esperado);
        QVERIFY(!r.rechazado);
        QVERIFY(r.interfazEjecutada);
        QVERIFY(g.avisos.isEmpty());
        QCOMPARE(r.backupOfrecido, caso != QLatin1String("multi"));
    }

    void rechazos_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("aviso");
        // Settings from a newer program stop the sequence right after the window steps, with a
        // type 2 warning that names the version to run.
        QTest::newRow("settings of a newer program")
            << "obsoleta" << Comunes() + "interfazRechazada"
            << "2:Warning: you are running an obsolete version of the program.\r\rTo maintain the data integrity you must run version 1.00 or later.";
        // When no data exists even after the copy, the type 0 warning names the folder that
        // Carpeta_Datos returns.
        QTest::newRow("no data, nothing to copy")
            << "sinDatos" << Comunes() + "hayDatos copiarTodo hayDatos interfazRechazada"
            << "0:Kwe Quillbook 1.00 can not find databases in this directory:\r\r/base/Datos";
        QTest::newRow("opening the copied data fails")
            << "abrir" << Comunes() + "hayDatos copiarTodo hayDatos abrir interfazRechazada" << "";
        QTest::newRow("wrong access password") << "password" << Comunes() + "hayDatos acceso interfazRechazada" << "";
        QTest::newRow("data folder cannot be opened") << "ventanas" << Comunes() + "interfazRechazada" << "";
    }
    void rechazos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, esperado);
        QFETCH(QString, aviso);
        TGuion g;
        g.opciones.obsoleta = caso == QLatin1String("obsoleta");
        if (caso == QLatin1String("sinDatos"))
            g.hayDatos = {false};
        if (caso == QLatin1String("abrir")) {
            g.hayDatos = {false, true};
            g.abrirFalla = true;
        }
        g.accesoOk = caso != QLatin1String("password");
        g.ventanasOk = caso != QLatin1String("ventanas");
        const auto r = Local().Ejecutar(g.Pasos());
        QCOMPARE(g.pasos.join(u' '), esperado);
        QVERIFY(r.rechazado);
        QCOMPARE(g.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    }

    void copiaFallidaTerminaSinInterfaz()
    {
        TGuion g;
        g.mismasTablas = false;
        // With new tables to copy and that copy failing, the sequence ends without running the
        // normal interface.
        g.copiaOk = false;
        const auto r = Local().Ejecutar(g.Pasos());
        QVERIFY(!r.interfazEjecutada);
        QVERIFY(!g.pasos.contains(QStringLiteral("interfaz")));
    }

    void segundaCopia()
    {
        TGuion g;
        g.primeraCopia = false;
        const auto r = Local().Ejecutar(g.Pasos());
        QVERIFY(r.segundaCopia);
        // A second copy stops after the single-instance check, and no other step runs.
        QCOMPARE(g.pasos, QStringList{QStringLiteral("instancia")});
    }

    void instanciaUnica()
    {
        // The process id in the name keeps test runs happening at the same time from sharing one
        // instance name.
        const QString nombre = QStringLiteral("KweQuillbookPrueba%1").arg(QCoreApplication::applicationPid());
        TInstanciaUnica primera(nombre);
        QVERIFY(primera.Intentar());
        primera.Escuchar();
        QSignalSpy llamadas(&primera, &TInstanciaUnica::Primer_Plano);
        TInstanciaUnica segunda(nombre);
        QVERIFY(!segunda.Intentar());
        // The second copy's failed attempt signals the first, which emits Primer_Plano.
        // QTRY_COMPARE keeps the event loop running until the signal arrives or the wait times
        // out.
        QTRY_COMPARE(llamadas.size(), 1);
    }
};

QTEST_MAIN(tst_SecuenciaArranque)
#include "tst_SecuenciaArranque.moc"
