/*
 * Attaches TFormMenucxVerticalGrid to a two-category TVerticalGrid showing the Paseo entry. Tests
 * open its menu by a right click or by Preparar_Menu at a point, then trigger actions found by
 * object name. init shows the window and waits until it is exposed, so item rectangles are real,
 * and clears the clipboard so each copy check starts empty. Copy filters and the report printer
 * are passed through TArgumentosVerticalGrid when the menu is attached.
 */
#include "VistaPrueba.h"
#include "documents/FormQRepPreview.h"
#include "grids/ImprimirGrid.h"
#include "grids/TFormMenucxVerticalGrid.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QtTest>

// The vertical grid's menu over the current diary entry: the right click,
// copying the value under the mouse (and the copy filter), the category
// rows and the report of the record.
class tst_MenucxVerticalGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TVistaPrueba> p;
    // Made with the window as parent, so Qt deletes it with the window when p is reset.
    TVerticalGrid *grid = nullptr;
    // Given to the menu only where the report item must show.
    TImpresoraGrid impresora;

    // Searches only the rows under each category, so a category's name never matches; returns the
    // centre of the row's visible rectangle, or a null point when the field has no row.
    QPoint Punto_Fila(const QString &campo)
    {
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            for (int j = 0; j < grid->topLevelItem(i)->childCount(); ++j)
                if (grid->topLevelItem(i)->child(j)->data(0, TVerticalGrid::RolCampo).toString() == campo)
                    return grid->visualItemRect(grid->topLevelItem(i)->child(j)).center();
        return {};
    }
    void Clic_Derecho(const QPoint &punto)
    {
        // Sent straight to the viewport, the widget that takes mouse events in an item view, with
        // the global point mapped from it.
        QContextMenuEvent e(QContextMenuEvent::Mouse, punto, grid->viewport()->mapToGlobal(punto));
        QCoreApplication::sendEvent(grid->viewport(), &e);
    }
    QAction *Item(TFormMenucxVerticalGrid *f, const char *nombre)
    {
        return f->Menu()->findChild<QAction *>(QLatin1String(nombre));
    }
    TFormMenucxVerticalGrid *Menu(std::function<bool(int)> filtro = {}, const QString &campos = {},
                                  const TImpresoraGrid *imp = nullptr)
    {
        TArgumentosVerticalGrid a;
        a.impresora = imp;
        // The title is read only when a report is built; camposCopia and filtroCopia decide
        // whether a value may be copied.
        a.tituloInforme = [] { return QStringLiteral("Entrada"); };
        a.camposCopia = campos;
        a.filtroCopia = std::move(filtro);
        return TFormMenucxVerticalGrid::Attach(&p->ventana, grid, a);
    }

