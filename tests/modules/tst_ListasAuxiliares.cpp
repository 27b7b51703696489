/*
 * Tests the windows that keep the auxiliary lists (member and event groups, types, countries,
 * contacts): adding, editing, copying and deleting records, look-up adds from other editors,
 * contact calls, and recovery when an editor is abandoned. Each list's record editor opens
 * modally, so Con_Editor starts a polling timer before the call that opens it; the timer finds the
 * visible TFormEditarAuxiliar, records its title in titulos_ and runs the test's steps on it
 * inside the modal loop. TAvisosGrabados catches messages and questions, and its preset answers
 * decide the replies. Static hooks on tFormMdi and TFormComun are set in init or in a test and
 * cleared in cleanup, so each test starts from the same global state.
 */
#include "../grids/DiarioPrueba.h"
#include "core/FicheroOpciones.h"
#include "core/Opciones.h"
#include "core/ReporteErrores.h"
#include "data/Funcion.h"
#include "data/ModDatosAux.h"
#include "engine/Campo.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"
#include "modules/FormEditarAuxiliar.h"
#include "modules/FormListaAuxiliar.h"
#include "modules/ListasAuxiliares.h"
#include "services/FormComun.h"
#include "widgets/Comandos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

// Stands for the desktop's telephony program.
class TReceptor : public QObject {
    Q_OBJECT
public:
    // Collects every URL handed over, in order. A number that was never passed on shows up as a
    // missing entry.
    QList<QUrl> recibidas;
public slots:
    // Must stay a slot: QDesktopServices::setUrlHandler reaches it by the method name "Abrir".
    void Abrir(const QUrl &url) { recibidas << url; }
};

// A module window that records the commands it gets.
class TModuloPrueba : public tFormMdi {
    Q_OBJECT
public:
    TModuloPrueba() : tFormMdi(nullptr, TFuncion::Diario, 0, false) {}
    // Records the command and its first parameter before the base class handles it, so a test can
    // check what reached the module.
    void Atender_Comando(int comando, qint64 p1, qint64 p2) override
    {
        recibidos << qMakePair(comando, p1);
        tFormMdi::Atender_Comando(comando, p1, p2);
    }
    // Exposes the protected Atiende check, so a test can ask whether a command would be served
    // without running it.
    bool Responde(int comando, qint64 p1) const { return Atiende(comando, p1); }
    QList<QPair<int, qint64>> recibidos;
};

using TAccionEditor = std::function<void(TFormEditarAuxiliar &)>;

class tst_ListasAuxiliares : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioPrueba> d_;
    std::unique_ptr<TAvisosGrabados> avisos_;
    std::unique_ptr<TFormComun> comun_;
    // Held as a QPointer because the timer deletes itself once it finds an editor; the pointer
    // then becomes null.
    QPointer<QTimer> espera_;
    QStringList titulos_; // titles of the editors met

    // Runs `accion` on the look-up editor once it is shown modally.
    void Con_Editor(const TAccionEditor &accion)
    {
        // Must be called before the call that opens the editor, since that call blocks in its
        // modal loop until the editor closes.
        espera_ = new QTimer(this);
        espera_->setInterval(5);
        connect(espera_, &QTimer::timeout, this, [this, accion] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *e = qobject_cast<TFormEditarAuxiliar *>(w);
                if (e && e->isVisible()) {
                    // deleteLater, rather than delete, because the timer is still inside its own
                    // timeout; later timeouts stop once it is gone.
                    espera_->deleteLater();
                    titulos_ << e->windowTitle();
                    accion(*e);
                    return;
                }
            }
        });
        espera_->start();
    }
    // Stays true while no editor has been found, which lets a test prove that no editor opened.
    bool Editor_Pendiente() const { return espera_ && espera_->isActive(); }
    static void Nombre(TFormEditarAuxiliar &e, const QString &texto)
    {
        e.findChild<QLineEdit *>(QStringLiteral("edNombre"))->setText(texto);
    }
    static void Aceptar(TFormEditarAuxiliar &e) { e.findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click(); }
    static void Cancelar(TFormEditarAuxiliar &e) { e.findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click(); }

    QStringList Nombres(TFuncion funcion) const
    {
        // The countries table has no pFuncion column, so only the other lists are filtered. Types
        // (11) and event groups (14) share one table and are kept apart by that column alone.
        const bool conFuncion = funcion != TFuncion::Paises;
        // Ordering by Id returns names in insertion order, which the expected lists rely on.
        const ResultadoSql r = d_->dm->SesionBds().Ejecutar(
            QStringLiteral("select sNombre from %1 %2 order by Id")
                .arg(NombreTablaFuncion(funcion), conFuncion ? QStringLiteral("where pFuncion = ?") : QString()),
            conFuncion ? QVariantList{int(funcion)} : QVariantList());
        QStringList nombres;
        for (const auto &f : r.filas)
            nombres << f.value(0).toString();
        return nombres;
    }
    qint64 Insertar(const QString &sql, const QVariantList &valores)
    {
        return d_->dm->SesionBds().Ejecutar(sql, valores).ultimoId;
    }

