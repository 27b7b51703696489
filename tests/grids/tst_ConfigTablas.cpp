/*
 * Checks how a grid view's layout is saved to and read back from BdConfig, with TConfigTablas
 * handling the rows and TLayoutsVista handling the user's steps. Each test gets a fresh
 * TVistaPrueba and a TAvisosGrabados, whose respuestas the test sets before a question and whose
 * preguntas and avisos it reads afterwards. It also gets a TConfigTablas built on the test
 * session. init ends with Al_Mostrar, so every test starts from the layout loaded on showing.
 * Windows that a layouts call opens are worked by actions queued with Al_Abrir before that call;
 * these run from the event loop once the window is visible.
 */
#include "VistaPrueba.h"
#include "engine/Sesion.h"
#include "grids/ConfigTablas.h"
#include "grids/LayoutsVista.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TNivelesGrid.h"
#include "grids/TVistaGrafico.h"
#include "grids/TVistaTabla.h"
#include "grids/tInfocxGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Layouts of a diary view in BdConfig: default, last and named ones, through
// the naming and list windows as the user works them.
class tst_ConfigTablas : public QObject {
    Q_OBJECT

    std::unique_ptr<TVistaPrueba> p;
    std::unique_ptr<TAvisosGrabados> avisos;
    std::unique_ptr<TConfigTablas> config;
    TLayoutsVista *layouts = nullptr;
    // Form name under which this view's rows are stored; tests that call TConfigTablas directly
    // pass it with the grid name "cxGrid" so they reach the same rows as layouts.
    const QString form = QStringLiteral("FormBdPpal");

    tInfocxGrid *Info() { return p->vista->Info(); }
    Sesion &S() { return p->diario.dm->SesionBds(); }
    // Counts BdConfig rows matching a SQL condition pasted after "where", reading the single cell
    // of the count query; names with quotes must be written into the condition as SQL text.
    int Filas(const QString &condicion)
    {
        return S().Ejecutar(QStringLiteral("select count(*) from BdConfig where ") + condicion).filas[0][0].toInt();
    }
    template <class T> void Al_Abrir(const char *nombre, std::function<void(T *)> accion)
    {
        // A zero-delay timer fires only once control is back in the event loop, which happens
        // inside the call that opens the window; the first visible top-level widget with that
        // object name is handed to the action, and if none is visible at that moment the test
        // fails with the name as its message.
        QTimer::singleShot(0, this, [nombre, accion] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(nombre) && w->isVisible())
                    return accion(static_cast<T *>(w));
            QFAIL(nombre);
        });
    }
    // The field must be a column of the state, since the result of Columna is dereferenced without
    // a check.
    bool Visible(const QString &campo) { return Info()->estado.Columna(campo)->visible; }

