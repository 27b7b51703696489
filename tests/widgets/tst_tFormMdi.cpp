/*
 * Exercises the MDI module window base through two small subclasses: one with a grid, an edit
 * toolbar, a record-count label and named record actions, and one whose grid shows a "Ds" dataset
 * model. Behaviour that reaches outside the window (user rights, remembered search text, deleting
 * available records, a function's dataset, network change polling, the refresh interval) is
 * swapped in through static hooks on tFormMdi and through the global form variables. Tests set
 * those hooks back to null at their end, and init also resets the rights hook and saved positions.
 * Queued commands are checked by posting them and then draining the event loop.
 */
#include "core/EstadoPrograma.h"
#include "core/Excepciones.h"
#include "core/ReporteErrores.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"
#include "engine/DefTabla.h"
#include "engine/ModeloDataset.h"
#include "engine/Sesion.h"
#include "widgets/Comandos.h"
#include "widgets/CursorEspera.h"
#include "widgets/VariablesForma.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

// A module window with a grid of n rows and the record actions.
class TModuloPrueba : public tFormMdi {
    Q_OBJECT
public:
    // Builds the named pieces the tests look up: the grid "cxGrid" over a model with the given
    // number of rows and two columns, the "dxBarEdicion" toolbar holding the "PanelNumReg" label,
    // one action per record command, and three filter buttons.
    explicit TModuloPrueba(int filas, TFuncion funcion = TFuncion::Diario)
        : tFormMdi(nullptr, funcion, 0, false)
    {
        // The function's number goes into the name, so windows of different functions, as in
        // moduloActivo, get different names.
        setObjectName(QStringLiteral("FormPrueba%1").arg(int(funcion)));
        auto *grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("cxGrid"));
        modelo_.setRowCount(filas);
        modelo_.setColumnCount(2);
        grid->setModel(&modelo_);
        setCentralWidget(grid);
        auto *barra = addToolBar(QStringLiteral("Edicion"));
        barra->setObjectName(QStringLiteral("dxBarEdicion"));
        auto *panel = new QLabel(barra);
        panel->setObjectName(QStringLiteral("PanelNumReg"));
        barra->addWidget(panel);
        // The actions are only parented to the window and never added to a bar; findChild on the
        // window still finds them, which is all Habilitada and the tests need.
        for (const char *n : {"AccVer", "AccCrear", "AccEditar", "AccCopiar", "AccEliminar", "AccBorrarDisponibles",
                              "AccInformes", "AccLocalizar", "AccBuscar", "AccRepBuscar", "AccPrimerReg", "AccUltimoReg"}) {
            auto *a = new QAction(QLatin1String(n), this);
            a->setObjectName(QLatin1String(n));
        }
        // The filter buttons start disabled; guardaFiltros enables as many of them as its row asks
        // for.
        for (const char *n : {"BtnSupFiltroCampo", "BtnSupFiltroAnio", "BtnSupFiltros"}) {
            auto *b = new QPushButton(barra);
            b->setObjectName(QLatin1String(n));
            b->setEnabled(false);
        }
    }
    // The name must be one of the actions created in the constructor.
    bool Habilitada(const char *nombre) const { return findChild<QAction *>(QLatin1String(nombre))->isEnabled(); }
    // Logs the command and its first parameter before the base handles it, so comandosEnCola can
    // tell whether a posted command has arrived yet.
    void Atender_Comando(int comando, qint64 p1, qint64 p2) override
    {
        recibidos << qMakePair(comando, p1);
        tFormMdi::Atender_Comando(comando, p1, p2);
    }
    QList<QPair<int, qint64>> recibidos;
    QStandardItemModel modelo_;
    int refrescos = 0;

protected:
    // Only counts refreshes; sondeoCambiosRed reads the count to see whether a poll led to a
    // refresh.
    void Refrescar_Manteniendo_Posicion() override { ++refrescos; }
};

