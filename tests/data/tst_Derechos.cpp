/*
 * Checks how TDerechos turns a record's flag fields into a bit set, how Para_Dataset narrows those
 * rights, and how Tiene answers for bit indexes inside and outside the set.
 */
#include "data/Derechos.h"

#include <QTest>

Q_DECLARE_METATYPE(TDerechos)

class TestDerechos : public QObject {
    Q_OBJECT

private slots:
    void deRegistro_data()
    {
        QTest::addColumn<QVariantMap>("registro");
        QTest::addColumn<int>("bits");
        // The rows give the bits: fBdsAux is bit 1, fCrear bit 2, fModificar and fEliminar bits 3
        // and 4, fImprimir bit 7. fAdmin sets all six of these plus its own bit, even with fCrear
        // false.
        QTest::newRow("admin alone holds the six rights")
            << QVariantMap{{"fAdmin", true}, {"fCrear", false}} << 0b10011111;
        QTest::newRow("create and aux tables") << QVariantMap{{"fCrear", true}, {"fBdsAux", true}}
                                               << 0b00000110;
        QTest::newRow("import and export never set bits 5 and 6")
            << QVariantMap{{"fImportar", true}, {"fExportar", true}, {"fImprimir", true}}
            << 0b10000000;
        // Keys match in any case, and a non-bool value such as 1 counts as set.
        QTest::newRow("field names without regard to case")
            << QVariantMap{{"FMODIFICAR", 1}, {"feliminar", true}} << 0b00011000;
        QTest::newRow("nulls are false")
            << QVariantMap{{"fAdmin", QVariant()}, {"fCrear", QVariant()}} << 0;
    }
    void deRegistro()
    {
        QFETCH(QVariantMap, registro);
        QFETCH(int, bits);
        QCOMPARE(int(TDerechos::De_Registro(registro).Bits()), bits);
    }

    void paraDataset()
    {
        const auto creaYAux = TDerechos::De_Registro({{"fCrear", true}, {"fBdsAux", true}});
        QVERIFY(creaYAux.Para_Dataset(true).Tiene(TDerecho::fCrear));
        QVERIFY(creaYAux.Para_Dataset(false).Tiene(TDerecho::fCrear));

        // Only fBdsAux decides what Para_Dataset(false) keeps: without it, every right is dropped,
        // while Para_Dataset(true) still keeps them.
        const auto sinAux = TDerechos::De_Registro({{"fCrear", true}, {"fModificar", true}});
        QVERIFY(sinAux.Para_Dataset(true).Tiene(TDerecho::fModificar));
        QVERIFY(sinAux.Para_Dataset(false).Vacio());
    }

    void bitsFueraDeRango()
    {
        const auto todos = TDerechos::Todos();
        QVERIFY(todos.Tiene(7));
        QVERIFY(!todos.Tiene(5));
        QVERIFY(!todos.Tiene(8));
        QVERIFY(!todos.Tiene(-1));
    }
};

QTEST_GUILESS_MAIN(TestDerechos)
#include "tst_Derechos.moc"
