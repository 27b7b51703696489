/*
 * Drives the options window, TFormOpciones, against a settings file that is made in a temporary
 * directory and reset to defaults before every case. Each case opens a window with Abrir over the
 * program's options record, changes controls by object name, and presses OK or Cancel. It then
 * compares the record from O() with the bytes read back from disk by Fichero(). init also resets
 * the window's remembered page to the general page, so each case starts from the same state.
 * Questions and warnings go through canal_: a case fills respuestas before pressing a button that
 * asks, then reads preguntas and avisos.
 */
#include "core/EstadoPrograma.h"
#include "core/PasswordPrograma.h"
#include "settings/FormOpciones.h"

#include "../FicherosPrueba.h"
#include "VentanasPrueba.h"
#include "tests/CapturaPrueba.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

using TCambio = std::function<void(TFormOpciones &)>;
// Registers the change type with Qt's meta-type system, which QTest needs to carry it in a data
// column of opcionGuardada_data.
Q_DECLARE_METATYPE(TCambio)

namespace {

// Looks up a control by object name anywhere under w. When none matches, it prints a warning
// naming the control and returns null.
template <typename T>
T *Control(QWidget *w, const char *nombre)
{
    auto *c = w->findChild<T *>(QLatin1String(nombre));
    if (!c)
        qWarning("no control %s", nombre);
    return c;
}

// Each helper below returns a change to apply later to a window that does not exist yet; the
// lambdas copy the pointer nombre, which always points at a string literal, along with the value.
TCambio Casilla(const char *nombre, bool marcada)
{
    return [=](TFormOpciones &f) { Control<QCheckBox>(&f, nombre)->setChecked(marcada); };
}

TCambio Texto(const char *nombre, const QString &texto)
{
    return [=](TFormOpciones &f) { Control<QLineEdit>(&f, nombre)->setText(texto); };
}

// Checks the indice-th radio button under the named group box, in the order findChildren returns
// them.
TCambio Radio(const char *nombre, int indice)
{
    return [=](TFormOpciones &f) {
        Control<QGroupBox>(&f, nombre)->findChildren<QRadioButton *>().at(indice)->setChecked(true);
    };
}

TCambio Combo(const char *nombre, int indice)
{
    return [=](TFormOpciones &f) { Control<QComboBox>(&f, nombre)->setCurrentIndex(indice); };
}

// Builds the length-prefixed form the file uses for short strings: one length byte, then the bytes
// themselves. For example, Corta("ana") is 4 bytes: the value 3 followed by "ana".
QByteArray Corta(const QByteArray &texto)
{
    return char(texto.size()) + texto;
}

} // namespace

// The options window over a fresh settings file: each control lands on its
// field of the record, OK saves, Cancel and closing put everything back.
class tst_FormOpciones : public QObject {
    Q_OBJECT

    QTemporaryDir base_;
    // Holds the test's message channel for the whole run; it is created in initTestCase and
    // dropped in cleanupTestCase.
    std::unique_ptr<TCanalPrueba> canal_;
    // The window under test; Abrir replaces it, destroying any earlier one, and cleanup drops it
    // after each case.
    std::unique_ptr<TFormOpciones> forma_;

    TOpciones &O() { return Opciones_Programa().Registro(); }
    // Reads the settings file as it is on disk, to compare against the in-memory record returned
    // by O().
    QByteArray Fichero() { return Leer(Opciones_Programa().Fichero_Opciones()); }

    // Builds and shows a window over the program options with two skins and two countries; the
    // countries have Ids 7 and 9, which the PaisDef row relies on.
    TFormOpciones &Abrir()
    {
        forma_ = std::make_unique<TFormOpciones>(
            Opciones_Programa(), QStringList{"Default", "Azul"},
            QList<TFormOpciones::TPais>{{7, QStringLiteral("España")}, {9, QStringLiteral("Francia")}});
        forma_->show();
        return *forma_;
    }
    template <typename T>
    T *C(const char *nombre) { return Control<T>(forma_.get(), nombre); }
    // Object name of the page shown in the main tab widget, used to check which page the window
    // landed on.
    QString Pagina() { return C<QTabWidget>("PageControl")->currentWidget()->objectName(); }

private slots:
    void initTestCase()
    {
        // Points the program's settings at the temporary directory once, before any case runs;
        // base_ removes that directory when the test object is destroyed.
        Preparar_Opciones(base_.path());
        canal_ = std::make_unique<TCanalPrueba>();
    }

