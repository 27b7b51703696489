/*
 * Runs the chart, banded, level-tab and tree views over the diary that TVistaPrueba opens, and
 * checks what each one shows. init and cleanup build a new fixture for every test, so filters,
 * column order and counts never carry from one test to the next. The chart, band and level views
 * are all built on the fixture view's tInfocxGrid. A filter or column change made through it is
 * therefore seen by every view built on it. The tree test is the exception: it opens its own table
 * through the diary's session.
 */
#include "VistaPrueba.h"
#include "engine/Sesion.h"
#include "grids/TNivelesGrid.h"
#include "grids/TVistaArbol.h"
#include "grids/TVistaBandas.h"
#include "grids/TVistaGrafico.h"
#include "grids/TVistaTarjetas.h"
#include "grids/tInfocxGrid.h"

#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QPieSeries>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTreeView>
#include <QtTest>

// The banded, chart and tree-list views and the level tabs over a real diary.
class tst_VistasGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TVistaPrueba> p;
    // The grid info of the fixture's view; every view under test shares it, so its filter state
    // and column list are the ones those views read.
    tInfocxGrid *Info() { return p->vista->Info(); }
    using Valores = QList<QPair<QString, double>>;

private slots:
    // Runs before each test slot; cleanup destroys the fixture after it.
    void init() { p = std::make_unique<TVistaPrueba>(); }
    void cleanup() { p.reset(); }

    void grafico_por_categoria_sigue_al_filtro()
    {
        TVistaGrafico g(Info());
        QVERIFY(g.Poner_Serie(QStringLiteral("sMiembro"), QStringLiteral("Entero"), TipoGrafico::Barras));
        // With a value field the chart sums it per category; Ana's rows sum to 50, Bruno's single
        // row is 5 and Carla's rows sum to 25.
        QCOMPARE(g.Valores(), (Valores{{"Ana", 50}, {"Bruno", 5}, {"Carla", 25}}));
        QVERIFY(g.Poner_Serie(QStringLiteral("sMiembro"), {}, TipoGrafico::Tarta));
        // With no value field the series counts rows per category instead: 2 + 1 + 2 gives the
        // five diary rows.
        QCOMPARE(g.Valores(), (Valores{{"Ana", 2}, {"Bruno", 1}, {"Carla", 2}}));
        // The pie is the chart's first series and holds one slice per member.
        auto *tarta = qobject_cast<QPieSeries *>(g.Grafico()->chart()->series().value(0));
        QVERIFY(tarta);
        QCOMPARE(tarta->count(), 3);
        // The view's filter reaches the chart.
        Info()->estado.filtro << TCondicionFiltro{QStringLiteral("Entero"), QStringLiteral(">"), 5};
        Info()->Filtro_Cambiado();
        // Bruno's only row has Entero 5, which fails the strict ">", so he drops out, and Carla
        // keeps one of her two rows.
        QCOMPARE(g.Valores(), (Valores{{"Ana", 2}, {"Carla", 1}}));
        // What cannot be charted is refused and the chart stays.
        QVERIFY(!g.Poner_Serie(QStringLiteral("sMiembro"), QStringLiteral("sNombre"), TipoGrafico::Lineas));
        QVERIFY(!g.Poner_Serie(QStringLiteral("Nada"), {}, TipoGrafico::Lineas));
        QVERIFY(!g.Poner_Serie(QStringLiteral("Fecha; drop table BdPpal"), {}, TipoGrafico::Lineas));
        // After the refusals the last accepted series, the filtered count, is still shown.
        QCOMPARE(g.Valores().size(), 2);
    }

    void bandas_sobre_sus_columnas()
    {
        TVistaBandas b(Info());
        b.resize(900, 400);
        // Band fields move to the front in band order, and "Nada", which is not a column, is
        // skipped.
        b.Poner_Bandas({{QStringLiteral("When"), {QStringLiteral("Fecha"), QStringLiteral("Nada")}},
                        {QStringLiteral("What"), {QStringLiteral("sNombre"), QStringLiteral("Entero")}}});
        QStringList orden;
        for (const TColumnaVista &c : Info()->estado.columnas)
            orden << c.campo;
        QCOMPARE(orden, (QStringList{"Fecha", "sNombre", "Entero", "sMiembro"}));
        QCOMPARE(b.Bandas().size(), 3); // the rest under a band without caption
        QHeaderView *h = b.Tabla()->Arbol()->header();
        const auto ancho = [&](const char *campo) { return h->sectionSize(b.Tabla()->Seccion_Campo(QLatin1String(campo))); };
        // A band's header section is as wide as the columns under it put together.
        QCOMPARE(b.Cabecera_Bandas()->sectionSize(1), ancho("Fecha"));
        QCOMPARE(b.Cabecera_Bandas()->sectionSize(2), ancho("sNombre") + ancho("Entero"));
        b.Tabla()->Mostrar_Columna(QStringLiteral("Entero"), false);
        // Hiding a column shrinks its band by that column's width.
        QCOMPARE(b.Cabecera_Bandas()->sectionSize(2), ancho("sNombre"));
        b.Tabla()->Mostrar_Columna(QStringLiteral("Fecha"), false);
        // A band left with no visible column is hidden itself.
        QVERIFY(b.Cabecera_Bandas()->isSectionHidden(1));
        b.Mostrar_Titulos(false);
        QVERIFY(b.Cabecera_Bandas()->isHidden());
    }

    void niveles_con_pestanas()
    {
        QWidget ventana;
        TNivelesGrid niveles(Info(), &ventana);
        // With a single level the tab bar stays hidden; it shows once there are several.
        niveles.Agregar_Nivel(p->vista, TipoNivel::Tabla);
        QVERIFY(niveles.tabBar()->isHidden());
        niveles.Agregar_Nivel(new TVistaTarjetas(Info()), TipoNivel::Tarjetas);
        niveles.Agregar_Nivel(new TVistaGrafico(Info()), TipoNivel::Grafico, QStringLiteral("Per member"));
        QVERIFY(!niveles.tabBar()->isHidden());
        // Without a caption the tab text is the dataset's name with the level type; a given
        // caption replaces it.
        QCOMPARE(niveles.tabText(0), QStringLiteral("Diario (Table)"));
        QCOMPARE(niveles.tabText(1), QStringLiteral("Diario (Cards)"));
        QCOMPARE(niveles.tabText(2), QStringLiteral("Per member"));
        QCOMPARE(niveles.Tipo_Nivel(2), TipoNivel::Grafico);
        // Another level refreshes the record count.
        // Counts arrive from the background: the opening's first, then the level's.
        QTRY_VERIFY(!p->cuentas.isEmpty());
        QTest::qWait(200);
        p->cuentas.clear();
        niveles.setCurrentIndex(1);
        // Switching to the cards level reports the five diary rows once.
        QTRY_COMPARE(p->cuentas, QList<int>{5});
        QVERIFY(Info()->En_Modo_Grid());
    }

    // Rows nest by their parent key; a loop in the keys cannot hang a row
    // under itself; the filter keeps the ancestors of what it shows.
    void arbol_por_clave_padre()
    {
        Sesion &s = p->diario.dm->SesionBds();
        // Rows 4 and 5 point at each other, row 6 at itself and row 7 at a missing parent.
        s.Ejecutar(QStringLiteral("create table Arbol (Id integer primary key, pPadre integer, sNombre varchar(40))"));
        s.Ejecutar(QStringLiteral("insert into Arbol values (1, null, 'Root'), (2, 1, 'Child'), (3, 2, 'Grandchild'), "
                                  "(4, 5, 'Loop A'), (5, 4, 'Loop B'), (6, 6, 'Self'), (7, 99, 'Orphan')"));
        Dataset ds(&s);
        ds.Poner_Sql(QStringLiteral("select * from Arbol order by Id"));
        ds.Abrir();
        TVistaArbol arbol(&ds, QStringLiteral("Id"), QStringLiteral("pPadre"));
        QStandardItemModel *m = arbol.Modelo();
        QStringList raices;
        for (int f = 0; f < m->rowCount(); ++f)
            raices << m->index(f, m->columnCount() - 1).data().toString();
        // The name is the last column. A null parent, a missing parent and a self-reference each
        // make a root. Of the pair 4 and 5, Loop B becomes the root and Loop A hangs under it.
        QCOMPARE(raices, (QStringList{"Root", "Loop B", "Self", "Orphan"}));
        QCOMPARE(arbol.Filas_Visibles(), 7);
        // The footer's header text is the visible row count.
        QCOMPARE(arbol.Pie()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("7"));
        // "GRAND" matches "Grandchild" whatever the case, and its ancestors Child and Root stay
        // visible with it, giving 3.
        arbol.Filtrar(QStringLiteral("GRAND"));
        QCOMPARE(arbol.Filas_Visibles(), 3);
        QCOMPARE(arbol.Pie()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("3"));
        // An empty filter shows every row again.
        arbol.Filtrar({});
        QCOMPARE(arbol.Filas_Visibles(), 7);
    }
};

// A widget-capable application is needed because these tests create widgets.
QTEST_MAIN(tst_VistasGrid)
#include "tst_VistasGrid.moc"
