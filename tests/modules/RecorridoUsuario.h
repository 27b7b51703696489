/*
 * Drives one user's session through real windows on a fresh data folder, with TRecorridoUsuario
 * holding a TModuloVentanaPrueba built over the members window and a diary window made later on
 * the same data module. Steps are called in order after Preparar and end with Terminar; each
 * relies on what earlier steps leave behind: the Ids in ana, dentista, presupuesto and piano,
 * filters still set on the diary, and the row counts they produce. Modal editors are driven by
 * registering a step with Al_Mostrar_Ventana on timers owned by dueno_ before triggering the
 * action that opens them, with visto_ and vistoDentro_ telling that the step ran. Terminar
 * destroys the windows before the fixture and clears the static hooks Preparar installed.
 */
#pragma once

// The steps of a user's first session, the same on a fresh local folder and
// on the server: a member with a picture, three diary entries for her (one
// with a document, one with a spreadsheet), the diary's filters, copy, edit,
// delete, a new event group, search and locate, and the delete of the member
// with her entries. Everything goes through the windows; each step checks
// the tables afterwards.

#include "ModuloVentanaPrueba.h"
#include "../CapturaPrueba.h"
#include "core/FicheroOpciones.h"
#include "core/Carpetas.h"
#include "documents/FormEditarDocRtf.h"
#include "documents/FormEditarHojaCalc.h"
#include "engine/Campo.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/workbook/LectorXls.h"
#include "grids/TFormBuscarTexto.h"
#include "grids/TFormLocalizarRegistro.h"
#include "modules/FormBdPpal.h"
#include "modules/FormEditarAuxiliar.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/FormEditarMiembro.h"
#include "modules/FormMiembros.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/ServicioHojaCalc.h"
#include "widgets/Comandos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

class TRecorridoUsuario {
public:
    using TPrueba = TModuloVentanaPrueba<TFormMiembros>;

    // The fixture whose module is the members window; its data module is shared by the diary
    // window.
    std::unique_ptr<TPrueba> f;
    // Made in Tres_Entradas on the same data module; Terminar destroys it before f.
    std::unique_ptr<TFormBdPpal> diario;
    // Record Ids saved by earlier steps so later steps and queries reach the same rows.
    qint64 ana = 0, dentista = 0, presupuesto = 0, piano = 0;
    // Runs while the edit step's record editor holds the record (its Id).
    std::function<void(qint64 id)> Con_Registro_Abierto;

    TFormMiembros *Miembros() { return f->modulo.get(); }
    QAction *Accion(const char *nombre) { return f->comun.Accion(QLatin1String(nombre)); }
    int Contar(const QString &sql, const QVariantList &p = {}) { return f->Contar(sql, p); }
    QVariant Valor(const QString &sql, const QVariantList &p = {}) { return f->Fila(sql, p).value(0); }

