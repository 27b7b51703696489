/*
 * Runs PrepararVerticalGrid on a TVerticalGrid laid out like the windows' own, over the Paseo
 * entry. It checks what the returned tInfocxGrid companion and the grid carry afterwards: names,
 * column widths, options, marked rows, selection, row buttons, the popup menu and the printer the
 * report uses. TDelegadoVerticalGrid::Lineas is also called directly to check wrapping and the
 * ellipsis. cleanup clears Estilo_Impresion_Compartido, which one test assigns and which would
 * otherwise carry into the next.
 */
#include "VistaPrueba.h"
#include "grids/DelegadoVerticalGrid.h"
#include "grids/ImprimirGrid.h"
#include "grids/ImprimirVerticalGrid.h"
#include "grids/TFormMenucxVerticalGrid.h"
#include "grids/UtilGrid.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

// A vertical grid prepared as the windows prepare theirs, over the current
// diary entry: its look, the marked rows, the read-only rules for rows with
// buttons, the popup menu and what the record's report is built with.
class tst_VerticalGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TVistaPrueba> p;
    TVerticalGrid *grid = nullptr;

    // Returns the companion that PrepararVerticalGrid creates on the test window.
    tInfocxGrid *Preparar(TArgumentosVerticalGrid argumentos = {})
    {
        return PrepararVerticalGrid(grid, &p->ventana, argumentos);
    }
    // Buttons added with Poner_Boton are children of the grid, found by object name; the result is
    // null when none has that name.
    QToolButton *Boton(const char *nombre) { return grid->findChild<QToolButton *>(QLatin1String(nombre)); }
    void Clic_Derecho(const QString &campo)
    {
        // Fila gives the row item for a field; the event goes to the viewport at the centre of
        // that row.
        const QPoint punto = grid->visualItemRect(grid->Fila(campo)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, punto, grid->viewport()->mapToGlobal(punto));
        QCoreApplication::sendEvent(grid->viewport(), &e);
    }
    // Height in pixels of the field's row as laid out now.
    int Alto(const QString &campo) { return grid->visualItemRect(grid->Fila(campo)).height(); }

