/*
 * Each test seeds diary entries through TDiarioPrueba, opens the module with Abrir_Diario, and
 * sends commands through Atender_Comando. The command shows a window and waits for it, so each
 * answer is queued on a zero-delay single-shot timer before the command is sent. That timer fires
 * while the window is open, fills in text and clicks a button. Results are read from the grid's
 * current row, from the not-found messages recorded in avisos, and from the module notices
 * collected in avisosModulo. init and cleanup rebuild all of this for every test and clear the
 * global hooks.
 */
#include "DiarioPrueba.h"
#include "engine/Campo.h"
#include "grids/TVistaTabla.h"
#include "grids/TFormBuscarTexto.h"
#include "grids/TFormLocalizarRegistro.h"
#include "modules/FormBdPpal.h"
#include "services/FormComun.h"
#include "widgets/Comandos.h"
#include "widgets/VariablesForma.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

// The diary window over a real data folder, with the shared services form
// that owns the search window; search and locate are driven as the user does.
class tst_BuscarLocalizarDiario : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioPrueba> diario;
    // The search's not-found messages are compared against its avisos list.
    std::unique_ptr<TAvisosGrabados> avisos;
    std::unique_ptr<TFormComun> comun;
    std::unique_ptr<TFormBdPpal> modulo;
    // Filled by the Avisar hook set in init; the no-records notices arrive here rather than in
    // avisos.
    QStringList avisosModulo;

    // The services form is built first. The function-to-dataset hook is pointed at the diary query
    // before the module is made active and shown. Actualizar_Acciones(-1) runs before the tests
    // read whether the services actions are enabled.
    void Abrir_Diario()
    {
        comun = std::make_unique<TFormComun>();
        // Whatever function is asked for, the hook answers with the diary's QryPpal.
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion) { return diario->dm->QryPpal; };
        modulo = std::make_unique<TFormBdPpal>(nullptr, diario->dm.get());
        tFormMdi::Poner_Activo(modulo.get());
        modulo->show();
        // On failure, QVERIFY returns only from this helper. The failure is recorded, but the
        // calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(modulo.get()));
        modulo->Actualizar_Acciones(-1);
    }
    QString Descripcion_Grid() const
    {
        // Reads the sNombre column of the view's model at the current row, so it reports what the
        // grid shows rather than the dataset field.
        QTreeView *grid = modulo->Vista()->Arbol();
        const QModelIndex i = grid->currentIndex();
        return grid->model()->index(i.row(), modulo->Vista()->Seccion_Campo(QStringLiteral("sNombre"))).data().toString();
    }
    // Types `texto` in the search window when it opens and presses "Aceptar".
    void Al_Abrir_Buscar(const QString &texto)
    {
        // Fires once the search window's event loop runs. A failed QVERIFY here leaves only the
        // lambda.
        QTimer::singleShot(0, this, [this, texto] {
            TFormBuscarTexto *dlg = comun->Buscar_Texto();
            QVERIFY(dlg->isVisible());
            dlg->findChild<QComboBox *>(QStringLiteral("cbTextoBuscado"))->setEditText(texto);
            dlg->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
    }
    // Types in the locate window when it opens, waits for the list and accepts.
    void Al_Abrir_Localizar(const QString &texto, int esperados)
    {
        // Takes the last visible locate window among the top-level widgets.
        QTimer::singleShot(0, this, [texto, esperados] {
            TFormLocalizarRegistro *dlg = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *l = qobject_cast<TFormLocalizarRegistro *>(w); l && l->isVisible())
                    dlg = l;
            QVERIFY(dlg);
            dlg->findChild<QLineEdit *>(QStringLiteral("edtTexto"))->setText(texto);
            // Typing filters the list after a delay, so QTRY_COMPARE polls until the count
            // settles.
            QTRY_COMPARE(dlg->Registros_Mostrados(), esperados);
            QCOMPARE(dlg->findChild<QLabel *>(QStringLiteral("lblNumReg"))->text(), QString::number(esperados));
            dlg->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
    }

private slots:
    void init()
    {
        diario = std::make_unique<TDiarioPrueba>();
        avisos = std::make_unique<TAvisosGrabados>();
        avisosModulo.clear();
        TVariablesForma::Global().Avisar = [this](int, const QString &texto) { avisosModulo << texto; };
    }
    // The module is destroyed before the services form and the data module it was built over. The
    // hooks are cleared last.
    void cleanup()
    {
        modulo.reset();
        comun.reset();
        avisos.reset();
        diario.reset();
        TVariablesForma::Global().Avisar = nullptr;
        tFormMdi::Dataset_De_Funcion() = nullptr;
    }

    // With case ignored, "gala" matches "Cena de GALA" and then "Gala benéfica", in insertion
    // order.
    void buscar_y_repetir()
    {
        for (const char *d : {"Compras", "Cena de GALA", "Viaje", "Gala benéfica", "Médico"})
            diario->Anotar(QString::fromUtf8(d));
        Abrir_Diario();
        QAction *buscar = comun->Accion(QStringLiteral("AccBuscar"));
        QAction *repetir = comun->Accion(QStringLiteral("AccRepBuscar"));
        QVERIFY(buscar->isEnabled());
        QVERIFY(comun->Accion(QStringLiteral("AccLocalizar"))->isEnabled());
        QVERIFY(!repetir->isEnabled()); // no text searched yet

        Al_Abrir_Buscar(QStringLiteral("gala"));
        // A first argument of 0 opens the search window. A first argument of 1 repeats the search
        // without it.
        modulo->Atender_Comando(cmdBuscar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Cena de GALA"));
        QCOMPARE(diario->dm->QryPpal->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Cena de GALA"));
        QVERIFY(repetir->isEnabled());
        // The window title starts with "Searching " while the search window is in use.
        QVERIFY(comun->Buscar_Texto()->windowTitle().startsWith(QLatin1String("Searching ")));

        // A repeat searches at once, from the record after the current one.
        modulo->Atender_Comando(cmdBuscar, 1, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Gala benéfica"));
        QVERIFY(avisos->avisos.isEmpty());
        modulo->Atender_Comando(cmdBuscar, 1, 0);
        // The second repeat finds nothing after "Gala benéfica", so the grid stays put. It gives a
        // single message, and that message says "again".
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Gala benéfica"));
        QCOMPARE(avisos->avisos, QStringList{QStringLiteral("The text \"gala\"\rhas not been found again in any field")});

        // The window keeps its history for the whole run.
        auto *historia = comun->Buscar_Texto()->findChild<QComboBox *>(QStringLiteral("cbTextoBuscado"));
        Al_Abrir_Buscar(QStringLiteral("médico"));
        modulo->Atender_Comando(cmdBuscar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Médico"));
        // The history holds "gala" and "médico".
        QCOMPARE(historia->count(), 2);
        Al_Abrir_Buscar(QStringLiteral("ninguno"));
        modulo->Atender_Comando(cmdBuscar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Médico"));
        // This is not a repeat, so the message has no "again".
        QCOMPARE(avisos->avisos.last(), QStringLiteral("The text \"ninguno\"\rhas not been found in any field"));
    }

    void localizar()
    {
        for (const char *d : {"Compras", "Cena de GALA", "Viaje", "Gala benéfica"})
            diario->Anotar(QString::fromUtf8(d));
        Abrir_Diario();
        Al_Abrir_Localizar(QStringLiteral("bené"), 1);
        modulo->Atender_Comando(cmdLocalizar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Gala benéfica"));
        Al_Abrir_Localizar(QStringLiteral("gala"), 2); // "Cena de GALA" sorts first
        modulo->Atender_Comando(cmdLocalizar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Cena de GALA"));

        // Down arrow goes to the list, one row down; a double click accepts;
        // "Cancelar" leaves the module where it was.
        QTimer::singleShot(0, this, [] {
            // The locate window is modal, so here it is found as the active modal widget.
            auto *dlg = qobject_cast<TFormLocalizarRegistro *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            auto *lista = dlg->findChild<QTableView *>(QStringLiteral("cxGrid"));
            // The edit text is empty, so the list holds all four entries in name order. Down moves
            // from row 0 to row 1.
            QTest::keyClick(dlg->findChild<QLineEdit *>(QStringLiteral("edtTexto")), Qt::Key_Down);
            QCOMPARE(lista->currentIndex().row(), 1); // "Cena de GALA", "Compras", ...
            emit lista->doubleClicked(lista->currentIndex());
        });
        modulo->Atender_Comando(cmdLocalizar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Compras"));
        QTimer::singleShot(0, this, [] {
            auto *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            dlg->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click();
        });
        modulo->Atender_Comando(cmdLocalizar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Compras"));
    }

    // With no entries, Buscar is disabled. Both commands post a notice instead of opening a
    // window. The 200 ms timer records whether the search window was shown, and the 300 ms wait
    // lets that timer fire.
    void sin_registros()
    {
        Abrir_Diario();
        QVERIFY(!comun->Accion(QStringLiteral("AccBuscar"))->isEnabled());
        bool abierta = false;
        QTimer::singleShot(200, this, [&] {
            abierta = comun->Buscar_Texto()->isVisible();
            comun->Buscar_Texto()->close();
        });
        // Both commands are cast to int so the initializer list has a single element type.
        for (int comando : {int(cmdBuscar), int(cmdLocalizar)})
            modulo->Atender_Comando(comando, 0, 0);
        QTest::qWait(300);
        QVERIFY(!abierta);
        QCOMPARE(avisosModulo, QStringList(2, QStringLiteral("The database has not available records")));
    }

    // Many rows: the search runs in SQL and the locate list narrows in SQL;
    // the grid follows to rows it had not read.
    void muchos_registros()
    {
        // "ENTRY 2999" matches only "Entry 2999" in any case, because no "Entry 29990" exists.
        diario->Anotar_Muchas(3000);
        Abrir_Diario();
        Al_Abrir_Localizar(QStringLiteral("ENTRY 2999"), 1);
        modulo->Atender_Comando(cmdLocalizar, 0, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Entry 2999"));

        auto *campo = comun->Buscar_Texto()->findChild<QComboBox *>(QStringLiteral("cbCampoBusqueda"));
        // The two zero-delay timers run in queue order. The field is set to the one shown as
        // "Description" first; then the text is typed and accepted. campo is captured by
        // reference, which works because the command returns before this function ends.
        QTimer::singleShot(0, this, [&] { campo->setCurrentText(QStringLiteral("Description")); });
        Al_Abrir_Buscar(QStringLiteral("entry 123"));
        modulo->Atender_Comando(cmdBuscar, 0, 0);
        QVERIFY(comun->Buscar_Texto()->Usa_Sql());
        QCOMPARE(comun->Buscar_Texto()->findChild<QLabel *>(QStringLiteral("lblTipoCampo"))->text(),
                 QStringLiteral("String"));
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Entry 123"));
        // The repeat starts after "Entry 123". In dataset order, the next row containing the text
        // is "Entry 1230".
        modulo->Atender_Comando(cmdBuscar, 1, 0);
        QCOMPARE(Descripcion_Grid(), QStringLiteral("Entry 1230"));
    }
};

QTEST_MAIN(tst_BuscarLocalizarDiario)
#include "tst_BuscarLocalizarDiario.moc"
