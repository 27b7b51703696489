/*
 * Tests the options window as opened from the main window. Each modal dialog is answered by an
 * En_Modal callback that is registered before the action or click that opens it. init restores
 * default options, saves them to the options file, empties the password in memory and the message
 * channel, and builds a main window without modules. efectoTrasAceptar checks each change three
 * ways: the effect is absent before, it is present after OK, and the expected bytes appear at a
 * given offset of the saved options file. initTestCase points XDG_CONFIG_HOME into a temporary
 * folder and prepares the options in a new base folder there.
 */
#include "app/FormPrincipal.h"
#include "core/ConstantesPrograma.h"
#include "core/PasswordPrograma.h"
#include "services/FormComun.h"
#include "services/InicioSesion.h"
#include "settings/FormOpciones.h"
#include "widgets/VariablesForma.h"

#include "../FicherosPrueba.h"
#include "../settings/VentanasPrueba.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using TCambio = std::function<void(TFormOpciones &)>;
using TEfecto = std::function<bool(TFormPrincipal &)>;
// Registers the two function types as metatypes so QTest data columns can hold them.
Q_DECLARE_METATYPE(TCambio)
Q_DECLARE_METATYPE(TEfecto)

namespace {

TCambio Casilla(const char *nombre, bool marcada)
{
    // Captures the name pointer by value, so it must outlive the change; every caller passes a
    // string literal.
    return [=](TFormOpciones &f) { f.findChild<QCheckBox *>(QLatin1String(nombre))->setChecked(marcada); };
}

// Chooses in the font or colour dialog that a click on the edit opens.
TCambio Dialogo(const char *edit, std::function<void(QWidget *)> eleccion)
{
    // The choice is registered on the options form first, and only then does the click on the edit
    // open the dialog it answers.
    return [=](TFormOpciones &f) {
        En_Modal(eleccion, &f);
        QTest::mouseClick(f.findChild<QLineEdit *>(QLatin1String(edit)), Qt::LeftButton);
    };
}

} // namespace

// The options window opened from the main window: after OK the record is
// saved and the main window and the other windows show the new values.
class tst_OpcionesPrincipal : public QObject {
    Q_OBJECT

    QTemporaryDir casa_;
    // Records the warnings and questions sent through the message channel; init empties it before
    // every test.
    std::unique_ptr<TCanalPrueba> canal_;
    std::unique_ptr<TFormComun> comun_;
    std::unique_ptr<TFormPrincipal> principal_;

    TOpciones &O() { return Opciones_Programa().Registro(); }
    QAction *Accion(const char *nombre) const
    {
        for (QAction *a : principal_->findChildren<QAction *>())
            if (a->objectName() == QLatin1String(nombre))
                return a;
        return nullptr;
    }
    // Opens the options with the action, changes them and closes them.
    void Opciones(const TCambio &cambio, const char *boton = "BtnAceptar")
    {
        // Shows that the options dialog really appeared. A QVERIFY failure inside the callback
        // returns only from the callback, so this flag is what fails the test when no dialog came.
        bool visto = false;
        En_Modal([&](QWidget *w) {
            auto *f = qobject_cast<TFormOpciones *>(w);
            QVERIFY(f);
            visto = true;
            cambio(*f);
            Pulsar(f, boton);
        });
        // The callback is already registered when the action opens the dialog.
        Accion("AccOpciones")->trigger();
        QVERIFY(visto);
    }
    TInicioSesion Inicio() const
    {
        // Fichero() of this entry is the file that the "start with the session" row expects to
        // exist after OK.
        return TInicioSesion(TInicioSesion::Carpeta_Autostart(), QStringLiteral("KweQuillbook"),
                             QCoreApplication::applicationFilePath());
    }

private slots:
    void initTestCase()
    {
        // Set before anything else runs, so per-user configuration that the tests write goes under
        // the temporary folder.
        qputenv("XDG_CONFIG_HOME", casa_.filePath(QStringLiteral("config")).toUtf8());
        Preparar_Opciones(Carpeta_Nueva(casa_, QStringLiteral("base")));
        TVariablesForma::Global().FicheroPosiciones.clear();
        canal_ = std::make_unique<TCanalPrueba>();
        comun_ = std::make_unique<TFormComun>();
    }

