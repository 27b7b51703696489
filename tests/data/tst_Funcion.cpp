/*
 * Checks the three names that each function number maps to: plural, singular and table. The data
 * slot builds a table, and QtTest runs nombres once per row, so every row checks all three lookups
 * together.
 */
#include "data/Funcion.h"

#include <QTest>

class TestFuncion : public QObject {
    Q_OBJECT

private slots:
    void nombres_data()
    {
        QTest::addColumn<int>("funcion");
        QTest::addColumn<QString>("plural");
        QTest::addColumn<QString>("singular");
        QTest::addColumn<QString>("tabla");
        QTest::newRow("0 none") << 0 << "Ninguna" << "Ninguna" << "";
        QTest::newRow("1 members") << 1 << "Members" << "Member" << "BdMiembros";
        QTest::newRow("2 diary") << 2 << "Diary" << "Diary" << "BdPpal";
        // Function 3 and function 14 each map to a table already used by another function, so a
        // table name alone does not identify a function.
        QTest::newRow("3 photos share BdPpal") << 3 << "Images" << "Image" << "BdPpal";
        // Reserved numbers from 4 to 10 get a generated name with no table; only the two ends of
        // that range are sampled.
        QTest::newRow("4 reserved") << 4 << "BdPpal_4" << "BdPpal_4" << "";
        QTest::newRow("10 reserved") << 10 << "BdPpal_10" << "BdPpal_10" << "";
        QTest::newRow("11 member groups") << 11 << "Groups" << "Group" << "BdGrupos";
        QTest::newRow("12 free") << 12 << "Libre1" << "Libre1" << "";
        QTest::newRow("13 countries") << 13 << "Countries" << "Country" << "BdPaises";
        QTest::newRow("14 events share BdGrupos") << 14 << "Events" << "Event" << "BdGrupos";
        QTest::newRow("15 contacts") << 15 << "Agenda" << "Agenda" << "BdAgenda";
        QTest::newRow("16 free") << 16 << "Libre2" << "Libre2" << "";
        // Numbers past 16, and negative ones, give empty strings for all three names rather than
        // failing.
        QTest::newRow("17 out of range") << 17 << "" << "" << "";
        QTest::newRow("-1 out of range") << -1 << "" << "" << "";
    }
    void nombres()
    {
        QFETCH(int, funcion);
        QFETCH(QString, plural);
        QFETCH(QString, singular);
        QFETCH(QString, tabla);
        QCOMPARE(NombreFuncionPlural(funcion), plural);
        QCOMPARE(NombreFuncionSingular(funcion), singular);
        QCOMPARE(NombreTablaFuncion(funcion), tabla);
    }
};

QTEST_GUILESS_MAIN(TestFuncion)
#include "tst_Funcion.moc"
