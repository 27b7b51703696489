/*
 * Tests the wordprocessor button bar attached to a record editor's document page. TAnfitrion
 * builds that page: a tab widget whose first tab holds a text control above a panel.
 * AttachDocRtfToolbar joins the bar to both in a given edit mode and is handed two callbacks,
 * which the host counts. Each test builds a host, waits for the window to be exposed, and then
 * finds the bar's buttons, toolbar and label by object name. It checks how they follow the mode,
 * the document's size, a deletion, and which tab is current.
 */
#include "documents/FormBotoneraWpTools.h"

#include "tests/data/CarpetaPrueba.h"
#include "widgets/UtilControles.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A record editor's page: the document control with the bar's panel under it.
struct TAnfitrion {
    QTabWidget paginas;
    // Once addTab runs, the tab widget owns `hoja`, and `texto`, `panel` and `barra` go with it.
    QWidget *hoja = new QWidget;
    QTextEdit *texto = new QTextEdit(hoja);
    QWidget *panel = new QWidget(hoja);
    // Created under `hoja`; the modos test expects it to sit in `panel` once attached.
    TFormBotoneraWpTools *barra = new TFormBotoneraWpTools(hoja);
    // Counts the first callback, which typing fires once per change.
    int cambios = 0;
    // Counts the second callback, which a click on BtnEditar fires.
    int ediciones = 0;

    explicit TAnfitrion(int modo, const QString &contenido = QString())
    {
        auto *caja = new QVBoxLayout(hoja);
        caja->addWidget(texto);
        caja->addWidget(panel);
        // Gives the panel a layout of its own, owned by the panel.
        new QVBoxLayout(panel);
        paginas.addTab(hoja, QStringLiteral("Document"));
        // A second tab, so solo_en_su_pagina can make the document page not current.
        paginas.addTab(new QWidget, QStringLiteral("Other"));
        texto->setPlainText(contenido);
        AttachDocRtfToolbar(barra, panel, texto, EditMode(modo), [this] { ++cambios; }, [this] { ++ediciones; });
        // Shown here, because the tests wait for exposure and hidden changes are not reported.
        paginas.show();
    }
    // Returns null if the bar has no button of that object name.
    QPushButton *Boton(const char *n) { return barra->findChild<QPushButton *>(QLatin1String(n)); }
};
}

class tst_FormBotoneraWpTools : public QObject
{
    Q_OBJECT

private slots:
    void modos_data();
    void modos();
    void tamano_y_cambios();
    void eliminar();
    void solo_en_su_pagina();
};

// Only edit (1) and add (2) are editable; view (0) and delete (3) are read-only.
void tst_FormBotoneraWpTools::modos_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("editable");
    QTest::newRow("view") << 0 << false;
    QTest::newRow("edit") << 1 << true;
    QTest::newRow("add") << 2 << true;
    QTest::newRow("delete") << 3 << false;
}

void tst_FormBotoneraWpTools::modos()
{
    QFETCH(int, modo);
    QFETCH(bool, editable);
    TAnfitrion h(modo, QStringLiteral("Some text"));
    QVERIFY(QTest::qWaitForWindowExposed(&h.paginas));
    QCOMPARE(h.barra->parentWidget(), h.panel);
    QCOMPARE(h.Boton("BtnEditar")->text(),
             editable ? QStringLiteral("&Edit with the wordprocessor") : QStringLiteral("&View with the wordprocessor"));
    QCOMPARE(h.barra->findChild<QToolBar *>(QStringLiteral("WPToolBar"))->isEnabled(), editable);
    QCOMPARE(h.texto->isReadOnly(), !editable);
    // Editable controls are white. Read-only ones take state colour 2 in delete mode and state
    // colour 0 in view mode.
    QCOMPARE(Color_Control(h.texto), editable ? QColor(Qt::white) : Color_Estado(modo == 3 ? 2 : 0));
    // The edit/view button stays enabled in every mode because the document has text.
    QVERIFY(h.Boton("BtnEditar")->isEnabled());
    // Deleting is offered only in the editable modes.
    QCOMPARE(h.Boton("BtnEliminar")->isEnabled(), editable);
    h.Boton("BtnEditar")->click();
    QCOMPARE(h.ediciones, 1);
}

void tst_FormBotoneraWpTools::tamano_y_cambios()
{
    TAnfitrion h(1);
    QVERIFY(QTest::qWaitForWindowExposed(&h.paginas));
    auto *tamano = h.barra->findChild<QLabel *>(QStringLiteral("LblTamano"));
    QCOMPARE(tamano->text(), QStringLiteral("  Size: 0 bytes"));
    QVERIFY(!h.Boton("BtnEliminar")->isEnabled());
    QTest::keyClicks(h.texto, QStringLiteral("abc"));
    // Three keystrokes give three calls, one per change.
    QCOMPARE(h.cambios, 3);
    // The size exceeds the three characters typed, so it measures more than the plain text.
    QVERIFY(h.barra->Tamano() > 3);
    // The label carries two leading spaces and shows the same number as Tamano.
    QCOMPARE(tamano->text(), QStringLiteral("  Size: %1 bytes").arg(h.barra->Tamano()));
    QVERIFY(h.Boton("BtnEliminar")->isEnabled());

    // Changes made while the window is hidden (loading) are not reported.
    h.paginas.hide();
    h.texto->setPlainText(QStringLiteral("loaded"));
    // Still 3: the text set while hidden did not fire the change callback.
    QCOMPARE(h.cambios, 3);
}

void tst_FormBotoneraWpTools::eliminar()
{
    TAvisosGrabados avisos;
    TAnfitrion h(1, QStringLiteral("To be deleted"));
    QVERIFY(QTest::qWaitForWindowExposed(&h.paginas));
    // The queued answer refuses the confirmation, so the text stays.
    avisos.respuestas = {false};
    h.Boton("BtnEliminar")->click();
    QCOMPARE(avisos.preguntas, QStringList{QStringLiteral("Do you want to delete the document text?")});
    QCOMPARE(h.texto->toPlainText(), QStringLiteral("To be deleted"));
    avisos.respuestas = {true};
    h.Boton("BtnEliminar")->click();
    // Once confirmed, the document is empty, deletion is disabled again and the size drops to 0.
    QVERIFY(h.texto->document()->isEmpty());
    QVERIFY(!h.Boton("BtnEliminar")->isEnabled());
    QCOMPARE(h.barra->Tamano(), 0);
}

void tst_FormBotoneraWpTools::solo_en_su_pagina()
{
    TAnfitrion h(0, QStringLiteral("Text"));
    QVERIFY(QTest::qWaitForWindowExposed(&h.paginas));
    // Refrescar must be called after each tab change for the bar to re-check its page.
    h.paginas.setCurrentIndex(1);
    h.barra->Refrescar();
    // While its page is not current, the bar disables even the view button.
    QVERIFY(!h.Boton("BtnEditar")->isEnabled());
    h.paginas.setCurrentIndex(0);
    h.barra->Refrescar();
    QVERIFY(h.Boton("BtnEditar")->isEnabled());
    // View mode with an empty document: nothing to view.
    h.texto->clear();
    h.barra->Refrescar();
    // In view mode, an empty document leaves nothing to view, so the button turns off.
    QVERIFY(!h.Boton("BtnEditar")->isEnabled());
}

QTEST_MAIN(tst_FormBotoneraWpTools)
#include "tst_FormBotoneraWpTools.moc"
