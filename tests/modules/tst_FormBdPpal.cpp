/*
 * Drives the diary window (the TFormBdPpal module) and its entry editor through widgets, actions
 * and commands on a fresh fixture, then checks both the BdPpal/BdBlobs/BdGrupos tables and the
 * grid model. Rows are inserted with SQL before the diary opens; Abrir_Diario then builds the
 * window over them. The entry editor runs modally, so a step armed with Al_Abrir_Editor runs
 * inside its loop and must close it. Questions and warnings are answered from the fixture's queued
 * answers in avisos, which also records each question and warning text. Grid counts always fetch
 * every lazily loaded row first.
 */
#include "DiarioVentanaPrueba.h"
#include "ModuloVentanaPrueba.h"
#include "modules/FormEditarAuxiliar.h"
#include "core/FicheroOpciones.h"
#include "engine/Campo.h"
#include "grids/ModeloVista.h"
#include "grids/TFormMenucxGrid.h"
#include "grids/TVistaTabla.h"
#include "modules/FormBdPpal.h"
#include "modules/FormEditarBdPpal.h"
#include "services/FormComun.h"
#include "widgets/Comandos.h"
#include "widgets/VariablesForma.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <QToolButton>
#include <QtTest>

#include <functional>

// The diary window and its entry editor on a fresh data folder, driven as a
// user drives them; every step checks the tables afterwards.
class tst_FormBdPpal : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioVentanaPrueba> f;
    // Set once the armed step has found the visible entry editor; tests wait on it after the
    // command returns.
    bool editorVisto = false;

    Sesion &S() { return f->S(); }
    // First row of the result, or an empty list when nothing matches; callers then read an invalid
    // value.
    QVariantList Fila(const QString &sql, const QVariantList &p = {}) { return S().Ejecutar(sql, p).filas.value(0); }
    int Contar(const QString &sql, const QVariantList &p = {}) { return Fila(sql, p).value(0).toInt(); }
    // The default date is the one whose time, 10:20:30, the edit test expects to see preset in
    // edHora.
    qint64 Entrada(const QString &nombre, qint64 miembro, const QString &fecha = QStringLiteral("2024-03-01 10:20:30"))
    {
        return S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values (?, ?, ?, 0)", {fecha, miembro, nombre})
            .ultimoId;
    }
    void Miembro(qint64 id, const QString &nombre)
    {
        S().Ejecutar("insert into BdMiembros (Id, sNombre, fPrueba) values (?, ?, 0)", {id, nombre});
    }

    void Abrir_Diario() { f->Abrir_Diario(); }
    template <typename T>
    T *Parte(QWidget *w, const char *nombre)
    {
        // A missing widget stops the whole run with qFatal, naming the part, instead of returning
        // null for a later crash.
        auto *p = w->findChild<T *>(QLatin1String(nombre));
        if (!p)
            qFatal("missing part %s", nombre);
        return p;
    }
    // Runs `paso` on the editor once it shows (the editor runs modally).
    void Al_Abrir_Editor(std::function<void(TFormEditarBdPpal *)> paso)
    {
        editorVisto = false;
        // Polls every 10 ms from inside the modal loop that the command enters, and deletes itself
        // after the first match, so each call arms one step.
        auto *t = new QTimer(this);
        t->setInterval(10);
        connect(t, &QTimer::timeout, this, [this, t, paso] {
            TFormEditarBdPpal *e = f->modulo->Editor();
            if (!e || !e->isVisible())
                return;
            t->stop();
            t->deleteLater();
            editorVisto = true;
            paso(e);
            // A step that failed half-way must not leave the modal loop running.
            if (e->isVisible())
                e->hide();
        });
        t->start();
    }
    // Gives the grid focus, then sends the record command. The tests use 0 to add, 1 to edit, 2 to
    // copy and 3 to delete the current entry.
    void Comando(int p1)
    {
        f->modulo->Vista()->Arbol()->setFocus();
        f->modulo->Atender_Comando(cmdRegistro, p1, 0);
    }
    int Filas_Grid()
    {
        ModeloVista *modelo = f->modulo->Vista()->Modelo();
        // The model reads rows in batches, so every batch is fetched before counting; otherwise
        // large tables would report only the first batch.
        while (modelo->canFetchMore({}))
            modelo->fetchMore({});
        return modelo->rowCount();
    }
    void Captura(const QString &fichero)
    {
        TFormBdPpal *w = f->modulo.get();
        // A fixed size, with every group expanded, so the screenshot has the same layout on each
        // run.
        w->resize(1180, 720);
        w->Vista()->Expandir_Todo();
        QTest::qWait(50);
        QHeaderView *h = w->Vista()->Arbol()->header();
        const int s = w->Vista()->Seccion_Campo("Moneda");
        const QPoint punto = h->mapToGlobal(QPoint(h->sectionViewportPosition(s) + 10, h->height() / 2));
        // Emits the header menu request at a point 10 px into the Moneda section, the way a right
        // click on that header would.
        emit w->Vista()->Menu_Pedido(ParteVista::Cabecera, QStringLiteral("Moneda"), punto);
        auto *menu = w->findChild<TFormMenucxGrid *>()->MenucxGrid();
        QTRY_VERIFY(menu->isVisible());
        QPixmap imagen = w->grab();
        QPainter pintor(&imagen);
        // The popup menu is its own top-level window, which the window grab does not include, so
        // it is painted on at its position relative to the window.
        pintor.drawPixmap(menu->pos() - w->mapToGlobal(QPoint(0, 0)), menu->grab());
        pintor.end();
        menu->hide();
        QVERIFY(imagen.save(fichero));
    }
    QString Pie(const QString &campo)
    {
        TVistaTabla *v = f->modulo->Vista();
        // The footer is a separate header; its section for the field holds the formatted total as
        // header text.
        return v->Pie()->model()->headerData(v->Seccion_Campo(campo), Qt::Horizontal).toString();
    }
    // Name of the entry the main dataset currently sits on, independent of the grid's selection.
    QString Actual() { return f->diario.dm->QryPpal->Campo_Por_Nombre("sNombre")->Texto(); }
    void Clic_Cabecera(const QString &campo, Qt::KeyboardModifiers teclas = {})
    {
        QHeaderView *h = f->modulo->Vista()->Arbol()->header();
        const int s = f->modulo->Vista()->Seccion_Campo(campo);
        // Clicks the middle of the field's header section, passing modifiers such as Shift
        // through.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, teclas,
                          QPoint(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2));
    }
    void Elegir(const char *combo, const QString &texto)
    {
        auto *c = Parte<QComboBox>(f->modulo.get(), combo);
        // Fails when the text is not in the list, because findText returns -1.
        c->setCurrentIndex(c->findText(texto));
        QVERIFY(c->currentIndex() >= 0);
        // setCurrentIndex does not emit activated, which Qt reserves for user choices, so the
        // signal is emitted by hand to run the window's filter handler.
        emit c->activated(c->currentIndex());
    }

