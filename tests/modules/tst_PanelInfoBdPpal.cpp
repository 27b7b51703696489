/*
 * Checks the diary module's information panel on a new window for each test. init stores one
 * member and two entries. The full entry has notes, an RTF document, a JPEG, an amount and a
 * workbook blob; the bare entry has none of these. Tests move the main query with Ir_A and look up
 * widgets by object name with Parte. cleanup clears the static contact hook and destroys the
 * fixture, so no window or hook outlives a test.
 */
#include "DiarioVentanaPrueba.h"
#include "core/FicheroOpciones.h"
#include "engine/Campo.h"
#include "grids/ModeloVista.h"
#include "grids/TFormMenucxVerticalGrid.h"
#include "grids/TVistaTabla.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"
#include "widgets/tFormMdi.h"
#include "modules/FormBdPpal.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

// The diary window's information panel over entries with and without
// attachments: which pages are marked, what each shows, and that the
// document, spreadsheet and picture wait until scrolling pauses.
class tst_PanelInfoBdPpal : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioVentanaPrueba> f;
    // Ids of the full and the bare entry, given again by the database in every init.
    qint64 completa = 0, vacia = 0;

    Sesion &S() { return f->S(); }
    TPanelInfoBdPpal *Panel() { return f->modulo->Panel_Info(); }
    template <typename T>
    T *Parte(const char *nombre)
    {
        // findChild searches recursively from the module, so widgets inside the panel are found by
        // objectName. qFatal is used because QVERIFY returns void and cannot be used in a function
        // returning a pointer.
        auto *p = f->modulo->findChild<T *>(QLatin1String(nombre));
        if (!p)
            qFatal("missing part %s", nombre);
        return p;
    }
    static QByteArray Jpeg()
    {
        // A small red image saved as JPEG bytes in memory gives the Imagen column a real picture
        // for the image page and its size label.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        return b;
    }
    // A workbook LibreOffice wrote, shared with the workbook tests.
    static QByteArray Xls()
    {
        // QFINDTESTDATA resolves the path beside the test sources; without the file the whole run
        // stops.
        QFile f(QFINDTESTDATA("../formats/data/xls_lo/corpus.xls"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing corpus.xls");
        return f.readAll();
    }
    void Ir_A(qint64 id)
    {
        auto &q = *f->diario.dm->QryPpal;
        // A failing QVERIFY here only leaves Ir_A; the calling test goes on with the failure
        // already recorded.
        QVERIFY(q.Localizar(QStringLiteral("Id"), id));
        // AfterScroll is called by hand with the query itself, the step a scroll would run, so the
        // panel reloads for the located row.
        q.AfterScroll(q);
    }

private slots:
    void init()
    {
        f = std::make_unique<TDiarioVentanaPrueba>();
        // These program-wide options are set before the window is built at the end of init.
        auto &o = Opciones_Programa().Registro();
        o.ParamVentanas = false;
        o.CambiarVentanaInfo = true;
        S().Ejecutar("insert into BdMiembros (Id, sNombre, fPrueba) values (1, 'Ana', 0)");
        // The two placeholders bind in order to the RTF text and the JPEG bytes; ultimoId is the
        // new row's Id.
        completa = S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, mNotas, mDocRtf, Imagen, Moneda, fPrueba) "
                                "values ('2024-01-01 10:00:00', 1, 'Full', 'Some notes', ?, ?, 3.5, 0)",
                                {QStringLiteral("{\\rtf1\\ansi Hello document}"), Jpeg()})
                       .ultimoId;
        // The workbook is linked to the full entry through pRegistro, so that entry's spreadsheet
        // page is marked.
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, 2, ?, ?, 0)", {completa, Xls()});
        vacia = S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values ('2024-01-02 10:00:00', 1, 'Bare', 0)")
                    .ultimoId;
        // The module is built after the inserts, so its query opens on both entries.
        f->modulo = std::make_unique<TFormBdPpal>(nullptr, f->diario.dm.get());
        f->modulo->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->modulo.get()));
    }
    void cleanup()
    {
        tFormMdi::Abrir_Contacto() = nullptr;
        f.reset();
    }

    void marcasYContenido()
    {
        using P = TPanelInfoBdPpal;
        Ir_A(completa);
        // Each of the four content pages must be marked for the full entry; a failure message
        // names the page number.
        for (int p : {P::tsNotas, P::tsDocRtf, P::tsHojaCalc, P::tsImagen})
            QVERIFY2(Panel()->Marcada(p), qPrintable(QString::number(p)));
        QCOMPARE(Panel()->Pagina(), int(P::tsTodos));
        auto *vertical = Parte<TVerticalGrid>("cxVerticalGrid");
        QCOMPARE(vertical->Texto_Fila("sNombre"), QStringLiteral("Full"));
        QCOMPARE(vertical->Texto_Fila("sMiembro"), QStringLiteral("Ana"));
        // Its right-click menu offers the current record's report.
        auto *menu = Panel()->findChild<TFormMenucxVerticalGrid *>();
        QVERIFY(menu);
        // Builds the menu as a right-click at (1, 1) would, so the report action's state can be
        // read without showing it.
        menu->Preparar_Menu(QPoint(1, 1));
        auto *informe = menu->Menu()->findChild<QAction *>(QStringLiteral("OpcInforme"));
        QVERIFY(informe->isVisible() && informe->isEnabled());
        QCOMPARE(vertical->contextMenuPolicy(), Qt::CustomContextMenu);

        Panel()->Elegir_Pagina(P::tsHojaCalc);
        auto *hoja = Parte<QTableWidget>("HojaCalc");
        QCOMPARE(hoja->rowCount(), 0); // not yet: scrolling has not paused
        // QTRY_VERIFY keeps the event loop running until the deferred load fills the sheet or the
        // default timeout ends.
        QTRY_VERIFY(hoja->rowCount() > 0);
        QVERIFY(hoja->item(0, 0) && !hoja->item(0, 0)->text().isEmpty());
        // Every sheet of the workbook, one tab each.
        auto *hojas = Parte<QTabBar>("HojasCalc");
        // The workbook file has three sheets; the second is named Textos.
        QCOMPARE(hojas->count(), 3);
        QVERIFY(hojas->isVisible());
        QCOMPARE(hojas->tabText(1), QStringLiteral("Textos"));
        // Switching sheets refills the table at once, so the next check needs no QTRY.
        hojas->setCurrentIndex(1);
        QVERIFY(hoja->item(0, 0) && hoja->item(0, 0)->text().startsWith(QLatin1String("Lorem 000")));
        QCOMPARE(hoja->toolTip(), QStringLiteral("Textos"));
        Panel()->Elegir_Pagina(P::tsDocRtf);
        QTRY_COMPARE(Parte<QTextEdit>("mDocRtf")->toPlainText().trimmed(), QStringLiteral("Hello document"));
        Panel()->Elegir_Pagina(P::tsImagen);
        QTRY_VERIFY(!Parte<QLabel>("Imagen")->pixmap().isNull());
        Panel()->Elegir_Pagina(P::tsInfo);
        QCOMPARE(Parte<QLineEdit>("edInfosNombre")->text(), QStringLiteral("Full"));
        QTRY_VERIFY(!Parte<QLabel>("LblTamanoImagen")->text().isEmpty());
        QVERIFY(Parte<QLabel>("LblTamanoImagen")->text().endsWith(QLatin1String(" Kbytes")));
    }

    void paginaVaciaCambiaALaPrimeraConContenido()
    {
        using P = TPanelInfoBdPpal;
        Ir_A(completa);
        Panel()->Elegir_Pagina(P::tsDocRtf);
        Ir_A(vacia);
        // The bare entry has content on no page, so the panel stays where it was and the page is
        // unmarked.
        QCOMPARE(Panel()->Pagina(), int(P::tsDocRtf)); // nothing to switch to
        QVERIFY(!Panel()->Marcada(P::tsDocRtf));
        S().Ejecutar("update BdPpal set mNotas = 'late notes' where Id = ?", {vacia});
        // Refrescar rereads the rows so the late notes are seen; Ir_A then runs the scroll step
        // again for that entry.
        f->diario.dm->QryPpal->Refrescar();
        Ir_A(vacia);
        // Now the notes page has content, so the panel leaves the empty document page for it.
        QCOMPARE(Panel()->Pagina(), int(P::tsNotas));
        QCOMPARE(Parte<QPlainTextEdit>("mNotas")->toPlainText(), QStringLiteral("late notes"));
        // Hidden rows: the bare entry has no amount and no picture.
        Panel()->Elegir_Pagina(P::tsTodos);
        auto *vertical = Parte<TVerticalGrid>("cxVerticalGrid");
        // The same grid object is reused: the amount row is empty for the bare entry and shows 3.5
        // for the full one.
        QVERIFY(vertical->Texto_Fila("Moneda").isEmpty());
        Ir_A(completa);
        QCOMPARE(vertical->Texto_Fila("Moneda"), QStringLiteral("3.5"));
    }

    // The full-information page is prepared as every vertical grid: its
    // companion, the description marked, and the contact row's button
    // editing the entry's contact through the window.
    void gridVerticalPreparado()
    {
        const qint64 contacto = S().Ejecutar("insert into BdAgenda (pFuncion, sNombre) values (15, 'Luis')").ultimoId;
        S().Ejecutar("update BdPpal set pContacto = ? where Id = ?", {contacto, completa});
        f->diario.dm->QryPpal->Refrescar();
        QList<QPair<qint64, int>> abiertos;
        // The hook records each request instead of opening a contact window.
        tFormMdi::Abrir_Contacto() = [&abiertos](qint64 id, int modo) {
            abiertos << qMakePair(id, modo);
            return false;
        };
        // The window acts on the grid's current row: the first, by date.
        f->modulo->Vista()->Arbol()->setCurrentIndex(f->modulo->Vista()->Modelo()->index(0, 1));
        Ir_A(completa);
        auto *info = f->modulo->findChild<tInfocxGrid *>(QStringLiteral("InfoVerticalGridcxVerticalGrid"));
        QVERIFY(info);
        QCOMPARE(info->titulo, QStringLiteral("Diary"));
        auto *vertical = Parte<TVerticalGrid>("cxVerticalGrid");
        // RolTag marks the description row: 1 on sNombre, 0 on Fecha.
        QCOMPARE(vertical->Fila(QStringLiteral("sNombre"))->data(0, TVerticalGrid::RolTag).toInt(), 1);
        QCOMPARE(vertical->Fila(QStringLiteral("Fecha"))->data(0, TVerticalGrid::RolTag).toInt(), 0);
        QCOMPARE(vertical->Texto_Fila("sContacto"), QStringLiteral("Luis"));
        auto *boton = Parte<QToolButton>("BtnsContacto");
        vertical->scrollToItem(vertical->Fila(QStringLiteral("sContacto")));
        // QTRY gives the button time to be placed after the scroll.
        QTRY_VERIFY(boton->isVisible()); // read-only: always shown
        boton->click();
        QTRY_COMPARE(abiertos.size(), 1);
        // Expects the new contact's Id and mode 1.
        QCOMPARE(abiertos.first(), qMakePair(contacto, 1));
    }

    void ningunaPliegaElPanel()
    {
        using P = TPanelInfoBdPpal;
        Panel()->Elegir_Pagina(P::tsNotas);
        Panel()->Poner_Alto(180);
        // The height takes effect through the event loop, hence QTRY_COMPARE.
        QTRY_COMPARE(Panel()->height(), 180);
        auto *menu = Parte<QMenu>("MenuInfo");
        // Menu actions are indexed by the page constants; tsNinguna hides the whole panel.
        menu->actions().value(P::tsNinguna)->trigger();
        QVERIFY(!Panel()->isVisible());
        QVERIFY(menu->actions().value(P::tsNinguna)->isChecked());
        menu->actions().value(P::tsInfo)->trigger();
        QVERIFY(Panel()->isVisible());
        // Choosing a page again shows the panel at the 180 height set before hiding.
        QTRY_COMPARE(Panel()->height(), 180);
        // The current page is tsInfo after the trigger, and -1 moves to the page after it,
        // tsNotas.
        Panel()->Elegir_Pagina(-1); // the next page
        QCOMPARE(Panel()->Pagina(), int(P::tsNotas));
        Panel()->Elegir_Pagina(99);
        // An out-of-range page number ends on tsNinguna.
        QCOMPARE(Panel()->Pagina(), int(P::tsNinguna));
    }
};

QTEST_MAIN(tst_PanelInfoBdPpal)
#include "tst_PanelInfoBdPpal.moc"
