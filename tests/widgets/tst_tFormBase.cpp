/*
 * Tests the base window class: fitting a size to the screen, saving and restoring window positions
 * in an INI file, translating the widgets from the language table on first show, developer
 * messages, building and reading that table from a text source, and the results and keys of modal
 * runs. init points the global TVariablesForma at a fresh INI file in a temporary folder, turns
 * position saving on, collects developer messages into mensajes_ and closes the global language
 * table. Each slot therefore starts with no saved positions and no translations. TFormPrueba
 * provides widgets whose object names match the table rows, while TDialogoPrueba skips translation
 * and connects its buttons to the modal accept and cancel.
 */
#include "data/TablaIdioma.h"
#include "widgets/Idioma.h"
#include "widgets/VariablesForma.h"
#include "widgets/tFormBase.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <QtTest>

// A window with the parts the translation rules know.
class TFormPrueba : public tFormBase {
    Q_OBJECT
public:
    // The object names are the keys the language rows use, and "FormPrueba" is also the group name
    // in the INI file.
    TFormPrueba()
    {
        setObjectName(QStringLiteral("FormPrueba"));
        auto *central = new QWidget(this);
        setCentralWidget(central);
        auto *lbl = new QLabel(QStringLiteral("Nombre"), central);
        lbl->setObjectName(QStringLiteral("LblNombre"));
        auto *cb = new QComboBox(central);
        cb->setObjectName(QStringLiteral("cbTipo"));
        cb->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
        auto *rg = new QGroupBox(QStringLiteral("Orden"), central);
        rg->setObjectName(QStringLiteral("rgOrden"));
        new QRadioButton(QStringLiteral("Fecha"), rg);
        new QRadioButton(QStringLiteral("Nombre"), rg);
        auto *acc = new QAction(QStringLiteral("Salir"), this);
        acc->setObjectName(QStringLiteral("AccSalir"));
        setWindowTitle(QStringLiteral("Prueba"));
        resize(300, 200);
    }
};

// A dialog-like window: Accept (the default button) and Cancel.
class TDialogoPrueba : public tFormBase {
    Q_OBJECT
public:
    TDialogoPrueba()
    {
        setObjectName(QStringLiteral("DialogoPrueba"));
        // Opts out of translation, so the dialog keeps its own texts whatever the table holds.
        fIgnorarIdioma = true;
        auto *central = new QWidget(this);
        setCentralWidget(central);
        aceptar = new QPushButton(QStringLiteral("OK"), central);
        // As the default button, it is what Return clicks during a modal run.
        aceptar->setDefault(true);
        cancelar = new QPushButton(QStringLiteral("Cancel"), central);
        cancelar->move(0, 40);
        connect(aceptar, &QPushButton::clicked, this, &TDialogoPrueba::Aceptar_Modal);
        connect(cancelar, &QPushButton::clicked, this, &TDialogoPrueba::Cancelar_Modal);
    }
    QPushButton *aceptar;
    QPushButton *cancelar;
};

using TAccionModal = std::function<void(TDialogoPrueba &)>;
// Registering the type lets a std::function be stored in a test data column.
Q_DECLARE_METATYPE(TAccionModal)

