/*
 * Drives the diary's shared document commands (view, edit, delete, print) and the entry editor's
 * document button the way a user would, then reads the stored document back from BdPpal. Each test
 * gets a fresh data folder and fixture in init, and cleanup clears the hooks again. The document
 * editor runs modally, so a test first arms Al_Abrir_Editor and only then triggers the command.
 * The armed step runs inside the modal loop and must close the editor. Stored RTF is compared
 * through Texto_Rtf, which parses it back to plain text, so RTF markup never enters the
 * comparisons.
 */
#include "DiarioVentanaPrueba.h"
#include "core/Carpetas.h"
#include "core/FicheroOpciones.h"
#include "documents/FormEditarDocRtf.h"
#include "documents/FuenteDocRtf.h"
#include "formats/rtf/LectorRtf.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/ServicioDocumento.h"
#include "widgets/Comandos.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <functional>

namespace {

// Parses the RTF into a throwaway document and returns its trimmed plain text; for example
// "{\rtf1\ansi Hi\par}" is expected to come back as "Hi", with the trailing paragraph break
// removed.
QString Texto_Rtf(const QByteArray &rtf)
{
    QTextDocument doc;
    TPropiedadesDocRtf props;
    Leer_Rtf(rtf, doc, props);
    return doc.toPlainText().trimmed();
}

// Scans the top-level widgets for a document editor that is both a TFormEditarDocRtf and visible;
// a hidden leftover editor does not count, and nullptr means none is showing.
TFormEditarDocRtf *Editor_Visible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TFormEditarDocRtf *>(w); e && e->isVisible())
            return e;
    return nullptr;
}

QAction *Accion_Editor(TFormEditarDocRtf *e, const char *nombre)
{
    // Looks the action up by object name; a wrong name yields nullptr, and the caller's trigger
    // then crashes.
    return e->findChild<QAction *>(QLatin1String(nombre));
}

}  // namespace