private slots:
    void initTestCase()
    {
        // Keeps the error reporter from writing log files during the run.
        tExcepcion::Instancia().Fijar_Registrar_En_Fichero(false);
    }
    void init()
    {
        d_ = std::make_unique<TDiarioPrueba>();
        avisos_ = std::make_unique<TAvisosGrabados>();
        comun_ = std::make_unique<TFormComun>();
        titulos_.clear();
        // Lists ask this hook for their dataset, so it points them at the test diary's data
        // module.
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion f) { return d_->dm->Dataset_Funcion(int(f)); };
        Instalar_Listas_Auxiliares();
        // Defaults are restored first, then three options are fixed: deletes ask first, deletes do
        // not show the record in an editor, and window positions are not restored.
        Opciones_Programa().Opciones_Defecto();
        TOpciones &o = Opciones_Programa().Registro();
        o.ConfirmarBorrar = true;
        o.VerRegBorrar = false;
        o.PosicionVentanas = false;
    }
    void cleanup()
    {
        // Deleting through the QPointer is a no-op when the timer already went away. Otherwise it
        // stops a watcher left pending, such as the one in contactoAsociado, before it reaches the
        // next test.
        delete espera_;
        tFormMdi::Dataset_De_Funcion() = nullptr;
        tFormMdi::Abrir_Contacto() = nullptr;
        TFormComun::Puede_Editar_Listas() = nullptr;
        // Torn down in the reverse order of creation, so the shared window and the recorded
        // messages go before the data they used.
        comun_.reset();
        avisos_.reset();
        d_.reset();
    }

    // Add, edit, copy and delete through each window's record commands; the table follows.
    void altaEdicionCopiaBorrado_data()
    {
        QTest::addColumn<int>("funcion");
        QTest::addColumn<QString>("singular");
        // The number is the TFuncion value; the singular is the word the editor titles use for
        // that list.
        QTest::newRow("member groups") << 11 << "Group";
        QTest::newRow("countries") << 13 << "Country";
        QTest::newRow("event groups") << 14 << "Event";
        QTest::newRow("contacts") << 15 << "Agenda";
    }
    void altaEdicionCopiaBorrado()
    {
        QFETCH(int, funcion);
        QFETCH(QString, singular);
        const auto f = TFuncion(funcion);
        auto lista = Crear_Lista_Auxiliar(nullptr, f);
        // The window's object name ends in its two-digit function number, for example "...11" for
        // member groups.
        QCOMPARE(lista->objectName().right(2), QString::number(funcion));
        lista->show();
        auto *panel = lista->findChild<QLabel *>(QStringLiteral("PanelNumReg"));

        Con_Editor([](TFormEditarAuxiliar &e) {
            // Accepting needs a name.
            QVERIFY(!e.findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->isEnabled());
            Nombre(e, QStringLiteral("Uno"));
            Aceptar(e);
        });
        // The first parameter selects the record command: 0, 1 and 2 open the editor titled New,
        // Edit and Copy, as titulos_ shows at the end, and 3 deletes.
        lista->Atender_Comando(cmdRegistro, 0, 0);
        QCOMPARE(Nombres(f), QStringList{"Uno"});
        QCOMPARE(panel->text(), QStringLiteral("1"));

        Con_Editor([](TFormEditarAuxiliar &e) {
            QCOMPARE(e.findChild<QLineEdit *>(QStringLiteral("edNombre"))->text(), QStringLiteral("Uno"));
            Nombre(e, QStringLiteral("Dos"));
            Aceptar(e);
        });
        lista->Atender_Comando(cmdRegistro, 1, 0);
        QCOMPARE(Nombres(f), QStringList{"Dos"});

        Con_Editor([](TFormEditarAuxiliar &e) {
            Nombre(e, QStringLiteral("Tres"));
            Aceptar(e);
        });
        lista->Atender_Comando(cmdRegistro, 2, 0);
        QCOMPARE(Nombres(f), (QStringList{"Dos", "Tres"}));
        QCOMPARE(panel->text(), QStringLiteral("2"));
        // The copy flag is set back once the copy is saved, so the next add starts empty.
        QVERIFY(!d_->dm->Dataset_Funcion(funcion)->CopiarAlAnadir());

        // Without the option to show it, the record goes after the question alone.
        avisos_->respuestas = {true};
        lista->Atender_Comando(cmdRegistro, 3, 0);
        QCOMPARE(Nombres(f), QStringList{"Dos"});
        // The question puts two carriage returns before the record's name in quotes.
        QCOMPARE(avisos_->preguntas, QStringList{"Do you want to DELETE this record?\r\r\"Tres\""});
        QCOMPARE(panel->text(), QStringLiteral("1"));
        QCOMPARE(titulos_, (QStringList{"New " + singular, "Edit " + singular, "Copy " + singular}));
    }

    // A group still used by diary entries goes; the entries keep no event to show.
    void borradoValorEnUso()
    {
        const qint64 boda = Insertar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (14, ?)"),
                                     {QStringLiteral("Boda")});
        Insertar(QStringLiteral("insert into BdPpal (Fecha, sNombre, pGrupo, fPrueba) values (?, ?, ?, 0)"),
                 {QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("Banquete"), boda});
        QCOMPARE(d_->Diario().Campo_Por_Nombre(QStringLiteral("sGrupo"))->Texto(), QStringLiteral("Boda"));
        // With confirmation off, the delete runs without any question, as the empty preguntas list
        // checks.
        Opciones_Programa().Registro().ConfirmarBorrar = false;
        auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Grupos);
        lista->show();
        lista->Atender_Comando(cmdRegistro, 3, 0);
        QCOMPARE(Nombres(TFuncion::Grupos), QStringList());
        QCOMPARE(avisos_->preguntas, QStringList());
        d_->Diario().Refrescar();
        QCOMPARE(d_->Diario().Campo_Por_Nombre(QStringLiteral("sGrupo"))->Texto(), QString());
        // The entry keeps the deleted group's key in pGrupo, but after the refresh it shows no
        // group name.
        QCOMPARE(d_->Diario().Campo_Por_Nombre(QStringLiteral("pGrupo"))->Entero(), boda);
    }

    // The main window's actions show a list modally and free it when it closes.
    void listaModal()
    {
        QPointer<QWidget> vista;
        bool modal = false;
        // A zero-delay shot runs once the modal loop of Abrir_Lista_Auxiliar is running. It
        // records whether the window is modal and closes it, which lets that call return.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<TFormListaAuxiliar *>(w) && w->isVisible()) {
                    vista = w;
                    modal = w->isModal();
                    w->close();
                }
            }
        });
        Abrir_Lista_Auxiliar(nullptr, TFuncion::Paises);
        // The QPointer is cleared only if the window was destroyed, so a null pointer here means
        // the window was freed on close.
        QCOMPARE(vista.isNull(), true);  // freed
        QVERIFY(modal);
    }

    // Shown before deleting, the record stays when the question is answered No.
    void borradoRehusado()
    {
        // With this option on, a delete first shows the record in a read-only editor titled
        // "Delete ...", and its accept button asks the question.
        Opciones_Programa().Registro().VerRegBorrar = true;
        Insertar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (14, ?)"), {QStringLiteral("Boda")});
        auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Grupos);
        lista->show();
        Con_Editor([](TFormEditarAuxiliar &e) {
            QVERIFY(e.findChild<QLineEdit *>(QStringLiteral("edNombre"))->isReadOnly());
            QVERIFY(e.findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->isEnabled());
            // The preset answer No keeps the record, and the editor stays open, so Cancelar is
            // needed to end the modal loop.
            Aceptar(e);  // answered No: the window stays
            QVERIFY(e.isVisible());
            Cancelar(e);
        });
        avisos_->respuestas = {false};
        lista->Atender_Comando(cmdRegistro, 3, 0);
        QCOMPARE(titulos_, QStringList{"Delete Event"});
        QCOMPARE(Nombres(TFuncion::Grupos), QStringList{"Boda"});
    }

    // A country name is unique without regard to case: the editor says so and stays open.
    void paisDuplicado()
    {
        Insertar(QStringLiteral("insert into BdPaises (sNombre) values (?)"), {QStringLiteral("Spain")});
        auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Paises);
        lista->show();
        Con_Editor([this](TFormEditarAuxiliar &e) {
            // "SPAIN" collides with the stored "Spain", so the key check does not depend on case.
            Nombre(e, QStringLiteral("SPAIN"));
            Aceptar(e);
            QVERIFY(e.isVisible());
            QVERIFY2(avisos_->avisos.join(u'|').contains(QLatin1String("There is another record with the same key values")),
                     qPrintable(avisos_->avisos.join(u'|')));
            // Cancelling a changed record asks whether to drop the changes, and true answers Yes.
            avisos_->respuestas = {true};  // cancel the modifications
            Cancelar(e);
        });
        lista->Atender_Comando(cmdRegistro, 0, 0);
        QCOMPARE(avisos_->preguntas, QStringList{"Do you want to CANCEL the modifications made to this record?"});
        QCOMPARE(Nombres(TFuncion::Paises), QStringList{"Spain"});
        // After the cancel the table is back in browse state, not left in insert.
        QCOMPARE(d_->dm->TblPaises->Estado(), EstadoDataset::Navegacion);
    }

    // Quotes and statement separators in a name are stored as typed and run nothing.
    void textoNoSeguro()
    {
        Insertar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (11, ?)"), {QStringLiteral("Familia")});
        // Contains quotes, a statement separator and a comment marker. Had it been pasted into the
        // SQL text, the delete would remove the other row.
        const QString nombre = QStringLiteral("x'); delete from BdGrupos; --\"");
        auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Grupos);
        lista->show();
        Con_Editor([&nombre](TFormEditarAuxiliar &e) {
            Nombre(e, nombre);
            Aceptar(e);
        });
        lista->Atender_Comando(cmdRegistro, 0, 0);
        QCOMPARE(Nombres(TFuncion::Grupos), QStringList{nombre});
        // The type row inserted first survives, so nothing in the name ran as SQL.
        QCOMPARE(Nombres(TFuncion::Tipos), QStringList{"Familia"});
    }

    // A name typed in a record editor's look-up becomes a new row of its list.
    void altaDesdeLista()
    {
        Insertar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (14, ?)"), {QStringLiteral("Boda")});
        Con_Editor([](TFormEditarAuxiliar &e) {
            // The text given to Alta_Desde_Lista arrives already typed into the new record's name,
            // so accepting is possible at once.
            QCOMPARE(e.findChild<QLineEdit *>(QStringLiteral("edNombre"))->text(), QString::fromUtf8("Cumpleaños"));
            QVERIFY(e.findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->isEnabled());
            Aceptar(e);
        });
        const qint64 clave = Alta_Desde_Lista(nullptr, TFuncion::Grupos, QString::fromUtf8("Cumpleaños"));
        QCOMPARE(titulos_, QStringList{"New Event"});
        const ResultadoSql r = d_->dm->SesionBds().Ejecutar(
            QStringLiteral("select Id from BdGrupos where pFuncion = 14 and sNombre = ?"), {QString::fromUtf8("Cumpleaños")});
        QCOMPARE(r.filas.size(), 1);
        QCOMPARE(clave, r.filas[0].value(0).toLongLong());
        // Besides returning the new key, the call leaves the groups table positioned on the new
        // row.
        QCOMPARE(d_->dm->Aux().TblGrupos->Campo_Por_Nombre(QStringLiteral("Id"))->Entero(), clave);

        // Cancelled: nothing added, no key.
        Con_Editor([this](TFormEditarAuxiliar &e) {
            avisos_->respuestas = {true};
            Cancelar(e);
        });
        // A cancelled editor yields -1, and the list keeps only its two earlier names.
        QCOMPARE(Alta_Desde_Lista(nullptr, TFuncion::Grupos, QStringLiteral("Bautizo")), qint64(-1));
        QCOMPARE(Nombres(TFuncion::Grupos), (QStringList{"Boda", QString::fromUtf8("Cumpleaños")}));

        // No right to change the lists, or no text: no editor at all.
        TFormComun::Puede_Editar_Listas() = [] { return false; };
        QCOMPARE(Alta_Desde_Lista(nullptr, TFuncion::Grupos, QStringLiteral("Bautizo")), qint64(-1));
        TFormComun::Puede_Editar_Listas() = nullptr;
        QCOMPARE(Alta_Desde_Lista(nullptr, TFuncion::Grupos, QString()), qint64(-1));
        QCOMPARE(titulos_.size(), 2);
    }

    // The contact editor's call buttons hand the numbers to the dialer; an empty one does nothing.
    void marcadorDesdeEditorContacto()
    {
        const qint64 id = Insertar(
            QStringLiteral("insert into BdAgenda (pFuncion, sNombre, sTelefono, sMovil) values (15, ?, ?, ?)"),
            {QStringLiteral(" Ana Pérez "), QStringLiteral("+34 600 111 222"), QString()});
        TReceptor receptor;
        // Routes tel: links to the receiver instead of a real program, until the handler is
        // removed.
        QDesktopServices::setUrlHandler(QStringLiteral("tel"), &receptor, "Abrir");
        Con_Editor([](TFormEditarAuxiliar &e) {
            e.findChild<QToolButton *>(QStringLiteral("BtnTelefono"))->click();
            e.findChild<QToolButton *>(QStringLiteral("BtnMovil"))->click();
            e.close();
        });
        // Viewing: nothing to cancel, nothing asked.
        QVERIFY(!Abrir_Contacto(nullptr, id, 0));
        QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
        QCOMPARE(titulos_, QStringList{"Agenda"});
        // The spaces are stripped from "+34 600 111 222" to give tel:+34600111222, and the empty
        // mobile adds no URL.
        QCOMPARE(receptor.recibidas, QList<QUrl>{QUrl(QStringLiteral("tel:+34600111222"))});
        QCOMPARE(avisos_->preguntas, QStringList());
    }

    // The contacts window's panel shows the current contact and calls its numbers.
    void panelAgenda()
    {
        Insertar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre, sFax, mNotas) values (15, ?, ?, ?)"),
                 {QStringLiteral("Imprenta"), QStringLiteral("955 000 111"), QStringLiteral("Pedidos por fax")});
        TReceptor receptor;
        QDesktopServices::setUrlHandler(QStringLiteral("tel"), &receptor, "Abrir");
        auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Agenda);
        lista->show();
        lista->findChild<QToolButton *>(QStringLiteral("BtnLlamarFax"))->click();
        lista->findChild<QToolButton *>(QStringLiteral("BtnLlamarMovil"))->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
        // The fax "955 000 111" is dialled as tel:955000111, and the empty mobile adds nothing.
        QCOMPARE(receptor.recibidas, QList<QUrl>{QUrl(QStringLiteral("tel:955000111"))});
        QCOMPARE(lista->findChild<QPlainTextEdit *>(QStringLiteral("mNotasInfo"))->toPlainText(),
                 QStringLiteral("Pedidos por fax"));
        // The full page is a prepared vertical grid: rows without a value are hidden.
        QVERIFY(lista->findChild<tInfocxGrid *>(QStringLiteral("InfoVerticalGridcxVerticalGrid")));
        auto *vertical = lista->findChild<TVerticalGrid *>(QStringLiteral("cxVerticalGrid"));
        QCOMPARE(vertical->Texto_Fila(QStringLiteral("sFax")), QStringLiteral("955 000 111"));
        // The mobile row is hidden because the contact has no mobile value.
        QVERIFY(vertical->Fila(QStringLiteral("sMovil"))->isHidden());
        QCOMPARE(vertical->columnWidth(1), 200);
        auto *paginas = lista->findChild<QWidget *>(QStringLiteral("pcInfo"));
        // Choosing no info page hides the page area, and choosing the notes page shows it again.
        lista->findChild<QAction *>(QStringLiteral("OpcInfoNinguna"))->trigger();
        QVERIFY(!paginas->isVisible());
        lista->findChild<QAction *>(QStringLiteral("OpcInfoNotas"))->trigger();
        QVERIFY(paginas->isVisible());
    }

    // The associated-contact command opens the record's contact for editing,
    // and the contacts' dataset keeps its place.
    void contactoAsociado()
    {
        const qint64 ana = Insertar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, ?)"),
                                    {QStringLiteral("Ana")});
        const qint64 luis = Insertar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, ?)"),
                                     {QStringLiteral("Luis")});
        Insertar(QStringLiteral("insert into BdPpal (Fecha, sNombre, pContacto, fPrueba) values (?, ?, ?, 0)"),
                 {QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("Cita"), ana});
        Dataset &agenda = *d_->dm->Aux().TblAgenda;
        agenda.Abrir();
        // The contacts dataset is put on Luis first, so the test can check that editing Ana does
        // not move it.
        QVERIFY(agenda.Localizar(QStringLiteral("Id"), luis));
        // Called only for its effect; its return value is ignored.
        d_->Diario();
        TModuloPrueba modulo;
        QVERIFY(modulo.Responde(cmdContacto, 2));
        Con_Editor([](TFormEditarAuxiliar &e) {
            QCOMPARE(e.findChild<QLineEdit *>(QStringLiteral("edNombre"))->text(), QStringLiteral("Ana"));
            Nombre(e, QString::fromUtf8("Ana María"));
            Aceptar(e);
        });
        // The contact edited is the entry's pContacto (Ana), not the one the contacts dataset
        // stood on.
        modulo.Atender_Comando(cmdContacto, 2, 0);
        QCOMPARE(titulos_, QStringList{"Edit Agenda"});
        QCOMPARE(Nombres(TFuncion::Agenda), (QStringList{QString::fromUtf8("Ana María"), "Luis"}));
        QCOMPARE(agenda.Campo_Por_Nombre(QStringLiteral("Id"))->Entero(), luis);

        // An entry without a contact opens nothing.
        d_->dm->SesionBds().Ejecutar(QStringLiteral("update BdPpal set pContacto = ?"), {QVariant()});
        d_->Diario().Refrescar();
        Con_Editor([](TFormEditarAuxiliar &e) { e.close(); });
        modulo.Atender_Comando(cmdContacto, 2, 0);
        // Gives the watcher time to run. Since it is still active afterwards, no editor opened and
        // the title count stays at 1.
        QTest::qWait(30);
        QVERIFY(Editor_Pendiente());
        QCOMPARE(titulos_.size(), 1);
    }

    // An editor whose record can no longer be saved is closed at once: what
    // was typed goes to a recovery file, nothing is asked and nothing added.
    // One that only shows its record leaves no file.
    void abandonarGuardaLoEscrito()
    {
        QTemporaryDir carpeta;
        auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Agenda);
        lista->show();
        std::optional<QString> fichero;
        Con_Editor([&](TFormEditarAuxiliar &e) {
            Nombre(e, QString::fromUtf8("Ana Pérez"));
            e.findChild<QLineEdit *>(QStringLiteral("edPoblacion"))->setText(QStringLiteral("Sevilla"));
            // Abandonar closes the editor at once and gives the recovery file's path, or nothing
            // when no file was written.
            fichero = e.Abandonar(carpeta.path());
            QVERIFY(!e.isVisible());
        });
        lista->Atender_Comando(cmdRegistro, 0, 0);
        QVERIFY(fichero && !fichero->isEmpty());
        QFile f(*fichero);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString contenido = QString::fromUtf8(f.readAll());
        // Each filled field is written as its label and a colon on one line, then the typed value
        // on the next.
        for (const char *esperado : {"Nombre:\nAna Pérez\n", "Población:\nSevilla\n"})
            QVERIFY2(contenido.contains(QString::fromUtf8(esperado)), qPrintable(contenido));
        QCOMPARE(avisos_->preguntas, QStringList());
        QCOMPARE(Nombres(TFuncion::Agenda), QStringList());
        // The unsaved new record is dropped, and the table returns to browse state.
        QCOMPARE(d_->dm->Aux().TblAgenda->Estado(), EstadoDataset::Navegacion);

        const qint64 luis = Insertar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, ?)"),
                                     {QStringLiteral("Luis")});
        Con_Editor([&](TFormEditarAuxiliar &e) { fichero = e.Abandonar(carpeta.path()); });
        // Opening a contact only to view it leaves nothing to recover. Abandonar then returns
        // nullopt, and the folder still holds just the first file.
        QVERIFY(!Abrir_Contacto(nullptr, luis, 0));
        QCOMPARE(fichero, std::nullopt);
        QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files).size(), 1);
    }

    // Closing a list window puts its dataset back and asks the active module to refresh.
    void cierreDevuelveDatasetYRefresca()
    {
        for (const char *n : {"Familia", "Amigos"})
            Insertar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (11, ?)"), {QLatin1String(n)});
        Dataset &tipos = *d_->dm->Aux().TblTipos;
        tipos.Abrir();
        // The types dataset is left on its last row ("Amigos") so the test can see that closing
        // the list puts it back there.
        tipos.Ultimo();
        TModuloPrueba modulo;
        // Makes the stub module the active one, to receive the refresh that closing sends.
        tFormMdi::Poner_Activo(&modulo);
        {
            auto lista = Crear_Lista_Auxiliar(nullptr, TFuncion::Tipos);
            lista->show();
            // The list moves the shared dataset away from where the test left it.
            tipos.Primero();
            Con_Editor([](TFormEditarAuxiliar &e) {
                Nombre(e, QStringLiteral("Vecinos"));
                Aceptar(e);
            });
            lista->Atender_Comando(cmdRegistro, 0, 0);
            lista->close();
        }
        // Polls, because the refresh command may arrive only after later events are processed.
        QTRY_VERIFY(modulo.recibidos.contains(qMakePair(int(cmdRefrescar), qint64(0))));
        QCOMPARE(tFormMdi::Activo(), static_cast<tFormMdi *>(&modulo));
        QCOMPARE(tipos.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Amigos"));
        // The filter restored on close keeps the dataset limited to types (pFuncion 11).
        QCOMPARE(tipos.Filtro(), QStringLiteral("pFuncion = 11"));
        // The active pointer is static and points to a module on this test's stack, so it is
        // cleared before the module goes away.
        tFormMdi::Poner_Activo(nullptr);
    }
};

QTEST_MAIN(tst_ListasAuxiliares)
#include "tst_ListasAuxiliares.moc"
