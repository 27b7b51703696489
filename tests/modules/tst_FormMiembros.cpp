/*
 * Drives the members module and its member editor through the test window harness. Rows are
 * inserted into BdMiembros, BdGrupos and BdPpal with SQL, the module is opened, and the tests then
 * act through its combos, actions and Atender_Comando. Afterwards they read back the grid's model
 * and the tables. Editor windows are handled by callbacks registered with Al_Mostrar_Ventana
 * before the command that opens them; each callback sets a flag the test waits on. Questions and
 * warnings go to f->avisos, and its queued answers decide how the delete questions are answered.
 */
#include "ModuloVentanaPrueba.h"
#include "core/FicheroOpciones.h"
#include "engine/Campo.h"
#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "core/Fechas.h"
#include "modules/DelegadoMiniatura.h"
#include "modules/FormEditarAuxiliar.h"
#include "modules/FormEditarMiembro.h"
#include "modules/FormMiembros.h"
#include "widgets/Comandos.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

// The members window and its editor on a fresh data folder, driven as a user
// drives them; every step checks the tables afterwards.
class tst_FormMiembros : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuloVentanaPrueba<TFormMiembros>> f;
    // These flags are passed by reference to Al_Mostrar_Ventana, and the tests wait on them to
    // know the member editor and the group editor actually appeared.
    bool editorVisto = false, listaVista = false;

    // A default-constructed QVariant for the date or the group is bound as SQL null. The function
    // returns the new member's Id.
    qint64 Miembro(const QString &nombre, const QVariant &fecha = {}, const QVariant &tipo = {})
    {
        return f->S().Ejecutar("insert into BdMiembros (sNombre, Fecha, pTipo, fPrueba) values (?, ?, ?, 0)", {nombre, fecha, tipo})
            .ultimoId;
    }
    // Groups are BdGrupos rows with pFuncion 11, the same value anadirConGrupoNuevo uses when it
    // looks up the group it created.
    qint64 Grupo(const QString &nombre)
    {
        return f->S().Ejecutar("insert into BdGrupos (pFuncion, sNombre) values (11, ?)", {nombre}).ultimoId;
    }
    // Adds one diary entry for the member, with a fixed date and the name 'e'. It exists only so
    // the delete question can count the member's entries.
    void Entrada(qint64 miembro)
    {
        f->S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values ('2024-03-01 10:00:00', ?, 'e', 0)", {miembro});
    }
    QTreeView *Grid() { return f->modulo->Vista()->Arbol(); }
    // Fetches every pending row first, then returns the named field's text for each row of the
    // grid's model, in display order.
    QStringList Columna(const char *campo)
    {
        ModeloVista *modelo = f->modulo->Vista()->Modelo();
        while (modelo->canFetchMore({}))
            modelo->fetchMore({});
        const int c = modelo->Columna_Campo(QLatin1String(campo));
        QStringList r;
        for (int i = 0; i < modelo->rowCount(); ++i)
            r << modelo->index(i, c).data().toString();
        return r;
    }
    // Gives the grid focus before sending cmdRegistro. The tests use 0 to add, 1 to edit, 2 to
    // copy and 3 to delete, as the editor titles and questions they check show.
    void Comando(int p1)
    {
        Grid()->setFocus();
        f->modulo->Atender_Comando(cmdRegistro, p1, 0);
    }
    void Con_Editor(std::function<void(TFormEditarMiembro *)> paso)
    {
        Al_Mostrar_Ventana<TFormEditarMiembro>(this, editorVisto, std::move(paso));
    }
    // setCurrentIndex alone does not emit activated, because Qt emits that signal only on user
    // interaction. The signal is therefore emitted by hand, so the module reacts as it would to a
    // real choice.
    void Elegir(const char *combo, const QString &texto)
    {
        auto *c = Parte<QComboBox>(f->modulo.get(), combo);
        c->setCurrentIndex(c->findText(texto));
        QVERIFY(c->currentIndex() >= 0);
        emit c->activated(c->currentIndex());
    }

