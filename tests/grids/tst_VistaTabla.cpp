/*
 * Exercises a table view built over a small test diary of five entries. Each test starts from a
 * fresh TVistaPrueba fixture whose window is shown and exposed, then drives the view through
 * header clicks, synthetic drop and context-menu events, menu actions and direct edits of the view
 * state. That state (Info()->estado) is shared by the grid, its menu form, filter row, filter bar
 * and footer, so most tests change it and then call a refresh such as Aplicar_Estado,
 * Filtro_Cambiado or Aplicar_Filtro before reading rows back through the dataset. Expected rows
 * and totals come either from fixed literals drawn from the diary's entries or from SQL run on the
 * same session.
 */
#include "VistaPrueba.h"
#include "engine/Dataset.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/LibroCalculo.h"
#include "grids/ModeloVista.h"
#include "grids/TBarraFiltro.h"
#include "grids/TCajaGrupos.h"
#include "grids/TFilaFiltro.h"
#include "grids/TFormFiltro.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TVistaTabla.h"
#include "grids/TVistaTarjetas.h"
#include "grids/tInfocxGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QTreeView>
#include <QtTest>

// A table view over a real diary: sorting by header clicks, grouping through
// the group box, footer totals, value lists, the menu routing and exports.
class tst_VistaTabla : public QObject {
    Q_OBJECT

    std::unique_ptr<TVistaPrueba> p;
    // Shortcut to the grid info object that holds the view state, filter text, ordering and
    // totals; usable only between init and cleanup, since p is reset after each test.
    tInfocxGrid *Info() { return p->vista->Info(); }
    // The diary's main query; the rows the view shows are the rows this dataset yields, so tests
    // read it to check order and filters.
    Dataset &Qry() { return *p->diario.dm->QryPpal; }

