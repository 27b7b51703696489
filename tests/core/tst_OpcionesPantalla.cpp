/*
 * Checks Aplicar_Opciones_Pantalla, which turns a stored TOpciones record plus a screen width into
 * the TOpcionesPantalla values used for display. Each slot starts from a value-initialised
 * TOpciones, sets only the fields under test, calls the function once and inspects the returned
 * struct, so no state passes between cases.
 */
#include "core/OpcionesPantalla.h"

#include <QtTest>

class TstOpcionesPantalla : public QObject {
    Q_OBJECT
private slots:
    void filasDesplegables_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("filas");
        // The rows sit on both sides of 800 and 1024: below 800 gives 15 rows, 800 through 1024
        // give 20, and above 1024 gives 25, so moving either bound by one breaks a row.
        QTest::newRow("799") << 799 << 15;
        QTest::newRow("800") << 800 << 20;
        QTest::newRow("1024") << 1024 << 20;
        QTest::newRow("1025") << 1025 << 25;
    }
    void filasDesplegables()
    {
        QFETCH(int, ancho);
        QFETCH(int, filas);
        QCOMPARE(Aplicar_Opciones_Pantalla(TOpciones{}, ancho).FilasDesplegables, filas);
    }

    void confirmarBorrado_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<bool>("verRegistro");
        QTest::addColumn<bool>("resultado");
        // Either flag alone turns ConfirmarBorrado on, and only both false gives false; both true
        // is not a row here.
        QTest::newRow("neither") << false << false << false;
        QTest::newRow("confirm") << true << false << true;
        QTest::newRow("show record") << false << true << true;
    }
    void confirmarBorrado()
    {
        QFETCH(bool, confirmar);
        QFETCH(bool, verRegistro);
        QFETCH(bool, resultado);
        TOpciones o{};
        o.ConfirmarBorrar = confirmar;
        o.VerRegBorrar = verRegistro;
        QCOMPARE(Aplicar_Opciones_Pantalla(o, 1024).ConfirmarBorrado, resultado);
    }

    // Each display value comes from its own field, not a neighbour.
    void valoresDeSuCampo()
    {
        TOpciones o{};
        // Every field gets its own name and number so that a value taken from a neighbouring field
        // fails its comparison instead of matching by chance.
        o.FontForms.Asignar(QStringLiteral("Forms"), 1);
        o.FontCabeceraGrids.Asignar(QStringLiteral("Cabecera"), 2);
        o.FontGrids.Asignar(QStringLiteral("Grids"), 3);
        o.FontEdicion.Asignar(QStringLiteral("Edicion"), 4);
        o.FontInfo.Asignar(QStringLiteral("Info"), 5);
        o.FontImp.Asignar(QStringLiteral("Imp"), 6);
        o.FontMemoImp.Asignar(QStringLiteral("MemoImp"), 7);
        // Each colour differs from the others in every byte, for the same reason as the distinct
        // font names.
        o.ColorGrids = 0x010101;
        o.ColorCamposConFoco = 0x020202;
        o.ColorTextoResaltado = 0x030303;
        o.ColorEspecialGrids = 0x040404;
        o.GridsBold = true;
        o.BarrasDegradadas = true;
        const TOpcionesPantalla p = Aplicar_Opciones_Pantalla(o, 1024);
        QCOMPARE(p.FontForms.Nombre.Texto(), QStringLiteral("Forms"));
        QCOMPARE(p.FontCabeceraGrids.Nombre.Texto(), QStringLiteral("Cabecera"));
        QCOMPARE(p.FontGrids.Nombre.Texto(), QStringLiteral("Grids"));
        QCOMPARE(p.FontEdicion.Nombre.Texto(), QStringLiteral("Edicion"));
        QCOMPARE(p.FontImp.Nombre.Texto(), QStringLiteral("Imp"));
        QCOMPARE(p.FontMemoImp.Nombre.Texto(), QStringLiteral("MemoImp"));
        QCOMPARE(p.ColorGrids, TColor(0x010101));
        QCOMPARE(p.ColorCamposConFoco, TColor(0x020202));
        QCOMPARE(p.ColorTextoResaltado, TColor(0x030303));
        // WrapToolBars was left at its zero value, so it must come out false while the two flags
        // that were set come out true.
        QVERIFY(p.GridsBold && p.BarrasDegradadas && !p.WrapToolBars);
    }
};

QTEST_GUILESS_MAIN(TstOpcionesPantalla)
#include "tst_OpcionesPantalla.moc"