private slots:
    void init()
    {
        f = std::make_unique<TModuloVentanaPrueba<TFormMiembros>>();
        auto &o = Opciones_Programa().Registro();
        // Deletes must ask for confirmation, which borrarConEntradas depends on.
        o.ConfirmarBorrar = true;
        o.VerRegBorrar = false;
        o.ParamVentanas = true;
        // Member pictures are reduced to at most 200 pixels, so copiaEImagen expects 800x400 to be
        // stored as 200x100.
        o.ReducirImgMiembros = true;
        o.NumaxPixelsImgMiembros = 200;
        // Clears the members window's stored parameters so filters and sort order from one test do
        // not reach the next.
        o.ParamMiembros.Poner_Cero();
    }
    void cleanup()
    {
        f.reset();
    }

    // Opening sorts by name without regard to case and stays on the first
    // member; no date, no elapsed time.
    void abrirOrdenadoPorNombre()
    {
        Miembro("carla", "2001-02-03");
        Miembro("Ana");
        // Bruno's date is two years back, so his elapsed-time cell is not empty.
        Miembro("Bruno", QDate::currentDate().addYears(-2).toString(Qt::ISODate));
        f->Abrir();
        // "carla" sorts after "Bruno" only because the comparison ignores case.
        QCOMPARE(Columna("sNombre"), (QStringList{"Ana", "Bruno", "carla"}));
        // The dataset's current record agrees with the grid's first row.
        QCOMPARE(f->diario.dm->QryMiembros->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Ana"));
        QCOMPARE(Grid()->currentIndex().row(), 0);
        QVERIFY(Grid()->currentIndex().column() > 0); // not the row indicator
        const QStringList edades = Columna("sEdad");
        QCOMPARE(edades.value(0), QString());
        QVERIFY(!edades.value(1).isEmpty());
        QCOMPARE(f->modulo->windowTitle().isEmpty(), false);
    }

    // Group, year and name filters, alone and together, and cancelling them all.
    void filtros()
    {
        const qint64 ninos = Grupo("Niños");
        Grupo("Adultos");
        Miembro("Ana", "1980-01-01", ninos);
        Miembro("Bruno", "1980-06-01");
        Miembro("Carla", "1990-01-01", ninos);
        f->Abrir();
        Elegir("luGrupo", "Niños");
        QCOMPARE(Columna("sNombre"), (QStringList{"Ana", "Carla"}));
        // The group filter is kept as SQL text built from the group's Id.
        QCOMPARE(f->diario.dm->filtroMiembros, QStringLiteral("(pTipo = %1)").arg(ninos));
        // The year item text carries a trailing space. Combined with the group filter, only Ana is
        // left: Carla is from 1990 and Bruno has no group.
        Elegir("cbFiltroAnio", "1980 ");
        QCOMPARE(Columna("sNombre"), (QStringList{"Ana"}));
        auto *texto = Parte<QLineEdit>(f->modulo.get(), "edFiltroCampo");
        texto->setText(QStringLiteral("zz"));
        // The text filter takes effect after a delay, so QTRY_COMPARE retries until no row matches
        // "zz".
        QTRY_COMPARE(Columna("sNombre"), QStringList());
        QVERIFY(Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroCampo")->isEnabled());
        // A single action removes the group, year and text filters at once, and the stored filter
        // string becomes empty.
        f->modulo->findChild<QAction *>(QStringLiteral("AccSupFiltrosCategorias"))->trigger();
        QCOMPARE(Columna("sNombre"), (QStringList{"Ana", "Bruno", "Carla"}));
        QVERIFY(f->diario.dm->filtroMiembros.isEmpty());
        QVERIFY(!Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroGrupo")->isEnabled());
    }

    // A member is added with a name only, with a group typed that its list
    // lacks: the group's editor opens, and the new group is the member's.
    void anadirConGrupoNuevo()
    {
        f->Abrir();
        // The callback is registered before Comando(0) so that it runs once the add editor shows.
        Con_Editor([this](TFormEditarMiembro *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Add member"));
            auto *aceptar = Parte<QPushButton>(e, "BtnAceptar");
            // Accept stays disabled until a name is typed.
            QVERIFY(!aceptar->isEnabled());
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Ana"));
            QVERIFY(aceptar->isEnabled());
            // "Primos" is not among the groups, so accepting the member first opens the group
            // editor.
            Parte<QComboBox>(e, "luTipo")->setEditText(QStringLiteral("Primos"));
            // Registered inside the member editor's callback, just before Accept, so that it
            // catches the group editor that Accept opens. The group editor is expected to be
            // prefilled with the typed name.
            Al_Mostrar_Ventana<TFormEditarAuxiliar>(this, listaVista, [](TFormEditarAuxiliar *g) {
                QCOMPARE(Parte<QLineEdit>(g, "edNombre")->text(), QStringLiteral("Primos"));
                Parte<QPushButton>(g, "BtnAceptar")->click();
            });
            aceptar->click();
        });
        Comando(0);
        QTRY_VERIFY(editorVisto);
        QVERIFY(listaVista);
        // The editor object is kept by the module and only hidden after Accept.
        QTRY_VERIFY(!f->modulo->Editor()->isVisible());
        const auto grupo = f->Fila("select Id from BdGrupos where pFuncion = 11 and sNombre = 'Primos'");
        QVERIFY(!grupo.isEmpty());
        const auto fila = f->Fila("select sNombre, Fecha, pTipo, sCreadoPor from BdMiembros");
        QCOMPARE(fila.value(0).toString(), QStringLiteral("Ana"));
        QVERIFY(fila.value(1).isNull());
        QCOMPARE(fila.value(2), grupo.value(0));
        // The creator column is filled with "prueba" in this setup.
        QCOMPARE(fila.value(3).toString(), QStringLiteral("prueba"));
        QCOMPARE(Columna("sTipo"), QStringList{"Primos"});
    }

    // A name is required; a date typed must be a date.
    void validacion()
    {
        const qint64 id = Miembro("Ana");
        f->Abrir();
        Con_Editor([this](TFormEditarMiembro *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Edit member"));
            // 31 February is not a date. Accept leaves the editor open, moves focus to the date
            // field, and raises a single warning.
            Parte<QLineEdit>(e, "edFecha")->setText(QStringLiteral("31/02/2020"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
            QVERIFY(e->isVisible());
            QCOMPARE(e->focusWidget(), Parte<QLineEdit>(e, "edFecha"));
            Parte<QLineEdit>(e, "edNombre")->clear();
            // Clearing the name disables Accept again.
            QVERIFY(!Parte<QPushButton>(e, "BtnAceptar")->isEnabled());
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Ana M."));
            Parte<QLineEdit>(e, "edFecha")->setText(QStringLiteral("15/02/2020"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        Comando(1);
        QTRY_VERIFY(editorVisto);
        QCOMPARE(f->avisos.avisos, QStringList{"The date is not valid"});
        const auto fila = f->Fila("select sNombre, Fecha from BdMiembros where Id = ?", {id});
        QCOMPARE(fila.value(0).toString(), QStringLiteral("Ana M."));
        // The dd/MM/yyyy text typed is stored as a real date.
        QCOMPARE(fila.value(1).toDate(), QDate(2020, 2, 15));
    }

    // With diary entries the delete asks about them: No keeps all, Yes takes
    // the member with its entries. Without entries only the normal question.
    void borrarConEntradas()
    {
        const qint64 ana = Miembro("Ana"), bruno = Miembro("Bruno");
        for (int i = 0; i < 3; ++i)
            Entrada(ana);
        Entrada(bruno);
        f->Abrir();
        // Answers are consumed in order: yes to the delete question, then no to the question about
        // the member's three entries, so nothing is removed.
        f->avisos.respuestas = {true, false};
        Comando(3);
        QCOMPARE(f->avisos.preguntas.size(), 2);
        QVERIFY(f->avisos.preguntas[1].startsWith(QStringLiteral("\"Ana\" has got 3 annotations")));
        QCOMPARE(f->Contar("select count(*) from BdMiembros"), 2);
        QCOMPARE(f->Contar("select count(*) from BdPpal"), 4);

        f->avisos.preguntas.clear();
        // Yes to both questions deletes Ana together with her three entries, and leaves Bruno's
        // single entry.
        f->avisos.respuestas = {true, true};
        Comando(3);
        QCOMPARE(f->Contar("select count(*) from BdMiembros where Id = ?", {ana}), 0);
        QCOMPARE(f->Contar("select count(*) from BdPpal where pMiembro = ?", {ana}), 0);
        QCOMPARE(f->Contar("select count(*) from BdPpal"), 1);
        QCOMPARE(Columna("sNombre"), QStringList{"Bruno"});

        // Once Bruno has no entries, only the normal delete question is asked, so one answer is
        // enough.
        f->S().Ejecutar("delete from BdPpal");
        f->avisos.preguntas.clear();
        f->avisos.respuestas = {true};
        Comando(3);
        // The question text separates the prompt and the member's name with two carriage returns.
        QCOMPARE(f->avisos.preguntas, QStringList{"Do you want to DELETE this record?\r\r\"Bruno\""});
        QCOMPARE(f->Contar("select count(*) from BdMiembros"), 0);
    }

    // A copy takes the member's spreadsheet as a row of its own; a picture is
    // stored reduced to the members' limit.
    void copiaEImagen()
    {
        const qint64 ana = Miembro("Ana");
        // A BdBlobs row with TipoBlob 2 and pFuncion 1 points at Ana. The copy is expected to get
        // a row of its own while Ana's row stays.
        f->S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, 1, ?, 'sheet', 0)", {ana});
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("foto.png"));
        // A 2:1 image twice the width of the limit; stored under the 200-pixel limit it becomes
        // 200x100.
        QImage imagen(800, 400, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        QVERIFY(imagen.save(png));
        f->Abrir();
        Con_Editor([this, png](TFormEditarMiembro *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Copy member"));
            QCOMPARE(Parte<QLineEdit>(e, "edNombre")->text(), QStringLiteral("Ana"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Ana copy"));
            e->Cargar_Imagen_Fichero(png);
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        // Command 2 opens the editor in copy mode, prefilled from Ana.
        Comando(2);
        QTRY_VERIFY(editorVisto);
        const auto fila = f->Fila("select Id, Imagen from BdMiembros where sNombre = 'Ana copy'");
        const qint64 copia = fila.value(0).toLongLong();
        QVERIFY(copia != ana && copia > 0);
        QCOMPARE(QImage::fromData(fila.value(1).toByteArray()).size(), QSize(200, 100));
        QCOMPARE(f->Contar("select count(*) from BdBlobs where pFuncion = 1 and pRegistro = ?", {copia}), 1);
        QCOMPARE(f->Contar("select count(*) from BdBlobs where pFuncion = 1 and pRegistro = ?", {ana}), 1);
    }

    // Sorting by name ignores case and sorting by group reads the group's
    // name; the member picked stays current; grouping by group counts the
    // members; the sort comes back with the window.
    void ordenYGrupos()
    {
        const qint64 ninos = Grupo("Niños"), adultos = Grupo("Adultos");
        Miembro("bruno", {}, ninos);
        Miembro("Ana", {}, adultos);
        Miembro("carla", {}, adultos);
        Miembro("Dora");
        f->Abrir();
        TVistaTabla *v = f->modulo->Vista();
        QCOMPARE(f->modulo->Orden(), QStringLiteral("sNombre ASC"));
        QCOMPARE(Columna("sNombre"), (QStringList{"Ana", "bruno", "carla", "Dora"}));
        // Makes bruno, row 1 of the name-sorted grid, the current row; every sort step below
        // checks that he stays current.
        Grid()->setCurrentIndex(v->Modelo()->index(1, v->Seccion_Campo("sNombre")));
        const struct {
            const char *campo;
            bool anadir;
            QString orden;
            QStringList filas; // empty: rows of equal groups come in any order
        } pasos[] = {
            {"sNombre", false, "sNombre DESC", {"Dora", "carla", "bruno", "Ana"}},
            {"sTipo", false, "sTipo ASC", {}},
            {"sNombre", true, "sTipo ASC, sNombre ASC", {"Dora", "Ana", "carla", "bruno"}},
        };
        // Ordenar_Por with anadir false replaces the sort, and sorting again on the same field
        // flips it from ASC to DESC. With anadir true it appends the field, giving "sTipo ASC,
        // sNombre ASC".
        for (const auto &p : pasos) {
            v->Ordenar_Por(QLatin1String(p.campo), p.anadir);
            QCOMPARE(f->modulo->Orden(), p.orden);
            if (!p.filas.isEmpty())
                QCOMPARE(Columna("sNombre"), p.filas);
            // The dataset cursor follows the member across each re-sort, not just the grid's row
            // number.
            QCOMPARE(f->diario.dm->QryMiembros->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("bruno"));
            QCOMPARE(v->Modelo()->index(Grid()->currentIndex().row(), v->Seccion_Campo("sNombre")).data().toString(),
                     QStringLiteral("bruno"));
        }

        v->Agrupar(QStringLiteral("sTipo"));
        ModeloVista *m = v->Modelo();
        QStringList grupos;
        for (int i = 0; i < m->rowCount(); ++i)
            if (!m->Es_Pie(m->index(i, 0))) // each group row is followed by its footer row
                grupos << m->Texto_Grupo(m->index(i, 0));
        // Dora has no group, so her group's name is empty and the header shows two spaces before
        // "(1)". The empty name sorts before Adultos and Niños.
        QCOMPARE(grupos, (QStringList{"Group:  (1)", "Group: Adultos (2)", "Group: Niños (1)"}));
        v->Desagrupar(QStringLiteral("sTipo"));
        f->modulo->close();
        f->Abrir();
        // After ungrouping and reopening, the two-field sort set by the last step comes back.
        QCOMPARE(f->modulo->Orden(), QStringLiteral("sTipo ASC, sNombre ASC"));
    }

    // The elapsed time follows each member's date; the picture column, and
    // only it, shows thumbnails wherever the columns put it.
    void transcurridoEImagen()
    {
        const QDate hoy = QDate::currentDate();
        // Today gives "0 days"; tomorrow and a leap day are compared against TextoTranscurrido's
        // own output.
        Miembro("Ana", hoy.toString(Qt::ISODate));
        Miembro("Bruno", hoy.addDays(1).toString(Qt::ISODate));
        Miembro("Carla", QDate(2000, 2, 29).toString(Qt::ISODate));
        f->Abrir();
        QCOMPARE(Columna("sEdad"), (QStringList{"0 days", TextoTranscurrido(hoy.addDays(1), hoy),
                                                TextoTranscurrido(QDate(2000, 2, 29), hoy)}));
        TVistaTabla *v = f->modulo->Vista();
        const auto miniaturas = [&] {
            QStringList r;
            // Starts at column 1, skipping the row indicator, and lists the fields whose column
            // delegate is a TDelegadoMiniatura.
            for (int c = 1; c < v->Modelo()->columnCount(); ++c)
                if (qobject_cast<TDelegadoMiniatura *>(Grid()->itemDelegateForColumn(c)))
                    r << v->Modelo()->Columna(c)->campo;
            return r;
        };
        QCOMPARE(miniaturas(), QStringList{"Imagen"});
        // Hiding the picture column removes its thumbnail delegate, and showing it again restores
        // the delegate.
        v->Mostrar_Columna(QStringLiteral("Imagen"), false);
        QCOMPARE(miniaturas(), QStringList());
        v->Mostrar_Columna(QStringLiteral("Imagen"), true);
        QCOMPARE(miniaturas(), QStringList{"Imagen"});
    }

    // The filters and the information page come back on the next showing.
    void parametrosRecordados()
    {
        const qint64 ninos = Grupo("Niños");
        Miembro("Ana", "1980-01-01", ninos);
        Miembro("Bruno");
        f->Abrir();
        Elegir("luGrupo", "Niños");
        // Closing and reopening must bring back the group chosen, both in the combo and in the
        // rows shown.
        f->modulo->close();
        f->Abrir();
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "luGrupo")->currentText(), QStringLiteral("Niños"));
        QCOMPARE(Columna("sNombre"), QStringList{"Ana"});
    }
};

QTEST_MAIN(tst_FormMiembros)
#include "tst_FormMiembros.moc"