    void init()
    {
        // Defaults go to both the record and the file, so each case compares against a known file;
        // the password memory is emptied as well.
        Opciones_Programa().Opciones_Defecto();
        QVERIFY(Opciones_Programa().Grabar_Opciones());
        Password_Programa().Restaurar_Memoria({});
        // Every case starts on the general page: the window reopens on the page last used.
        Abrir();
        C<QTabWidget>("PageControl")->setCurrentWidget(C<QWidget>("tsGeneral"));
        // Cancel still stores the current page as the one to reopen on, so this open-and-cancel
        // resets it; clearing canal_ afterwards drops any messages this produced.
        Pulsar(forma_.get(), "BtnCancelar");
        forma_.reset();
        canal_->Limpiar();
    }

    void cleanup() { forma_.reset(); }
    void cleanupTestCase() { canal_.reset(); }

    // Each row gives a change, the file offset it must land at and the exact bytes expected there.
    // Some rows show a conversion: combo index 2 of cbPosBotonera is saved as 3, radio 1 of
    // rgEdicionLookup as 2, and country combo index 1 as 7, the first Id given in Abrir.
    void opcionGuardada_data()
    {
        QTest::addColumn<TCambio>("cambio");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("InicioProg: with every session") << Radio("rgInicioProg", 1) << 694 << QByteArray("\x01");
        QTest::newRow("PosicionVentanas off") << Casilla("chbPosicionVentanas", false) << 695 << QByteArray(1, 0);
        QTest::newRow("Botonera off") << Casilla("chbBotonera", false) << 697 << QByteArray(1, 0);
        QTest::newRow("BarraEstado off") << Casilla("chbBarraEstado", false) << 699 << QByteArray(1, 0);
        QTest::newRow("VerRegBorrar on") << Casilla("chbVerRegBorrar", true) << 703 << QByteArray("\x01");
        QTest::newRow("AvisarDatosInseguros off") << Casilla("chbAvisarDatosInseguros", false) << 704 << QByteArray(1, 0);
        QTest::newRow("IconizarInicio on") << Casilla("chbIconizarInicio", true) << 708 << QByteArray("\x01");
        QTest::newRow("DiasBackup 25") << TCambio([](TFormOpciones &f) { Control<QSpinBox>(&f, "seDiasBackup")->setValue(25); })
                                       << 711 << Bytes_Le(25, 4);
        QTest::newRow("PosBotonera Left, index + 1") << Combo("cbPosBotonera", 2) << 715 << QByteArray("\x03");
        QTest::newRow("ConfirmarBorrar off") << Casilla("chbConfirmarBorrar", false) << 973 << QByteArray(1, 0);
        QTest::newRow("TextoCabInformes") << Texto("edTextoUsrCabInformes", "Kwelore") << 2171 << Corta("Kwelore");
        QTest::newRow("TextoUsrPieInformes on") << Casilla("chbTextoUsrPieInformes", true) << 2222 << QByteArray("\x01");
        // The new path has 11 characters, so Corta gives 12 bytes. The rest of the 256-byte field
        // must be zeros, so no byte of the earlier path is left behind.
        QTest::newRow("DirBackup, the old path's bytes cleared")
            << Texto("edDirBackup", "/srv/copias") << 4002 << Corta("/srv/copias") + QByteArray(256 - 12, 0);
        QTest::newRow("VentanaIni none") << Radio("rgVentanaIni", 4) << 4441 << Bytes_Le(4, 4);
        QTest::newRow("CambiarVentanaInfo off") << Casilla("chbCambiarVentanaInfo", false) << 6105 << QByteArray(1, 0);
        QTest::newRow("EdicionLookup second, index + 1") << Radio("rgEdicionLookup", 1) << 6114 << Bytes_Le(2, 4);
        QTest::newRow("FiltroLookup second") << Radio("rgFiltroLookup", 1) << 6118 << Bytes_Le(1, 4);
        // Five characters become six bytes: the length byte, then the text in Windows-1252, where
        // á is the single byte 0xE1.
        QTest::newRow("PoblacionDef, Windows-1252") << Texto("edPoblacionDef", "Cádiz") << 6123 << Corta("C\xE1" "diz");
        QTest::newRow("ProvinciaDef") << Texto("edProvinciaDef", "Sevilla") << 6164 << Corta("Sevilla");
        QTest::newRow("PaisDef: the Id of the row") << Combo("luPais", 1) << 6195 << Bytes_Le(7, 2);
        QTest::newRow("BarraModulosAbiertos off") << Casilla("chbBarraModulosAbiertos", false) << 9674 << QByteArray(1, 0);
        QTest::newRow("Skin: index in the list") << Combo("cbSkins", 1) << 9675 << Bytes_Le(1, 4);
        // Both 10 and empty text are expected to be saved as 32, while 640 is saved unchanged.
        QTest::newRow("pixel limit 10 is stored as 32") << Texto("edNumaxPixelsImgMiembros", "10") << 9680 << Bytes_Le(32, 4);
        QTest::newRow("pixel limit not a number is 32") << Texto("edNumaxPixelsImgDiario", "") << 9685 << Bytes_Le(32, 4);
        QTest::newRow("pixel limit 640") << Texto("edNumaxPixelsImgDiario", "640") << 9685 << Bytes_Le(640, 4);
        QTest::newRow("VerHintsModuloFotos off") << Casilla("chbVerHintsModuloFotos", false) << 9690 << QByteArray(1, 0);
    }
    // Changes one control and checks that nothing reaches the record before OK. After OK it checks
    // that the window hid, the file kept its size, the expected bytes sit at the offset, the
    // record matches the file, and no other byte moved.
    void opcionGuardada()
    {
        QFETCH(TCambio, cambio);
        QFETCH(int, desplazamiento);
        QFETCH(QByteArray, bytes);
        const QByteArray antes = Fichero();
        cambio(Abrir());
        QCOMPARE(O().Bytes().mid(desplazamiento, bytes.size()), antes.mid(desplazamiento, bytes.size()));  // only on OK
        Pulsar(forma_.get(), "BtnAceptar");
        QVERIFY(!forma_->isVisible());
        const QByteArray despues = Fichero();
        QCOMPARE(despues.size(), TOpciones::Tamano);
        QCOMPARE(despues.mid(desplazamiento, bytes.size()), bytes);
        QCOMPARE(O().Bytes(), despues);
        // Nothing else of the record changed.
        QByteArray resto = despues, restoAntes = antes;
        // Zeroing the tested range in both copies lets one comparison cover every other byte of
        // the record.
        resto.replace(desplazamiento, bytes.size(), QByteArray(bytes.size(), 0));
        restoAntes.replace(desplazamiento, bytes.size(), QByteArray(bytes.size(), 0));
        QCOMPARE(resto, restoAntes);
    }

