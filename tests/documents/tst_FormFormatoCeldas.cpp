/*
 * Tests the cell format dialog in three ways. First, the dialog's widgets, found by object name,
 * build the style that Estilo() returns. Second, Diferencias carries over to another cell's style
 * only the fields that differ between two styles. Third, the spreadsheet editor's "Format cells"
 * action opens the dialog and waits for it to close, applying the result to the whole selection on
 * Ok as one undo step and leaving everything unchanged on Cancel.
 */
#include "documents/FormFormatoCeldas.h"

#include "documents/FormEditarHojaCalc.h"
#include "documents/ModeloHojaCalc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The cell format dialog: its pages give the style, only what the user
// changed reaches the cells, and the editor applies it as one undoable step.
class tst_FormFormatoCeldas : public QObject {
    Q_OBJECT

    template <typename T>
    static T *Parte(QWidget &w, const char *nombre)
    {
        // findChild searches all descendants, not just direct children, so a widget nested in any
        // page of the dialog is found by its object name alone.
        auto *p = w.findChild<T *>(QLatin1String(nombre));
        // qFatal stops the whole test run, so a renamed widget is reported by name instead of
        // causing a null dereference later.
        if (!p)
            qFatal("missing part %s", nombre);
        return p;
    }

private slots:
    void paginasDanElEstilo()
    {
        TEstiloCelda inicial;
        inicial.fuente = QStringLiteral("Tahoma");
        inicial.cursiva = true;
        // The dialog starts from the given style and uses 3.14159 as the sample value shown in the
        // preview label.
        TFormFormatoCeldas d(inicial, TValorCelda::Numero(3.14159));
        // Before any widget is touched, Estilo() gives back the starting style unchanged.
        QCOMPARE(d.Estilo(), inicial);
        Parte<QLineEdit>(d, "edFormato")->setText(QStringLiteral("0.00"));
        // Setting the text updates the preview at once: the format "0.00" applied to 3.14159 shows
        // the rounded "3.14".
        QCOMPARE(Parte<QLabel>(d, "LblMuestra")->text(), QStringLiteral("Sample: 3.14"));
        // Combo indexes are set from enum values cast to int, so each combo's item order must
        // match its enum's order.
        Parte<QComboBox>(d, "cbHorizontal")->setCurrentIndex(int(TEstiloCelda::Alineacion::Derecha));
        Parte<QComboBox>(d, "cbVertical")->setCurrentIndex(int(TEstiloCelda::AlineacionVertical::Arriba));
        Parte<QCheckBox>(d, "chbAjustar")->setChecked(true);
        Parte<QCheckBox>(d, "chbNegrita")->setChecked(true);
        Parte<QComboBox>(d, "cbBordeInferior")->setCurrentIndex(int(TEstiloCelda::Linea::Doble));
        const TEstiloCelda e = d.Estilo();
        QCOMPARE(e.formato, QStringLiteral("0.00"));
        QCOMPARE(e.alineacion, TEstiloCelda::Alineacion::Derecha);
        QCOMPARE(e.vertical, TEstiloCelda::AlineacionVertical::Arriba);
        // Italic comes from the starting style and was never touched in the dialog, yet it
        // survives next to the new bold.
        QVERIFY(e.ajustar && e.negrita && e.cursiva);
        QCOMPARE(e.fuente, QStringLiteral("Tahoma"));
        QCOMPARE(e.bordes[TEstiloCelda::BordeInferior], TEstiloCelda::Linea::Doble);
        // Only the bottom edge was chosen, so the top edge keeps its default.
        QCOMPARE(e.bordes[TEstiloCelda::BordeSuperior], TEstiloCelda::Linea::Ninguna);
    }