class tst_tFormBase : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        auto &v = TVariablesForma::Global();
        v.FicheroPosiciones = dir_.filePath(QStringLiteral("KweQuillbook.ini"));
        v.PosicionVentanas = true;
        mensajes_.clear();
        // Messages go to the list, so each slot can compare exactly what was reported.
        v.Mensaje_Desarrollador = [this](const QString &m) { mensajes_ << m; };
        // With the table closed, a form shown without opening it reports that the language
        // database is closed.
        TTablaIdioma::Global().Cerrar();
        // Removes positions left by an earlier slot, because the folder is shared by all slots.
        QFile::remove(v.FicheroPosiciones);
    }

    void ajustePantalla_data()
    {
        QTest::addColumn<QSize>("forma");
        QTest::addColumn<QSize>("monitor");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<QSize>("esperado");
        // The form fits the monitor, so its size is unchanged.
        QTest::newRow("fits a wide monitor") << QSize(800, 600) << QSize(1024, 768) << false << QSize(800, 600);
        // 1200 is wider than 1024, so the width becomes 90 % of 1024 = 921.6, truncated to 921,
        // and the height stays.
        QTest::newRow("too wide → 90 %") << QSize(1200, 600) << QSize(1024, 768) << false << QSize(921, 600);
        // 90 % of 768 is 691.2, truncated to 691.
        QTest::newRow("too high → 90 %") << QSize(800, 900) << QSize(1024, 768) << false << QSize(800, 691);
        // On this narrower monitor the width exceeds 640 by 160, which is 25 %, so both sides
        // shrink by 25 %: 800 × 0.75 = 600 and 300 × 0.75 = 225.
        QTest::newRow("narrow monitor, 25 % excess") << QSize(800, 300) << QSize(640, 480) << false << QSize(600, 225);
        // A main window is exempt from the narrow-monitor reduction.
        QTest::newRow("narrow monitor, main window kept") << QSize(800, 300) << QSize(640, 480) << true << QSize(800, 300);
        // 1600 exceeds 640 by 150 %, so scaling by the excess cannot work. The form is fitted
        // instead: 640 / 1600 = 0.4 gives 640 × 160.
        QTest::newRow("narrow monitor, excess over 100 % fits") << QSize(1600, 400) << QSize(640, 480) << false << QSize(640, 160);
    }
    void ajustePantalla()
    {
        QFETCH(QSize, forma);
        QFETCH(QSize, monitor);
        QFETCH(bool, principal);
        QFETCH(QSize, esperado);
        QCOMPARE(tFormBase::Ajuste_Pantalla(forma, monitor, principal), esperado);
    }

    void posicionConCeroMantieneDiseno()
    {
        {
            QSettings ini(TVariablesForma::Global().FicheroPosiciones, QSettings::IniFormat);
            // A stored Left of 0 makes the whole stored entry count as absent, so the size is not
            // used either.
            ini.setValue(QStringLiteral("FormPrueba/Left"), 0);
            ini.setValue(QStringLiteral("FormPrueba/Top"), 50);
            ini.setValue(QStringLiteral("FormPrueba/Width"), 400);
            ini.setValue(QStringLiteral("FormPrueba/Height"), 300);
        }
        TFormPrueba f;
        f.move(33, 44);
        f.show();
        QCOMPARE(f.pos(), QPoint(33, 44));
        QCOMPARE(f.size(), QSize(300, 200));
    }

    void posicionGuardadaYLeida()
    {
        {
            TFormPrueba f;
            f.show();
            f.move(120, 80);
            f.resize(420, 310);
            // Closing writes the position, size and maximised flag under the form's group.
            f.close();
        }
        QSettings ini(TVariablesForma::Global().FicheroPosiciones, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("FormPrueba/Left")).toInt(), 120);
        QCOMPARE(ini.value(QStringLiteral("FormPrueba/Width")).toInt(), 420);
        QCOMPARE(ini.value(QStringLiteral("FormPrueba/Maximized")).toBool(), false);
        TFormPrueba g;
        g.show();
        // A new form with the same object name gets the saved geometry back on show.
        QCOMPARE(g.pos(), QPoint(120, 80));
        QCOMPARE(g.size(), QSize(420, 310));
    }

    void sinPosicionesNiDialogoCentrado()
    {
        TFormPrueba f;
        // A centred dialog does not store its position.
        f.Dialogo_Centrado(true);
        f.show();
        f.close();
        // With saving turned off, no form stores its position either, so neither show and close
        // writes Left.
        TVariablesForma::Global().PosicionVentanas = false;
        TFormPrueba g;
        g.show();
        g.close();
        QSettings ini(TVariablesForma::Global().FicheroPosiciones, QSettings::IniFormat);
        QVERIFY(!ini.contains(QStringLiteral("FormPrueba/Left")));
    }

    void traduccion()
    {
        using F = TTablaIdioma::Fila;
        // Rows are keyed by class name, object name and property, and a null translation marks a
        // field still untranslated.
        TTablaIdioma::Global().Abrir_Filas({
            F{"TFormPrueba", "LblNombre", "Caption", QStringLiteral("Name")},
            F{"TFormPrueba", "AccSalir", "Caption", QStringLiteral("E&xit")},
            F{"TFormPrueba", "AccSalir", "Hint", QStringLiteral("Exit|Close the program")},
            F{"TFormPrueba", "cbTipo", "Items", QStringLiteral("One\nTwo\nThree")},
            F{"TFormPrueba", "rgOrden", "Caption", QStringLiteral("Order")},
            F{"TFormPrueba", "rgOrden", "Items", QStringLiteral("Date\nName")},
            F{"TFormPrueba", "FormPrueba", "FormCaption", QStringLiteral("Test window")},
            F{"TFormPrueba", "NoExiste", "Caption", QStringLiteral("ignored")},
            F{"TFormPrueba", "LblNombre", "Hint", std::nullopt},
            F{"TFormOtra", "LblNombre", "Caption", QStringLiteral("Other")},
        });
        TFormPrueba f;
        // Translation waits until the first show, so the constructor's text is still there.
        QCOMPARE(f.findChild<QLabel *>(QStringLiteral("LblNombre"))->text(), QStringLiteral("Nombre"));
        f.show();
        QCOMPARE(f.findChild<QLabel *>(QStringLiteral("LblNombre"))->text(), QStringLiteral("Name"));
        auto *acc = f.findChild<QAction *>(QStringLiteral("AccSalir"));
        QCOMPARE(acc->text(), QStringLiteral("E&xit"));
        // A Hint is split at '|' into the tool tip and the status tip.
        QCOMPARE(acc->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(acc->statusTip(), QStringLiteral("Close the program"));
        auto *cb = f.findChild<QComboBox *>(QStringLiteral("cbTipo"));
        // A combo box takes the whole newline-separated list, even when it has more items than
        // before.
        QCOMPARE(cb->count(), 3);
        QCOMPARE(cb->itemText(2), QStringLiteral("Three"));
        auto *rg = f.findChild<QGroupBox *>(QStringLiteral("rgOrden"));
        QCOMPARE(rg->title(), QStringLiteral("Order"));
        // A radio group's Items retitle its buttons in order.
        QCOMPARE(rg->findChildren<QRadioButton *>().at(0)->text(), QStringLiteral("Date"));
        // FormCaption applies to the form's own object name and sets the window title.
        QCOMPARE(f.windowTitle(), QStringLiteral("Test window"));
        // Only the null row is reported, while the row for a missing object and the row for
        // another class pass silently.
        QCOMPARE(mensajes_, QStringList{QStringLiteral("Campo LblNombre.Hint no traducido")});
        QVERIFY(f.Traducida());
    }

    void traduccionSoloUnaVezYMensajes()
    {
        using F = TTablaIdioma::Fila;
        TFormPrueba cerrada;
        cerrada.show();
        // Showing a form while the table is closed reports it once, naming the form.
        QCOMPARE(mensajes_, QStringList{QStringLiteral("Error FormPrueba.Leer_Idioma: base de datos de idioma cerrada")});
        mensajes_.clear();

        TTablaIdioma::Global().Abrir_Filas({
            F{"TFormPrueba", "LblNombre", "Caption", QStringLiteral("Name")},
            F{"TFormPrueba", "rgOrden", "Items", QStringLiteral("Only one")},
        });
        TFormPrueba f;
        f.show();
        // One item for two radio buttons is reported, and unlike the combo box the group's buttons
        // are not changed to fit.
        QCOMPARE(mensajes_, QStringList{QStringLiteral("Número de campos no coincide en tcxRadioGroup rgOrden")});
        auto *lbl = f.findChild<QLabel *>(QStringLiteral("LblNombre"));
        lbl->setText(QStringLiteral("changed"));
        f.hide();
        f.show();
        // A form is translated only once, so showing it again keeps the text set after the first
        // translation.
        QCOMPARE(lbl->text(), QStringLiteral("changed"));

        TFormPrueba ignorada;
        // The flag must be set before the first show, since translation happens then.
        ignorada.fIgnorarIdioma = true;
        ignorada.show();
        QCOMPARE(ignorada.findChild<QLabel *>(QStringLiteral("LblNombre"))->text(), QStringLiteral("Nombre"));
    }

    void tablaDesdeFuente()
    {
        const QString fuente = dir_.filePath(QStringLiteral("idioma.txt"));
        QFile f(fuente);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines starting with '#' are comments, and fields are tab-separated. An escaped "\n" in
        // the text becomes a newline, and an escaped "\N" on its own becomes a null translation.
        f.write("# comment\nTFormPrueba\tcbTipo\tItems\tOne\\nTwo\nTFormPrueba\tLblNombre\tHint\t\\N\n");
        f.close();
        QString error;
        // Leer_Fuente returns no rows and fills the error text when the source cannot be read.
        const auto filas = TTablaIdioma::Leer_Fuente(fuente, &error);
        QVERIFY2(filas, qPrintable(error));
        const QString dat = dir_.filePath(QStringLiteral("Prueba_eng.dat"));
        // Construir writes the table file that Abrir reads.
        QVERIFY2(TTablaIdioma::Construir(*filas, dat, &error), qPrintable(error));
        TTablaIdioma tabla;
        QVERIFY(tabla.Abrir(dat));
        const auto leidas = tabla.Filas(QStringLiteral("TFormPrueba"));
        // The comment line adds no row, so only the two data lines come back, in source order.
        QCOMPARE(leidas.size(), 2);
        QCOMPARE(*leidas[0].sTraduccion, QStringLiteral("One\nTwo"));
        QVERIFY(!leidas[1].sTraduccion.has_value());
        // Opening a missing file fails, and the test reads no table from it.
        QVERIFY(!tabla.Abrir(dir_.filePath(QStringLiteral("missing_eng.dat"))));
        // The table file name is the program path with "_eng.dat" appended.
        QCOMPARE(TTablaIdioma::Nombre_Fichero(QStringLiteral("/opt/kq/KweQuillbook")),
                 QStringLiteral("/opt/kq/KweQuillbook_eng.dat"));
    }

    void resultadoModal_data()
    {
        QTest::addColumn<TAccionModal>("accion");
        QTest::addColumn<int>("resultado");
        // Builds an action that presses one key on the dialog.
        const auto tecla = [](Qt::Key k) {
            return TAccionModal([k](TDialogoPrueba &d) { QTest::keyClick(&d, k); });
        };
        QTest::newRow("accept button") << TAccionModal([](TDialogoPrueba &d) { d.aceptar->click(); })
                                       << int(tFormBase::mrAceptar);
        QTest::newRow("cancel button") << TAccionModal([](TDialogoPrueba &d) { d.cancelar->click(); })
                                       << int(tFormBase::mrCancelar);
        QTest::newRow("Enter clicks the default") << tecla(Qt::Key_Return) << int(tFormBase::mrAceptar);
        QTest::newRow("Esc cancels") << tecla(Qt::Key_Escape) << int(tFormBase::mrCancelar);
        // Closing the window any other way counts as cancel.
        QTest::newRow("closed otherwise") << TAccionModal([](TDialogoPrueba &d) { d.close(); })
                                          << int(tFormBase::mrCancelar);
        // Terminar_Modal ends the run with any value the caller chooses, and that value is
        // returned as it is.
        QTest::newRow("own result") << TAccionModal([](TDialogoPrueba &d) { d.Terminar_Modal(7); }) << 7;
    }
    void resultadoModal()
    {
        QFETCH(TAccionModal, accion);
        QFETCH(int, resultado);
        TDialogoPrueba d;
        // A result left from an earlier run does not leak into the next one.
        QTimer::singleShot(0, &d, [&d] { d.aceptar->click(); });
        // A first run ends in accept, so the second run shows whether that result is reset.
        QCOMPARE(d.Ejecutar_Modal(), int(tFormBase::mrAceptar));
        // The action runs inside the second modal loop, after checking that the dialog is the
        // active modal window.
        QTimer::singleShot(0, &d, [&d, accion] {
            QCOMPARE(QApplication::activeModalWidget(), &d);
            accion(d);
        });
        QCOMPARE(d.Ejecutar_Modal(), resultado);
        // The last result stays readable after the run ends.
        QCOMPARE(d.Resultado_Modal(), resultado);
        // Ending a run hides the dialog and leaves no modal window behind.
        QVERIFY(!d.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Outside a modal run the keys are the window's own: Esc closes nothing.
    void teclasSoloEnModal()
    {
        TDialogoPrueba d;
        int clics = 0;
        // Counts the default button's clicks to show that Return did not reach it.
        connect(d.aceptar, &QPushButton::clicked, &d, [&clics] { ++clics; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(clics, 0);
    }

private:
    // Holds the INI and language files for every slot. The folder and its files are removed when
    // the test object is destroyed.
    QTemporaryDir dir_;
    // Developer messages collected since the last init or explicit clear.
    QStringList mensajes_;
};

QTEST_MAIN(tst_tFormBase)
#include "tst_tFormBase.moc"
