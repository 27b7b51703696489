/*
 * Tests the spreadsheet actions held by the harness's common services against the diary module.
 * init inserts one member and two entries, gives only the "Full" entry a workbook row in BdBlobs,
 * opens TblBlobs, then shows the module and makes it active so the actions have a module to
 * follow. Tests move the entry cursor with Ir_A, trigger the actions, and drive the spreadsheet
 * editor through a polling timer in Con_Editor. They read stored workbooks back with TLectorXls,
 * and questions are answered from f->avisos.
 */
#include "DiarioVentanaPrueba.h"
#include "core/FicheroOpciones.h"
#include "data/HojaCalcRegistro.h"
#include "documents/FormEditarHojaCalc.h"
#include "documents/ModeloHojaCalc.h"
#include "engine/Campo.h"
#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/PanelInfoBdPpal.h"
#include "formats/report/ExportarInforme.h"
#include "services/ServicioHojaCalc.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The spreadsheet commands of the shared services answered by the diary
// window: enabled by the current entry's workbook, the editor opened in add
// or edit mode saving into BdBlobs, the delete question, and the refresh of
// the information panel and of the photos window's stale mark.
class tst_HojaCalcDiario : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioVentanaPrueba> f;
    // Ids of the entries with and without a workbook, set in init.
    qint64 conHoja = 0, sinHoja = 0;

    Sesion &S() { return f->S(); }
    QAction *Accion(const char *nombre) { return f->comun.Accion(QLatin1String(nombre)); }
    // Localizar moves the query's cursor; AfterScroll is then called by hand so that the handlers
    // watching cursor moves run, which the action enablement checks depend on.
    void Ir_A(qint64 id)
    {
        auto &q = *f->diario.dm->QryPpal;
        QVERIFY(q.Localizar(QStringLiteral("Id"), id));
        q.AfterScroll(q);
    }
    // The entry's workbook rows: (sNombre, first cell of the first sheet).
    QList<QPair<QString, QString>> Filas(qint64 id)
    {
        QList<QPair<QString, QString>> filas;
        // Ordered by Id, so appended rows come after the existing ones; any row that cannot be
        // read aborts the whole run through qFatal.
        for (const auto &fila : S().Ejecutar("select sNombre, Blob from BdBlobs where TipoBlob = 2 and pFuncion = 2 and "
                                             "pRegistro = ? order by Id",
                                             {id})
                                    .filas) {
            TLibroCalculo libro;
            QString error;
            if (!TLectorXls::Leer(fila.value(1).toByteArray(), libro, error))
                qFatal("unreadable workbook: %s", qPrintable(error));
            filas << qMakePair(fila.value(0).toString(), libro.Valor(0, 0, 0).Mostrar());
        }
        return filas;
    }
    // Writes a one-cell workbook whose first cell of the first sheet holds `texto`, as XLS bytes
    // for BdBlobs.
    static QByteArray Libro_Con(const QString &texto)
    {
        TLibroCalculo libro;
        libro.Establecer_Entrada(0, 0, 0, texto);
        QByteArray datos;
        QString error;
        if (!TEscritorXls::Escribir(libro, datos, error))
            qFatal("%s", qPrintable(error));
        return datos;
    }
    // Runs `paso` on the editor once it is up and ready, then waits for it to close.
    void Con_Editor(const std::function<bool(TFormEditarHojaCalc &)> &listo, const std::function<void(TFormEditarHojaCalc &)> &paso)
    {
        // A 10 ms timer polls for an open, visible editor that also passes `listo`, and runs
        // `paso` once, guarded by `hecho`. The lambdas capture locals by reference, which stays
        // valid because both QTRY waits finish inside this function. The second wait returns once
        // Abierto() is null again.
        bool hecho = false;
        QTimer espera;
        espera.setInterval(10);
        connect(&espera, &QTimer::timeout, this, [&] {
            TFormEditarHojaCalc *ed = TFormEditarHojaCalc::Abierto();
            if (hecho || !ed || !ed->isVisible() || !listo(*ed))
                return;
            hecho = true;
            paso(*ed);
        });
        espera.start();
        QTRY_VERIFY(hecho);
        QTRY_VERIFY(!TFormEditarHojaCalc::Abierto());
    }
    // Sets the first cell and triggers save-and-close, so the editor stores the workbook and
    // shuts.
    static void Guardar(TFormEditarHojaCalc &ed, const QString &texto)
    {
        ed.Libro().Establecer_Entrada(0, 0, 0, texto);
        ed.findChild<QAction *>(QStringLiteral("AccGrabarCerrar"))->trigger();
    }