    // Cancel puts back fonts and colours chosen in their dialogs, and the file stays.
    void cancelarRestauraFuentesYColores()
    {
        // A change reaches the record as soon as a font or colour dialog is accepted, so Cancel
        // must restore the record itself and not only leave the file alone.
        const QByteArray antes = Fichero();
        Abrir();
        // The handler is registered before the click that opens the dialog, because that click
        // only returns once the dialog has closed.
        En_Modal([](QWidget *w) {
            auto *d = qobject_cast<QFontDialog *>(w);
            QVERIFY(d);
            QFont f = d->currentFont();
            f.setPointSize(15);
            d->setCurrentFont(f);
            d->accept();
        }, forma_.get());
        QTest::mouseClick(C<QLineEdit>("edFontGrids"), Qt::LeftButton);
        QCOMPARE(int(O().FontGrids.Tamano), 15);
        QVERIFY(C<QLineEdit>("edFontGrids")->text().endsWith(QStringLiteral(", 15")));
        En_Modal([](QWidget *w) {
            auto *d = qobject_cast<QColorDialog *>(w);
            QVERIFY(d);
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        }, forma_.get());
        QTest::mouseClick(C<QLineEdit>("edColorGrids"), Qt::LeftButton);
        QCOMPARE(TColor(O().ColorGrids), Color_Rgb(0x12, 0x34, 0x56));
        Pulsar(forma_.get(), "BtnCancelar");
        QCOMPARE(O().Bytes(), antes);
        QCOMPARE(Fichero(), antes);
    }

