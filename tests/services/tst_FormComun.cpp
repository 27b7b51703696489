/*
 * Checks TFormComun, which holds the shared actions, menus and toolbar switches and sends their
 * commands to the active MDI module. TModuloEco stands in for a module: it records each command it
 * receives with its first parameter. It answers the commands listed in atendidos, plus whatever
 * the base module answers. Tests make it active with tFormMdi::Poner_Activo and set the active
 * module back to null before the local module goes out of scope. Other tests cover print styles
 * saved to a file, the choice of a starting folder and the search shortcuts installed on a form.
 */
#include "services/FormComun.h"
#include "widgets/VariablesForma.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

class TModuloEco : public tFormMdi {
    Q_OBJECT
public:
    TModuloEco() : tFormMdi(nullptr, TFuncion::Diario, 0, false)
    {
        setObjectName(QStringLiteral("FormEco"));
        auto *barra = addToolBar(QStringLiteral("Titulo"));
        // The title toolbar gives verBarras a toolbar to list, show as checked and hide.
        barra->setObjectName(QStringLiteral("dxBarTitulo"));
    }
    // Records only the command and the first parameter, and ignores the second.
    void Atender_Comando(int comando, qint64 p1, qint64) override { recibidos << qMakePair(comando, p1); }
    bool Atiende(int comando, qint64 p1) const override
    {
        // Commands in atendidos count as answered on top of whatever the base module answers.
        return atendidos.contains(comando) || tFormMdi::Atiende(comando, p1);
    }
    QList<QPair<int, qint64>> recibidos;
    QList<int> atendidos;
};