private slots:
    void init()
    {
        p = std::make_unique<TVistaPrueba>();
        avisos = std::make_unique<TAvisosGrabados>();
        config = std::make_unique<TConfigTablas>(S(), p->diario.dir.path(), 0);
        layouts = new TLayoutsVista(p->vista, config.get(), form, p->ventana.findChild<TFormMenucxGrid *>());
        // Loads the stored layout the same way showing the form would, so each test starts from
        // it.
        layouts->Al_Mostrar();
    }
    void cleanup()
    {
        // Released in the reverse order of init, so the configuration goes before the view whose
        // session it was built on.
        config.reset();
        avisos.reset();
        p.reset();
    }

    void guardar_cambiar_y_restaurar_con_nombre()
    {
        // A second argument of 2 sorts descending and 1 ascending: this call reads "sNombre DESC"
        // once restored, while sNombre with 1 reads "sNombre ASC" in the default test.
        p->vista->Ordenar(QStringLiteral("sNombre"), 2);
        p->vista->Mostrar_Columna(QStringLiteral("Entero"), false);
        Al_Abrir<QWidget>("FormEditarConfig", [](QWidget *w) {
            w->findChild<QComboBox *>(QStringLiteral("luNombre"))->setEditText(QStringLiteral("Mía"));
            w->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
        layouts->Guardar_Con_Nombre();
        QCOMPARE(Filas(QStringLiteral("fUsuario = 1 and sNombre = 'Mía'")), 1);
        // Saving under a name leaves nothing at Ruta_Temporal.
        QVERIFY(!QFile::exists(config->Ruta_Temporal()));

        p->vista->Ordenar(QStringLiteral("Fecha"), 1);
        p->vista->Mostrar_Columna(QStringLiteral("Entero"), true);
        // A single true answer accepts the restore question asked below.
        avisos->respuestas = {true};
        Al_Abrir<QWidget>("FormConfig", [](QWidget *w) {
            QCOMPARE(w->findChild<QTableWidget *>(QStringLiteral("cxGrid"))->rowCount(), 1);
            w->findChild<QPushButton *>(QStringLiteral("BtnRestaurar"))->click();
        });
        layouts->Restaurar_Nombrada();
        QCOMPARE(avisos->preguntas, QStringList{"Do you want to restore this table configuration?\r\r\"Mía\""});
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("sNombre DESC"));
        QVERIFY(!Visible(QStringLiteral("Entero")));
        // -1: the hidden column has no header section in the restored view.
        QCOMPARE(p->vista->Seccion_Campo(QStringLiteral("Entero")), -1);
        // The query was rebuilt with the restored sort.
        QCOMPARE(p->diario.dm->QryPpal->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Viaje"));

        // Saving again under the same name asks before overwriting that row.
        avisos->respuestas = {true};
        Al_Abrir<QWidget>("FormEditarConfig", [](QWidget *w) {
            // The same name in another case is taken as the existing row; the question quotes its
            // stored spelling "Mía", and the count of user rows stays at one.
            w->findChild<QComboBox *>(QStringLiteral("luNombre"))->setEditText(QStringLiteral("mía"));
            w->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
        layouts->Guardar_Con_Nombre();
        QVERIFY(avisos->preguntas.last().endsWith(QStringLiteral("\"Mía\"\r\rDo you want to overwrite it?")));
        QCOMPARE(Filas(QStringLiteral("fUsuario = 1")), 1);
    }

    void cancelar_el_nombre_no_deja_filas()
    {
        Al_Abrir<QWidget>("FormEditarConfig", [](QWidget *w) {
            w->findChild<QComboBox *>(QStringLiteral("luNombre"))->setEditText(QStringLiteral("Nueva"));
            w->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click();
        });
        layouts->Guardar_Con_Nombre();
        QCOMPARE(Filas(QStringLiteral("fUsuario = 1")), 0);
    }

    void ultima_al_cerrar_y_al_abrir()
    {
        QCOMPARE(Filas(QStringLiteral("sNombre = 'Defecto' and fUsuario = 0")), 1);
        p->vista->Ordenar(QStringLiteral("sMiembro"), 2);
        // Closing stores the current layout as the last one, so on showing, sMiembro DESC replaces
        // the Fecha sort set in between.
        layouts->Al_Cerrar();
        p->vista->Ordenar(QStringLiteral("Fecha"), 1);
        layouts->Al_Mostrar();
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("sMiembro DESC"));
        // A new column makes both stale: the default is rewritten and restored.
        TEstadoVista nueva = Info()->estado;
        nueva.Quitar_Orden();
        nueva.columnas << TColumnaVista{QStringLiteral("mNotas"), QStringLiteral("Notas")};
        config->Guardar_Defecto(form, QStringLiteral("cxGrid"), nueva);
        TEstadoVista leida = nueva;
        leida.Ordenar(QStringLiteral("Entero"), 1, false);
        // The last layout was stored with the older columns, so it no longer fits; the call still
        // returns true and fills leida with the default just written: no sort, the Entero order
        // dropped, and five columns including mNotas.
        QVERIFY(config->Restaurar_Ultima(form, QStringLiteral("cxGrid"), leida));
        QVERIFY(leida.Ordenadas().isEmpty());
        QCOMPARE(leida.columnas.size(), 5);
    }

    void restaurar_defecto_tras_pregunta()
    {
        p->vista->Ordenar(QStringLiteral("sNombre"), 1);
        // Answering no leaves the view untouched; answering yes brings back the default's Fecha
        // ASC.
        avisos->respuestas = {false};
        layouts->Restaurar_Defecto();
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("sNombre ASC"));
        avisos->respuestas = {true};
        layouts->Restaurar_Defecto();
        QCOMPARE(avisos->preguntas.last(), QStringLiteral("Do you want to restore the default configuration of this table?"));
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("Fecha ASC"));
    }

    void ultima_ilegible_restaura_defecto()
    {
        layouts->Al_Cerrar();
        // Overwrites the last layout, which Al_Cerrar has just written, with bytes that cannot be
        // read as a layout.
        S().Ejecutar(QStringLiteral("update BdConfig set bConfig = ? where sNombre = 'Ultima'"), {QByteArray("\x01garbage")});
        p->vista->Ordenar(QStringLiteral("Entero"), 2);
        layouts->Al_Mostrar();
        // The default's order replaces the Entero DESC sort set before showing, and a warning says
        // so.
        QCOMPARE(Info()->TextoOrdenVista(), QStringLiteral("Fecha ASC"));
        QVERIFY(!avisos->avisos.isEmpty());
        QVERIFY(avisos->avisos.last().contains(QStringLiteral("its default configuration will be restored instead")));
    }

    // The level shown, the chart's series and the automatic header height
    // travel with the layout; the default layout shows the first level.
    void nivel_activo_y_grafico_en_la_configuracion()
    {
        auto *niveles = new TNivelesGrid(Info(), &p->ventana);
        niveles->Agregar_Nivel(p->vista, TipoNivel::Tabla);
        auto *grafico = new TVistaGrafico(Info());
        niveles->Agregar_Nivel(grafico, TipoNivel::Grafico);
        QVERIFY(grafico->Poner_Serie(QStringLiteral("sMiembro"), QStringLiteral("Entero"), TipoGrafico::Tarta));
        niveles->setCurrentIndex(1);
        Info()->estado.opciones.cabeceraAutomatica = true;
        // Stored now: level 1 shown, a pie of Entero by sMiembro, and automatic header on; the
        // next lines change all three before showing again.
        layouts->Al_Cerrar();

        niveles->setCurrentIndex(0);
        QVERIFY(grafico->Poner_Serie(QStringLiteral("Fecha"), {}, TipoGrafico::Barras));
        Info()->estado.opciones.cabeceraAutomatica = false;
        layouts->Al_Mostrar();
        QCOMPARE(niveles->currentIndex(), 1);
        QCOMPARE(grafico->findChild<QComboBox *>(QStringLiteral("cbTipo"))->currentIndex(), int(TipoGrafico::Tarta));
        QCOMPARE(grafico->Valores(), (QList<QPair<QString, double>>{{"Ana", 50}, {"Bruno", 5}, {"Carla", 25}}));
        QVERIFY(Info()->estado.opciones.cabeceraAutomatica);

        // A series naming a column the view lacks leaves the chart as it is.
        Info()->estado.grafico = {QStringLiteral("Nada"), {}, 0};
        // Emitting the signal by hand makes the chart read estado.grafico again without loading
        // any layout.
        emit Info()->Estado_Restaurado();
        QCOMPARE(grafico->Valores().size(), 3);

        avisos->respuestas = {true};
        layouts->Restaurar_Defecto();
        QCOMPARE(niveles->currentIndex(), 0);
    }

    void borrar_automaticas_conserva_las_nombradas()
    {
        layouts->Al_Cerrar();
        // Writes a named user row straight from the current state, next to the automatic rows.
        config->Guardar_En(config->Fila_Nombrada(form, QStringLiteral("cxGrid"), QStringLiteral("Mía"), {}), Info()->estado);
        TConfigTablas::Borrar_Automaticas(S(), 0);
        // Only the automatic rows, those with fUsuario 0, are removed.
        QCOMPARE(Filas(QStringLiteral("fUsuario = 0")), 0);
        QCOMPARE(Filas(QStringLiteral("fUsuario = 1")), 1);
    }
};

QTEST_MAIN(tst_ConfigTablas)
#include "tst_ConfigTablas.moc"