// A list window whose grid shows a data source part "Ds" bound by the base.
class TListaPrueba : public tFormMdi {
    Q_OBJECT
public:
    // The flag goes to the base as the keep-parameters setting that mantenerParametros checks; the
    // Paises function is what the dataset hooks in the tests answer to.
    explicit TListaPrueba(bool mantener) : tFormMdi(nullptr, TFuncion::Paises, 0, mantener)
    {
        setObjectName(QStringLiteral("FormListaPrueba"));
        // The model starts with no dataset behind it; enlaceDs checks that it stays unbound until
        // the window is shown.
        ds = new ModeloDataset(nullptr, this);
        ds->setObjectName(QStringLiteral("Ds"));
        auto *grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("cxGrid"));
        grid->setModel(ds);
        setCentralWidget(grid);
    }
    ModeloDataset *ds;
};

class tst_tFormMdi : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function. Clearing the positions file keeps saved
    // geometry from one test out of the next, and a null rights hook gives the single-user
    // behaviour that the "local" rows of acciones expect.
    void init()
    {
        TVariablesForma::Global().FicheroPosiciones.clear();
        tFormMdi::Derechos_Usuario() = nullptr;
    }

    void acciones_data()
    {
        QTest::addColumn<int>("registros");
        QTest::addColumn<int>("derechos");  // -1: single-user installation
        QTest::addColumn<QString>("habilitadas");
        // Every action except AccRepBuscar, which is checked separately because it also needs a
        // remembered search text.
        const QString todas = QStringLiteral("AccVer AccCrear AccEditar AccCopiar AccEliminar AccBorrarDisponibles "
                                             "AccInformes AccLocalizar AccBuscar AccPrimerReg AccUltimoReg");
        QTest::newRow("local, records") << 5 << -1 << todas;
        // With zero records only create stays enabled, even with no rights limit.
        QTest::newRow("local, empty: only create") << 0 << -1 << QStringLiteral("AccCrear");
        QTest::newRow("connected, no rights") << 5 << 0 << QStringLiteral("AccVer AccLocalizar AccBuscar AccPrimerReg AccUltimoReg");
        // With these two bits set, the row expects create, copy and reports on top of the browsing
        // actions, but not edit or delete.
        QTest::newRow("connected, create and print")
            << 5 << ((1 << 2) | (1 << 7))
            << QStringLiteral("AccVer AccCrear AccCopiar AccInformes AccLocalizar AccBuscar AccPrimerReg AccUltimoReg");
        QTest::newRow("connected, modify and delete")
            << 5 << ((1 << 3) | (1 << 4))
            << QStringLiteral("AccVer AccEditar AccEliminar AccBorrarDisponibles AccLocalizar AccBuscar AccPrimerReg AccUltimoReg");
        // Having the right to create but no records still leaves create as the only enabled
        // action.
        QTest::newRow("connected, create, no records") << 0 << (1 << 2) << QStringLiteral("AccCrear");
    }
    void acciones()
    {
        QFETCH(int, registros);
        QFETCH(int, derechos);
        QFETCH(QString, habilitadas);
        // A non-negative value installs a hook that gives every window that rights byte; -1 leaves
        // the hook null. All values in the table fit in the 8 bits of the cast.
        if (derechos >= 0)
            tFormMdi::Derechos_Usuario() = [derechos](const tFormMdi &) { return TDerechos(std::uint8_t(derechos)); };
        TModuloPrueba m(registros);
        m.Actualizar_Acciones(-1);
        const QStringList esperadas = habilitadas.split(u' ');
        // Only objects named "Acc..." are checked; AccRepBuscar is in no expected list, so at this
        // point it must be disabled in every row.
        for (QAction *a : m.findChildren<QAction *>()) {
            if (a->objectName().startsWith(QLatin1String("Acc")))
                QVERIFY2(a->isEnabled() == esperadas.contains(a->objectName()), qPrintable(a->objectName()));
        }
        // Repeat search needs a remembered text as well.
        QVERIFY(!m.Habilitada("AccRepBuscar"));
        // Once a search text is remembered, repeat search follows the record count alone: the
        // "connected, no rights" row with 5 records expects it enabled, and both empty rows expect
        // it disabled.
        tFormMdi::Hay_Texto_Busqueda() = [] { return true; };
        m.Actualizar_Acciones(-1);
        QCOMPARE(m.Habilitada("AccRepBuscar"), registros > 0);
        // init does not reset this hook, so it is cleared here.
        tFormMdi::Hay_Texto_Busqueda() = nullptr;
    }

    void numRegistros()
    {
        TModuloPrueba m(3);
        // The label shows the count passed in, and that count, not the grid's 3 rows, drives
        // editing: 0 disables AccEditar and 3 enables it again.
        m.Mostrar_Num_Registros(0);
        QCOMPARE(m.findChild<QLabel *>(QStringLiteral("PanelNumReg"))->text(), QStringLiteral("0"));
        QVERIFY(!m.Habilitada("AccEditar"));
        m.Mostrar_Num_Registros(3);
        QCOMPARE(m.findChild<QLabel *>(QStringLiteral("PanelNumReg"))->text(), QStringLiteral("3"));
        QVERIFY(m.Habilitada("AccEditar"));
    }

    void guardaFiltros_data()
    {
        QTest::addColumn<int>("registros");
        QTest::addColumn<bool>("todos");
        QTest::addColumn<int>("botonesHabilitados");
        QTest::addColumn<bool>("pregunta");
        // From the rows: when all filters are dropped, the question comes at 2000 records but not
        // at 1999; when one filter is dropped, it comes at 2000 records with two buttons enabled
        // but not with three, even at 5000 records.
        QTest::newRow("all filters, 2000 records") << 2000 << true << 1 << true;
        QTest::newRow("all filters, 1999 records") << 1999 << true << 1 << false;
        QTest::newRow("last filter of 2000 records") << 2000 << false << 2 << true;
        QTest::newRow("one of several filters") << 5000 << false << 3 << false;
    }
    void guardaFiltros()
    {
        QFETCH(int, registros);
        QFETCH(bool, todos);
        QFETCH(int, botonesHabilitados);
        QFETCH(bool, pregunta);
        TModuloPrueba m(1);
        const auto botones = m.findChildren<QPushButton *>();
        // Enables the first botonesHabilitados buttons that findChildren returns.
        for (int i = 0; i < botonesHabilitados; ++i)
            botones[i]->setEnabled(true);
        QStringList preguntas;
        // The question hook records each question and answers "no", so Permitir_Cancelar_Filtros
        // returns false exactly when a question was asked.
        TVariablesForma::Global().Preguntar_No = [&](const QString &p) { preguntas << p; return false; };
        QCOMPARE(m.Permitir_Cancelar_Filtros(todos, registros), !pregunta);
        QCOMPARE(preguntas.size(), pregunta ? 1 : 0);
        if (pregunta)
            QVERIFY(preguntas[0].startsWith(QStringLiteral("The database contains %1 records.\r\r").arg(registros)));
        TVariablesForma::Global().Preguntar_No = nullptr;
    }

    void comandosEnCola()
    {
        TModuloPrueba m(50);
        m.resize(400, 300);
        m.show();
        // Publicar_Comando only queues the command; it reaches Atender_Comando when the event loop
        // runs, so nothing has arrived yet.
        Publicar_Comando(&m, cmdNavegar, 3);
        QVERIFY(m.recibidos.isEmpty());
        QCoreApplication::processEvents();
        // The command arrives once, with its first parameter. Parameter 3 then moves the current
        // row to the last of the 50 rows, 0 moves it to the first, and 2 moves it away from the
        // first.
        QCOMPARE(m.recibidos, (QList<QPair<int, qint64>>{{0x81E2, 3}}));
        auto *grid = m.findChild<QTableView *>(QStringLiteral("cxGrid"));
        QCOMPARE(grid->currentIndex().row(), 49);
        Publicar_Comando(&m, cmdNavegar, 0);
        QCoreApplication::processEvents();
        QCOMPARE(grid->currentIndex().row(), 0);
        Publicar_Comando(&m, cmdNavegar, 2);
        QCoreApplication::processEvents();
        QVERIFY(grid->currentIndex().row() > 0);

        // A command queued for a window that goes away is dropped.
        auto *otro = new TModuloPrueba(1);
        Publicar_Comando(otro, cmdNavegar, 0);
        delete otro;
        // The command posted to the deleted window must simply be dropped; the test only needs
        // processEvents to return.
        QCoreApplication::processEvents();
    }

    // Delete-available-records hands the window's record count to the data
    // layer; after a deletion nothing is left to act on.
    void borrarDisponibles_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<bool>("borra");
        QTest::addColumn<QString>("llamadas");
        // Each hook call is logged as "function number:record count", so "2:7" is the default
        // Diario window passing its 7 rows; with 0 rows the hook is never called.
        QTest::newRow("deleted") << 7 << true << "2:7";
        QTest::newRow("refused by the user") << 7 << false << "2:7";
        QTest::newRow("no records: not asked") << 0 << true << "";
    }
    void borrarDisponibles()
    {
        QFETCH(int, filas);
        QFETCH(bool, borra);
        QFETCH(QString, llamadas);
        TModuloPrueba m(filas);
        m.show();
        QStringList hechas;
        // The hook receives the window and its record count; its return value says whether
        // anything was deleted.
        tFormMdi::Borrar_Disponibles() = [&](const tFormMdi &modulo, int registros) {
            hechas << QStringLiteral("%1:%2").arg(int(modulo.Funcion())).arg(registros);
            return borra;
        };
        m.Actualizar_Acciones(-1);
        Publicar_Comando(&m, cmdBorrarDisponibles);
        QCoreApplication::processEvents();
        QCOMPARE(hechas.join(u' '), llamadas);
        // After a deletion, delete is disabled; when the user refuses, it stays enabled for a
        // non-empty window. Create stays enabled in every case.
        QCOMPARE(m.Habilitada("AccEliminar"), filas > 0 && !borra);
        QCOMPARE(m.Habilitada("AccCrear"), true);
        tFormMdi::Borrar_Disponibles() = nullptr;
    }

    // The window's "Ds" shows the module's dataset while the window is open: the table
    // opens at the first show, the part is unbound on close and bound again on the next show.
    void enlaceDs()
    {
        // A local session in a temporary folder with a three-row Paises table gives the window a
        // real dataset to bind.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Sesion s;
        s.Abrir_Local(dir.path());
        DefTabla def;
        def.nombre = QStringLiteral("Paises");
        def.campos = {{"Id", TipoCampo::AutoIncremento}, {"sNombre", TipoCampo::Cadena, 40}};
        s.Crear_Tabla(def, {});
        for (const char *pais : {"Chile", "Peru", "Spain"})
            s.Ejecutar(QStringLiteral("insert into Paises (sNombre) values (?)"), {QLatin1String(pais)});
        Dataset paises(&s);
        paises.Poner_Tabla(QStringLiteral("Paises"));
        // Only the Paises function maps to this dataset; any other function gets none.
        tFormMdi::Dataset_De_Funcion() = [&paises](TFuncion f) { return f == TFuncion::Paises ? &paises : nullptr; };

        TListaPrueba lista(false);
        // The window knows its dataset from construction, but the "Ds" model stays unbound until
        // the first show.
        QCOMPARE(lista.Dataset_Modulo(), &paises);
        QCOMPARE(lista.ds->Dataset_Modelo(), nullptr);
        lista.show();
        // The first show opens the table and binds the model, which then shows the three inserted
        // rows.
        QVERIFY(paises.Activo());
        QCOMPARE(lista.ds->Dataset_Modelo(), &paises);
        QCOMPARE(lista.ds->rowCount(), 3);
        // Closing unbinds the model so it reports 0 rows; the next show binds it again.
        lista.close();
        QCOMPARE(lista.ds->Dataset_Modelo(), nullptr);
        QCOMPARE(lista.ds->rowCount(), 0);
        lista.show();
        QCOMPARE(lista.ds->rowCount(), 3);
        lista.close();
        tFormMdi::Dataset_De_Funcion() = nullptr;
    }

    // A keep-parameters window puts the dataset's filter and order back when it goes.
    void mantenerParametros_data()
    {
        QTest::addColumn<bool>("mantener");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }
    void mantenerParametros()
    {
        QFETCH(bool, mantener);
        // This dataset has no session and is never opened; only its table, index, filter and
        // filter flag matter here.
        Dataset paises(nullptr);
        paises.Poner_Tabla(QStringLiteral("Paises"), QStringLiteral("IndNombre"));
        paises.Poner_Filtro(QStringLiteral("sNombre like ?"), {QStringLiteral("S%")});
        paises.Poner_Filtrado(true);
        tFormMdi::Dataset_De_Funcion() = [&paises](TFuncion) { return &paises; };
        {
            TListaPrueba lista(mantener);
            paises.Poner_Indice(QStringLiteral("IndId"));
            paises.Poner_Filtro(QStringLiteral("Id > ?"), {7});
            paises.Poner_Filtrado(false);
        }
        tFormMdi::Dataset_De_Funcion() = nullptr;
        QCOMPARE(paises.Indice(), mantener ? QStringLiteral("IndNombre") : QStringLiteral("IndId"));
        QCOMPARE(paises.Filtro(), mantener ? QStringLiteral("sNombre like ?") : QStringLiteral("Id > ?"));
        QCOMPARE(paises.Parametros_Filtro(), mantener ? QVariantList{QStringLiteral("S%")} : QVariantList{7});
        QCOMPARE(paises.Filtrado(), mantener);
    }

    // Connected, a module polls its change stamp and refreshes on another
    // user's change, but not while busy, behind a modal window or local.
    void sondeoCambiosRed()
    {
        // The global program state is forced to connected multi-user and is reset to a
        // default-constructed value at the end.
        TEstadoPrograma &estado = Estado_Programa();
        estado.fMultiusuario = true;
        estado.fConectado = true;
        QList<TFuncion> preguntadas;
        bool cambio = true;
        tFormMdi::Cambio_Red() = [&](TFuncion f) {
            preguntadas << f;
            return cambio;
        };
        // A 1-second refresh setting shows up as a 1000 ms timer interval.
        tFormMdi::Segundos_Refresco() = [] { return 1; };
        TModuloPrueba m(3);
        m.show();
        m.activateWindow();
        // The window must really be active before polling is checked.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        auto *timer = m.findChild<QTimer *>(QStringLiteral("TimerRefrescoRed"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);

        // A change makes the poll refresh once, after asking the hook about the window's own
        // function. With no change the hook is asked again but nothing is refreshed.
        m.Sondear_Cambios();
        QCOMPARE(m.refrescos, 1);
        QCOMPARE(preguntadas, QList<TFuncion>{TFuncion::Diario});
        cambio = false;
        m.Sondear_Cambios();
        QCOMPARE(m.refrescos, 1);
        cambio = true;
        {
            TCursorEspera ocupado;
            // While the wait cursor is up the poll must not ask the hook. The same holds while
            // disconnected, so the hook has been asked only twice in total.
            m.Sondear_Cambios();
        }
        estado.fConectado = false;
        m.Sondear_Cambios();
        QCOMPARE(preguntadas.size(), 2);
        estado.fConectado = true;
        // Nothing calls Sondear_Cambios here; the timer alone must bring the refresh count to 2
        // within 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m.refrescos, 2, 5000); // the timer polls by itself

        // A lost server goes to the error reporter, where the main window takes it.
        tFormMdi::Cambio_Red() = [](TFuncion) -> bool { throw EMotorBd(CodigosError::ConexionPerdida, "lost"); };
        int perdidas = 0;
        tExcepcion::Instancia().Instalar_Filtro([&](const std::exception &e) {
            const auto *motor = dynamic_cast<const EMotorBd *>(&e);
            perdidas += motor && motor->Codigo() == CodigosError::ConexionPerdida;
            return true;
        });
        m.Sondear_Cambios();
        QCOMPARE(perdidas, 1);

        // An empty filter removes the counting one.
        tExcepcion::Instancia().Instalar_Filtro({});
        tFormMdi::Cambio_Red() = nullptr;
        tFormMdi::Segundos_Refresco() = nullptr;
        estado = TEstadoPrograma();
    }

    void moduloActivo()
    {
        TModuloPrueba diario(1, TFuncion::Diario);
        TModuloPrueba miembros(1, TFuncion::Miembros);
        diario.show();
        // Activo() follows the most recently shown window and falls back to the remaining one when
        // that window closes.
        QCOMPARE(tFormMdi::Activo(), &diario);
        miembros.show();
        QCOMPARE(tFormMdi::Activo(), &miembros);
        miembros.close();
        QCOMPARE(tFormMdi::Activo(), &diario);
        // The title, help context and toolbar caption come from the Diario function; the test
        // class sets none of them.
        QCOMPARE(diario.windowTitle(), QStringLiteral("Diary"));
        QCOMPARE(diario.Contexto_Ayuda(), 510);
        QCOMPARE(diario.findChild<QToolBar *>(QStringLiteral("dxBarEdicion"))->windowTitle(),
                 QStringLiteral("Edition toolbar"));
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(tst_tFormMdi)
#include "tst_tFormMdi.moc"