private slots:
    void init()
    {
        p = std::make_unique<TVistaPrueba>();
        grid = new TVerticalGrid(&p->ventana);
        grid->setObjectName(QStringLiteral("cxVerticalGrid"));
        grid->resize(600, 400);
        grid->Agregar_Categoria(QStringLiteral("Titulo"), QStringLiteral("Diary"));
        for (const char *campo : {"Fecha", "sNombre", "Entero"})
            grid->Agregar_Fila(QLatin1String(campo));
        grid->Agregar_Categoria(QStringLiteral("Varios"), QStringLiteral("Miscelaneous"));
        grid->Agregar_Fila(QStringLiteral("sMiembro"));
        Dataset &qry = *p->diario.dm->QryPpal;
        QVERIFY(qry.Localizar(QStringLiteral("sNombre"), QStringLiteral("Paseo")));
        grid->Poner_Dataset(&qry);
        p->ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p->ventana));
        QApplication::clipboard()->clear();
    }
    void cleanup() { p.reset(); }

    void clic_derecho_y_copiar()
    {
        TFormMenucxVerticalGrid *f = Menu();
        Clic_Derecho(Punto_Fila(QStringLiteral("sNombre")));
        // QTRY: the menu may show only after events are processed.
        QTRY_VERIFY(f->Menu()->isVisible());
        f->Menu()->close();
        QVERIFY(Item(f, "OpcCopiar")->isEnabled());
        QVERIFY(!Item(f, "OpcInforme")->isVisible()); // no printer
        // Copies the value of the row the menu was opened on.
        Item(f, "OpcCopiar")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Paseo"));
        // A category row has no value to copy.
        f->Preparar_Menu(grid->visualItemRect(grid->topLevelItem(0)).center());
        QVERIFY(!Item(f, "OpcCopiar")->isEnabled());
        // Collapse and expand every category.
        Item(f, "OpcContraer")->trigger();
        QVERIFY(!grid->topLevelItem(0)->isExpanded() && !grid->topLevelItem(1)->isExpanded());
        Item(f, "OpcExpandir")->trigger();
        QVERIFY(grid->topLevelItem(0)->isExpanded() && grid->topLevelItem(1)->isExpanded());
    }

    // Listed fields are copied only when the filter agrees, asked with the
    // field's place in the list; a name is matched whole, never as the end
    // of a longer one.
    void filtro_de_copia_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("copiado");
        // The refused and allowed rows expect the same position, and snombre matches sNombre
        // despite the case; -1 means the filter was never called and the value is copied without
        // asking.
        QTest::newRow("listed, refused") << "mNotas;sNombre" << false << 7 << "";
        QTest::newRow("listed, allowed") << "mNotas;snombre" << true << 7 << "Paseo";
        QTest::newRow("not listed") << "Fecha;Entero" << false << -1 << "Paseo";
        QTest::newRow("only the end of a name") << "msNombre" << false << -1 << "Paseo";
    }
    void filtro_de_copia()
    {
        QFETCH(QString, campos);
        QFETCH(bool, respuesta);
        QFETCH(int, posicion);
        QFETCH(QString, copiado);
        int preguntada = -1;
        TFormMenucxVerticalGrid *f = Menu([&](int pos) { preguntada = pos; return respuesta; }, campos);
        f->Preparar_Menu(Punto_Fila(QStringLiteral("sNombre")));
        Item(f, "OpcCopiar")->trigger();
        QCOMPARE(preguntada, posicion);
        QCOMPARE(QApplication::clipboard()->text(), copiado);
    }

    void informe_del_registro()
    {
        // With a printer the report item is shown and, on a record, enabled.
        TFormMenucxVerticalGrid *f = Menu({}, {}, &impresora);
        f->Preparar_Menu(Punto_Fila(QStringLiteral("Fecha")));
        QVERIFY(Item(f, "OpcInforme")->isVisible());
        QVERIFY(Item(f, "OpcInforme")->isEnabled());
        QStringList textos;
        // The report opens a preview window; this timer collects the first page's texts from it
        // and closes it so the trigger can return.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *vista = qobject_cast<TFormQRepPreview *>(w); vista && vista->isVisible()) {
                    for (const TElementoInforme &e : vista->Informe().Paginas.value(0).Elementos)
                        textos << e.Texto;
                    vista->close();
                }
        });
        Item(f, "OpcInforme")->trigger();
        // "Entrada" is the title from tituloInforme, and "Paseo" a value of the record.
        QVERIFY(textos.contains(QStringLiteral("Entrada")));
        QVERIFY(textos.contains(QStringLiteral("Paseo")));
        // Without a record there is no report.
        p->vista->Info()->estado.filtro << TCondicionFiltro{QStringLiteral("Entero"), QStringLiteral(">"), 1000};
        p->vista->Info()->Filtro_Cambiado();
        // The grid rereads its dataset, left without rows by Entero > 1000, before the menu is
        // prepared again.
        grid->RefrescarVerticalGrid();
        f->Preparar_Menu(Punto_Fila(QStringLiteral("Fecha")));
        QVERIFY(!Item(f, "OpcInforme")->isEnabled());
    }
};

QTEST_MAIN(tst_MenucxVerticalGrid)
#include "tst_MenucxVerticalGrid.moc"