class tst_FormComun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TVariablesForma::Global().FicheroPosiciones.clear(); }

    void accionesEnviadasAlModuloActivo_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QKeySequence>("atajo");
        QTest::addColumn<int>("comando");
        QTest::addColumn<int>("parametro");
        // Several actions share one command and differ only by parameter: AccCrear to AccInformes
        // all send 0x81C7, with parameters 0 to 4.
        QTest::newRow("search") << "AccBuscar" << QKeySequence(QStringLiteral("Ctrl+F")) << 0x80B4 << 0;
        QTest::newRow("repeat search") << "AccRepBuscar" << QKeySequence(QStringLiteral("Ctrl+R")) << 0x80B4 << 1;
        QTest::newRow("locate") << "AccLocalizar" << QKeySequence(QStringLiteral("Ctrl+L")) << 0x80B6 << 0;
        QTest::newRow("add") << "AccCrear" << QKeySequence(QStringLiteral("Ins")) << 0x81C7 << 0;
        QTest::newRow("edit") << "AccEditar" << QKeySequence(Qt::Key_Return) << 0x81C7 << 1;
        QTest::newRow("copy") << "AccCopiar" << QKeySequence(QStringLiteral("Alt+Ins")) << 0x81C7 << 2;
        QTest::newRow("delete") << "AccEliminar" << QKeySequence(QStringLiteral("Del")) << 0x81C7 << 3;
        QTest::newRow("report") << "AccInformes" << QKeySequence(QStringLiteral("Ctrl+P")) << 0x81C7 << 4;
        QTest::newRow("delete available") << "AccBorrarDisponibles" << QKeySequence() << 0x81A9 << 0;
        QTest::newRow("contact") << "AccVerContactoAsociado" << QKeySequence() << 0x81D6 << 2;
        QTest::newRow("last") << "AccUltimoReg" << QKeySequence() << 0x81E2 << 3;
    }
    void accionesEnviadasAlModuloActivo()
    {
        QFETCH(QString, accion);
        QFETCH(QKeySequence, atajo);
        QFETCH(int, comando);
        QFETCH(int, parametro);
        TFormComun comun;
        QAction *a = comun.Accion(accion);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), atajo);
        // Disabled until a module that answers the command enables it.
        QVERIFY(!a->isEnabled());
        // Enabled by hand so that trigger reaches the routing code even though no module has
        // answered the command.
        a->setEnabled(true);

        tFormMdi::Poner_Activo(nullptr);
        a->trigger();  // no module window: nothing happens
        QCoreApplication::processEvents();

        TModuloEco modulo;
        tFormMdi::Poner_Activo(&modulo);
        a->trigger();
        // Delivery is queued: nothing arrives during trigger, and the pair shows up only once the
        // event loop runs.
        QVERIFY(modulo.recibidos.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(modulo.recibidos, (QList<QPair<int, qint64>>{{comando, parametro}}));
        tFormMdi::Poner_Activo(nullptr);
    }

    // A shared record action is enabled only when the active module answers
    // its command, whatever the records and rights allow.
    void soloLoQueElModuloAtiende()
    {
        TFormComun comun;
        TModuloEco modulo;
        // A grid named cxGrid with three rows gives the navigation actions records to move
        // through.
        auto *grid = new QTableView(&modulo);
        grid->setObjectName(QStringLiteral("cxGrid"));
        QStandardItemModel filas(3, 1);
        grid->setModel(&filas);
        tFormMdi::Poner_Activo(&modulo);
        modulo.Actualizar_Acciones(-1);
        for (const char *nombre : {"AccCrear", "AccEditar", "AccCopiar", "AccEliminar", "AccInformes",
                                   "AccBorrarDisponibles", "AccBuscar", "AccLocalizar"})
            QVERIFY2(!comun.Accion(QLatin1String(nombre))->isEnabled(), nombre);
        // Navigation actions follow the grid's rows, not the commands the module answers.
        for (const char *nombre : {"AccPrimerReg", "AccPagAnt", "AccPagSig", "AccUltimoReg"})
            QVERIFY2(comun.Accion(QLatin1String(nombre))->isEnabled(), nombre);

        // In the table of the first test, 0x81C7 is sent by exactly these five record actions, so
        // they come on. AccBuscar sends 0x80B4 and stays off.
        modulo.atendidos = {0x81C7};
        modulo.Actualizar_Acciones(-1);
        for (const char *nombre : {"AccCrear", "AccEditar", "AccCopiar", "AccEliminar", "AccInformes"})
            QVERIFY2(comun.Accion(QLatin1String(nombre))->isEnabled(), nombre);
        QVERIFY(!comun.Accion(QStringLiteral("AccBuscar"))->isEnabled());

        // No active module: nothing to send the commands to.
        tFormMdi::Poner_Activo(nullptr);
        tFormMdi::Acciones_Sin_Modulo();
        QVERIFY(!comun.Accion(QStringLiteral("AccPrimerReg"))->isEnabled());
        // Closing the function stays available while the navigation actions are disabled.
        QVERIFY(comun.Accion(QStringLiteral("AccCerrarFuncion"))->isEnabled());
    }

    void textosIngleses()
    {
        TFormComun comun;
        QCOMPARE(comun.Accion(QStringLiteral("AccLocalizar"))->text(), QStringLiteral("&Locate a record"));
        QCOMPARE(comun.Accion(QStringLiteral("AccLocalizar"))->statusTip(), QStringLiteral("Locate a record by its description"));
        QCOMPARE(comun.Accion(QStringLiteral("AccVerBarras"))->text(), QStringLiteral("View toolbars"));
        QCOMPARE(comun.MenuVerBarras()->actions().at(0)->text(), QStringLiteral("Title toolbar"));
        // The edit menu: three groups, the toolbars sub-menu and close.
        QStringList edicion;
        for (QAction *a : comun.MenuEdicion()->actions())
            edicion << (a->isSeparator() ? QStringLiteral("|") : a->menu() ? QStringLiteral("menu") : a->objectName());
        QCOMPARE(edicion.join(u' '), QStringLiteral("AccEditar AccCrear AccCopiar | AccEliminar AccBorrarDisponibles | "
                                                    "AccInformes | menu | AccCerrarFuncion"));
    }

    void verBarras()
    {
        TFormComun comun;
        TModuloEco modulo;
        // A toolbar in a hidden window reports itself as not visible, so the module is shown
        // before the actions are prepared.
        modulo.show();
        comun.Preparar_Ver_Barras(&modulo);
        QAction *titulo = comun.Accion(QStringLiteral("AccVerBarraTitulo"));
        QVERIFY(titulo->isVisible());
        QVERIFY(titulo->isChecked());
        // The module has no toolbar that matches AccVerBarraGrupos, so that action stays hidden.
        QVERIFY(!comun.Accion(QStringLiteral("AccVerBarraGrupos"))->isVisible());
        tFormMdi::Poner_Activo(&modulo);
        // The toggle acts on the active module, so the module is made active first.
        titulo->trigger();
        QVERIFY(!modulo.findChild<QToolBar *>(QStringLiteral("dxBarTitulo"))->isVisible());
        tFormMdi::Poner_Activo(nullptr);
    }

    void estilosImpresion()
    {
        QStringList captions;
        TEstilosImpresion estilos;
        for (const auto &e : estilos.Estilos())
            captions << e.caption;
        QCOMPARE(captions, (QStringList{"A4 Portrait", "A4 Landscape", "A5 Portrait", "A5 Landscape", "A3 Portrait",
                                        "A3 Landscape", "Letter Portrait", "Letter Landscape"}));
        // A stored caption is mapped to its English form, which here is the eighth style, index 7.
        QCOMPARE(TEstilosImpresion::Caption_Ingles(QStringLiteral("CARTA APAISADO")), QStringLiteral("Letter Landscape"));

        QTemporaryDir dir;
        const QString psm = dir.filePath(QStringLiteral("KweQuillbook.psm"));
        // The file does not exist when it is loaded and appears only after Poner_Actual, so
        // choosing a style is what saves it.
        estilos.Cargar(psm);
        estilos.Poner_Actual(7);
        QVERIFY(QFile::exists(psm));
        TEstilosImpresion leidos;
        leidos.Cargar(psm);
        // A fresh object that reads the same file gets back index 7: Letter, in landscape.
        QCOMPARE(leidos.Actual(), 7);
        QCOMPARE(leidos.Pagina(7).orientation(), QPageLayout::Landscape);
        QCOMPARE(leidos.Pagina(7).pageSize().id(), QPageSize::Letter);
    }

    void carpetaInicial()
    {
        QTemporaryDir dir;
        const QString base = QDir::currentPath();
        const QString carpeta = dir.path();
        const QString fichero = dir.filePath(QStringLiteral("doc.rtf"));
        // An existing folder comes back with a trailing slash. A file gives its own folder. A
        // missing first path falls back to the second, and when both fail the current directory is
        // used.
        QCOMPARE(TFormComun::Carpeta_Inicial(carpeta, QString()), carpeta + u'/');
        QCOMPARE(TFormComun::Carpeta_Inicial(fichero, QString()), carpeta + u'/');
        QCOMPARE(TFormComun::Carpeta_Inicial(QStringLiteral("/no/such/place"), carpeta), carpeta + u'/');
        QCOMPARE(TFormComun::Carpeta_Inicial(QString(), QStringLiteral("/no/such")), base + u'/');
    }

    void atajosBusqueda()
    {
        TFormComun comun;
        QStringList avisos;
        // Collects warnings so that the message raised below can be compared.
        TVariablesForma::Global().Avisar = [&](int, const QString &t) { avisos << t; };
        QWidget propia;
        // A form that already carries an OnKeyUp property triggers the warning checked below.
        propia.setProperty("OnKeyUp", true);
        comun.Instalar_Atajos_Busqueda(&propia, true);
        QCOMPARE(avisos, QStringList{QStringLiteral("Form.OnKeyUp asignado")});

        TModuloEco modulo;
        comun.Instalar_Atajos_Busqueda(&modulo, true);
        tFormMdi::Poner_Activo(&modulo);
        comun.Accion(QStringLiteral("AccLocalizar"))->setEnabled(true);  // as a module that locates would
        // Ctrl+L, on key release, reaches the module as command 0x80B6 with parameter 0, the same
        // pair AccLocalizar sends in the first test.
        QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_L, Qt::ControlModifier);
        QCoreApplication::sendEvent(&modulo, &soltar);
        QCoreApplication::processEvents();
        QCOMPARE(modulo.recibidos, (QList<QPair<int, qint64>>{{0x80B6, 0}}));
        // Passing false removes the shortcuts, so the same event no longer adds a command.
        comun.Instalar_Atajos_Busqueda(&modulo, false);
        QCoreApplication::sendEvent(&modulo, &soltar);
        QCoreApplication::processEvents();
        QCOMPARE(modulo.recibidos.size(), 1);
        tFormMdi::Poner_Activo(nullptr);
        // Avisar captures the local list by reference, so it is cleared before that list goes out
        // of scope.
        TVariablesForma::Global().Avisar = nullptr;
    }
};

QTEST_MAIN(tst_FormComun)
#include "tst_FormComun.moc"