private slots:
    void init()
    {
        p = std::make_unique<TVistaPrueba>();
        grid = new TVerticalGrid(&p->ventana);
        grid->setObjectName(QStringLiteral("cxVerticalGrid"));
        grid->resize(600, 500);
        grid->Agregar_Categoria(QStringLiteral("Titulo"), QStringLiteral("Diary"));
        for (const char *campo : {"Fecha", "sNombre", "sMiembro", "Entero"})
            grid->Agregar_Fila(QLatin1String(campo));
        grid->Agregar_Categoria(QStringLiteral("Varios"), QStringLiteral("Miscelaneous"));
        grid->Agregar_Fila(QStringLiteral("mNotas"));
        Dataset &qry = *p->diario.dm->QryPpal;
        QVERIFY(qry.Localizar(QStringLiteral("sNombre"), QStringLiteral("Paseo")));
        grid->Poner_Dataset(&qry);
        p->ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p->ventana));
    }
    void cleanup()
    {
        Estilo_Impresion_Compartido() = nullptr;
        p.reset();
    }

    void companeroYAspecto()
    {
        TArgumentosVerticalGrid a;
        a.titulo = QStringLiteral("Diary");
        a.menuArgumento = 7;
        tInfocxGrid *info = Preparar(a);
        // The companion's name is "InfoVerticalGrid" followed by the grid's object name, and it is
        // a child of the window.
        QCOMPARE(info->objectName(), QStringLiteral("InfoVerticalGridcxVerticalGrid"));
        QCOMPARE(p->ventana.findChild<tInfocxGrid *>(QStringLiteral("InfoVerticalGridcxVerticalGrid")), info);
        QCOMPARE(info->titulo, QStringLiteral("Diary"));
        QCOMPARE(info->menuArgumento, 7);
        QVERIFY(!info->Dataset_Vista()); // it never counts the diary's rows
        // The caption column is 150 pixels, the value column 250, and the last column does not
        // stretch to the view.
        QCOMPARE(grid->header()->sectionSize(0), 150);
        QCOMPARE(grid->header()->sectionSize(1), 250);
        QVERIFY(!grid->header()->stretchLastSection());
        const TOpcionesVerticalGrid &o = grid->Opciones();
        QVERIFY(o.autoAltura && o.puntosSuspensivos);
        // Five lines per cell, the cap the automatic height below grows up to.
        QCOMPARE(o.lineasCelda, 5);
        QCOMPARE(o.colorLineas, QColor(0xC0, 0xC0, 0xC0));
    }

    // Rows grow with their wrapped text up to five lines; the fifth ends in
    // "…" when the text goes on.
    void altoAutomaticoHastaCincoLineas()
    {
        Preparar();
        // 400 words, far more than five lines at the value column's width.
        const QString largo = QStringLiteral("word ").repeated(400).trimmed();
        p->diario.dm->SesionBds().Ejecutar(QStringLiteral("update BdPpal set mNotas = ? where sNombre = 'Paseo'"), {largo});
        Dataset &qry = *p->diario.dm->QryPpal;
        qry.Refrescar();
        QVERIFY(qry.Localizar(QStringLiteral("sNombre"), QStringLiteral("Paseo")));
        grid->RefrescarVerticalGrid();
        QTest::qWait(20); // the delayed layout
        const int linea = grid->fontMetrics().lineSpacing();
        // Between five and six line spacings: with a 16-pixel spacing, from 80 up to 95 pixels.
        QVERIFY2(Alto("mNotas") >= 5 * linea, qPrintable(QString::number(Alto("mNotas"))));
        QVERIFY2(Alto("mNotas") < 6 * linea, qPrintable(QString::number(Alto("mNotas"))));
        QVERIFY(Alto("sNombre") < 2 * linea);
        // A wider value column takes fewer lines for a shorter text.
        const QString medio = QStringLiteral("word ").repeated(60).trimmed();
        // 60 words wrapped in 240 and in 1200 pixels, with the same five-line cap and ellipsis.
        const QStringList estrecho = TDelegadoVerticalGrid::Lineas(medio, grid->font(), 240, 5, true);
        const QStringList ancho = TDelegadoVerticalGrid::Lineas(medio, grid->font(), 1200, 5, true);
        QVERIFY(ancho.size() < estrecho.size());
    }

    void lineasYPuntosSuspensivos_data()
    {
        QTest::addColumn<int>("palabras");
        // maximo is the line cap passed to Lineas, and puntos says whether a cut text ends in an
        // ellipsis; the width is 200 pixels throughout.
        QTest::addColumn<int>("maximo");
        QTest::addColumn<bool>("puntos");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("elidida");
        QTest::newRow("short text: one line") << 2 << 5 << true << 1 << false;
        // 300 words at 200 pixels run past the cap, so the list stops at maximo; puntos decides
        // whether its last line ends in the ellipsis.
        QTest::newRow("long text: cut at five, ellipsis") << 300 << 5 << true << 5 << true;
        QTest::newRow("long text: cut at five, no ellipsis") << 300 << 5 << false << 5 << false;
        QTest::newRow("one line only") << 300 << 1 << true << 1 << true;
    }
    void lineasYPuntosSuspensivos()
    {
        QFETCH(int, palabras);
        QFETCH(int, maximo);
        QFETCH(bool, puntos);
        QFETCH(int, lineas);
        QFETCH(bool, elidida);
        const QString texto = QStringLiteral("word ").repeated(palabras).trimmed();
        const QStringList r = TDelegadoVerticalGrid::Lineas(texto, grid->font(), 200, maximo, puntos);
        QCOMPARE(r.size(), lineas);
        // U+2026 is the ellipsis character.
        QCOMPARE(r.last().endsWith(QChar(0x2026)), elidida);
    }

    // A field is marked when its whole name, in any case, is an item of the
    // list; parts of names never match.
    void filasMarcadas_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QStringList>("marcadas");
        QTest::newRow("one field") << "sNombre" << QStringList{"sNombre"};
        QTest::newRow("any case") << "SNOMBRE;fecha" << QStringList{"Fecha", "sNombre"};
        // Empty items between separators are skipped.
        QTest::newRow("empty items") << ";;mNotas;" << QStringList{"mNotas"};
        QTest::newRow("end of a name") << "Nombre" << QStringList{};
        QTest::newRow("start of a name") << "sNom;Fech" << QStringList{};
        QTest::newRow("longer names") << "msNombre;sNombreX;Enteros" << QStringList{};
        QTest::newRow("not ';'-separated") << "sNombre sMiembro" << QStringList{};
        QTest::newRow("none") << "" << QStringList{};
        QTest::newRow("a category's name") << "Titulo;Varios" << QStringList{};
    }
    void filasMarcadas()
    {
        QFETCH(QString, campos);
        QFETCH(QStringList, marcadas);
        TArgumentosVerticalGrid a;
        a.camposMarcar = campos;
        // Preparar does the marking, from camposMarcar.
        Preparar(a);
        QStringList r;
        for (const char *campo : {"Fecha", "sNombre", "sMiembro", "Entero", "mNotas"})
            if (grid->Fila(QLatin1String(campo))->data(0, TVerticalGrid::RolTag).toInt() == 1)
                r << QLatin1String(campo);
        QCOMPARE(r, marcadas);
        // Categories keep tag 0 whatever the list holds.
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            QCOMPARE(grid->topLevelItem(i)->data(0, TVerticalGrid::RolTag).toInt(), 0);
    }

    // Read-only: no row becomes current and the button rows always show their
    // buttons. Editable: rows become current, and only the current row shows
    // its buttons.
    void soloLecturaYEditable_data()
    {
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("read-only") << true;
        QTest::newRow("editable") << false;
    }
    void soloLecturaYEditable()
    {
        QFETCH(bool, soloLectura);
        int pulsado = 0;
        // Counts clicks, so the click below can be checked to run the callback.
        grid->Poner_Boton(QStringLiteral("sNombre"), QStringLiteral("BtnsNombre"), QIcon(), QStringLiteral("Run"), [&pulsado] { ++pulsado; });
        grid->Poner_Boton(QStringLiteral("sMiembro"), QStringLiteral("BtnsMiembro"), QIcon(), QStringLiteral("Edit"), {});
        grid->Poner_Boton(QStringLiteral("Falta"), QStringLiteral("BtnFalta"), QIcon(), QString(), {}); // no such row: nothing
        TArgumentosVerticalGrid a;
        a.soloLectura = soloLectura;
        Preparar(a);
        grid->resize(600, 480); // the view lays its row widgets out again
        // Waits so the rows' widgets are placed before their visibility is read.
        QTest::qWait(20);
        // Read-only turns selection off; edit triggers stay off in both modes.
        QCOMPARE(grid->selectionMode(),
                 soloLectura ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(bool(grid->Fila(QStringLiteral("Fecha"))->flags() & Qt::ItemIsSelectable), !soloLectura);
        QVERIFY(!Boton("BtnFalta"));
        // Before any click, both buttons show only in read-only mode, since no row is current yet.
        QCOMPARE(Boton("BtnsNombre")->isVisible(), soloLectura);
        QCOMPARE(Boton("BtnsMiembro")->isVisible(), soloLectura);
        QVERIFY(Boton("BtnsNombre")->autoRaise()); // the plain style

        // When editable, clicking sNombre makes it current, so its button appears and sMiembro's
        // stays hidden; read-only shows both throughout.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->Fila("sNombre")).center());
        QCOMPARE(grid->Fila(QStringLiteral("sNombre"))->isSelected(), !soloLectura);
        QVERIFY(Boton("BtnsNombre")->isVisible());
        QCOMPARE(Boton("BtnsMiembro")->isVisible(), soloLectura);
        Boton("BtnsNombre")->click();
        QCOMPARE(pulsado, 1);
        // When editable, moving the current row to sMiembro swaps which button shows.
        grid->setCurrentItem(grid->Fila(QStringLiteral("sMiembro")));
        QCOMPARE(Boton("BtnsNombre")->isVisible(), soloLectura);
        QVERIFY(Boton("BtnsMiembro")->isVisible());
    }

    // The right button opens the grid's own menu, or the caller's instead.
    void menuEmergente_data()
    {
        QTest::addColumn<bool>("propio");
        QTest::newRow("the grid's menu") << false;
        QTest::newRow("the caller's menu") << true;
    }
    void menuEmergente()
    {
        QFETCH(bool, propio);
        QMenu menuPropio;
        TArgumentosVerticalGrid a;
        // Null keeps the grid's own menu.
        a.menuPropio = propio ? &menuPropio : nullptr;
        Preparar(a);
        auto *f = p->ventana.findChild<TFormMenucxVerticalGrid *>(QStringLiteral("FormMenucxVerticalGridcxVerticalGrid"));
        QVERIFY(f);
        // The policy is custom in both cases; the right click goes through the grid's handler,
        // which opens one menu or the other.
        QCOMPARE(grid->contextMenuPolicy(), Qt::CustomContextMenu);
        Clic_Derecho(QStringLiteral("sNombre"));
        QMenu *abierto = propio ? &menuPropio : f->Menu();
        QTRY_VERIFY(abierto->isVisible());
        QCOMPARE(f->Menu()->isVisible(), !propio);
        QCOMPARE(f->Texto_Copia(), QStringLiteral("Paseo")); // the menu is prepared either way
        abierto->close();
    }

    // The report takes the shared print style, the suppliers' header and
    // footer, and the report title; no printer, no report item.
    void informeConEstiloYTextos()
    {
        TImpresoraGrid impresora;
        TArgumentosVerticalGrid a;
        a.impresora = &impresora;
        a.titulo = QStringLiteral("Diary");
        a.cabecera = [] { return QStringLiteral("Header text"); };
        a.pie = [] { return QStringLiteral("Footer text"); };
        // The shared style is a function applied to the printer; here it sets an A5 landscape page
        // with margins of 10 on each side.
        Estilo_Impresion_Compartido() = [](TImpresoraGrid &i) {
            i.pagina = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
        };
        Preparar(a);
        auto *f = p->ventana.findChild<TFormMenucxVerticalGrid *>();
        // The printer after the shared style and the cabecera and pie suppliers have been applied.
        const TImpresoraGrid usada = f->Impresora_Informe();
        QCOMPARE(usada.pagina.pageSize().id(), QPageSize::A5);
        QCOMPARE(usada.pagina.orientation(), QPageLayout::Landscape);
        QCOMPARE(usada.cabecera, QStringLiteral("Header text"));
        QCOMPARE(usada.pie, QStringLiteral("Footer text"));
        QStringList textos;
        // The report is built here with that printer and the title, without printing, and its
        // first page must hold each text.
        for (const TElementoInforme &e : Informe_Vertical_Grid(*grid, usada, a.titulo).Paginas.value(0).Elementos)
            textos << e.Texto;
        for (const char *t : {"Diary", "Header text", "Footer text", "Paseo"})
            QVERIFY2(textos.contains(QLatin1String(t)), t);
    }
};

QTEST_MAIN(tst_VerticalGrid)
#include "tst_VerticalGrid.moc"