    // The user clicks into the module's grid.
    void Activar(tFormMdi *modulo)
    {
        modulo->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(modulo));
        // The shared actions act on tFormMdi's active module, so it is set and the actions
        // recomputed once the window has focus.
        tFormMdi::Poner_Activo(modulo);
        modulo->Actualizar_Acciones(-1);
        modulo->Grid()->setFocus();
    }
    // Rows the module's grid shows, all of them read.
    static int Filas(tFormMdi *modulo)
    {
        QAbstractItemModel *m = modulo->Grid()->model();
        // The model may load rows in batches; fetching until canFetchMore is false makes rowCount
        // the full total, not the first batch.
        while (m->canFetchMore({}))
            m->fetchMore({});
        return m->rowCount();
    }

    // The windows on the data module `crear` makes (a fresh local folder when
    // none), whose user `usuario` the audit fields name; Bruno and one entry
    // of his are there already.
    void Preparar(const TDiarioPrueba::TCrearDatos &crear, const QString &usuario)
    {
        // Any of the screenshot variables sets an icon theme, so captures show icons under the
        // offscreen platform.
        for (const char *captura : {"KQ_CAPTURA_DIARIO", "KQ_CAPTURA_ENTRADA", "KQ_CAPTURA_MIEMBROS"})
            if (!qEnvironmentVariableIsEmpty(captura)) {
                QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")}); // the offscreen platform sets none
                QIcon::setThemeName(QStringLiteral("breeze"));
            }
        usuario_ = usuario;
        // The base folder must be set before the fixture below opens any data module.
        QVERIFY(Fijar_Carpeta_Base(base_.path()));
        auto &o = Opciones_Programa().Registro();
        // Fixed options so each run behaves alike: delete asks for confirmation, and member
        // pictures are reduced, which Miembro_Con_Imagen checks.
        o.ConfirmarBorrar = true;
        o.VerRegBorrar = false;
        o.ParamVentanas = false;
        o.GuardarPathImgDiario = false;
        o.ReducirImgMiembros = true;
        o.NumaxPixelsImgMiembros = 200;
        o.DocRtfEditorSettings.Asignar_Defecto();
        // Built only after the folder and options are in place, since the data module reads them.
        f = std::make_unique<TPrueba>(crear);
        QVERIFY(f->diario.dm->Abrir_Bases_Datos_Permanentes(false)); // as the main window's first show does
        // The editors' document and spreadsheet buttons, wired as the main window wires them.
        TFormEditarBdPpal::Editar_Documento() = [](EditMode modo, TFuenteDocRtf &d) {
            return OpenRecordDocRtf(modo, &d, QStringLiteral("mDocRtf"));
        };
        // Edit mode opens the record's spreadsheet for editing; any other mode opens it for
        // viewing only.
        TFormEditarBdPpal::Editar_Hoja_Calculo() = [this](int modo, const Dataset &entrada) {
            return modo == TReglasEditarBdPpal::mEditar ? TServicioHojaCalc::Editar_Hoja_Registro(entrada, *f->diario.dm)
                                                        : TServicioHojaCalc::OpenRecordSpreadsheet(EditMode::Ver, entrada,
                                                                                                   *f->diario.dm);
        };
        tFormMdi::Tomar_Marca_Refresco() = [this](TFuncion fn) { return f->diario.dm->Tomar_Marca_Refresco(int(fn)); };
        // Somebody else's entry, so that the member filter has something to leave out.
        f->S().Ejecutar("insert into BdMiembros (sNombre, fPrueba) values (?, ?)", {"Bruno", false});
        // Bruno's entry is dated 2024, so the year filter keeps it and only the member filter
        // leaves it out, which Filtros counts.
        f->S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values (?, ?, ?, ?)",
                        {QDateTime(QDate(2024, 5, 5), QTime(12, 0)), Valor("select Id from BdMiembros"),
                         "Piano concert tickets", false});
        // The members window opens last, so it is the active module when the first step starts.
        f->Abrir();
    }
    // Nothing was shown to the user that the step did not ask for.
    void Sin_Avisos()
    {
        // exchange empties the recorded messages, so each check covers only what came after the
        // previous call.
        const QStringList avisos = std::exchange(f->avisos.avisos, {});
        QCOMPARE(avisos, QStringList());
    }
    void Terminar()
    {
        // Windows go before the fixture and its data module; then the hooks are cleared so nothing
        // later calls back into this object.
        diario.reset();
        f.reset();
        TFormEditarBdPpal::Editar_Documento() = nullptr;
        TFormEditarBdPpal::Editar_Hoja_Calculo() = nullptr;
        tFormMdi::Tomar_Marca_Refresco() = nullptr;
    }

    void Miembro_Con_Imagen()
    {
        QTemporaryDir dir;
        const QString foto = dir.filePath(QStringLiteral("ana.png"));
        QImage imagen(640, 480, QImage::Format_RGB32);
        imagen.fill(Qt::darkCyan);
        QVERIFY(imagen.save(foto));
        Activar(Miembros());
        // The action opens a modal editor, so the step is registered first and runs from the timer
        // while the dialog is up.
        Con_Editor<TFormEditarMiembro>("AccCrear", [&](TFormEditarMiembro *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Add member"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Ana"));
            Parte<QLineEdit>(e, "edFecha")->setText(QStringLiteral("12/04/1985"));
            e->Cargar_Imagen_Fichero(foto);
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        const auto fila = f->Fila("select Id, Fecha, Imagen, sCreadoPor from BdMiembros where sNombre = 'Ana'");
        ana = fila.value(0).toLongLong();
        QVERIFY(ana > 0);
        QCOMPARE(fila.value(1).toDate(), QDate(1985, 4, 12));
        // The 640 by 480 picture is scaled so its longer side is NumaxPixelsImgMiembros, 200,
        // keeping 4:3 and giving 200 by 150.
        QCOMPARE(QImage::fromData(fila.value(2).toByteArray()).size(), QSize(200, 150));
        QCOMPARE(fila.value(3).toString(), usuario_);
        // Two rows: Bruno from Preparar and Ana.
        QCOMPARE(Filas(Miembros()), 2);
    }

    void Tres_Entradas()
    {
        diario = std::make_unique<TFormBdPpal>(nullptr, f->diario.dm.get());
        diario->resize(1000, 700);
        diario->show();
        QVERIFY(QTest::qWaitForWindowExposed(diario.get()));
        Activar(diario.get());
        // Setting the member filter to Ana presets the member of each new entry, which Anotar
        // checks.
        Elegir("luMiembro", "Ana");

        // The first with a document written in the word processor.
        Anotar(QStringLiteral("Dentist appointment"), QStringLiteral("04/03/2023"), [this](TFormEditarBdPpal *e) {
            // A modal inside a modal: the document editor opens from the entry editor, so its step
            // is registered before the click that blocks until it closes.
            Al_Mostrar_Ventana<TFormEditarDocRtf>(&dueno_, vistoDentro_, [](TFormEditarDocRtf *d) {
                d->Texto()->moveCursor(QTextCursor::End);
                QTest::keyClicks(d->Texto(), QStringLiteral("Bring the X-rays"));
                d->findChild<QAction *>(QStringLiteral("AccSaveExit"))->trigger();
            });
            Parte<QPushButton>(e, "BtnEditarDoc")->click();
            // When click returns, the document editor has already closed, so the flag is set by
            // then.
            QVERIFY(vistoDentro_);
        });
        dentista = Id_Entrada(QStringLiteral("Dentist appointment"));
        QCOMPARE(Texto_Rtf(Valor("select mDocRtf from BdPpal where Id = ?", {dentista})), QStringLiteral("Bring the X-rays"));
        // edFecha is read day first, and the time is the 18:30 that Anotar types.
        QCOMPARE(Valor("select Fecha from BdPpal where Id = ?", {dentista}).toDateTime(),
                 QDateTime(QDate(2023, 3, 4), QTime(18, 30)));

        // The second gets its spreadsheet from the editor once it exists.
        Anotar(QStringLiteral("Holiday budget"), QStringLiteral("15/07/2024"));
        presupuesto = Id_Entrada(QStringLiteral("Holiday budget"));
        QCOMPARE(Entrada_Actual(), QStringLiteral("Holiday budget"));
        // The spreadsheet is added to an entry that already exists, through the edit action.
        Con_Editor<TFormEditarBdPpal>("AccEditar", [this](TFormEditarBdPpal *e) {
            Al_Mostrar_Ventana<TFormEditarHojaCalc>(&dueno_, vistoDentro_, [](TFormEditarHojaCalc *h) {
                h->Libro().Establecer_Entrada(0, 0, 0, QStringLiteral("Flights 420"));
                h->findChild<QAction *>(QStringLiteral("AccGrabarCerrar"))->trigger();
            });
            Parte<QPushButton>(e, "BtnHojaCalc")->click();
            QTRY_VERIFY(vistoDentro_);
            Parte<QPushButton>(e, "BtnCancelar")->click(); // the entry itself is unchanged: no question
        });
        QCOMPARE(f->avisos.preguntas, QStringList());
        // The sheet is stored with the record as an XLS blob; Celda reads back the first cell of
        // the first sheet.
        QCOMPARE(Celda(Valor(kHojaEntrada, {presupuesto})), QStringLiteral("Flights 420"));

        Anotar(QStringLiteral("Piano lesson"), QStringLiteral("20/09/2024"));
        piano = Id_Entrada(QStringLiteral("Piano lesson"));
        QCOMPARE(Contar("select count(*) from BdPpal where pMiembro = ?", {ana}), 3);
        // Three rows: the member filter leaves out Bruno's entry.
        QCOMPARE(Filas(diario.get()), 3);
    }

    void Filtros()
    {
        // The year's item text ends in a space, and findText must match it exactly.
        Elegir("cbFiltroAnio", "2024 ");
        QCOMPARE(Filas(diario.get()), 2);
        // The text filter on top of year and member leaves one entry.
        Filtrar_Texto(QStringLiteral("lesson"), 1, QStringLiteral("Piano lesson"));
        // Without the member filter Bruno's 2024 entry comes in.
        Filtrar_Texto(QStringLiteral("piano"), 1, QStringLiteral("Piano lesson"));
        Parte<QToolButton>(diario.get(), "BtnSupFiltroMiembro")->click();
        QCOMPARE(Filas(diario.get()), 2);
        Parte<QAction>(diario.get(), "AccSupFiltrosCategorias")->trigger();
        // With the category filters cleared all four entries show, the same as the table count.
        QCOMPARE(Filas(diario.get()), 4);
        QCOMPARE(Contar("select count(*) from BdPpal"), 4);
    }

    void Copiar_Con_Adjuntos()
    {
        // The filter makes the budget entry current, so the copy action works on it.
        Filtrar_Texto(QStringLiteral("budget"), 1, QStringLiteral("Holiday budget"));
        Con_Editor<TFormEditarBdPpal>("AccCopiar", [](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Copy diary"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Holiday budget, second try"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        const qint64 copia = Id_Entrada(QStringLiteral("Holiday budget, second try"));
        // The copy is a new row, not the source updated.
        QVERIFY(copia > presupuesto);
        QCOMPARE(Valor("select pMiembro from BdPpal where Id = ?", {copia}).toLongLong(), ana);
        QCOMPARE(Celda(Valor(kHojaEntrada, {copia})), QStringLiteral("Flights 420"));
        QCOMPARE(Celda(Valor(kHojaEntrada, {presupuesto})), QStringLiteral("Flights 420"));
        // Two blobs: the copy has its own spreadsheet rather than sharing the original's; the
        // dentist's document lives in mDocRtf, not in BdBlobs.
        QCOMPARE(Contar("select count(*) from BdBlobs"), 2);
        // The "budget" filter now matches the original and the copy; QTRY waits for the grid to
        // reload.
        QTRY_COMPARE(Filas(diario.get()), 2);
    }

    void Editar_Y_Cancelar()
    {
        Filtrar_Texto(QStringLiteral("lesson"), 1, QStringLiteral("Piano lesson"));
        // Saved so the check below can show that the cancel wrote nothing.
        const QVariant modificada = Valor("select FechaModif from BdPpal where Id = ?", {piano});
        f->avisos.preguntas.clear();
        // Answers are used in order: the first cancel question gets No and the window stays, the
        // second gets Yes.
        f->avisos.respuestas = {false, true};
        Con_Editor<TFormEditarBdPpal>("AccEditar", [this](TFormEditarBdPpal *e) {
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Guitar lesson"));
            if (Con_Registro_Abierto)
                Con_Registro_Abierto(piano);
            Parte<QPushButton>(e, "BtnCancelar")->click(); // No: the window stays
            QVERIFY(e->isVisible());
            Parte<QPushButton>(e, "BtnCancelar")->click();
            QVERIFY(!e->isVisible());
        });
        QCOMPARE(f->avisos.preguntas,
                 QStringList(2, QStringLiteral("Do you want to CANCEL the modifications made to this record?")));
        const auto fila = f->Fila("select sNombre, FechaModif from BdPpal where Id = ?", {piano});
        QCOMPARE(fila.value(0).toString(), QStringLiteral("Piano lesson"));
        QCOMPARE(fila.value(1), modificada);
    }

    void Borrar_Una()
    {
        // The filter leaves only the copy current, so the delete takes the copy and not the
        // original.
        Filtrar_Texto(QStringLiteral("second try"), 1, QStringLiteral("Holiday budget, second try"));
        const qint64 copia = Id_Entrada(QStringLiteral("Holiday budget, second try"));
        f->avisos.preguntas.clear();
        // One Yes for the single confirmation the delete asks.
        f->avisos.respuestas = {true};
        Activar(diario.get());
        Accion("AccEliminar")->trigger(); // the command reaches the module queued
        // The message quotes the record's name after two carriage returns.
        QTRY_COMPARE(f->avisos.preguntas,
                     QStringList{QStringLiteral("Do you want to DELETE this record?\r\r\"Holiday budget, second try\"")});
        QCOMPARE(Contar("select count(*) from BdPpal where Id = ?", {copia}), 0);
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {copia}), 0);
        // The original keeps its own spreadsheet blob.
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {presupuesto}), 1);
        // The filter still holds "second try", which now matches nothing.
        QCOMPARE(Filas(diario.get()), 0);
        Parte<QAction>(diario.get(), "AccSupFiltrosCategorias")->trigger();
        QCOMPARE(Filas(diario.get()), 4);
    }

    void Evento_Nuevo_Desde_El_Editor()
    {
        Filtrar_Texto(QStringLiteral("lesson"), 1, QStringLiteral("Piano lesson"));
        Con_Editor<TFormEditarBdPpal>("AccEditar", [this](TFormEditarBdPpal *e) {
            // Every label's mnemonic reaches its control, buttons beside it or not.
            for (QLabel *l : e->findChildren<QLabel *>())
                if (l->text().contains(u'&'))
                    QVERIFY2(l->buddy(), qPrintable(l->text()));
            // A group name not in the list makes the editor's accept open the New Event dialog
            // with that name filled in.
            Parte<QComboBox>(e, "luGrupo")->setEditText(QStringLiteral("Music"));
            Capturar_Si_Pedida(e, "KQ_CAPTURA_ENTRADA", false);
            // The title limits the step to the group dialog, not some other TFormEditarAuxiliar
            // window.
            Al_Mostrar_Ventana<TFormEditarAuxiliar>(
                &dueno_, vistoDentro_,
                [](TFormEditarAuxiliar *g) {
                    QCOMPARE(Parte<QLineEdit>(g, "edNombre")->text(), QStringLiteral("Music"));
                    Parte<QPushButton>(g, "BtnAceptar")->click();
                },
                QStringLiteral("New Event"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        // Checked after the entry editor closes, since the group dialog shows only from its
        // accept.
        QVERIFY(vistoDentro_);
        const QVariant musica = Musica();
        QVERIFY(musica.isValid());
        QCOMPARE(Valor("select pGrupo from BdPpal where Id = ?", {piano}), musica);
        // The name is unchanged: only the group was set.
        QCOMPARE(Valor("select sNombre from BdPpal where Id = ?", {piano}).toString(), QStringLiteral("Piano lesson"));
        Parte<QAction>(diario.get(), "AccSupFiltrosCategorias")->trigger();
    }
    // The event group added from the entry editor.
    QVariant Musica() { return Valor("select Id from BdGrupos where pFuncion = 14 and sNombre = 'Music'"); }

    void Buscar_Y_Localizar()
    {
        Activar(diario.get());
        // Registered before the action, since the action leads to a modal dialog.
        Al_Mostrar_Ventana<TFormBuscarTexto>(&dueno_, visto_, [](TFormBuscarTexto *dlg) {
            dlg->findChild<QComboBox *>(QStringLiteral("cbTextoBuscado"))->setEditText(QStringLiteral("dentist"));
            dlg->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
        Accion("AccBuscar")->trigger();
        QTRY_VERIFY(visto_);
        // The search makes the first match current, found regardless of case.
        QTRY_COMPARE(Entrada_Actual(), QStringLiteral("Dentist appointment"));

        Al_Mostrar_Ventana<TFormLocalizarRegistro>(&dueno_, visto_, [](TFormLocalizarRegistro *dlg) {
            dlg->findChild<QLineEdit *>(QStringLiteral("edtTexto"))->setText(QStringLiteral("holiday"));
            // Waiting for one shown record makes sure the list has filtered before accept.
            QTRY_COMPARE(dlg->Registros_Mostrados(), 1);
            dlg->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
        Accion("AccLocalizar")->trigger();
        QTRY_VERIFY(visto_);
        QTRY_COMPARE(Entrada_Actual(), QStringLiteral("Holiday budget"));
        // The Id confirms it is the original entry saved in Tres_Entradas.
        QCOMPARE(f->diario.dm->QryPpal->Campo_Por_Nombre(QStringLiteral("Id"))->Entero(), presupuesto);
        // Screenshots are taken only when the variable asks for them.
        if (!qEnvironmentVariableIsEmpty("KQ_CAPTURA_DIARIO")) {
            diario->resize(1180, 760);
            Activar(diario.get()); // the current row drawn as in the window the user works in
            diario->Panel_Info()->Elegir_Pagina(TPanelInfoBdPpal::tsHojaCalc);
            QTest::qWait(600); // the spreadsheet loads once scrolling has paused
            Capturar_Si_Pedida(diario.get(), "KQ_CAPTURA_DIARIO", false);
        }
    }

    // The member's delete names her entries; No keeps everything, Yes takes
    // her with her entries and their attachments, in one go.
    void Borrar_Miembro()
    {
        Activar(Miembros());
        // Delete acts on the current member, which must be Ana.
        QCOMPARE(f->diario.dm->QryMiembros->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Ana"));
        if (!qEnvironmentVariableIsEmpty("KQ_CAPTURA_MIEMBROS")) {
            Miembros()->resize(1100, 700);
            Miembros()->Panel_Info()->Elegir_Pagina(TPanelInfoBdPpal::tsInfo);
            QTest::qWait(300);
            Capturar_Si_Pedida(Miembros(), "KQ_CAPTURA_MIEMBROS", false);
        }
        f->avisos.preguntas.clear();
        // The first Yes confirms the delete; the No answers the question naming her entries and
        // keeps everything.
        f->avisos.respuestas = {true, false};
        Accion("AccEliminar")->trigger();
        // value(1) is empty until the second question is asked, so QTRY keeps waiting until it
        // appears.
        QTRY_COMPARE(f->avisos.preguntas.value(1),
                     QStringLiteral("\"Ana\" has got 3 annotations on the Diary.\r\rDo you want to delete this member and all "
                                    "its annotations on the Diary?"));
        // Nothing was removed: both members and all four entries remain.
        QCOMPARE(Contar("select count(*) from BdMiembros"), 2);
        QCOMPARE(Contar("select count(*) from BdPpal"), 4);

        // Yes to both questions this time, so the member and her entries go together.
        f->avisos.respuestas = {true, true};
        Activar(Miembros());
        Accion("AccEliminar")->trigger();
        QTRY_COMPARE(Contar("select count(*) from BdMiembros where Id = ?", {ana}), 0);
        QCOMPARE(Contar("select count(*) from BdPpal where pMiembro = ?", {ana}), 0);
        // The spreadsheet blob left on her holiday entry goes with it.
        QCOMPARE(Contar("select count(*) from BdBlobs"), 0);
        // Only Bruno's entry is left, so a query with no condition reads it.
        QCOMPARE(Valor("select sNombre from BdPpal").toString(), QStringLiteral("Piano concert tickets"));
        QCOMPARE(Filas(Miembros()), 1);
        // The diary shows what is left when the user comes back to it.
        QVERIFY(f->diario.dm->fRefrescarDiario);
        Activar(diario.get());
        QVERIFY(!f->diario.dm->fRefrescarDiario);
        QCOMPARE(Filas(diario.get()), 1);
        QCOMPARE(Entrada_Actual(), QStringLiteral("Piano concert tickets"));
    }

private:
    // The spreadsheet blob of one diary entry, looked up by its Id.
    static inline const QString kHojaEntrada =
        QStringLiteral("select Blob from BdBlobs where TipoBlob = 2 and pFuncion = 2 and pRegistro = ?");

    QString Entrada_Actual() { return f->diario.dm->QryPpal->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(); }
    // Types in the diary's text filter and waits for the filter to leave `filas` rows, `actual` current.
    void Filtrar_Texto(const QString &texto, int filas, const QString &actual)
    {
        Parte<QLineEdit>(diario.get(), "edFiltroCampo")->setText(texto);
        // The stored filter holds the text upper-cased; QTRY waits until the typed text has
        // reached it.
        QTRY_VERIFY(f->diario.dm->filtroPpal.contains(texto.toUpper()));
        QCOMPARE(Entrada_Actual(), actual);
        QCOMPARE(Filas(diario.get()), filas);
    }
    void Elegir(const char *combo, const QString &texto)
    {
        auto *c = Parte<QComboBox>(diario.get(), combo);
        // findText gives -1 when the text is absent, which the check below reports with the text.
        c->setCurrentIndex(c->findText(texto));
        QVERIFY2(c->currentIndex() >= 0, qPrintable(texto));
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it
        // is emitted by hand to run what a user's pick runs.
        emit c->activated(c->currentIndex());
    }
    // A shared record action on the active module, with its grid focused;
    // `paso` runs on the editor window of class T once it shows.
    template <typename T>
    void Con_Editor(const char *accion, std::function<void(T *)> paso)
    {
        // The step is registered before the trigger, since the editor is modal and may block the
        // trigger until it closes.
        Al_Mostrar_Ventana<T>(&dueno_, visto_, std::move(paso));
        // Works on whichever module is active, members or diary.
        Activar(tFormMdi::Activo());
        QAction *a = Accion(accion);
        // A disabled action would never open the editor and the wait below would time out; failing
        // here names the action.
        QVERIFY2(a->isEnabled(), accion);
        a->trigger();
        // QTRY covers commands that reach the module queued rather than at once.
        QTRY_VERIFY2(visto_, accion);
    }
    // A new entry for the member preset by the diary's member filter.
    void Anotar(const QString &descripcion, const QString &fecha, std::function<void(TFormEditarBdPpal *)> extra = {})
    {
        // The step keeps copies of the texts and of extra, since it runs later from the timer.
        Con_Editor<TFormEditarBdPpal>("AccCrear", [=](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Add diary"));
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentText(), QStringLiteral("Ana"));
            Parte<QLineEdit>(e, "edNombre")->setText(descripcion);
            Parte<QLineEdit>(e, "edFecha")->setText(fecha);
            // A fixed time, which the dentist check expects as 18:30.
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("18:30:00"));
            if (extra)
                extra(e);
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
    }
    qint64 Id_Entrada(const QString &descripcion)
    {
        // A name with no row gives an invalid value, and so 0.
        return Valor("select Id from BdPpal where sNombre = ?", {descripcion}).toLongLong();
    }
    static QString Texto_Rtf(const QVariant &rtf)
    {
        QTextDocument doc;
        TPropiedadesDocRtf props;
        // The stored RTF is parsed into a document; trimmed drops the trailing paragraph break.
        Leer_Rtf(rtf.toString().toUtf8(), doc, props);
        return doc.toPlainText().trimmed();
    }
    static QString Celda(const QVariant &blob)
    {
        TLibroCalculo libro;
        QString error;
        // A read failure comes back as the error in angle brackets, so the compare shows it rather
        // than an empty cell.
        if (!TLectorXls::Leer(blob.toByteArray(), libro, error))
            return QStringLiteral("<%1>").arg(error);
        return libro.Valor(0, 0, 0).Mostrar();
    }

    QObject dueno_; // owns the timers that act on modal windows
    QTemporaryDir base_;
    QString usuario_;
    // visto_ tracks the outer editor or dialog and vistoDentro_ a window opened from inside it, so
    // two timers can wait at once without sharing one flag.
    bool visto_ = false, vistoDentro_ = false;
};
