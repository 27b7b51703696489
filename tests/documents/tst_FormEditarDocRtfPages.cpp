/*
 * Tests the print-pages dialog: its state when first shown, how the chosen radio button, page list
 * and sides combo become zero-based page indices in Opciones(), that invalid lists keep it open,
 * and that the copies field takes only digits. Helper Parte finds each control by object name.
 * Tests that need the modal loop queue their clicks on a zero-delay timer before calling
 * Ejecutar_Modal.
 */
#include "documents/FormEditarDocRtfPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
template <typename T>
T *Parte(QWidget *v, const char *nombre)
{
    // Returns null when no child has that name, and every caller dereferences it at once, so a
    // renamed control crashes the test instead of failing it.
    return v->findChild<T *>(QLatin1String(nombre));
}
}

class tst_FormEditarDocRtfPages : public QObject
{
    Q_OBJECT

private slots:
    void al_mostrar();
    void eleccion_data();
    void eleccion();
    void lista_vacia_no_cierra();
    void copias_solo_cifras();
};

void tst_FormEditarDocRtfPages::al_mostrar()
{
    TFormEditarDocRtfPages d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Print selected pages"));
    QVERIFY(Parte<QRadioButton>(&d, "rbAll")->isChecked());
    QVERIFY(!Parte<QLineEdit>(&d, "edPages")->isEnabled());
    QCOMPARE(Parte<QComboBox>(&d, "cbCopies")->currentText(), QStringLiteral("1"));
    QCOMPARE(Parte<QComboBox>(&d, "cbSides")->currentText(), QStringLiteral("All selected pages"));
    QVERIFY(!Parte<QCheckBox>(&d, "chbMirror")->isChecked());
    QVERIFY(Parte<QPushButton>(&d, "BtnPrint")->isDefault());
    // The page list is enabled only while rbSelected is checked.
    Parte<QRadioButton>(&d, "rbSelected")->click();
    QVERIFY(Parte<QLineEdit>(&d, "edPages")->isEnabled());
}

void tst_FormEditarDocRtfPages::eleccion_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("caras");
    QTest::addColumn<QList<int>>("paginas");
    // All rows run after Poner_Paginas(2, 5), so the current page is index 2 of five. The list row
    // keeps the typed order and drops 9 as past the end. Sides index 1 keeps pages 2 and 4, giving
    // indices 1 and 3. Index 2 keeps the odd pages of 2-5, which are pages 3 and 5, giving indices
    // 2 and 4.
    QTest::newRow("current page, the third") << "rbCurrent" << "" << 0 << QList<int>{2};
    QTest::newRow("all pages") << "rbAll" << "" << 0 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("list, past the end dropped") << "rbSelected" << "5, 1, 3-4, 9" << 0 << QList<int>{4, 0, 2, 3};
    QTest::newRow("only even pages") << "rbAll" << "" << 1 << QList<int>{1, 3};
    QTest::newRow("only odd pages of a list") << "rbSelected" << "2-5" << 2 << QList<int>{2, 4};
}

void tst_FormEditarDocRtfPages::eleccion()
{
    QFETCH(QString, radio);
    QFETCH(QString, lista);
    QFETCH(int, caras);
    QFETCH(QList<int>, paginas);
    TFormEditarDocRtfPages d;
    d.Poner_Paginas(2, 5);
    bool aceptado = false;
    // Ejecutar_Modal blocks in its own event loop, so the clicks must be queued before it starts;
    // the timer fires inside that loop.
    QTimer::singleShot(0, &d, [&] {
        d.findChild<QRadioButton *>(radio)->click();
        Parte<QLineEdit>(&d, "edPages")->setText(lista);
        Parte<QComboBox>(&d, "cbSides")->setCurrentIndex(caras);
        Parte<QComboBox>(&d, "cbCopies")->setEditText(QStringLiteral("3"));
        Parte<QCheckBox>(&d, "chbMirror")->setChecked(true);
        Parte<QPushButton>(&d, "BtnPrint")->click();
    });
    aceptado = d.Ejecutar_Modal() == tFormBase::mrAceptar;
    QVERIFY(aceptado);
    const TOpcionesImpresion o = d.Opciones();
    // An empty optional becomes {-1}, which matches no row, so a missing list fails the compare.
    QCOMPARE(o.paginas.value_or(QList<int>{-1}), paginas);
    QCOMPARE(o.copias, 3);
    QVERIFY(o.espejo);
}

void tst_FormEditarDocRtfPages::lista_vacia_no_cierra()
{
    TFormEditarDocRtfPages d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    Parte<QRadioButton>(&d, "rbSelected")->click();
    // Blank, non-numeric, zero and reversed lists must all be refused with the dialog left
    // visible.
    for (const char *lista : {"", "  ", "a-b", "0", "4-2"}) {
        Parte<QLineEdit>(&d, "edPages")->setText(QLatin1String(lista));
        Parte<QPushButton>(&d, "BtnPrint")->click();
        QVERIFY2(d.isVisible(), lista);
    }
    Parte<QPushButton>(&d, "BtnCancel")->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Resultado_Modal(), int(tFormBase::mrCancelar));
}

void tst_FormEditarDocRtfPages::copias_solo_cifras()
{
    TFormEditarDocRtfPages d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QLineEdit *copias = Parte<QComboBox>(&d, "cbCopies")->lineEdit();
    copias->clear();
    QTest::keyClicks(copias, QStringLiteral("a1b2c34"));
    // The non-digits are dropped as they are typed.
    QCOMPARE(copias->text(), QStringLiteral("123"));
    copias->clear();
    // An empty copies field gives one copy.
    QCOMPARE(d.Opciones().copias, 1);
}

QTEST_MAIN(tst_FormEditarDocRtfPages)
#include "tst_FormEditarDocRtfPages.moc"