    // The printer font keeps to sizes 8 to 10.
    void fuenteImpresora()
    {
        Abrir();
        Capturar_Si_Pedida(forma_.get(), "KQ_CAPTURA_OPCIONES");
        En_Modal([](QWidget *w) {
            auto *d = qobject_cast<QFontDialog *>(w);
            QFont f = d->currentFont();
            f.setPointSize(14);
            d->setCurrentFont(f);
            d->accept();
        }, forma_.get());
        // 14 is chosen in the dialog and 10 is expected after OK, the top of the allowed range.
        QTest::mouseClick(C<QLineEdit>("edFontImp"), Qt::LeftButton);
        Pulsar(forma_.get(), "BtnAceptar");
        QCOMPARE(int(O().FontImp.Tamano), 10);
    }

    // "Defecto" keeps the head: password state, request switches, password
    // block and the last backup date.
    void defectoConservaCabecera()
    {
        // These changes go to the in-memory record only; the window opens from that record, and
        // cabecera keeps its first TamanoCabecera bytes as set here.
        TOpciones &o = O();
        Password_Programa().Establecer_Password(QStringLiteral("Cabecera 1"), o);
        o.PasswordGeneral = true;
        o.PasswordSeguridad = true;
        o.FechaUltBackup = 45123.25;
        o.DiasBackup = 50;
        o.Botonera = false;
        o.FontGrids.Asignar(QStringLiteral("Courier"), 20);
        const QByteArray cabecera = o.Bytes().left(TOpciones::TamanoCabecera);
        Abrir();
        // One queued yes answers the confirmation that BtnDefecto asks; the test then checks that
        // exactly one question was asked.
        canal_->respuestas = {true};
        Pulsar(forma_.get(), "BtnDefecto");
        QCOMPARE(canal_->preguntas.size(), 1);
        QVERIFY(canal_->preguntas[0].startsWith(QStringLiteral("Warning: default values are going to be assigned")));
        QVERIFY(C<QCheckBox>("chbBotonera")->isChecked());
        QCOMPARE(C<QSpinBox>("seDiasBackup")->value(), 10);
        Pulsar(forma_.get(), "BtnAceptar");
        const QByteArray guardado = Fichero();
        // The head bytes stay whole while fields after them, such as DiasBackup, Botonera and
        // FontGrids, are back at their defaults; HayPassword confirms the password survived.
        QCOMPARE(guardado.left(TOpciones::TamanoCabecera), cabecera);
        QCOMPARE(qint32(O().DiasBackup), 10);
        QCOMPARE(O().FontGrids.Nombre.Texto(), QStringLiteral("Arial"));
        QVERIFY(O().HayPassword);
    }