    // Each cell of a selection keeps what the dialog did not change.
    void soloLoCambiado_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("esperado");
        // Each row names the field changed between activa and despues; the expected text is otra's
        // Resumen after the difference is applied. An empty change alters nothing.
        QTest::newRow("nothing") << "" << "Arial 12 italic fmt=0% fill=#00ff00";
        QTest::newRow("number format") << "formato" << "Arial 12 italic fmt=0.00 fill=#00ff00";
        QTest::newRow("bold") << "negrita" << "Arial 12 bold italic fmt=0% fill=#00ff00";
        QTest::newRow("bottom edge") << "borde" << "Arial 12 italic fmt=0% border=B1 fill=#00ff00";
        // Turning activa's green fill to kColorAuto counts as a change, so otra loses its own
        // green fill.
        QTest::newRow("no fill") << "relleno" << "Arial 12 italic fmt=0%";
    }
    void soloLoCambiado()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, esperado);
        TEstiloCelda activa;
        activa.relleno = Color_Celda(0, 255, 0);
        // despues starts as a copy of activa, so only the field picked by the row differs between
        // them.
        TEstiloCelda despues = activa;
        if (cambio == QLatin1String("formato"))
            despues.formato = QStringLiteral("0.00");
        else if (cambio == QLatin1String("negrita"))
            despues.negrita = true;
        else if (cambio == QLatin1String("borde"))
            despues.bordes[TEstiloCelda::BordeInferior] = TEstiloCelda::Linea::Fina;
        else if (cambio == QLatin1String("relleno"))
            despues.relleno = kColorAuto;
        // otra differs from activa in size, italic and format; those fields must survive because
        // activa and despues agree on them.
        TEstiloCelda otra;
        otra.tamanoDecimas = 120;
        otra.cursiva = true;
        otra.formato = QStringLiteral("0%");
        otra.relleno = Color_Celda(0, 255, 0);
        // Diferencias yields something called on a TEstiloCelda&, the same shape as the lambda
        // given to Cambiar_Estilo further down.
        TFormFormatoCeldas::Diferencias(activa, despues)(otra);
        QCOMPARE(otra.Resumen(), esperado);
    }

    // "Format cells..." in the editor: Ok applies to the selection as one
    // undoable change, Cancel leaves the cells alone.
    void enElEditor()
    {
        // The editor is shown and exposed so that the action and the modal dialog run against a
        // real window.
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.Libro().Establecer_Entrada(0, 0, 0, QStringLiteral("1.5"));
        // Only the second cell of the selection is italic, so the check below shows that Ok does
        // not copy fields the user left alone.
        v.Libro().Cambiar_Estilo(0, TRango{0, 1, 0, 1}, [](TEstiloCelda &e) { e.cursiva = true; });
        v.Seleccionar(TRango{0, 0, 0, 1});
        // The first pass cancels and the second accepts, with the same edit each time.
        for (const bool aceptar : {false, true}) {
            // trigger() does not return until the dialog closes, so this zero-delay timer fires
            // inside the dialog's own event loop and finds it among the visible top-level widgets.
            QTimer::singleShot(0, this, [aceptar] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("FormFormatoCeldas") && w->isVisible()) {
                        Parte<QLineEdit>(*w, "edFormato")->setText(QStringLiteral("0.000"));
                        Parte<QPushButton>(*w, aceptar ? "BtnOk" : "BtnCancel")->click();
                    }
            });
            v.findChild<QAction *>(QStringLiteral("AccFormatoCeldas"))->trigger();
            QCOMPARE(v.Libro().Estilo_Celda(0, 0, 1).formato, aceptar ? QStringLiteral("0.000") : QStringLiteral("General"));
        }
        QCOMPARE(v.Libro().Estilo_Celda(0, 0, 0).formato, QStringLiteral("0.000"));
        QVERIFY(v.Libro().Estilo_Celda(0, 0, 1).cursiva);
        QVERIFY(!v.Libro().Estilo_Celda(0, 0, 0).cursiva);
        // The model shows the entry through the new format: 1.5 with "0.000" displays as "1.500".
        QCOMPARE(v.Modelo()->data(v.Modelo()->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("1.500"));
        // A single undo brings both cells back to "General", which proves the Ok applied one step
        // to the whole selection.
        v.Libro().Deshacer();
        QCOMPARE(v.Libro().Estilo_Celda(0, 0, 0).formato, QStringLiteral("General"));
        QCOMPARE(v.Libro().Estilo_Celda(0, 0, 1).formato, QStringLiteral("General"));
    }
};

QTEST_MAIN(tst_FormFormatoCeldas)
#include "tst_FormFormatoCeldas.moc"