private slots:
    void init()
    {
        f = std::make_unique<TDiarioVentanaPrueba>();
        auto &o = Opciones_Programa().Registro();
        // Window parameters and the information-window switching are turned off for these tests.
        o.ParamVentanas = false;
        o.CambiarVentanaInfo = false;
        // Member Id 1 is the pMiembro of both entries.
        S().Ejecutar("insert into BdMiembros (Id, sNombre, fPrueba) values (1, 'Ana', 0)");
        conHoja = S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values ('2024-01-01 10:00:00', 1, 'Full', 0)")
                      .ultimoId;
        sinHoja = S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values ('2024-01-02 10:00:00', 1, 'Bare', 0)")
                      .ultimoId;
        // The stored workbook's row has an empty sNombre, and its first cell reads "stored".
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, sNombre, Blob, fPrueba) values (2, 2, ?, '', ?, 0)",
                     {conHoja, Libro_Con(QStringLiteral("stored"))});
        // TblBlobs is opened only after the insert, so it holds the stored row.
        f->diario.dm->TblBlobs->Abrir();
        f->modulo = std::make_unique<TFormBdPpal>(nullptr, f->diario.dm.get());
        f->modulo->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->modulo.get()));
        tFormMdi::Poner_Activo(f->modulo.get());
    }
    void cleanup()
    {
        f.reset();
    }

    // View, delete and print need a workbook; edit adds one. Without a module nothing is enabled.
    void accionesSiguenAlLibro()
    {
        const QStringList todas{"AccVerHojaCalc", "AccEditarHojaCalc", "AccEliminarHojaCalc", "AccImprimirHojaCalc"};
        const auto habilitadas = [&] {
            QStringList r;
            for (const QString &n : todas)
                if (f->comun.Accion(n)->isEnabled())
                    r << n;
            return r;
        };
        Ir_A(sinHoja);
        QCOMPARE(habilitadas(), QStringList{"AccEditarHojaCalc"});
        Ir_A(conHoja);
        QCOMPARE(habilitadas(), todas);
        // Four entries and three separators make seven actions.
        QCOMPARE(f->comun.MenuHojaCalc()->actions().size(), 7); // four entries, three separators
        tFormMdi::Poner_Activo(nullptr);
        // With no active module, Acciones_Sin_Modulo leaves none of the four actions enabled.
        tFormMdi::Acciones_Sin_Modulo();
        QCOMPARE(habilitadas(), QStringList());
    }

    // Add mode appends the entry's row, edit mode rewrites it; the panel marks
    // the entry and the photos window is marked stale.
    void anadirYEditarPorElComando()
    {
        Ir_A(sinHoja);
        QVERIFY(!f->modulo->Panel_Info()->Marcada(TPanelInfoBdPpal::tsHojaCalc));
        Accion("AccEditarHojaCalc")->trigger();
        // In add mode the editor is ready as soon as it is visible, since there is nothing to
        // load.
        Con_Editor([](TFormEditarHojaCalc &) { return true; }, [](TFormEditarHojaCalc &ed) {
            QCOMPARE(ed.windowTitle(), QStringLiteral("Edit DB spreadsheet [Diary: Bare]"));
            Guardar(ed, QStringLiteral("first"));
        });
        // The new row is stored with an empty name.
        QCOMPARE(Filas(sinHoja), (QList<QPair<QString, QString>>{{QString(), QStringLiteral("first")}}));
        QVERIFY(f->modulo->Panel_Info()->Marcada(TPanelInfoBdPpal::tsHojaCalc));
        QVERIFY(Accion("AccVerHojaCalc")->isEnabled());
        QVERIFY(f->diario.dm->fRefrescarFotos);

        // The stale mark is cleared so the second save can be seen setting it again.
        f->diario.dm->fRefrescarFotos = false;
        Accion("AccEditarHojaCalc")->trigger();
        // Waits until the editor shows "first", meaning the stored workbook is loaded, before
        // overwriting that cell.
        Con_Editor([](TFormEditarHojaCalc &ed) { return ed.Libro().Valor(0, 0, 0).Mostrar() == QLatin1String("first"); },
                   [](TFormEditarHojaCalc &ed) { Guardar(ed, QStringLiteral("second")); });
        QCOMPARE(Filas(sinHoja), (QList<QPair<QString, QString>>{{QString(), QStringLiteral("second")}}));
        // Editing one entry leaves the other entry's workbook as it was.
        QCOMPARE(Filas(conHoja).value(0).second, QStringLiteral("stored"));
        QVERIFY(f->diario.dm->fRefrescarFotos);
    }

    // Viewing opens the stored workbook read-only; closing it changes nothing.
    void verSoloLectura()
    {
        Ir_A(conHoja);
        Accion("AccVerHojaCalc")->trigger();
        Con_Editor([](TFormEditarHojaCalc &ed) { return ed.Libro().Valor(0, 0, 0).Mostrar() == QLatin1String("stored"); },
                   [](TFormEditarHojaCalc &ed) {
                       QVERIFY(ed.Modelo()->Solo_Lectura());
                       QCOMPARE(ed.windowTitle(), QStringLiteral("View DB spreadsheet [Diary: Full]"));
                       ed.close();
                   });
        QCOMPARE(Filas(conHoja).size(), 1);
        // Only viewing happened, so the photos window is not marked stale.
        QVERIFY(!f->diario.dm->fRefrescarFotos);
    }

    void eliminarConPregunta_data()
    {
        QTest::addColumn<bool>("respuesta");
        QTest::newRow("No keeps the workbook") << false;
        QTest::newRow("Yes deletes it") << true;
    }
    void eliminarConPregunta()
    {
        QFETCH(bool, respuesta);
        Ir_A(conHoja);
        f->avisos.respuestas = {respuesta};
        Accion("AccEliminarHojaCalc")->trigger();
        // The question comes asynchronously, so the check retries until it has been asked.
        QTRY_COMPARE(f->avisos.preguntas, QStringList{"Do you want to delete the spreadsheet?"});
        QCOMPARE(Filas(conHoja).size(), respuesta ? 0 : 1);
        QCOMPARE(f->modulo->Panel_Info()->Marcada(TPanelInfoBdPpal::tsHojaCalc), !respuesta);
        QCOMPARE(Accion("AccVerHojaCalc")->isEnabled(), !respuesta);
        QCOMPARE(f->diario.dm->fRefrescarFotos, respuesta);
        // Deleting the workbook never deletes diary entries, whichever answer is given.
        QCOMPARE(S().Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 2);
    }

    // The print-out carries the record's title and the stored cells; a damaged row gives none.
    void informe()
    {
        Ir_A(conHoja);
        // Informe_Registro returns an optional that is empty when the workbook cannot be read.
        auto informe = TServicioHojaCalc::Informe_Registro(*f->diario.dm->QryPpal, *f->diario.dm);
        QVERIFY(informe.has_value());
        QCOMPARE(informe->Titulo, QStringLiteral("DB Spreadsheet [Diary: Full]"));
        // The report header and footer texts of the settings are on every page.
        TOpciones &o = Opciones_Programa().Registro();
        o.TextoUsrCabInformes = true;
        o.TextoCabInformes = QStringLiteral("Family diary");
        o.TextoUsrPieInformes = true;
        o.TextoPieInformes = QStringLiteral("Private");
        const QString texto = Texto_Informe(*TServicioHojaCalc::Informe_Registro(*f->diario.dm->QryPpal, *f->diario.dm));
        QVERIFY2(texto.contains(QStringLiteral("Family diary")) && texto.contains(QStringLiteral("Private")), qPrintable(texto));
        S().Ejecutar("update BdBlobs set Blob = ? where pRegistro = ?", {QByteArray("not a workbook"), conHoja});
        // TblBlobs is refreshed so that the service reads the damaged bytes rather than the rows
        // loaded earlier.
        f->diario.dm->TblBlobs->Refrescar();
        QString error;
        // On failure the optional error string is filled.
        QVERIFY(!TServicioHojaCalc::Informe_Registro(*f->diario.dm->QryPpal, *f->diario.dm, &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    // The entry editor's button opens the entry's workbook, except for a new entry.
    void botonDelEditor_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("view") << 0 << true;
        QTest::newRow("edit") << 1 << true;
        QTest::newRow("add") << 2 << false;
    }
    void botonDelEditor()
    {
        QFETCH(int, modo);
        QFETCH(bool, habilitado);
        QList<int> llamadas;
        // Editar_Hoja_Calculo() yields a replaceable hook. Here it records each mode it is called
        // with and reports success only for the entry with the workbook.
        TFormEditarBdPpal::Editar_Hoja_Calculo() = [&](int m, const Dataset &entrada) {
            llamadas << m;
            return entrada.Campo_Por_Nombre(QStringLiteral("Id"))->Entero() == conHoja;
        };
        Ir_A(conHoja);
        bool visto = false;
        // Runs when the event loop next turns, which happens while Abrir_Editor has the editor up,
        // since `visto` is true once the call returns.
        QTimer::singleShot(0, this, [&] {
            auto *editor = f->modulo->Editor();
            QTRY_VERIFY(editor->isVisible());
            auto *boton = editor->findChild<QPushButton *>(QStringLiteral("BtnHojaCalc"));
            QCOMPARE(boton->isEnabled(), habilitado);
            // Clicking a disabled button does nothing, so in add mode no call is recorded.
            boton->click();
            visto = true;
            editor->close();
        });
        f->avisos.respuestas = {true};
        f->modulo->Abrir_Editor(modo, false);
        // The hook is reset so later tests do not call a lambda whose captured locals are gone.
        TFormEditarBdPpal::Editar_Hoja_Calculo() = nullptr;
        QVERIFY(visto);
        QCOMPARE(llamadas, habilitado ? QList<int>{modo} : QList<int>{});
    }
};

QTEST_MAIN(tst_HojaCalcDiario)
#include "tst_HojaCalcDiario.moc"