// The shared document commands answered by the diary window, and the entry
// editor's document button, driven as a user drives them; the tables are
// checked afterwards.
class tst_DocumentoDiario : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioVentanaPrueba> f;
    // A fresh temporary folder for each run, made the base folder in init, so no test sees data
    // from another run.
    QTemporaryDir base_;
    // Set by the armed timer once it has found the editor and is about to run the step; tests wait
    // on it with QTRY_VERIFY.
    bool editorVisto = false;

    Sesion &S() { return f->S(); }
    // First column of the first row, or an invalid QVariant when the query returns no rows.
    QVariant Valor(const QString &sql, const QVariantList &p = {}) { return S().Ejecutar(sql, p).filas.value(0).value(0); }
    qint64 Entrada(const QString &nombre, const QVariant &doc = {})
    {
        // Inserts an entry for member 1, which init creates, at a fixed date, and returns its new
        // Id; an invalid doc leaves mDocRtf null.
        return S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, mDocRtf, fPrueba) values ('2024-03-01 10:00:00', 1, ?, ?, 0)",
                            {nombre, doc})
            .ultimoId;
    }
    QByteArray Documento(qint64 id) { return Valor("select mDocRtf from BdPpal where Id = ?", {id}).toString().toUtf8(); }
    QAction *Comun(const char *nombre) { return f->comun.Accion(QLatin1String(nombre)); }

    void Abrir_Diario() { f->Abrir_Diario(); }
    // Runs `paso` on the word processor once it shows (it runs modally).
    void Al_Abrir_Editor(std::function<void(TFormEditarDocRtf *)> paso)
    {
        editorVisto = false;
        // The timer is parented to the test object and deletes itself once it fires with the
        // editor showing, so each call arms exactly one step.
        auto *t = new QTimer(this);
        t->setInterval(10);
        // Polls every 10 ms, because the command that opens the editor only returns once the modal
        // editor closes; the lambda therefore runs from inside that modal loop.
        connect(t, &QTimer::timeout, this, [this, t, paso] {
            TFormEditarDocRtf *e = Editor_Visible();
            if (!e)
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
    // Moves the cursor to the end before typing, so the keystrokes append to any text the document
    // already has.
    void Escribir(TFormEditarDocRtf *e, const QString &texto)
    {
        QTextEdit *t = e->Texto();
        t->moveCursor(QTextCursor::End);
        QTest::keyClicks(t, texto);
    }
    // The read-only document view inside the info panel, found by its object name.
    QTextEdit *Vista_Panel() { return f->modulo->Panel_Info()->findChild<QTextEdit *>(QStringLiteral("mDocRtf")); }

private slots:
    void init()
    {
        // Must come before the fixture is built, so the fixture opens its tables in the temporary
        // folder.
        QVERIFY(Fijar_Carpeta_Base(base_.path()));
        f = std::make_unique<TDiarioVentanaPrueba>();
        // Member 1 exists so that Entrada's pMiembro 1 points at a real member.
        S().Ejecutar("insert into BdMiembros (Id, sNombre, fPrueba) values (1, 'Ana', 0)");
        auto &o = Opciones_Programa().Registro();
        o.ParamVentanas = true;
        o.MaximizarMemos = true;
        o.DocRtfEditorSettings.Asignar_Defecto();
        // Installs the function the entry editor calls to open a document, routing it to the
        // record document editor on the mDocRtf field.
        TFormEditarBdPpal::Editar_Documento() = [](EditMode modo, TFuenteDocRtf &d) {
            return OpenRecordDocRtf(modo, &d, QStringLiteral("mDocRtf"));
        };
    }
    void cleanup()
    {
        f.reset();
        // Both hooks are reset so a later test does not inherit a rights override or the document
        // editor hook from this one.
        tFormMdi::Derechos_Usuario() = nullptr;
        TFormEditarBdPpal::Editar_Documento() = nullptr;
    }

    // Which commands the diary offers for its current entry.
    void accionesPorRegistro_data()
    {
        QTest::addColumn<bool>("registro");
        QTest::addColumn<bool>("documento");
        // A value of -1 leaves the rights hook uninstalled; any other value becomes the TDerechos
        // bit set that the hook returns.
        QTest::addColumn<int>("derechos");             // network user's rights bits; -1 all
        QTest::addColumn<QList<bool>>("habilitadas");  // view, edit, delete, print
        // Despite its name, this mask holds only the fModificar bit: the user may modify but has
        // no print right.
        const int sinImprimir = 1 << int(TDerecho::fModificar);
        // Likewise, this mask holds only the fImprimir bit: printing is allowed and modifying is
        // not.
        const int sinModificar = 1 << int(TDerecho::fImprimir);
        QTest::newRow("no entries") << false << false << -1 << QList<bool>{false, false, false, false};
        QTest::newRow("entry without document") << true << false << -1 << QList<bool>{false, true, false, false};
        QTest::newRow("entry with document") << true << true << -1 << QList<bool>{true, true, true, true};
        QTest::newRow("user without print right") << true << true << sinImprimir << QList<bool>{true, true, true, false};
        // With print rights only, view, edit and delete are expected to be disabled and print
        // enabled, even though a document exists.
        QTest::newRow("user without modify right") << true << true << sinModificar << QList<bool>{false, false, false, true};
    }
    void accionesPorRegistro()
    {
        QFETCH(bool, registro);
        QFETCH(bool, documento);
        QFETCH(int, derechos);
        QFETCH(QList<bool>, habilitadas);
        if (derechos >= 0)
            tFormMdi::Derechos_Usuario() = [derechos](const tFormMdi &) { return TDerechos(std::uint8_t(derechos)); };
        if (registro)
            Entrada(QStringLiteral("Trip"), documento ? QVariant(QStringLiteral("{\\rtf1\\ansi Hi\\par}")) : QVariant());
        Abrir_Diario();
        const char *const nombres[] = {"AccVerDocRtf", "AccEditarDocRtf", "AccEliminarDocRtf", "AccImprimirDocRtf"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(Comun(nombres[i])->isEnabled() == habilitadas[i], nombres[i]);
        // The menu of the panel's view holds them.
        QMenu *menu = f->comun.findChild<QMenu *>(QStringLiteral("MenuDocRtf"));
        // The shared document menu is expected to hold six actions.
        QCOMPARE(menu->actions().size(), 6);
        QCOMPARE(Vista_Panel()->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // Edit through the shared command, save into the record: the table holds
    // the document and the panel shows it.
    void editarYGrabar()
    {
        const qint64 id = Entrada(QStringLiteral("Trip to Bilbao"));
        Abrir_Diario();
        // The document page is selected so that the panel's view reflects the saved text, which
        // the last checks read.
        f->modulo->Panel_Info()->Elegir_Pagina(TPanelInfoBdPpal::tsDocRtf);
        Al_Abrir_Editor([this](TFormEditarDocRtf *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Edit database document [Diary: Trip to Bilbao]"));
            Escribir(e, QStringLiteral("Written in the record"));
            Accion_Editor(e, "AccSaveExit")->trigger();
        });
        // Blocks in the editor's modal loop until the armed step saves and exits.
        Comun("AccEditarDocRtf")->trigger();
        QTRY_VERIFY(editorVisto);
        // QTRY_ polls until the write shows up in the table or the timeout runs out.
        QTRY_COMPARE(Texto_Rtf(Documento(id)), QStringLiteral("Written in the record"));
        QVERIFY(Documento(id).startsWith("{\\rtf1"));
        // Saving also stamps FechaModif, which starts out null for rows made by Entrada.
        QVERIFY(!Valor("select FechaModif from BdPpal where Id = ?", {id}).isNull());
        QTRY_COMPARE(Vista_Panel()->toPlainText().trimmed(), QStringLiteral("Written in the record"));
        QVERIFY(Comun("AccVerDocRtf")->isEnabled());
        // After the save the live query is expected to be inactive again.
        QVERIFY(!f->diario.dm->QryPpalVivo->Activo());
    }

    // Closing with changes asks; No keeps the window, Yes discards: the table is unchanged.
    void cancelarConPregunta()
    {
        const qint64 id = Entrada(QStringLiteral("Trip"), QStringLiteral("{\\rtf1\\ansi Before\\par}"));
        Abrir_Diario();
        // Queued answers: the first close is answered No and keeps the editor open; the second is
        // answered Yes and discards the typed text.
        f->avisos.respuestas = {false, true};
        Al_Abrir_Editor([this](TFormEditarDocRtf *e) {
            Escribir(e, QStringLiteral(" and after"));
            e->close();
            QVERIFY(e->isVisible());
            e->close();
            QVERIFY(!e->isVisible());
        });
        Comun("AccEditarDocRtf")->trigger();
        QTRY_VERIFY(editorVisto);
        QTRY_VERIFY(!Editor_Visible());
        // Exactly two questions: one for each close.
        QCOMPARE(f->avisos.preguntas.size(), 2);
        QVERIFY(f->avisos.preguntas[0].contains(QStringLiteral("DISCARD the changes and exit")));
        QCOMPARE(Texto_Rtf(Documento(id)), QStringLiteral("Before"));
        // Discarding must not stamp FechaModif either.
        QVERIFY(Valor("select FechaModif from BdPpal where Id = ?", {id}).isNull());
        // The main dataset must be back in browsing state, not left in an edit state.
        QCOMPARE(f->diario.dm->QryPpal->Estado(), EstadoDataset::Navegacion);
    }

    // View is read-only and never writes.
    void verSoloLectura()
    {
        const qint64 id = Entrada(QStringLiteral("Trip"), QStringLiteral("{\\rtf1\\ansi Only read\\par}"));
        Abrir_Diario();
        Al_Abrir_Editor([](TFormEditarDocRtf *e) {
            QVERIFY(e->Texto()->isReadOnly());
            QCOMPARE(e->Texto()->toPlainText(), QStringLiteral("Only read"));
            // In view mode Save-and-exit is disabled, so there is no path to a write.
            QVERIFY(!Accion_Editor(e, "AccSaveExit")->isEnabled());
            e->close();
        });
        // A double click on the panel's view opens it (MaximizarMemos is on).
        f->modulo->Panel_Info()->Elegir_Pagina(TPanelInfoBdPpal::tsDocRtf);
        // Double-clicking the viewport opens the editor in view mode rather than edit mode.
        QTest::mouseDClick(Vista_Panel()->viewport(), Qt::LeftButton);
        QTRY_VERIFY(editorVisto);
        QTRY_VERIFY(!Editor_Visible());
        QCOMPARE(Texto_Rtf(Documento(id)), QStringLiteral("Only read"));
    }

    void eliminar_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("yes: cleared") << true;
        QTest::newRow("no: kept") << false;
    }
    void eliminar()
    {
        QFETCH(bool, si);
        const qint64 id = Entrada(QStringLiteral("Trip"), QStringLiteral("{\\rtf1\\ansi Doomed\\par}"));
        Abrir_Diario();
        // One queued answer, for the single delete question.
        f->avisos.respuestas = {si};
        Comun("AccEliminarDocRtf")->trigger();
        QTRY_COMPARE(f->avisos.preguntas, QStringList{QStringLiteral("Do you want to delete the document text?")});
        // A Yes clears mDocRtf to null and a No keeps it, so the expected null-ness equals the
        // answer.
        QTRY_COMPARE(Valor("select mDocRtf from BdPpal where Id = ?", {id}).isNull(), si);
        // View is only enabled while a document remains, so it follows the opposite of the answer.
        QTRY_COMPARE(Comun("AccVerDocRtf")->isEnabled(), !si);
    }

    // The entry editor's document button edits the entry's copy; accepting
    // the entry stores it.
    void botonDelEditorDeEntradas()
    {
        const qint64 id = Entrada(QStringLiteral("Dentist"));
        Abrir_Diario();
        bool documentoEditado = false;
        // A second, stack-owned poller waits for the entry editor; it skips ticks while a document
        // editor is showing, so it acts only once.
        QTimer entrada;
        entrada.setInterval(10);
        connect(&entrada, &QTimer::timeout, this, [&] {
            TFormEditarBdPpal *e = f->modulo->Editor();
            // The module has to have an editor, it has to be visible, and no document editor may
            // already be open.
            if (!e || !e->isVisible() || Editor_Visible())
                return;
            entrada.stop();
            auto *boton = e->findChild<QPushButton *>(QStringLiteral("BtnEditarDoc"));
            QVERIFY(boton->isEnabled());
            // Armed before the click, because clicking the document button opens the document
            // editor modally and blocks until Save-and-exit.
            Al_Abrir_Editor([&](TFormEditarDocRtf *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Edit database document [Diary: Dentist]"));
                Escribir(d, QStringLiteral("Bring the X-rays"));
                Accion_Editor(d, "AccSaveExit")->trigger();
                documentoEditado = true;
            });
            boton->click();
            // After the click returns, the edited text is in the entry editor's own mDocRtf field,
            // not yet in the table.
            QCOMPARE(e->findChild<QTextEdit *>(QStringLiteral("mDocRtf"))->toPlainText().trimmed(), QStringLiteral("Bring the X-rays"));
            // Nothing is written before the entry is accepted.
            QVERIFY(Valor("select mDocRtf from BdPpal where Id = ?", {id}).isNull());
            // Accepting the entry is the step that writes the document into BdPpal.
            e->findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        });
        entrada.start();
        // The grid gets focus first, so the record command reaches the diary the way it would from
        // a user working in the grid.
        f->modulo->findChild<QWidget *>(QStringLiteral("cxGrid"))->setFocus();
        // Parameter 1 opens the entry editor on the current entry; that call blocks until the
        // timer's step accepts it.
        f->modulo->Atender_Comando(cmdRegistro, 1, 0);
        QTRY_VERIFY(documentoEditado);
        QTRY_COMPARE(Texto_Rtf(Documento(id)), QStringLiteral("Bring the X-rays"));
    }
};

QTEST_MAIN(tst_DocumentoDiario)
#include "tst_DocumentoDiario.moc"