    void init()
    {
        Opciones_Programa().Opciones_Defecto();
        TOpciones &o = O();
        o.NumEjecuciones = 2;
        o.VentanaIni = 4;
        o.PosicionVentanas = false;
        // Each test's byte comparisons and cancelarNoCambiaNada read a file that was freshly saved
        // from these defaults.
        QVERIFY(Opciones_Programa().Grabar_Opciones());
        // Clears any password set by an earlier test, so BtnCandado and the exit checks start
        // unprotected.
        Password_Programa().Restaurar_Memoria({});
        canal_->Limpiar();
        principal_ = std::make_unique<TFormPrincipal>(nullptr, TFormPrincipal::TModulos{});
        principal_->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal_.get()));
        QTRY_VERIFY(Accion("OpcBandejaCerrar")->isEnabled());  // the deferred start has run
    }

    void cleanup() { principal_.reset(); }

    void cleanupTestCase()
    {
        comun_.reset();
        canal_.reset();
    }

    // The columns are the change made in the dialog, a check on the main window, a byte offset
    // into the saved options file and the bytes expected there.
    void efectoTrasAceptar_data()
    {
        QTest::addColumn<TCambio>("cambio");
        QTest::addColumn<TEfecto>("efecto");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("main toolbar hidden") << Casilla("chbBotonera", false) << TEfecto([](TFormPrincipal &p) {
            return !p.findChild<QToolBar *>(QStringLiteral("dxBarPrincipal"))->isVisible();
        }) << 697 << QByteArray(1, 0);
        QTest::newRow("button captions hidden") << Casilla("chbNombresBotones", false) << TEfecto([](TFormPrincipal &p) {
            return p.findChild<QToolBar *>(QStringLiteral("dxBarPrincipal"))->toolButtonStyle() == Qt::ToolButtonIconOnly;
        }) << 698 << QByteArray(1, 0);
        QTest::newRow("status bar hidden") << Casilla("chbBarraEstado", false)
                                           << TEfecto([](TFormPrincipal &p) { return !p.statusBar()->isVisible(); })
                                           << 699 << QByteArray(1, 0);
        QTest::newRow("no minimising to the tray") << Casilla("chbBarraTareas", false) << TEfecto([](TFormPrincipal &p) {
            auto *a = p.findChild<QAction *>(QStringLiteral("AccBarraTareas"));
            return !a->isEnabled();
        }) << 707 << QByteArray(1, 0);
        QTest::newRow("start with the session") << TCambio([](TFormOpciones &f) {
            f.findChild<QWidget *>(QStringLiteral("rgInicioProg"))->findChildren<QRadioButton *>().at(1)->setChecked(true);
        }) << TEfecto([this](TFormPrincipal &) { return QFileInfo::exists(Inicio().Fichero()); })
                                                << 694 << QByteArray("\x01");
        // The font dialog's current font is kept apart from its size, which becomes 15. The file
        // must hold the four bytes that Bytes_Le gives for 15.
        QTest::newRow("grid font size") << Dialogo("edFontGrids", [](QWidget *w) {
            auto *d = qobject_cast<QFontDialog *>(w);
            QFont f = d->currentFont();
            f.setPointSize(15);
            d->setCurrentFont(f);
            d->accept();
        }) << TEfecto([](TFormPrincipal &) { return TVariablesForma::Global().FontGrids.pointSize() == 15; })
                                        << 3538 + 52 << Bytes_Le(15, 4);
        QTest::newRow("grid colour") << Dialogo("edColorGrids", [](QWidget *w) {
            auto *d = qobject_cast<QColorDialog *>(w);
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        }) << TEfecto([](TFormPrincipal &) { return TVariablesForma::Global().ColorGrids == QColor(0x12, 0x34, 0x56); })
                                     << 2790 << QByteArray("\x12\x34\x56\x00", 4);
        // This answer is nested: the password dialog's answer is registered on the options form
        // before BtnPassword opens it. Both edits get the same text, and Opciones then presses
        // BtnAceptar on the options form.
        QTest::newRow("a password closes the padlock") << TCambio([](TFormOpciones &f) {
            f.findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentWidget(f.findChild<QWidget *>(QStringLiteral("tsSeguridad")));
            En_Modal([](QWidget *w) {
                w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("Candado 1"));
                w->findChild<QLineEdit *>(QStringLiteral("EditConfirmar"))->setText(QStringLiteral("Candado 1"));
                Pulsar(w, "BtnAceptar");
            }, &f);
            Pulsar(&f, "BtnPassword");
        }) << TEfecto([](TFormPrincipal &p) {
            return p.findChild<QToolButton *>(QStringLiteral("BtnCandado"))->toolTip()
                   == QLatin1String("Program protected by password");
        }) << 6 << QByteArray("\x01");
    }
    void efectoTrasAceptar()
    {
        QFETCH(TCambio, cambio);
        QFETCH(TEfecto, efecto);
        QFETCH(int, desplazamiento);
        QFETCH(QByteArray, bytes);
        // The effect must be false first, so each row proves that the change caused it.
        QVERIFY(!efecto(*principal_));
        Opciones(cambio);
        QVERIFY(efecto(*principal_));
        // Only the bytes.size() bytes at the offset are compared, so the rest of the file is not
        // checked.
        QCOMPARE(Leer(Opciones_Programa().Fichero_Opciones()).mid(desplazamiento, bytes.size()), bytes);
        QCOMPARE(canal_->avisos, QStringList());
    }

    void cancelarNoCambiaNada()
    {
        const QByteArray antes = Leer(Opciones_Programa().Fichero_Opciones());
        Opciones(Casilla("chbBotonera", false), "BtnCancelar");
        QVERIFY(principal_->findChild<QToolBar *>(QStringLiteral("dxBarPrincipal"))->isVisible());
        // The in-memory record must still equal the file saved in init, so Cancel changed neither
        // the record nor the file.
        QCOMPARE(O().Bytes(), antes);
    }

    // The padlock opens the options on the security page.
    void candadoAbreSeguridad()
    {
        QString pagina;
        En_Modal([&](QWidget *w) {
            pagina = w->findChild<QTabWidget *>(QStringLiteral("PageControl"))->currentWidget()->objectName();
            Pulsar(w, "BtnCancelar");
        });
        // The answer is registered before the click, and the click opens the options with the
        // security page already selected.
        QTest::mouseClick(principal_->findChild<QToolButton *>(QStringLiteral("BtnCandado")), Qt::LeftButton);
        QCOMPARE(pagina, QStringLiteral("tsSeguridad"));
    }

    // With PasswordOpciones the options open only after the password.
    void opcionesConPassword_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("abre");
        QTest::newRow("right") << "Opciones 8" << true;
        // The wrong row differs from the password only in the case of its first letter, so the
        // check is case-sensitive.
        QTest::newRow("wrong") << "opciones 8" << false;
    }
    void opcionesConPassword()
    {
        QFETCH(QString, tecleado);
        QFETCH(bool, abre);
        // The password is stored into the options record, and PasswordOpciones makes the options
        // action ask for it.
        Password_Programa().Establecer_Password(QStringLiteral("Opciones 8"), O());
        O().PasswordOpciones = true;
        QStringList titulos;
        // The responder answers the password dialog. When the password is right, it registers
        // itself again for the options window that follows and cancels that window, so the right
        // row records two titles and the wrong row records one.
        std::function<void(QWidget *)> responder = [&](QWidget *w) {
            titulos << w->windowTitle();
            if (auto *f = qobject_cast<TFormOpciones *>(w)) {
                Pulsar(f, "BtnCancelar");
                return;
            }
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(tecleado);
            if (abre)
                En_Modal(responder, w);
            Pulsar(w, "BtnAceptar");
            if (w->isVisible())  // a second wrong attempt closes it
                Pulsar(w, "BtnAceptar");
        };
        En_Modal(responder);
        Accion("AccOpciones")->trigger();
        QCOMPARE(titulos.value(0), QStringLiteral("Access to program options"));
        QCOMPARE(titulos.size(), abre ? 2 : 1);
        // The wrong row presses OK twice and must produce exactly two "not valid" warnings, while
        // the right row produces none.
        QCOMPARE(canal_->avisos.count(QStringLiteral("The password is not valid")), abre ? 0 : 2);
    }

    // Closing without a password shows the warning; help keeps the program open.
    void avisoAlCerrar_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("noMostrar");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("get help") << "BtnAyuda" << false << false;
        QTest::newRow("close, warn again") << "BtnCerrar" << false << true;
        QTest::newRow("close, never warn again") << "BtnCerrar" << true << true;
    }
    void avisoAlCerrar()
    {
        QFETCH(QString, boton);
        QFETCH(bool, noMostrar);
        QFETCH(bool, cierra);
        QString titulo;
        // Closing with no password set brings up the security warning. The callback sets its "do
        // not show" box and presses the row's button.
        En_Modal([&](QWidget *w) {
            titulo = w->windowTitle();
            w->findChild<QCheckBox *>(QStringLiteral("chbNoMostrar"))->setChecked(noMostrar);
            Pulsar(w, boton.toLatin1().constData());
        });
        principal_->close();
        QCOMPARE(titulo, QStringLiteral("Aviso de seguridad - %1").arg(Nombre_Producto()));
        QCOMPARE(principal_->isVisible(), !cierra);
        // AvisarDatosInseguros becomes false only when the box was checked, whichever button was
        // pressed.
        QCOMPARE(bool(O().AvisarDatosInseguros), !noMostrar);
        QVERIFY(canal_->preguntas.isEmpty());
    }

    // With a password set the ordinary exit question is asked instead.
    void sinAvisoConPassword()
    {
        // With a password set, closing asks the ordinary exit question instead of showing the
        // warning. The window ends hidden, so that question was answered with exit.
        Password_Programa().Establecer_Password(QStringLiteral("Salida 44"), O());
        principal_->close();
        QCOMPARE(canal_->preguntas, QStringList{QStringLiteral("Do you want to exit the program?")});
        QVERIFY(!principal_->isVisible());
    }
};

QTEST_MAIN(tst_OpcionesPrincipal)
#include "tst_OpcionesPrincipal.moc"