private slots:
    void initTestCase()
    {
        // Only the screenshot run needs themed icons; normal runs leave the icon setup alone.
        if (!qEnvironmentVariableIsEmpty("KQ_CAPTURA_REJILLA")) {
            QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")}); // the offscreen platform sets none
            QIcon::setThemeName(QStringLiteral("breeze"));
        }
    }
    void init()
    {
        f = std::make_unique<TDiarioVentanaPrueba>();
        auto &o = Opciones_Programa().Registro();
        // Deletes must ask for confirmation, which the delete test answers through avisos.
        o.ConfirmarBorrar = true;
        o.VerRegBorrar = false;
        o.ParamVentanas = true;
        o.GuardarPathImgDiario = false;
        // Clears the diary's remembered parameters, so no filter or sort carries over from an
        // earlier test.
        o.ParamDiario.Poner_Cero();
    }
    void cleanup()
    {
        // The refresh-mark hook captures the fixture's data module, so it is cleared before the
        // fixture is destroyed.
        tFormMdi::Tomar_Marca_Refresco() = nullptr;
        f.reset();
    }

    void anadirParaElMiembroFiltrado()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Abrir_Diario();
        // With Bruno chosen in the member filter, a new entry is expected to start out with Bruno.
        Elegir("luMiembro", "Bruno");
        QAction *crear = f->comun.Accion(QStringLiteral("AccCrear"));
        QVERIFY(crear->isEnabled());
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Add diary"));
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentText(), QStringLiteral("Bruno"));
            auto *aceptar = Parte<QPushButton>(e, "BtnAceptar");
            // Accept stays disabled until the required fields are filled in.
            QVERIFY(!aceptar->isEnabled());
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Dentist"));
            Parte<QLineEdit>(e, "edMoneda")->setText(QStringLiteral("12.5"));
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("09:15:00"));
            QVERIFY(aceptar->isEnabled());
            aceptar->click();
        });
        crear->trigger();
        QTRY_VERIFY(editorVisto);
        QTRY_VERIFY(!f->modulo->Editor()->isVisible());
        const auto fila = Fila("select pMiembro, sNombre, Fecha, Moneda, sCreadoPor from BdPpal");
        QCOMPARE(fila.value(0).toInt(), 2);
        QCOMPARE(fila.value(1).toString(), QStringLiteral("Dentist"));
        // Only a time was typed, so the stored date is today's date at 09:15:00.
        QCOMPARE(fila.value(2).toDateTime(), QDateTime(QDate::currentDate(), QTime(9, 15)));
        QCOMPARE(fila.value(3).toDouble(), 12.5);
        // sCreadoPor records the fixture's user, "prueba".
        QCOMPARE(fila.value(4).toString(), QStringLiteral("prueba"));
        QCOMPARE(Filas_Grid(), 1);
        // The footer sums Moneda and shows it with two decimals in the current locale, e.g. 12.5
        // becomes "12.50" in the C locale.
        QTRY_COMPARE(Pie("Moneda"), QLocale().toString(12.5, 'f', 2));
    }

    void sinMiembroNoSeAcepta()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            // With two members and no member filter, no member is chosen in advance, so the entry
            // cannot be accepted.
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentIndex(), -1); // two members: none preset
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("No member"));
            QVERIFY(!Parte<QPushButton>(e, "BtnAceptar")->isEnabled());
            // Queued just before Cancel: the question about discarding the typed name is answered
            // Yes.
            f->avisos.respuestas = {true};
            Parte<QPushButton>(e, "BtnCancelar")->click();
        });
        Comando(0);
        QTRY_VERIFY(editorVisto);
        // Cancelling after a change asks exactly this question, and no row is written.
        QCOMPARE(f->avisos.preguntas, QStringList{"Do you want to CANCEL the modifications made to this record?"});
        QCOMPARE(Contar("select count(*) from BdPpal"), 0);
    }

    void editarConservaLaHoraYPreguntaAlCancelar()
    {
        Miembro(1, "Ana");
        const qint64 id = Entrada("Lunch", 1);
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Edit diary"));
            QCOMPARE(Parte<QLineEdit>(e, "edHora")->text(), QStringLiteral("10:20:30"));
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentText(), QStringLiteral("Ana"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Changed"));
            // No answer is queued here, and the editor stays open, as the next line checks.
            Parte<QPushButton>(e, "BtnCancelar")->click(); // No: the window stays
            QVERIFY(e->isVisible());
            f->avisos.respuestas = {true};
            Parte<QPushButton>(e, "BtnCancelar")->click();
        });
        Comando(1);
        QTRY_VERIFY(editorVisto);
        // Two questions: one for each Cancel; the name in the table is unchanged.
        QCOMPARE(f->avisos.preguntas.size(), 2);
        QCOMPARE(Fila("select sNombre from BdPpal where Id = ?", {id}).value(0).toString(), QStringLiteral("Lunch"));

        // Saving writes the date with the time typed, seconds included.
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            // Read as day/month/year: 02/01/2023 is stored as 2 January 2023.
            Parte<QLineEdit>(e, "edFecha")->setText(QStringLiteral("02/01/2023"));
            // 25:00:00 is not a valid time, so accept is expected to warn that the field cannot be
            // empty and to put focus back on edHora.
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("25:00:00"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
            QCOMPARE(f->avisos.avisos.value(0), QStringLiteral("This field can not be empty"));
            QVERIFY(e->isVisible());
            QCOMPARE(e->focusWidget(), Parte<QLineEdit>(e, "edHora"));
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("08:15:45"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        Comando(1);
        QTRY_VERIFY(editorVisto);
        // The corrected time is stored with its seconds: 2023-01-02 08:15:45.
        QCOMPARE(Fila("select Fecha from BdPpal where Id = ?", {id}).value(0).toDateTime(),
                 QDateTime(QDate(2023, 1, 2), QTime(8, 15, 45)));
    }

    void copiarConAdjuntos()
    {
        Miembro(1, "Ana");
        const qint64 id = Entrada("Budget", 1);
        // One attachment in BdBlobs, of type 2 under function 2, belonging to the entry being
        // copied.
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, 2, ?, 'xls', 0)", {id});
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Copy diary"));
            QCOMPARE(Parte<QLineEdit>(e, "edNombre")->text(), QStringLiteral("Budget"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Budget 2"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        // Copy starts from the current entry's fields; only the name is changed before accepting.
        Comando(2);
        QTRY_VERIFY(editorVisto);
        const qint64 copia = Fila("select Id from BdPpal where sNombre = 'Budget 2'").value(0).toLongLong();
        QVERIFY(copia > id);
        QCOMPARE(Fila("select pMiembro from BdPpal where Id = ?", {copia}).value(0).toInt(), 1);
        // The copy gets its own attachment row, and the original's stays, so two rows exist in
        // all.
        QCOMPARE(Contar("select count(*) from BdBlobs where pFuncion = 2 and pRegistro = ? and TipoBlob = 2", {copia}), 1);
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {id}), 1);
        QCOMPARE(Filas_Grid(), 2);
    }

    void borrarConAdjuntos()
    {
        Miembro(1, "Ana");
        const qint64 id = Entrada("Old", 1);
        const qint64 otra = Entrada("Kept", 1, QStringLiteral("2023-01-01 00:00:00"));
        for (qint64 r : {id, otra})
            S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, 2, ?, 'xls', 0)", {r});
        // "Old" (2024) is newer than "Kept" (2023), so it is the current entry when the window
        // opens.
        Abrir_Diario(); // on the newest entry, "Old"
        f->avisos.respuestas = {false};
        // The first delete is answered No: the question text ends with the entry name quoted after
        // two carriage returns, and both rows stay.
        Comando(3);
        QCOMPARE(f->avisos.preguntas.value(0), QStringLiteral("Do you want to DELETE this record?\r\r\"Old\""));
        QCOMPARE(Contar("select count(*) from BdPpal"), 2);
        f->avisos.respuestas = {true};
        Comando(3);
        QCOMPARE(Contar("select count(*) from BdPpal where Id = ?", {id}), 0);
        // Deleting an entry also removes its attachments, but only its own: Kept's attachment
        // stays.
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {id}), 0);
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {otra}), 1);
        QCOMPARE(Filas_Grid(), 1);
    }

    void verSinRegistros()
    {
        Abrir_Diario();
        // Edit needs a current entry, so it is disabled on an empty table, while Add stays
        // enabled.
        QVERIFY(!f->comun.Accion(QStringLiteral("AccEditar"))->isEnabled());
        QVERIFY(f->comun.Accion(QStringLiteral("AccCrear"))->isEnabled());
        // Calling the editor directly on an empty table gives a warning instead of an editor.
        f->modulo->Abrir_Editor(0, false);
        QCOMPARE(f->avisos.avisos, QStringList{"The database has not available records"});
    }

    void verNavegaConTeclas()
    {
        Miembro(1, "Ana");
        Entrada("First", 1, "2024-01-01 10:00:00");
        Entrada("Second", 1, "2024-01-02 10:00:00");
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("View diary"));
            auto *nombre = Parte<QLineEdit>(e, "edNombre");
            QVERIFY(nombre->isReadOnly());
            QCOMPARE(nombre->text(), QStringLiteral("Second"));
            // Page Up moves from the newest entry to the previous one, and Ctrl+End goes back to
            // the last one, all inside the read-only view.
            QTest::keyClick(e, Qt::Key_PageUp);
            QCOMPARE(nombre->text(), QStringLiteral("First"));
            QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(nombre->text(), QStringLiteral("Second"));
            Parte<QPushButton>(e, "BtnCancelar")->click();
        });
        Parte<QAction>(f->modulo.get(), "AccVer")->trigger();
        QTRY_VERIFY(editorVisto);
        // Cancelling a view asks nothing, because nothing can have changed.
        QVERIFY(f->avisos.preguntas.isEmpty());
    }

    void filtros()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        // The name holds a quote, a percent sign and an underscore, so the text filter has to
        // match them literally; the lower-case search text also checks that the match ignores
        // case.
        Entrada("Visit O'Brien%_ office", 1, "2015-05-01 09:00:00");
        Entrada("Visit OBrienX", 1, "2016-05-01 09:00:00");
        Entrada("Party", 2, "2015-06-01 09:00:00");
        Abrir_Diario();
        QCOMPARE(Filas_Grid(), 3);
        Elegir("luMiembro", "Ana");
        QCOMPARE(Filas_Grid(), 2);
        // The member filter becomes a condition on the member's Id, not on the name.
        QCOMPARE(f->diario.dm->filtroPpal, QStringLiteral("(pMiembro = 1)"));
        // The year items carry a trailing space, so the text is chosen exactly as it is listed.
        Elegir("cbFiltroAnio", "2015 ");
        QCOMPARE(Filas_Grid(), 1);
        // Removing only the year filter leaves Ana's filter in place: 2 rows.
        Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroAnio")->click();
        QCOMPARE(Filas_Grid(), 2);
        Parte<QLineEdit>(f->modulo.get(), "edFiltroCampo")->setText(QStringLiteral("o'brien%_"));
        QTRY_COMPARE(Filas_Grid(), 1);
        QCOMPARE(f->diario.dm->QryPpal->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Visit O'Brien%_ office"));
        QVERIFY(Parte<QAction>(f->modulo.get(), "AccSupFiltrosCategorias")->isEnabled());
        // Clears every filter at once: all three rows show, and filtroPpal is empty again.
        Parte<QAction>(f->modulo.get(), "AccSupFiltrosCategorias")->trigger();
        QCOMPARE(Filas_Grid(), 3);
        QVERIFY(f->diario.dm->filtroPpal.isEmpty());
        QCOMPARE(Contar("select count(*) from BdPpal"), 3);
    }

    // Members added, renamed or deleted elsewhere reach the member filter
    // list when the diary takes its stale mark: the chosen member stays
    // chosen, and a chosen member that is gone takes its filter with it.
    void listaDeMiembrosTrasMarcaDeRefresco()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Entrada("Walk", 1);
        Entrada("Party", 2);
        TFormModuloDatos &dm = *f->diario.dm;
        // Routes the window's stale-mark check to the data module, so activating the diary takes
        // the mark that Marcar_Refrescos sets.
        tFormMdi::Tomar_Marca_Refresco() = [&dm](TFuncion fn) { return dm.Tomar_Marca_Refresco(int(fn)); };
        Abrir_Diario();
        Elegir("luMiembro", "Bruno");
        QCOMPARE(Filas_Grid(), 1);
        auto *lista = Parte<QComboBox>(f->modulo.get(), "luMiembro");
        const auto Nombres = [lista] {
            QStringList r;
            for (int i = 0; i < lista->count(); ++i)
                r << lista->itemText(i);
            return r;
        };

        // The members window adds one and renames the chosen one.
        Miembro(3, "Carla");
        S().Ejecutar("update BdMiembros set sNombre = 'Bruno Díaz' where Id = 2");
        // Marking the members query as changed, then activating the window, is what makes the
        // diary rebuild its member list.
        dm.Marcar_Refrescos(*dm.QryMiembros);
        tFormMdi::Poner_Activo(f->modulo.get());
        // Taking the mark clears the flag, so the next activation does not reload again.
        QVERIFY(!dm.fRefrescarDiario);
        QCOMPARE(Nombres(), (QStringList{"Ana", QString::fromUtf8("Bruno Díaz"), "Carla"}));
        QCOMPARE(lista->currentText(), QString::fromUtf8("Bruno Díaz"));
        // The filter is kept by Id, so the rename leaves it unchanged and Party is still the only
        // row.
        QCOMPARE(dm.filtroPpal, QStringLiteral("(pMiembro = 2)"));
        QCOMPARE(Filas_Grid(), 1);
        QCOMPARE(Actual(), QStringLiteral("Party"));

        // Deleted while chosen: the filter goes, every entry shows.
        S().Ejecutar("delete from BdMiembros where Id = 2");
        dm.Marcar_Refrescos(*dm.QryMiembros);
        tFormMdi::Poner_Activo(f->modulo.get());
        QCOMPARE(Nombres(), (QStringList{"Ana", "Carla"}));
        QCOMPARE(lista->currentIndex(), -1);
        // A chosen member that has been deleted drops its filter: the list has no selection, the
        // clear button is disabled and both entries show.
        QVERIFY(dm.filtroPpal.isEmpty());
        QVERIFY(!Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroMiembro")->isEnabled());
        QCOMPARE(Filas_Grid(), 2);
        QVERIFY(f->avisos.preguntas.isEmpty());
    }

    void cancelarElUltimoFiltroConMuchosRegistros()
    {
        // 2000 entries, enough for clearing the last filter to ask before loading them all.
        f->diario.Anotar_Muchas(2000);
        QStringList preguntas;
        bool respuesta = false;
        // Replaces the global Preguntar_No with one that records the text and gives the chosen
        // answer; it is reset to nullptr at the end.
        TVariablesForma::Global().Preguntar_No = [&](const QString &texto) {
            preguntas << texto;
            return respuesta;
        };
        Abrir_Diario();
        Elegir("cbFiltroAnio", "2020 ");
        const int filtradas = Filas_Grid();
        Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroAnio")->click();
        // Refusing keeps the year filter, its combo text and the filtered row count.
        QCOMPARE(preguntas.size(), 1);
        QVERIFY(preguntas[0].startsWith(QLatin1String("The database contains 2000 records.")));
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "cbFiltroAnio")->currentText(), QStringLiteral("2020 "));
        QCOMPARE(Filas_Grid(), filtradas);
        respuesta = true;
        Parte<QAction>(f->modulo.get(), "AccSupFiltrosCategorias")->trigger();
        // Clearing all filters asks once for the whole set, not once per filter.
        QCOMPARE(preguntas.size(), 2); // once for all the filters
        QCOMPARE(Filas_Grid(), 2000);
        TVariablesForma::Global().Preguntar_No = nullptr;
    }

    void parametrosRecordados()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Entrada("A", 1, "2015-05-01 09:00:00");
        Entrada("B", 2, "2015-06-01 09:00:00");
        Abrir_Diario();
        Elegir("luMiembro", "Bruno");
        Elegir("cbFiltroAnio", "2015 ");
        // The window is closed and destroyed so the next Abrir_Diario builds a new one from the
        // remembered parameters.
        f->modulo->close();
        f->modulo.reset();
        Abrir_Diario();
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "luMiembro")->currentText(), QStringLiteral("Bruno"));
        QCOMPARE(Filas_Grid(), 1);
        f->modulo->close();
        f->modulo.reset();
        // With ParamVentanas off, a reopened window ignores the remembered member and year.
        Opciones_Programa().Registro().ParamVentanas = false;
        Abrir_Diario();
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "luMiembro")->currentIndex(), -1);
        QCOMPARE(Filas_Grid(), 2);
    }

    // The grid opens on the newest entry, marked on a column the user sees
    // and scrolled into view, with more rows than the first window reads and
    // than fit on screen.
    void abreEnLaEntradaMasReciente()
    {
        f->diario.Anotar_Muchas(450);
        Abrir_Diario();
        QTreeView *arbol = f->modulo->Vista()->Arbol();
        // Rows are zero-based, so the newest of 450 entries is row 449, which the dataset names
        // "Entry 450".
        QTRY_COMPARE(arbol->currentIndex().row(), 449);
        // After a short wait the row is checked again, to catch a late reset of the current index.
        QTest::qWait(50);
        const QModelIndex actual = arbol->currentIndex();
        QCOMPARE(actual.row(), 449);
        // The current index has to sit on a shown column, be selected, and lie fully inside the
        // viewport.
        QVERIFY(!arbol->isColumnHidden(actual.column()));
        QVERIFY(arbol->selectionModel()->isRowSelected(449, {}));
        const QRect fila = arbol->visualRect(actual);
        QVERIFY2(fila.isValid() && fila.top() >= 0 && fila.bottom() <= arbol->viewport()->height(),
                 qPrintable(QString::number(fila.top())));
        QCOMPARE(f->diario.dm->QryPpal->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Entry 450"));
    }

    // An event typed that its list lacks is offered to the event list on
    // accept; the entry takes the new event, which the diary's event filter
    // list then offers, the chosen member staying chosen. A contact refused
    // stays none.
    void eventoNuevoDesdeElEditor()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Abrir_Diario();
        Elegir("luMiembro", "Bruno");
        bool grupoVisto = false, contactoVisto = false;
        Al_Abrir_Editor([this, &grupoVisto, &contactoVisto](TFormEditarBdPpal *e) {
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Party"));
            Parte<QComboBox>(e, "luGrupo")->setEditText(QStringLiteral("Birthday"));
            Parte<QComboBox>(e, "luContacto")->setEditText(QStringLiteral("Nobody"));
            // Both helper windows open modally while the entry is being accepted, so their steps
            // are armed before the accept click. The event window is accepted as it stands.
            Al_Mostrar_Ventana<TFormEditarAuxiliar>(
                this, grupoVisto, [this](TFormEditarAuxiliar *g) { Parte<QPushButton>(g, "BtnAceptar")->click(); },
                QStringLiteral("New Event"));
            Al_Mostrar_Ventana<TFormEditarAuxiliar>(
                this, contactoVisto,
                [this](TFormEditarAuxiliar *c) {
                    // The contact window is cancelled, with its question answered Yes, so no
                    // contact is created.
                    f->avisos.respuestas = {true};
                    Parte<QPushButton>(c, "BtnCancelar")->click();
                },
                QStringLiteral("New Agenda"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        Comando(0);
        QTRY_VERIFY(editorVisto);
        QVERIFY(grupoVisto);
        QVERIFY(contactoVisto);
        // A new event is a BdGrupos row with pFuncion 14; the entry points to it, and pContacto
        // stays null.
        const auto grupo = Fila("select Id from BdGrupos where pFuncion = 14 and sNombre = 'Birthday'");
        QVERIFY(!grupo.isEmpty());
        const auto entrada = Fila("select pGrupo, pContacto from BdPpal where sNombre = 'Party'");
        QCOMPARE(entrada.value(0), grupo.value(0));
        QVERIFY(entrada.value(1).isNull());
        QCOMPARE(Contar("select count(*) from BdAgenda"), 0);
        auto *eventos = Parte<QComboBox>(f->modulo.get(), "luGrupo");
        // The window's event filter list now offers the new event, and the member filter survives
        // the reload.
        QCOMPARE(eventos->count(), 1);
        QCOMPARE(eventos->itemText(0), QStringLiteral("Birthday"));
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "luMiembro")->currentText(), QStringLiteral("Bruno"));
        QCOMPARE(f->diario.dm->filtroPpal, QStringLiteral("(pMiembro = 2)"));
    }

    // Sorting by header clicks (shift adds a column) keeps the entry the user
    // picked current, and the sort comes back with the window.
    void ordenPorCabeceraConservaElActual()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        // Dates make Alba the newest, so the grid opens in date order Cena, Baile, Alba, with row
        // 2 current.
        Entrada("Cena", 2, "2024-01-01 10:00:00");
        Entrada("Baile", 1, "2024-01-02 10:00:00");
        Entrada("Alba", 1, "2024-01-03 10:00:00");
        Abrir_Diario();
        QTreeView *arbol = f->modulo->Vista()->Arbol();
        QCOMPARE(Actual(), QStringLiteral("Alba")); // the newest
        QCOMPARE(arbol->currentIndex().row(), 2);
        ModeloVista *m = f->modulo->Vista()->Modelo();
        const int nombre = f->modulo->Vista()->Seccion_Campo("sNombre");
        // Clicking row 1 makes Baile current; every sort step below has to keep it current.
        QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualRect(m->index(1, nombre)).center());
        QCOMPARE(Actual(), QStringLiteral("Baile"));

        const auto filas = [&] {
            QStringList r;
            for (int i = 0; i < m->rowCount(); ++i)
                r << m->index(i, nombre).data().toString();
            return r;
        };
        const struct {
            const char *campo;
            Qt::KeyboardModifiers teclas;
            QString orden;
            QStringList filas;
        } pasos[] = {
            {"sNombre", {}, "sNombre ASC", {"Alba", "Baile", "Cena"}},
            {"sNombre", {}, "sNombre DESC", {"Cena", "Baile", "Alba"}},
            {"sMiembro", {}, "sMiembro ASC", {"Baile", "Alba", "Cena"}},
            {"sNombre", Qt::ShiftModifier, "sMiembro ASC, sNombre ASC", {"Alba", "Baile", "Cena"}},
            {"sNombre", Qt::ShiftModifier, "sMiembro ASC, sNombre DESC", {"Baile", "Alba", "Cena"}},
        };
        for (const auto &p : pasos) {
            Clic_Cabecera(QLatin1String(p.campo), p.teclas);
            QCOMPARE(f->modulo->Orden(), p.orden);
            QCOMPARE(filas(), p.filas);
            QCOMPARE(Actual(), QStringLiteral("Baile"));
            QCOMPARE(m->index(arbol->currentIndex().row(), nombre).data().toString(), QStringLiteral("Baile"));
        }
        f->modulo->close();
        f->modulo.reset();
        Abrir_Diario();
        // The two-key sort comes back with a reopened window.
        QCOMPARE(f->modulo->Orden(), QStringLiteral("sMiembro ASC, sNombre DESC"));
    }

    // The footer sums the amounts of the rows the module filters leave, and
    // grouping by member keeps that sum.
    void pieConFiltrosYGrupos()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Miembro(3, "Carla");
        S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, Moneda, fPrueba) values "
                     "('2024-01-04 09:30:00', 1, 'Dentist', 10.25, 0), ('2024-02-11 18:00:00', 1, 'Cinema', 5, 0), "
                     "('2024-02-20 08:15:00', 2, 'Car service', 100, 0), ('2024-03-02 13:00:00', 3, 'Lunch with Eva', 7.5, 0), "
                     "('2024-03-15 20:30:00', 3, 'Concert', 12, 0)");
        Abrir_Diario();
        // Total of all five amounts: 10.25 + 5 + 100 + 7.5 + 12 = 134.75.
        QTRY_COMPARE(Pie("Moneda"), QLocale().toString(134.75, 'f', 2));
        Elegir("luMiembro", "Ana");
        // Ana's entries only: 10.25 + 5 = 15.25.
        QTRY_COMPARE(Pie("Moneda"), QLocale().toString(15.25, 'f', 2));
        Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroMiembro")->click();
        TVistaTabla *v = f->modulo->Vista();
        v->Agrupar(QStringLiteral("sMiembro"));
        ModeloVista *m = v->Modelo();
        // Three members give three groups, each followed by its footer row, so 6 top-level rows.
        QCOMPARE(m->rowCount(), 6); // each group row followed by its footer row
        QCOMPARE(m->Texto_Grupo(m->index(0, 0)), QStringLiteral("Member: Ana (2)"));
        QCOMPARE(m->rowCount(m->index(0, 0)), 2);
        // With the filter gone, grouping leaves the grand total at 134.75.
        QTRY_COMPARE(Pie("Moneda"), QLocale().toString(134.75, 'f', 2));
        // KQ_CAPTURA_REJILLA names a file for a screenshot of the grouped grid
        // with the grid menu open on the amount column.
        if (const QByteArray captura = qgetenv("KQ_CAPTURA_REJILLA"); !captura.isEmpty())
            Captura(QString::fromLocal8Bit(captura));
    }
};

QTEST_MAIN(tst_FormBdPpal)
#include "tst_FormBdPpal.moc"