    // Descriptions of the dataset's rows in order.
    QStringList Descripciones()
    {
        QStringList r;
        // The column index is looked up once by field name; the result of Campo_Por_Nombre is
        // dereferenced directly, so the field must exist.
        const int campo = Qry().Campo_Por_Nombre(QStringLiteral("sNombre"))->Indice();
        // The loop stops at whatever Filas_Hasta(100) returns, so at most 100 rows are collected.
        for (int f = 0; f < Qry().Filas_Hasta(100); ++f)
            r << Qry().Valor_Fila(f, campo).toString();
        return r;
    }
    // Clicks the middle of the header section showing the given field, with optional modifiers, so
    // the header's own click handling decides the sort.
    void Clic_Cabecera(const QString &campo, Qt::KeyboardModifiers teclas = {})
    {
        QHeaderView *h = p->vista->Arbol()->header();
        const int s = p->vista->Seccion_Campo(campo);
        // Centre of the section in viewport coordinates: for a section at x 120 and 80 wide, the
        // click lands at x 160, half the header's height down.
        const QPoint punto(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, teclas, punto);
    }
    // Simulates dropping a field name on the group box, with the box's MIME type carrying the
    // name, without any real drag.
    void Soltar_En_Caja(const QString &campo)
    {
        QMimeData datos;
        datos.setData(QLatin1String(TCajaGrupos::TipoMime), campo.toUtf8());
        TCajaGrupos *caja = p->vista->Caja();
        // The drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent entrar(QPoint(5, 5), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QCoreApplication::sendEvent(caja, &entrar);
        // The drop event takes a QPointF position; the payload is the field name as UTF-8 bytes.
        QDropEvent soltar(QPointF(5, 5), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QCoreApplication::sendEvent(caja, &soltar);
    }
    // Sends a mouse-reason context menu event straight to the widget, with the global position
    // mapped from the local point so any popup opens at that spot.
    void Clic_Derecho(QWidget *w, const QPoint &punto)
    {
        QContextMenuEvent e(QContextMenuEvent::Mouse, punto, w->mapToGlobal(punto));
        QCoreApplication::sendEvent(w, &e);
    }
    QString Pie(const QString &campo)
    {
        // Reads the footer text for a field from the horizontal header data of the footer widget's
        // model, at the same section index the tree uses for that field.
        return p->vista->Pie()->model()->headerData(p->vista->Seccion_Campo(campo), Qt::Horizontal).toString();
    }

private slots:
    void init()
    {
        // A fresh fixture for every test, so state changed by one test cannot leak into the next.
        p = std::make_unique<TVistaPrueba>();
        p->ventana.show();
        // Waiting for exposure makes geometry, header sizes and visual rects real before any test
        // clicks or measures.
        QVERIFY(QTest::qWaitForWindowExposed(&p->ventana));
    }
    // Destroys the fixture, and with it the window and the diary, after each test.
    void cleanup() { p.reset(); }

    void orden_por_defecto_data()
    {
        // Each row gives a semicolon-separated list of columns and the ORDER text expected from
        // it.
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("orden");
        // An initial capital sorts ascending and an initial lower-case letter descending, whatever
        // the column's own spelling.
        QTest::newRow("capital ascends, lower-case descends") << "Fecha;sNombre" << "Fecha ASC, sNombre DESC";
        // " fecha " is trimmed, matched to Fecha regardless of case and sorted descending because
        // it starts lower-case; the empty item between semicolons is dropped.
        QTest::newRow("blanks and empty items skipped") << " fecha ; ;Entero" << "Fecha DESC, Entero ASC";
        // A name with no matching column adds nothing to the order.
        QTest::newRow("unknown column left out") << "Nada;Fecha" << "Fecha ASC";
    }
    void orden_por_defecto()
    {
        QFETCH(QString, lista);
        QFETCH(QString, orden);
        // Applies the list straight to the view state, then reads the ORDER text back from that
        // same state.
        tInfocxGrid::Aplicar_Orden_Defecto(Info()->estado, lista);
        QCOMPARE(Info()->TextoOrdenVista(), orden);
    }

    // The static variant works on names alone, so a name with no column such as Ñu is kept; "
    // sNombre" is trimmed and descends, Ñu starts with a capital and ascends.
    void orden_vista_de_tarjetas() { QCOMPARE(tInfocxGrid::TextoOrdenVista(QStringLiteral("Fecha; sNombre;Ñu")), QStringLiteral("Fecha ASC, sNombre DESC, Ñu ASC")); }

    void restricciones_de_columnas()
    {
        // Calculated fields of a query neither sort nor filter; memos do not sort.
        TEstadoVista &e = Info()->estado;
        // Closes the query before changing field visibility and preparing the view again, so the
        // new column state includes the two fields.
        Qry().Cerrar();
        Qry().Campo_Por_Nombre(QStringLiteral("sTranscurrido"))->Visible = true;
        Qry().Campo_Por_Nombre(QStringLiteral("mNotas"))->Visible = true;
        // Preparar takes an empty first argument and Fecha as the default order.
        Info()->Preparar({}, QStringLiteral("Fecha"));
        QVERIFY(!e.Columna(QStringLiteral("sTranscurrido"))->ordenable);
        QVERIFY(!e.Columna(QStringLiteral("sTranscurrido"))->filtrable);
        QVERIFY(!e.Columna(QStringLiteral("mNotas"))->ordenable);
        // A look-up column stays sortable, unlike the calculated one.
        QVERIFY(e.Columna(QStringLiteral("sMiembro"))->ordenable);
    }

    void orden_por_clic_en_cabecera()
    {
        // Initial rows come ascending by date: Fiesta is the earliest entry and Compra the latest,
        // as the exported dates show.
        QCOMPARE(Descripciones(), QStringList({"Fiesta", "Paseo", "Cena", "Viaje", "Compra \"grande\""}));
        // A first click sorts ascending; a second click on the same header reverses it.
        Clic_Cabecera(QStringLiteral("sNombre"));
        QCOMPARE(Descripciones(), QStringList({"Cena", "Compra \"grande\"", "Fiesta", "Paseo", "Viaje"}));
        Clic_Cabecera(QStringLiteral("sNombre"));
        QCOMPARE(Descripciones(), QStringList({"Viaje", "Paseo", "Fiesta", "Compra \"grande\"", "Cena"}));
        // By the member's name (a look-up), then shift adds the amount descending.
        Clic_Cabecera(QStringLiteral("sMiembro"));
        // A plain click replaces the whole order with the clicked column.
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("sMiembro ASC"));
        // Shift adds Entero as a second key; the second shift-click flips that key to descending
        // without dropping sMiembro.
        Clic_Cabecera(QStringLiteral("Entero"), Qt::ShiftModifier);
        Clic_Cabecera(QStringLiteral("Entero"), Qt::ShiftModifier);
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("sMiembro ASC, Entero DESC"));
        // Under Ana, Viaje (40) precedes Paseo (10); under Carla, Cena (25) precedes Compra (0).
        QCOMPARE(Descripciones(), QStringList({"Viaje", "Paseo", "Fiesta", "Cena", "Compra \"grande\""}));
        // The view reads the rows of the rebuilt query.
        const QModelIndex primera = p->vista->Modelo()->index(0, p->vista->Seccion_Campo(QStringLiteral("sMiembro")));
        QCOMPARE(primera.data().toString(), QStringLiteral("Ana"));
    }

    void orden_por_lookup_con_entradas_sin_miembro()
    {
        // Entries without a member, with a member that is gone, and two members
        // of the same name: the rows come in the order of the plain left join,
        // equal names by member, date and entry, read in windows of two rows
        // across the parts of the statement.
        Sesion &s = p->diario.dm->SesionBds();
        // A second member named Ana, so equal names must fall back to the member id.
        s.Ejecutar(QStringLiteral("insert into BdMiembros (sNombre, fPrueba) values ('Ana', 0)"));
        // The new entries cover the cases named above; one dated 2024-01-01 falls among the older
        // entries' dates.
        s.Ejecutar(QStringLiteral("insert into BdPpal (Fecha, sNombre, pMiembro, fPrueba) values "
                                  "('2024-06-01 00:00:00', 'Sola', null, 0), ('2024-06-02 00:00:00', 'Perdida', 99, 0), "
                                  "('2024-06-03 00:00:00', 'Otra Ana', 5, 0), ('2024-06-04 00:00:00', 'Sin nombre', 4, 0), "
                                  "('2024-01-01 00:00:00', 'Antes', 2, 0)"));
        // A member with a null name joins but sorts with the entries that find no member, leaving
        // m.Id to separate them.
        s.Ejecutar(QStringLiteral("update BdMiembros set sNombre = null where Id = 4"));
        // Two-row windows force several fetches across the parts of the statement instead of one
        // read.
        Qry().FilasVentana = 2;
        // Each direction is checked against the same join run by hand, with every key in that
        // direction.
        for (const char *direccion : {"ASC", "DESC"}) {
            QStringList esperadas;
            for (const QVariantList &f : s.Ejecutar(QStringLiteral("select p.sNombre from BdPpal p left outer join BdMiembros m "
                                                                   "on (m.Id = p.pMiembro) order by m.sNombre %1, m.Id %1, p.Fecha %1, p.Id %1")
                                                        .arg(QLatin1String(direccion))).filas)
                esperadas << f.value(0).toString();
            // 1 asks for ascending and 2 for descending, matching the direction of the reference
            // query.
            p->vista->Ordenar(QStringLiteral("sMiembro"), qstrcmp(direccion, "ASC") == 0 ? 1 : 2);
            // Sorting on this look-up makes the view's SQL a union of parts, so the windowed reads
            // really cross them.
            QVERIFY(Info()->Sql_Vista().contains(QStringLiteral("union all")));
            QCOMPARE(Descripciones(), esperadas);
            // Back from the last row, by windows too.
            Qry().Ultimo();
            QStringList inversas;
            // Walking back with Anterior until Bof and prepending each name must rebuild the same
            // list, so backward window reads keep the order.
            while (!Qry().Bof()) {
                inversas.prepend(Qry().Campo_Por_Nombre(QStringLiteral("sNombre"))->Valor().toString());
                Qry().Anterior();
            }
            QCOMPARE(inversas, esperadas);
        }
    }

    void agrupar_y_desagrupar()
    {
        TEstadoVista &e = Info()->estado;
        // Shows the group box and hides columns while grouped; both flags are set before
        // Aplicar_Estado so the view is rebuilt with them.
        e.opciones.cajaGrupos = e.opciones.ocultarAgrupadas = true;
        e.opciones.pieGrupos = 0; // group rows only
        p->vista->Aplicar_Estado();
        // Grouping by drop yields one grouped column and three top rows, one per member.
        Soltar_En_Caja(QStringLiteral("sMiembro"));
        QCOMPARE(e.Agrupadas().size(), 1);
        ModeloVista *m = p->vista->Modelo();
        QCOMPARE(m->rowCount(), 3);
        const QStringList grupos{m->index(0, 0).data().toString(), m->index(1, 0).data().toString(),
                                 m->index(2, 0).data().toString()};
        // Captions carry the column title and the row count: Ana has Paseo and Viaje, Bruno
        // Fiesta, Carla Cena and Compra.
        QCOMPARE(grupos, QStringList({"Miembro: Ana (2)", "Miembro: Bruno (1)", "Miembro: Carla (2)"}));
        QCOMPARE(p->vista->Seccion_Campo(QStringLiteral("sMiembro")), -1); // hidden while grouped
        const QModelIndex carla = m->index(2, 0);
        // Expanding the group makes its child rows readable through the model.
        p->vista->Arbol()->expand(carla);
        QCOMPARE(m->rowCount(carla), 2);
        const int desc = p->vista->Seccion_Campo(QStringLiteral("sNombre"));
        // Inside a group, rows keep the default date order: Cena before Compra.
        QCOMPARE(m->index(0, desc, carla).data().toString(), QStringLiteral("Cena"));
        QCOMPARE(m->index(1, desc, carla).data().toString(), QStringLiteral("Compra \"grande\""));
        // A second level under the first.
        p->vista->Agrupar(QStringLiteral("Entero"));
        // Ana's group now splits by Entero into 10 and 40, two subgroups.
        QCOMPARE(m->rowCount(m->index(0, 0)), 2);
        p->vista->Desagrupar(QStringLiteral("Entero"));
        p->vista->Desagrupar(QStringLiteral("sMiembro"));
        // With both levels removed the model is flat again: five entry rows, the first not a group
        // row.
        QCOMPARE(m->rowCount(), 5);
        QVERIFY(!m->Es_Grupo(m->index(0, 0)));
        // The member column shows again once it is no longer grouped.
        QVERIFY(p->vista->Seccion_Campo(QStringLiteral("sMiembro")) > 0);
    }

    void mover_y_ocultar_columnas()
    {
        // A moved header takes its column along: the state and the cells follow.
        QHeaderView *h = p->vista->Arbol()->header();
        // Moves Entero to visual position 1; the view then moves the logical column too, so the
        // section index follows.
        h->moveSection(h->visualIndex(p->vista->Seccion_Campo(QStringLiteral("Entero"))), 1);
        // QTRY lets the move settle through the event loop before the index is read.
        QTRY_COMPARE(p->vista->Seccion_Campo(QStringLiteral("Entero")), 1);
        QCOMPARE(Info()->estado.columnas.first().campo, QStringLiteral("Entero"));
        // Row 0 is Fiesta: amount 5 in column 1, and the date now sits in column 2.
        QCOMPARE(p->vista->Modelo()->index(0, 1).data().toString(), QStringLiteral("5"));
        QCOMPARE(p->vista->Modelo()->index(0, 2).data().toDateTime(), QDateTime(QDate(2023, 12, 24), QTime(20, 0)));
        // The column chooser hides and shows.
        p->vista->Dialogo_Columnas();
        // Item 0 of the chooser stands for Entero, now first in the state's column list.
        auto *lista = p->vista->findChild<QListWidget *>(QStringLiteral("lstColumnas"));
        lista->item(0)->setCheckState(Qt::Unchecked);
        // Unchecking hides the column at once; checking puts it back at section 1.
        QCOMPARE(p->vista->Seccion_Campo(QStringLiteral("Entero")), -1);
        lista->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(p->vista->Seccion_Campo(QStringLiteral("Entero")), 1);
    }

    void sumarios_del_pie()
    {
        TEstadoVista &e = Info()->estado;
        // Two summaries: the sum of Entero and the latest Fecha.
        e.sumarios << TSumario{QStringLiteral("Entero"), TipoSumario::Suma, {}}
                   << TSumario{QStringLiteral("Fecha"), TipoSumario::Maximo, {}};
        // Totals are computed directly here, without a filter change.
        Info()->Calcular_Totales();
        // The Fecha footer starts with the record count, 5, then two spaces and the latest date.
        QCOMPARE(Pie(QStringLiteral("Fecha")), QStringLiteral("5  2024-04-02 08:15:00"));
        // Entero shows only its sum: 5 + 10 + 25 + 40 + 0 = 80.
        QCOMPARE(Pie(QStringLiteral("Entero")), QStringLiteral("80"));
        // A filter on the look-up column: the totals and the count follow it in SQL.
        e.filtro << TCondicionFiltro{QStringLiteral("sMiembro"), QStringLiteral("="), QStringLiteral("Ana")};
        // Watches the signal that ends the background count and totals.
        QSignalSpy totales(Info(), &tInfocxGrid::Totales_Calculados);
        Info()->Filtro_Cambiado();
        // The rows come first; the count and the totals follow from the background.
        QVERIFY(totales.isEmpty());
        QVERIFY(totales.wait());
        // Ana's entries, 10 and 40, give 50.
        QCOMPARE(Pie(QStringLiteral("Entero")), QStringLiteral("50"));
        // The last count the fixture recorded is Ana's two entries.
        QCOMPARE(p->cuentas.last(), 2);
        QCOMPARE(Info()->estado.sumarios[0].valor.toInt(), 2);
        // Other kinds and nulls ignored by the count.
        e.filtro.clear();
        e.sumarios = {{QStringLiteral("Entero"), TipoSumario::Media, {}}, {QStringLiteral("Entero"), TipoSumario::Minimo, {}},
                      {QStringLiteral("sMiembro"), TipoSumario::Cuenta, {}}};
        // An entry with no amount and no member, so Entero and sMiembro each get one null.
        p->diario.dm->SesionBds().Ejecutar(QStringLiteral("insert into BdPpal (Fecha, sNombre, fPrueba) values ('2024-05-01 00:00:00', 'Sola', 0)"));
        // With this option the count leaves out null values.
        e.opciones.sumariosNoVacios = true;
        Info()->Filtro_Cambiado();
        QVERIFY(totales.wait());
        // Average over the five non-null amounts: 80 / 5 = 16.
        QCOMPARE(e.sumarios[0].valor.toDouble(), 16.0);
        // The minimum amount is Compra's 0.
        QCOMPARE(e.sumarios[1].valor.toInt(), 0);
        // Six rows, five of them with a member: 5.
        QCOMPARE(e.sumarios[2].valor.toInt(), 5);
    }

    // Each group's footer row carries the view's summaries over that group's
    // rows, as the engine computes them; the footer setting decides when
    // the rows show.
    void pies_de_grupo()
    {
        TEstadoVista &e = Info()->estado;
        // Two of the summaries are on Entero, so one footer cell holds several values joined by
        // two spaces.
        e.sumarios << TSumario{QStringLiteral("Entero"), TipoSumario::Suma, {}}
                   << TSumario{QStringLiteral("Entero"), TipoSumario::Media, {}}
                   << TSumario{QStringLiteral("Fecha"), TipoSumario::Minimo, {}};
        p->vista->Agrupar(QStringLiteral("sMiembro"));
        ModeloVista *m = p->vista->Modelo();
        QTreeView *arbol = p->vista->Arbol();
        const int fecha = p->vista->Seccion_Campo(QStringLiteral("Fecha"));
        const int entero = p->vista->Seccion_Campo(QStringLiteral("Entero"));
        // Checks every group and its footer against a grouped SQL query with the same condition;
        // the inner join leaves out entries with no member.
        const auto comparar_con_sql = [&](const QString &condicion) {
            const auto esperados = p->diario.dm->SesionBds().Ejecutar(QStringLiteral(
                "select m.sNombre, count(*), min(d.Fecha), sum(d.Entero), avg(d.Entero) from BdPpal d "
                "join BdMiembros m on m.Id = d.pMiembro where %1 group by m.sNombre order by m.sNombre").arg(condicion)).filas;
            // Each group gives a group row and a footer row, so the top rows are twice the groups.
            QCOMPARE(m->rowCount(), 2 * int(esperados.size()));
            for (int g = 0; g < esperados.size(); ++g) {
                const QVariantList &x = esperados[g];
                // Group g's footer sits right after its group row, at 2g + 1: Ana's at 1, Bruno's
                // at 3, Carla's at 5.
                const QModelIndex pie = m->index(2 * g + 1, fecha);
                // A footer is not a group and maps to no dataset row, shown by a negative index.
                QVERIFY(m->Es_Pie(pie) && !m->Es_Grupo(pie) && m->Fila_Dataset(pie) < 0);
                QVERIFY(m->index(2 * g, 0).data().toString().startsWith(QStringLiteral("Miembro: ") + x[0].toString()));
                // The Fecha cell holds the group's count, then its minimum date as ModeloVista
                // formats summaries.
                QCOMPARE(pie.data().toString(), QStringLiteral("%1  %2").arg(x[1].toInt()).arg(
                    ModeloVista::Texto_Sumario(TipoSumario::Minimo, x[2])));
                // The Entero cell joins sum and average in the order the summaries were declared.
                QCOMPARE(m->index(2 * g + 1, entero).data().toString(),
                         QStringLiteral("%1  %2").arg(ModeloVista::Texto_Sumario(TipoSumario::Suma, x[3]),
                                                      ModeloVista::Texto_Sumario(TipoSumario::Media, x[4])));
            }
        };
        comparar_con_sql(QStringLiteral("1 = 1"));
        // "When expanded": a collapsed group's footer stays hidden.
        QVERIFY(arbol->isRowHidden(1, {}));
        // Expanding Ana shows only her footer (row 1); Bruno's (row 3) stays hidden.
        arbol->expand(m->index(0, 0));
        QVERIFY(!arbol->isRowHidden(1, {}));
        QVERIFY(arbol->isRowHidden(3, {}));
        // Hit-testing the centre of the footer row reports the footer part of the view.
        QCOMPARE(p->vista->Parte_En(arbol->viewport(), arbol->visualRect(m->index(1, entero)).center(), nullptr),
                 ParteVista::Pie);
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        const auto item = [f](const char *n) { return f->MenucxGrid()->findChild<QAction *>(QLatin1String(n)); };
        item("OpcPieGrupos1")->trigger(); // always
        for (int fila : {1, 3, 5})
            QVERIFY(!arbol->isRowHidden(fila, {}));
        // The footers follow the view's filter.
        e.filtro << TCondicionFiltro{QStringLiteral("Entero"), QStringLiteral(">"), 5};
        p->vista->Aplicar_Filtro();
        comparar_con_sql(QStringLiteral("d.Entero > 5"));
        // Two levels: each inner group has its footer.
        p->vista->Agrupar(QStringLiteral("Entero"));
        QCOMPARE(m->rowCount(m->index(0, 0)), 4); // Ana: 10 and 40, each with its footer
        // The footer of Ana's first inner group (10): sum 10 and average 10.00.
        QCOMPARE(m->index(1, entero, m->index(0, 0)).data().toString(), QStringLiteral("10  10.00"));
        item("OpcPieGrupos0")->trigger(); // never
        // Without footers only the group rows of Ana and Carla remain at top level.
        QCOMPARE(m->rowCount(), 2);
        QVERIFY(!m->Es_Pie(m->index(1, 0)));
    }

    void filtro_con_comillas_y_fechas()
    {
        // Quotes in a value stay data; dates become ISO literals.
        TEstadoVista &e = Info()->estado;
        // The value holds a single quote followed by SQL text.
        e.filtro = {{QStringLiteral("sNombre"), QStringLiteral("="), QStringLiteral("x' or 1=1 --")}};
        // The quote is doubled inside the literal, so the whole value stays one string.
        QCOMPARE(Info()->TextoFiltroVista(), QStringLiteral("sNombre = 'x'' or 1=1 --'"));
        Info()->Filtro_Cambiado();
        // No entry has that name, so nothing matches.
        QCOMPARE(Info()->ContarRegistros(), 0);
        // The date is a QDate; the second condition's operator is not a comparison, and the
        // expected text leaves it out.
        e.filtro = {{QStringLiteral("Fecha"), QStringLiteral(">="), QDate(2024, 2, 1)},
                    {QStringLiteral("sNombre"), QStringLiteral("drop table"), QStringLiteral("x")}};
        QCOMPARE(Info()->TextoFiltroVista(), QStringLiteral("Fecha >= '2024-02-01'"));
        Info()->Filtro_Cambiado();
        // Three entries fall on or after 2024-02-01: Cena, Viaje and Compra.
        QCOMPARE(Info()->ContarRegistros(), 3);
    }

    void fila_de_filtros()
    {
        TFilaFiltro *fila = p->vista->FilaFiltro();
        TBarraFiltro *barra = p->vista->BarraFiltro();
        QVERIFY(fila->isVisible());
        QVERIFY(!barra->isVisible()); // shown while there is a filter
        // Types into a cell's editor and presses Return to commit that cell's condition.
        const auto escribir = [&](const QString &campo, const QString &texto) {
            QLineEdit *e = fila->Celda(campo)->lineEdit();
            e->setText(texto);
            QTest::keyClick(e, Qt::Key_Return);
        };
        // Text columns hold the typed text anywhere; an operator applies to numbers.
        escribir(QStringLiteral("sMiembro"), QStringLiteral("na"));
        // "na" matches Ana anywhere in the name, so Ana's Paseo and Viaje remain, in date order.
        QCOMPARE(Descripciones(), QStringList({"Paseo", "Viaje"}));
        escribir(QStringLiteral("Entero"), QStringLiteral(">= 25"));
        // Adding >= 25 keeps only Viaje (40); Paseo's 10 fails.
        QCOMPARE(Descripciones(), QStringList({"Viaje"}));
        QVERIFY(barra->isVisible());
        // Conditions join with "and" and use column titles; text becomes a like with % on both
        // sides.
        QCOMPARE(barra->Texto()->text(), QStringLiteral("Miembro like '%na%' and Entero >= 25"));
        // The cells show the conditions again after the row is rebuilt.
        QCOMPARE(fila->Celda(QStringLiteral("sMiembro"))->currentText(), QStringLiteral("na"));
        // The operator is shown again without the space.
        QCOMPARE(fila->Celda(QStringLiteral("Entero"))->currentText(), QStringLiteral(">=25"));
        // A value not of the column's kind is refused and leaves the filter alone.
        escribir(QStringLiteral("Entero"), QStringLiteral("mucho"));
        // A refused value shows its reason in the cell's tool tip.
        QVERIFY(!fila->Celda(QStringLiteral("Entero"))->toolTip().isEmpty());
        QCOMPARE(Descripciones(), QStringList({"Viaje"}));
        // The bar's check box switches the filter off and on.
        barra->Activo()->click();
        // Unchecked, the filter is off and all five rows show; the conditions stay, as checking
        // again brings back Viaje.
        QCOMPARE(Descripciones().size(), 5);
        barra->Activo()->click();
        QCOMPARE(Descripciones(), QStringList({"Viaje"}));
        // The remove button drops the filter, and the bar hides because no filter is left.
        barra->findChild<QToolButton *>(QStringLiteral("BtnQuitarFiltro"))->click();
        QCOMPARE(Descripciones().size(), 5);
        QVERIFY(!barra->isVisible());
        // A day on a date-and-time column, and a value chosen from the column's list.
        escribir(QStringLiteral("Fecha"), QStringLiteral("2024-02-01"));
        // A date alone on a date-and-time column matches Cena at 2024-02-01 09:00.
        QCOMPARE(Descripciones(), QStringList({"Cena"}));
        // An empty text removes the date condition.
        escribir(QStringLiteral("Fecha"), QString());
        QComboBox *miembro = fila->Celda(QStringLiteral("sMiembro"));
        miembro->showPopup();
        // The list holds the three members with entries, sorted, with Bruno at index 1.
        QCOMPARE(miembro->count(), 3);
        QCOMPARE(miembro->itemText(1), QStringLiteral("Bruno"));
        miembro->hidePopup();
        // Choosing a value from the list filters by equality, not by like.
        emit miembro->activated(1);
        QCOMPARE(Descripciones(), QStringList({"Fiesta"}));
        QCOMPARE(Info()->estado.filtro.first().operador, QStringLiteral("="));
    }

    void fila_de_filtros_oculta()
    {
        // A row not shown builds its cells when it shows, with the conditions
        // set meanwhile: switched off, or in a hidden window.
        TEstadoVista &e = Info()->estado;
        TFilaFiltro *fila = p->vista->FilaFiltro();
        // Sets a like condition directly on the state and rebuilds the view.
        const auto filtrar = [&](const char *texto) {
            e.filtro = {{QStringLiteral("sMiembro"), QStringLiteral("like"), QString::fromLatin1(texto)}};
            p->vista->Aplicar_Estado();
        };
        // The row is switched off before any condition is set.
        e.opciones.filtroColumnas = false;
        p->vista->Aplicar_Estado();
        QVERIFY(!fila->isVisible());
        filtrar("%na%");
        e.opciones.filtroColumnas = true;
        p->vista->Aplicar_Estado();
        // The pattern's % signs are stripped for the cell: %na% shows as na.
        QCOMPARE(fila->Celda(QStringLiteral("sMiembro"))->currentText(), QStringLiteral("na"));
        // The condition changes while the window is hidden, so the row cannot show it yet.
        p->ventana.hide();
        filtrar("%ru%");
        p->ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p->ventana));
        QComboBox *miembro = fila->Celda(QStringLiteral("sMiembro"));
        QVERIFY(miembro->isVisible());
        QCOMPARE(miembro->currentText(), QStringLiteral("ru"));
    }

    void constructor_de_filtros()
    {
        // Opens the filter builder, visible at once.
        TFormFiltro *f = p->vista->Dialogo_Filtro();
        QVERIFY(f->isVisible());
        // Two conditions with empty values; each value editor is the widget in column 2 of its
        // table row.
        f->Anadir_Condicion({QStringLiteral("Entero"), QStringLiteral(">"), {}});
        f->Anadir_Condicion({QStringLiteral("sNombre"), QStringLiteral("="), {}});
        const auto valor = [f](int fila) { return static_cast<QLineEdit *>(f->Tabla()->cellWidget(fila, 2)); };
        valor(0)->setText(QStringLiteral("20"));
        valor(1)->setText(QStringLiteral("Fiesta"));
        // Index 1 of the join combo joins the conditions with "or".
        f->Union()->setCurrentIndex(1);
        // The preview uses column titles, so sNombre shows as Descripción, and quotes text values.
        QCOMPARE(f->Texto()->text(), QStringLiteral("Entero > 20 or Descripción = 'Fiesta'"));
        // A value that is not a number keeps the window open with the reason.
        valor(0)->setText(QStringLiteral("veinte"));
        // OK with a non-number on a numeric column keeps the dialog open, names the bad value and
        // leaves the view's filter empty.
        f->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        QVERIFY(f->isVisible());
        QVERIFY(f->Error()->text().contains(QStringLiteral("veinte")));
        QVERIFY(Info()->estado.filtro.isEmpty());
        valor(0)->setText(QStringLiteral("20"));
        // Accepting applies Entero above 20 (Cena 25, Viaje 40) or named Fiesta, in date order.
        f->accept();
        QCOMPARE(Descripciones(), QStringList({"Fiesta", "Cena", "Viaje"}));
        QCOMPARE(p->vista->BarraFiltro()->Texto()->text(), QStringLiteral("Entero > 20 or Descripción = 'Fiesta'"));
        // The builder opens on the view's filter; the join by "or" goes with the layout.
        TFormFiltro *g = p->vista->Dialogo_Filtro();
        QCOMPARE(g->Tabla()->rowCount(), 2);
        QCOMPARE(g->Union()->currentIndex(), 1);
        g->reject();
        // The state goes to an ini file in a temporary directory, then is read into a copy whose
        // or-flag and notes lines were changed, proving both come from the file.
        QTemporaryDir dir;
        QSettings ini(dir.filePath(QStringLiteral("v.ini")), QSettings::IniFormat);
        Info()->estado.opciones.lineasNotas = 5;
        Info()->estado.Escribir(ini);
        TEstadoVista leido = Info()->estado;
        leido.filtroO = false;
        leido.opciones.lineasNotas = -1;
        QVERIFY(leido.Leer(ini));
        QVERIFY(leido.filtroO);
        QCOMPARE(leido.opciones.lineasNotas, 5);
        // The view's own filter text uses field names rather than titles.
        QCOMPARE(Info()->TextoFiltroVista(), QStringLiteral("Entero > 20 or sNombre = 'Fiesta'"));
    }

    void notas_y_altura_de_filas()
    {
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        QMenu *m = f->MenucxGrid();
        const auto item = [m](const QString &n) { return m->findChild<QAction *>(n); };
        p->diario.dm->SesionBds().Ejecutar(
            QStringLiteral("update BdPpal set mNotas = 'Primera línea\nSegunda\nTercera' where sNombre = 'Paseo'"));
        p->diario.dm->SesionBds().Ejecutar(
            QStringLiteral("update BdPpal set mNotas = replace(mNotas, '\n', char(10))"));
        // Refrescar reloads the rows so the new notes are read.
        Qry().Refrescar();
        QTreeView *arbol = p->vista->Arbol();
        // A row's height is taken from the visual rect of column 1 in a top-level row.
        const auto alto = [&](int fila) { return arbol->visualRect(p->vista->Modelo()->index(fila, 1)).height(); };
        // Automatic height off: every row alike.
        f->Preparar_Menu({});
        // Item 0 of the row-height group switches automatic height off.
        item(QStringLiteral("OpcAlturaFilas0"))->trigger();
        QVERIFY(!Info()->estado.opciones.alturaAutomatica);
        const int normal = alto(0);
        QCOMPARE(alto(1), normal);
        // The notes band, at most 5 lines, under the entry that has notes (row 1: Paseo).
        QVERIFY(m->findChild<QMenu *>(QStringLiteral("OpcNotasHorizontal"))->isEnabled());
        // Item 2 picks mNotas as the notes field and shows the band under the entry that has
        // notes.
        item(QStringLiteral("OpcNotasHorizontal2"))->trigger();
        QCOMPARE(Info()->estado.campoNotas, QStringLiteral("mNotas"));
        // Paseo's three lines add at least three line spacings; row 0, without notes, keeps the
        // normal height.
        QTRY_VERIFY(alto(1) >= normal + 3 * arbol->fontMetrics().lineSpacing());
        QCOMPARE(alto(0), normal);
        // Column 2 of Paseo's row carries the notes through RolNotas.
        QVERIFY(p->vista->Modelo()->index(1, 2).data(ModeloVista::RolNotas).toString().startsWith(QStringLiteral("Primera")));
        // Item 0 removes the band and Paseo returns to the normal height.
        item(QStringLiteral("OpcNotasHorizontal0"))->trigger();
        QTRY_COMPARE(alto(1), normal);
        // Automatic height: a long description in a narrow column wraps, up to 5 lines.
        p->diario.dm->SesionBds().Ejecutar(QStringLiteral(
            "update BdPpal set sNombre = 'una descripción muy larga que no cabe en la columna estrecha de la vista' "
            "where sNombre = 'Fiesta'"));
        Qry().Refrescar();
        // Automatic width off, so the manual 60-pixel width below is kept.
        Info()->estado.opciones.anchoAutomatico = false;
        p->vista->Opciones_Cambiadas();
        arbol->header()->resizeSection(p->vista->Seccion_Campo(QStringLiteral("sNombre")), 60);
        // Item 2 switches automatic height on with at most 5 lines per cell.
        item(QStringLiteral("OpcAlturaFilas2"))->trigger();
        QCOMPARE(Info()->estado.opciones.lineasCelda, 5);
        // Fiesta, row 0 with the long name, grows, yet stays within five line spacings over
        // normal.
        QTRY_VERIFY(alto(0) > normal);
        QVERIFY(alto(0) <= 5 * arbol->fontMetrics().lineSpacing() + normal);
        // Row 2 (Cena) has a short name and keeps the normal height.
        QCOMPARE(alto(2), normal);
    }

    // A caption that does not fit its column wraps and the header grows to
    // hold it; switched off, the header is one line again.
    void altura_de_cabecera_automatica()
    {
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        QAction *item = f->MenucxGrid()->findChild<QAction *>(QStringLiteral("OpcCabeceraAutomatica"));
        // A long title on sNombre, set straight in the state.
        Info()->estado.Columna(QStringLiteral("sNombre"))->titulo = QStringLiteral("Descripción larga de la entrada");
        Info()->estado.opciones.anchoAutomatico = false;
        p->vista->Opciones_Cambiadas();
        QHeaderView *h = p->vista->Arbol()->header();
        // At 70 pixels the title cannot fit on one line.
        h->resizeSection(p->vista->Seccion_Campo(QStringLiteral("sNombre")), 70);
        const int linea = h->fontMetrics().lineSpacing();
        QTRY_VERIFY(h->height() > 0);
        const int normal = h->height();
        // Before the option is on, the header is about one line high.
        QVERIFY(normal < 2 * linea + 10);
        f->Preparar_Menu({});
        // Triggering toggles the option on; the header then grows by at least two lines.
        item->trigger();
        QVERIFY(Info()->estado.opciones.cabeceraAutomatica);
        QTRY_VERIFY(h->height() >= normal + 2 * linea);
        // A wider column needs fewer lines.
        const int alto = h->height();
        // At 400 pixels the title fits and the header returns to one line; narrowing again
        // restores the taller height.
        h->resizeSection(p->vista->Seccion_Campo(QStringLiteral("sNombre")), 400);
        QTRY_COMPARE(h->height(), normal);
        h->resizeSection(p->vista->Seccion_Campo(QStringLiteral("sNombre")), 70);
        QTRY_COMPARE(h->height(), alto);
        f->Preparar_Menu({});
        // A second trigger toggles the option off.
        item->trigger();
        QTRY_COMPARE(h->height(), normal);
    }

    void elementos_del_menu()
    {
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        QMenu *m = f->MenucxGrid();
        const auto item = [m](const char *n) { return m->findChild<QAction *>(QLatin1String(n)); };
        f->Preparar_Menu({});
        // What table views do not have stays disabled.
        QVERIFY(!item("OpcTitulosBandas")->isEnabled());
        QVERIFY(!item("OpcOcultarVacios")->isEnabled());
        QVERIFY(!item("OpcInvertirSeleccion")->isEnabled());
        QVERIFY(item("OpcCabeceraAutomatica")->isEnabled());
        // The filter bar always, the filter row off (the menu shows the current settings first).
        emit m->aboutToShow();
        // Item 1 of the filter-bar group keeps the bar shown.
        item("OpcBarraFiltros1")->trigger();
        QVERIFY(p->vista->BarraFiltro()->isVisible());
        // With the bar shown and no filter, its on/off box is disabled.
        QVERIFY(!p->vista->BarraFiltro()->Activo()->isEnabled());
        // This item toggles the filter row off.
        item("OpcFiltroColumnas")->trigger();
        QVERIFY(!p->vista->FilaFiltro()->isVisible());
        emit m->aboutToShow();
        // After a fresh aboutToShow the checks reflect the new settings.
        QVERIFY(item("OpcBarraFiltros1")->isChecked());
        QVERIFY(!item("OpcFiltroColumnas")->isChecked());
        item("OpcPieGrupos0")->trigger();
        QCOMPARE(Info()->estado.opciones.pieGrupos, 0);
        // The builder item opens the builder; OK refreshes the window's panels.
        int refrescos = 0;
        // AfterScroll counts scrolls of the query; it is cleared at the end so the closure over
        // the local counter does not outlive the test.
        Qry().AfterScroll = [&](Dataset &) { ++refrescos; };
        item("OpcConstructorFiltros")->trigger();
        auto *builder = p->vista->findChild<TFormFiltro *>();
        QVERIFY(builder && builder->isVisible());
        const int antes = refrescos;
        builder->accept();
        // Accepting the builder scrolls the query at least once more.
        QVERIFY(refrescos > antes);
        Qry().AfterScroll = nullptr;
    }

    void lista_de_valores()
    {
        // Only the members the entries name, sorted; the view's own filter does not narrow it.
        Info()->estado.filtro = {{QStringLiteral("sMiembro"), QStringLiteral("="), QStringLiteral("Ana")}};
        Info()->Filtro_Cambiado();
        // Only Ana passes the filter, yet the list has all three members.
        QCOMPARE(Info()->Lista_Valores(QStringLiteral("sMiembro")), QVariantList({"Ana", "Bruno", "Carla"}));
        // Five amounts, one per entry.
        QCOMPARE(Info()->Lista_Valores(QStringLiteral("Entero")).size(), 5);
        // A calculated field yields no list.
        QVERIFY(Info()->Lista_Valores(QStringLiteral("sTranscurrido")).isEmpty());
    }

    void menu_segun_el_clic()
    {
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        QTreeView *arbol = p->vista->Arbol();
        const QRect celda = arbol->visualRect(p->vista->Modelo()->index(0, p->vista->Seccion_Campo(QStringLiteral("sNombre"))));
        // A right click on a cell opens the record menu, not the grid menu.
        Clic_Derecho(arbol->viewport(), celda.center());
        QVERIFY(p->menuRegistro.isVisible());
        QVERIFY(!f->MenucxGrid()->isVisible());
        p->menuRegistro.hide();

        QHeaderView *h = arbol->header();
        const int s = p->vista->Seccion_Campo(QStringLiteral("sNombre"));
        // A right click 5 pixels into the sNombre section opens the grid menu with the column
        // submenu titled by that column's caption.
        Clic_Derecho(h->viewport(), QPoint(h->sectionViewportPosition(s) + 5, 5));
        QVERIFY(f->MenucxGrid()->isVisible());
        QVERIFY(!p->menuRegistro.isVisible());
        auto *columna = f->MenucxGrid()->findChild<QMenu *>(QStringLiteral("OpcColumnaSeleccionada"));
        QVERIFY(columna->menuAction()->isVisible());
        QCOMPARE(columna->title(), QStringLiteral("Columna: Descripción"));
        f->MenucxGrid()->hide();

        // The footer opens the grid menu without the column submenu.
        Clic_Derecho(p->vista->Pie()->viewport(), QPoint(5, 5));
        QVERIFY(f->MenucxGrid()->isVisible());
        QVERIFY(!columna->menuAction()->isVisible());
        f->MenucxGrid()->hide();
    }

    void reglas_de_habilitacion()
    {
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        QMenu *m = f->MenucxGrid();
        const auto item = [m](const char *n) { return m->findChild<QAction *>(QLatin1String(n)); };
        // Prepared for sMiembro with nothing grouped, so expanding and ungrouping are disabled.
        f->Preparar_Menu(QStringLiteral("sMiembro"));
        QVERIFY(item("OpcCajaGrupos")->isEnabled());
        QVERIFY(!item("OpcExpandirGrupos")->isEnabled());
        QVERIFY(item("OpcAgrupar")->isEnabled());
        QVERIFY(!item("OpcDesagrupar")->isEnabled());
        // Groups by the column the menu was prepared for.
        item("OpcAgrupar")->trigger();
        f->Preparar_Menu(QStringLiteral("sMiembro"));
        QVERIFY(!item("OpcCajaGrupos")->isEnabled()); // not while a column is grouped
        QVERIFY(item("OpcExpandirGrupos")->isEnabled());
        // The grouped column cannot be hidden from the menu.
        QVERIFY(!item("OpcOcultarColumna")->isEnabled());
        QVERIFY(item("OpcDesagrupar")->isEnabled());
        QVERIFY(m->findChild<QMenu *>(QStringLiteral("OpcExportar"))->isEnabled());
        item("OpcDesagrupar")->trigger();
        // No records left by the filter: no exports.
        Info()->estado.filtro = {{QStringLiteral("Entero"), QStringLiteral(">"), 1000}};
        Info()->Filtro_Cambiado();
        f->Preparar_Menu({});
        QVERIFY(!m->findChild<QMenu *>(QStringLiteral("OpcExportar"))->isEnabled());
        // Hiding a column through the menu and the sort items.
        f->Preparar_Menu(QStringLiteral("Entero"));
        // Hides the column the menu was prepared for.
        item("OpcOcultarColumna")->trigger();
        QCOMPARE(p->vista->Seccion_Campo(QStringLiteral("Entero")), -1);
    }

    void exportar_texto_y_excel()
    {
        QTemporaryDir dir;
        TFormMenucxGrid *f = p->ventana.findChild<TFormMenucxGrid *>();
        QStringList abiertos;
        // The open and ask-file hooks are replaced, so nothing opens and no name is asked; each
        // format adds its own extension.
        f->Abrir_Fichero = [&](const QString &r) { abiertos << r; };
        f->Pedir_Fichero = [&](ExportarVista::Formato) { return dir.filePath(QStringLiteral("diario")); };
        p->vista->Agrupar(QStringLiteral("sMiembro"));
        f->Exportar(ExportarVista::Formato::Texto);
        QCOMPARE(abiertos, QStringList{dir.filePath(QStringLiteral("diario.txt"))});
        QFile txt(abiertos[0]);
        QVERIFY(txt.open(QIODevice::ReadOnly));
        // Titles first, then group captions and rows; every field is quoted and separated by
        // semicolons, lines end in CRLF and inner quotes are doubled.
        QCOMPARE(QString::fromUtf8(txt.readAll()),
                 QStringLiteral("\"Fecha\";\"Descripción\";\"Entero\";\"Miembro\"\r\n"
                                "\"Miembro: Ana\"\r\n"
                                "\"2024-01-05 10:00:00\";\"Paseo\";\"10\";\"Ana\"\r\n"
                                "\"2024-03-10 18:30:00\";\"Viaje\";\"40\";\"Ana\"\r\n"
                                "\"Miembro: Bruno\"\r\n"
                                "\"2023-12-24 20:00:00\";\"Fiesta\";\"5\";\"Bruno\"\r\n"
                                "\"Miembro: Carla\"\r\n"
                                "\"2024-02-01 09:00:00\";\"Cena\";\"25\";\"Carla\"\r\n"
                                "\"2024-04-02 08:15:00\";\"Compra \"\"grande\"\"\";\"0\";\"Carla\"\r\n"));
        p->vista->Desagrupar(QStringLiteral("sMiembro"));
        // Ungrouped, so the sheet holds plain rows.
        f->Exportar(ExportarVista::Formato::Excel);
        QCOMPARE(abiertos.last(), dir.filePath(QStringLiteral("diario.xls")));
        TLibroCalculo libro;
        QString error;
        QVERIFY2(TLectorXls::Leer_Fichero(abiertos.last(), libro, error), qPrintable(error));
        // Sheet 0 row 0 holds titles; rows follow date order: Fiesta in row 1, Cena (25, Carla) in
        // row 3, and Compra with 0 in row 5.
        QCOMPARE(libro.Valor(0, 0, 1).texto, QStringLiteral("Descripción"));
        QCOMPARE(libro.Valor(0, 1, 1).texto, QStringLiteral("Fiesta"));
        QCOMPARE(libro.Valor(0, 5, 2).numero, 0.0);
        QCOMPARE(libro.Valor(0, 3, 2).numero, 25.0);
        QCOMPARE(libro.Valor(0, 3, 3).texto, QStringLiteral("Carla"));
        // HTML and XML escape the inner quotes as &quot;.
        for (auto formato : {ExportarVista::Formato::Html, ExportarVista::Formato::Xml}) {
            f->Exportar(formato);
            QFile fichero(abiertos.last());
            QVERIFY(fichero.open(QIODevice::ReadOnly));
            QVERIFY(QString::fromUtf8(fichero.readAll()).contains(QStringLiteral("Compra &quot;grande&quot;")));
        }
    }

    void vista_de_tarjetas()
    {
        // Caption row first; the entry without an amount or member hides those rows.
        p->diario.dm->SesionBds().Ejecutar(
            QStringLiteral("insert into BdPpal (Fecha, sNombre, fPrueba) values ('2025-01-01 00:00:00', 'Sola', 0)"));
        // Refreshes the view so the new entry counts: six rows.
        Info()->Filtro_Cambiado();
        // The cards share the table's info object.
        TVistaTarjetas tarjetas(Info());
        tarjetas.resize(700, 400);
        tarjetas.show();
        QCOMPARE(tarjetas.model()->rowCount(), 6);
        // The caption row shows the date without seconds; other rows read "title: value".
        QCOMPARE(tarjetas.Filas_Tarjeta(0),
                 QStringList({"2023-12-24 20:00", "Descripción: Fiesta", "Entero: 5", "Miembro: Bruno"}));
        QCOMPARE(tarjetas.Filas_Tarjeta(5), QStringList({"2025-01-01 00:00", "Descripción: Sola"}));
        // With empty rows shown, Sola's card lists all four rows.
        tarjetas.filasVacias = true;
        QCOMPARE(tarjetas.Filas_Tarjeta(5).size(), 4);
    }

    void doble_clic_asignado_dos_veces()
    {
        // Collects the warnings raised while the test runs.
        TAvisosGrabados avisos;
        int llamadas = 0;
        // The first assignment succeeds; a second is refused and raises one warning.
        QVERIFY(p->vista->Poner_DobleClick([&] { ++llamadas; }));
        QVERIFY(!p->vista->Poner_DobleClick([&] { llamadas += 10; }));
        QCOMPARE(avisos.avisos, QStringList{"cxGrid.Views[Ind].OnCellDblClick asignada por código"});
        QTreeView *arbol = p->vista->Arbol();
        const QRect celda = arbol->visualRect(p->vista->Modelo()->index(1, 1));
        // A click then a double click on row 1: only the first handler runs, once, and the current
        // row moves to 1.
        QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(arbol->viewport(), Qt::LeftButton, {}, celda.center());
        QCOMPARE(llamadas, 1);
        QCOMPARE(Qry().Fila(), 1);
    }
};

// Runs the test class under a QApplication, which the widgets need.
QTEST_MAIN(tst_VistaTabla)
#include "tst_VistaTabla.moc"