    // Each row names a reset button, the appearance sub-page on which it is enabled, and whether
    // fonts, colours or both should be at their defaults after OK.
    void aparienciaPorDefecto_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("subpagina");
        QTest::addColumn<bool>("fuentes");
        QTest::addColumn<bool>("colores");
        QTest::newRow("whole appearance") << "BtnInicializarApariencia" << "tsFuentes" << true << true;
        QTest::newRow("fonts") << "BtnInicializarFuentes" << "tsFuentes" << true << false;
        QTest::newRow("colours") << "BtnInicializarColores" << "tsColores" << false << true;
    }
    void aparienciaPorDefecto()
    {
        QFETCH(QString, boton);
        QFETCH(QString, subpagina);
        QFETCH(bool, fuentes);
        QFETCH(bool, colores);
        // Sets non-default values in both groups, so each row shows which of them its button
        // reset.
        O().FontForms.Asignar(QStringLiteral("Courier"), 20);
        O().ColorGrids = Color_Rgb(1, 2, 3);
        Abrir();
        C<QTabWidget>("PageControl")->setCurrentWidget(C<QWidget>("tsGeneral"));
        auto *b = forma_->findChild<QPushButton *>(boton);
        QVERIFY(!b->isEnabled());  // only on its page
        C<QTabWidget>("PageControl")->setCurrentWidget(C<QWidget>("tsApariencia"));
        C<QTabWidget>("PageControlApariencia")->setCurrentWidget(forma_->findChild<QWidget *>(subpagina));
        QVERIFY(b->isEnabled());
        canal_->respuestas = {true};
        b->click();
        Pulsar(forma_.get(), "BtnAceptar");
        QCOMPARE(O().FontForms.Nombre.Texto(), fuentes ? QStringLiteral("Arial") : QStringLiteral("Courier"));
        // ColorBlanco is the default expected for ColorGrids.
        QCOMPARE(TColor(O().ColorGrids), colores ? ColorBlanco : Color_Rgb(1, 2, 3));
    }

    // The general font's face goes to the other screen fonts; their sizes stay.
    void propagarFuente()
    {
        // FontForms gets face Courier and size 20. After propagation, the five screen fonts carry
        // Courier, FontGrids keeps its default size 9, and the printer font stays Arial.
        O().FontForms.Asignar(QStringLiteral("Courier"), 20);
        Abrir();
        canal_->respuestas = {true};
        Pulsar(forma_.get(), "BtnPropagarFuente");
        Pulsar(forma_.get(), "BtnAceptar");
        for (const TFuenteOpc *f : {&O().FontCabeceraGrids, &O().FontGrids, &O().FontEdicion, &O().FontInfo,
                                    &O().FontEdicionMemo})
            QCOMPARE(f->Nombre.Texto(), QStringLiteral("Courier"));
        QCOMPARE(int(O().FontGrids.Tamano), 9);
        QCOMPARE(O().FontImp.Nombre.Texto(), QStringLiteral("Arial"));
    }

    // Each row pairs a checkbox with the controls whose enabled state follows it.
    void estadosDependientes_data()
    {
        QTest::addColumn<QString>("casilla");
        QTest::addColumn<QStringList>("dependientes");
        QTest::newRow("Botonera") << "chbBotonera" << QStringList{"chbNombresBotones", "LblPosBotonera", "cbPosBotonera"};
        QTest::newRow("BarraTareas") << "chbBarraTareas" << QStringList{"chbIconizarInicio"};
        QTest::newRow("AvisarBackup") << "chbAvisarBackup" << QStringList{"LblDiasBackup", "seDiasBackup"};
        QTest::newRow("ReducirImgDiario") << "chbReducirImgDiario" << QStringList{"edNumaxPixelsImgDiario"};
        QTest::newRow("TextoUsrCabInformes") << "chbTextoUsrCabInformes" << QStringList{"edTextoUsrCabInformes"};
    }
    void estadosDependientes()
    {
        QFETCH(QString, casilla);
        QFETCH(QStringList, dependientes);
        Abrir();
        auto *chb = forma_->findChild<QCheckBox *>(casilla);
        // Starting and ending with true gives at least two real toggles whatever the default
        // state, since setChecked with the current value emits no signal.
        for (bool marcada : {true, false, true}) {
            chb->setChecked(marcada);
            for (const QString &d : dependientes)
                QVERIFY2(forma_->findChild<QWidget *>(d)->isEnabled() == marcada, qPrintable(d));
        }
    }

    // VerRegBorrar starts unchecked, so unchecking ConfirmarBorrar leaves both off and brings one
    // warning; checking VerRegBorrar afterwards adds none.
    void avisoBorradoSinConfirmar()
    {
        Abrir();
        QVERIFY(!C<QCheckBox>("chbVerRegBorrar")->isChecked());
        C<QCheckBox>("chbConfirmarBorrar")->click();
        QCOMPARE(canal_->avisos.size(), 1);
        QVERIFY(canal_->avisos[0].startsWith(QStringLiteral("Warning: if both deletion verification checkboxes are unchecked")));
        C<QCheckBox>("chbVerRegBorrar")->click();
        QCOMPARE(canal_->avisos.size(), 1);
    }

    // Setting a password from the security page: both request switches are
    // checked; OK keeps it, Cancel forgets it.
    void fijarPassword_data()
    {
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void fijarPassword()
    {
        QFETCH(bool, aceptar);
        Abrir();
        C<QTabWidget>("PageControl")->setCurrentWidget(C<QWidget>("tsSeguridad"));
        QVERIFY(!C<QGroupBox>("grpPassword")->isEnabled());
        QVERIFY(!C<QPushButton>("BtnEliminarPassword")->isEnabled());
        QCOMPARE(C<QPushButton>("BtnPassword")->text(), QStringLiteral("Enter a new pass&word"));
        // Checking chbPasswordOpciones first shows that setting a password unchecks it.
        C<QCheckBox>("chbPasswordOpciones")->setChecked(true);
        // The handler fills both edits of the entry dialog that BtnPassword opens, then accepts
        // it.
        En_Modal([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("Secreto 1"));
            w->findChild<QLineEdit *>(QStringLiteral("EditConfirmar"))->setText(QStringLiteral("Secreto 1"));
            Pulsar(w, "BtnAceptar");
        }, forma_.get());
        Pulsar(forma_.get(), "BtnPassword");
        QVERIFY(C<QGroupBox>("grpPassword")->isEnabled());
        QVERIFY(C<QCheckBox>("chbPasswordGeneral")->isChecked());
        QVERIFY(C<QCheckBox>("chbPasswordSeguridad")->isChecked());
        QVERIFY(!C<QCheckBox>("chbPasswordOpciones")->isChecked());  // the two exclude each other
        QCOMPARE(C<QPushButton>("BtnPassword")->text(), QStringLiteral("Modify current pass&word"));
        QVERIFY(C<QPushButton>("BtnEliminarPassword")->isEnabled());
        Pulsar(forma_.get(), aceptar ? "BtnAceptar" : "BtnCancelar");

        const QByteArray guardado = Fichero();
        // OK writes 00 01 00 00 01 in the five bytes from offset 5 and 1 at offset 34; Cancel
        // leaves zeros in all of them and stores no password.
        QCOMPARE(guardado.mid(5, 5), aceptar ? QByteArray("\0\x01\0\0\x01", 5) : QByteArray(5, 0));
        QCOMPARE(guardado.at(34), char(aceptar));
        QCOMPARE(O().Bytes(), guardado);
        QCOMPARE(Password_Programa().Password_Tablas_Actual(O()),
                 aceptar ? Password_Tablas(QStringLiteral("Secreto 1")) : QByteArray());
    }

    // Removing keeps PasswordSeguridad; Cancel afterwards gives the password back.
    void eliminarPassword_data()
    {
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void eliminarPassword()
    {
        QFETCH(bool, aceptar);
        TOpciones &o = O();
        // The password and three switches are saved first, so antes is the file that a cancelled
        // window must give back.
        Password_Programa().Establecer_Password(QStringLiteral("Vieja 22"), o);
        o.PasswordGeneral = true;
        o.PasswordRestaurar = true;
        o.PasswordSeguridad = true;
        QVERIFY(Opciones_Programa().Grabar_Opciones());
        const QByteArray antes = Fichero();
        Abrir();
        // Registered before Abrir_En_Seguridad, which raises the prompt; the right password lets
        // the page open.
        En_Modal([](QWidget *w) {  // the security page asks first
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("Vieja 22"));
            Pulsar(w, "BtnAceptar");
        }, forma_.get());
        forma_->Abrir_En_Seguridad();
        QCOMPARE(Pagina(), QStringLiteral("tsSeguridad"));
        canal_->respuestas = {true};
        Pulsar(forma_.get(), "BtnEliminarPassword");
        QCOMPARE(canal_->preguntas.size(), 1);
        QVERIFY(canal_->preguntas[0].startsWith(QStringLiteral("Warning: if you remove the program password")));
        QVERIFY(!C<QGroupBox>("grpPassword")->isEnabled());
        QVERIFY(!C<QCheckBox>("chbPasswordGeneral")->isChecked());
        QVERIFY(C<QCheckBox>("chbPasswordSeguridad")->isChecked());
        Pulsar(forma_.get(), aceptar ? "BtnAceptar" : "BtnCancelar");
        if (aceptar) {
            // After OK, the five bytes from offset 5 read 00 00 00 00 01, byte 34 is 0, and no
            // password is stored.
            QCOMPARE(Fichero().mid(5, 5), QByteArray("\0\0\0\0\x01", 5));
            QCOMPARE(Fichero().at(34), char(0));
            QVERIFY(Password_Programa().Password_Tablas_Actual(O()).isEmpty());
        } else {
            QCOMPARE(Fichero(), antes);
            QCOMPARE(O().Bytes(), antes);
            QCOMPARE(Password_Programa().Password_Tablas_Actual(O()), Password_Tablas(QStringLiteral("Vieja 22")));
        }
    }

    // The security page asks once per window when PasswordSeguridad was set
    // at opening; a refusal goes back to the page shown before.
    void paginaSeguridadPideClave_data()
    {
        // tecleados is the text typed at each attempt; an empty list cancels the prompt.
        QTest::addColumn<QStringList>("tecleados");
        QTest::addColumn<bool>("entra");
        QTest::newRow("right") << QStringList{"Llave 3"} << true;
        // The first entry differs only in case, so this row shows the check is case-sensitive.
        QTest::newRow("wrong twice") << QStringList{"llave 3", "Llave"} << false;
        QTest::newRow("cancelled") << QStringList{} << false;
    }
    void paginaSeguridadPideClave()
    {
        QFETCH(QStringList, tecleados);
        QFETCH(bool, entra);
        // Set in memory only; the window reads PasswordSeguridad when it opens, so it must be set
        // before Abrir.
        Password_Programa().Establecer_Password(QStringLiteral("Llave 3"), O());
        O().PasswordSeguridad = true;
        Abrir();
        auto *paginas = C<QTabWidget>("PageControl");
        paginas->setCurrentWidget(C<QWidget>("tsInicio"));
        QString titulo;
        // Runs when the prompt appears on switching to tsSeguridad, and records the prompt's
        // title.
        En_Modal([&](QWidget *w) {
            titulo = w->windowTitle();
            if (tecleados.isEmpty())
                Pulsar(w, "BtnCancelar");
            for (const QString &t : tecleados) {
                w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(t);
                Pulsar(w, "BtnAceptar");
            }
        }, forma_.get());
        paginas->setCurrentWidget(C<QWidget>("tsSeguridad"));
        QCOMPARE(titulo, QStringLiteral("Access to security options"));
        QCOMPARE(Pagina(), entra ? QStringLiteral("tsSeguridad") : QStringLiteral("tsInicio"));
        if (!entra)
            return;
        paginas->setCurrentWidget(C<QWidget>("tsGeneral"));
        // No handler is registered for this switch; landing on tsSeguridad shows that no second
        // prompt was raised.
        paginas->setCurrentWidget(C<QWidget>("tsSeguridad"));  // asked once per window
        QCOMPARE(Pagina(), QStringLiteral("tsSeguridad"));
        // 4150 is the help context the security page reports.
        QCOMPARE(forma_->Contexto_Ayuda(), 4150);
    }

    // Reopening on a remembered security page asks as well.
    void paginaSeguridadRecordada()
    {
        // The first window enters the security page and is then cancelled, which still stores that
        // page as the one to reopen on.
        Password_Programa().Establecer_Password(QStringLiteral("Llave 4"), O());
        O().PasswordSeguridad = true;
        Abrir();
        En_Modal([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("Llave 4"));
            Pulsar(w, "BtnAceptar");
        }, forma_.get());
        forma_->Abrir_En_Seguridad();
        QCOMPARE(Pagina(), QStringLiteral("tsSeguridad"));
        Pulsar(forma_.get(), "BtnCancelar");

        QString titulo;
        // Registered before Abrir with no window argument, because the second window prompts while
        // it is being opened, before forma_ holds it.
        En_Modal([&](QWidget *w) {
            titulo = w->windowTitle();
            Pulsar(w, "BtnCancelar");
        });
        Abrir();
        QCOMPARE(titulo, QStringLiteral("Access to security options"));
        // Refusing the prompt on reopening falls back to tsGeneral.
        QCOMPARE(Pagina(), QStringLiteral("tsGeneral"));
    }

    // Working against the server: its page first, its fields read on OK with
    // the address normalised and the remembered network password cleared.
    void servidor()
    {
        // Multiuser and connected state put the window in server mode. The scope guard resets both
        // even when a failed check leaves the function early, so later cases run locally.
        TEstadoPrograma &estado = Estado_Programa();
        estado.fMultiusuario = true;
        estado.fConectado = true;
        const auto local = qScopeGuard([&] {
            estado.fMultiusuario = false;
            estado.fConectado = false;
        });
        // A remembered network password that OK must clear; it is checked as 16 zero bytes at
        // offset 1638.
        O().PasswordRed.Asignar_Bytes(QByteArray("\x91\x02\x33", 3));
        Abrir();
        auto *paginas = C<QTabWidget>("PageControl");
        QVERIFY(paginas->isTabVisible(paginas->indexOf(C<QWidget>("tsServidor"))));
        QVERIFY(!paginas->isTabVisible(paginas->indexOf(C<QWidget>("tsDirectorios"))));
        QVERIFY(C<QGroupBox>("grpBackup")->isHidden());
        QVERIFY(C<QCheckBox>("chbAvisarDatosInseguros")->isHidden());
        C<QLineEdit>("edHost")->setText(QStringLiteral("servidor.local"));
        C<QLineEdit>("edIP")->setText(QStringLiteral("192.168.1.10"));
        C<QLineEdit>("edPuerto")->setText(QStringLiteral("12500"));
        C<QLineEdit>("edUsuario")->setText(QStringLiteral("ana"));
        C<QGroupBox>("rgTipoConexion")->findChildren<QRadioButton *>().at(1)->setChecked(true);
        Pulsar(forma_.get(), "BtnAceptar");
        const QByteArray g = Fichero();
        QCOMPARE(g.mid(1346, 15), Corta("servidor.local"));
        QCOMPARE(g.mid(1602, 16), Corta("192.168.001.010"));
        QCOMPARE(g.mid(1618, 4), Bytes_Le(12500, 4));
        QCOMPARE(g.mid(1622, 4), Corta("ana"));
        QCOMPARE(g.mid(1638, 16), QByteArray(16, 0));
        // Radio index 1 of rgTipoConexion is expected as the value 6.
        QCOMPARE(g.mid(1654, 4), Bytes_Le(6, 4));
    }

    // Working locally the server fields are left as they are; the window
    // reopens on the page last used.
    void localYPaginaRecordada()
    {
        // Host is set in memory only. Working locally, the server tab is hidden, and Cancel must
        // leave Host as it was.
        O().Host = QStringLiteral("otro");
        Abrir();
        auto *paginas = C<QTabWidget>("PageControl");
        QVERIFY(!paginas->isTabVisible(paginas->indexOf(C<QWidget>("tsServidor"))));
        paginas->setCurrentWidget(C<QWidget>("tsInicio"));
        // 4120 is the help context tsInicio reports.
        QCOMPARE(forma_->Contexto_Ayuda(), 4120);
        Pulsar(forma_.get(), "BtnCancelar");
        QCOMPARE(O().Host.Texto(), QStringLiteral("otro"));
        Abrir();
        // Reopens on tsInicio even though the last window was cancelled.
        QCOMPARE(Pagina(), QStringLiteral("tsInicio"));
    }
};

// QTEST_MAIN supplies main; the moc file is included after it because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(tst_FormOpciones)
#include "tst_FormOpciones.moc"
