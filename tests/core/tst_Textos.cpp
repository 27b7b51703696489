/*
 * Table-driven checks of the text helpers: case conversion both ways, raising the first letter,
 * splitting on semicolons, finding the accelerator letter, and replacing or counting one
 * character. Each _data function supplies rows that its paired slot reads by column name, so the
 * names and types in addColumn must match the QFETCH calls exactly.
 */
#include "core/Textos.h"

#include <QtTest>

class TstTextos : public QObject {
    Q_OBJECT
private slots:
    void mayusculasYMinusculas_data()
    {
        QTest::addColumn<QString>("minusculas");
        QTest::addColumn<QString>("mayusculas");
        QTest::newRow("ascii") << "abc xyz 09" << "ABC XYZ 09";
        QTest::newRow("six Spanish letters") << QStringLiteral("áéíñóú") << QStringLiteral("ÁÉÍÑÓÚ");
        QTest::newRow("word") << QStringLiteral("niño canción") << QStringLiteral("NIÑO CANCIÓN");
        QTest::newRow("empty") << "" << "";
    }
    void mayusculasYMinusculas()
    {
        QFETCH(QString, minusculas);
        QFETCH(QString, mayusculas);
        QCOMPARE(Mayusculas(minusculas), mayusculas);
        // Each row is checked in both directions, so every pair must be an exact inverse; the
        // empty row shows neither function adds characters.
        QCOMPARE(Minusculas(mayusculas), minusculas);
    }

    // Only ASCII and the six letters change; the database's upper() must agree with this.
    void otrasLetrasSeConservan()
    {
        const QString otras = QStringLiteral("üÜàÀçÇß€ø");
        QCOMPARE(Mayusculas(otras), otras);
        QCOMPARE(Minusculas(otras), otras);
    }

    void primeraMayuscula_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("ascii") << "today" << "Today";
        QTest::newRow("accented") << QStringLiteral("ñandú") << QStringLiteral("Ñandú");
        // Only the leading character is raised and the rest keep their case, so lowercase
        // followers would stay lowercase.
        QTest::newRow("rest unchanged") << "tODAY" << "TODAY";
    }
    void primeraMayuscula()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Primera_Mayuscula(texto), esperado);
    }

    void separarLista_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("piezas");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("one") << "a" << QStringList{"a"};
        QTest::newRow("empty piece kept") << "a;;b" << QStringList{"a", "", "b"};
        // One trailing separator adds no empty piece, yet ';' alone yields one empty piece and an
        // empty text yields none.
        QTest::newRow("trailing separator") << "a;b;" << QStringList{"a", "b"};
        QTest::newRow("only separator") << ";" << QStringList{""};
    }
    void separarLista()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, piezas);
        // Starting from a non-empty list shows that Separar_Lista replaces the contents instead of
        // appending to them.
        QStringList lista{"stale"};
        Separar_Lista(texto, lista);
        QCOMPARE(lista, piezas);
    }

    void teclaRapida_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QChar>("tecla");
        QTest::newRow("first") << "&Aceptar" << QChar('A');
        QTest::newRow("raised") << "Ca&ncelar" << QChar('N');
        QTest::newRow("accented") << QStringLiteral("A&ño") << QChar(u'Ñ');
        // The letter after the first ampersand is returned in uppercase; an ampersand in last
        // position gives a null QChar.
        QTest::newRow("first ampersand wins") << "a&b&c" << QChar('B');
        QTest::newRow("none") << "Aceptar" << QChar();
        QTest::newRow("last character") << "Aceptar&" << QChar();
    }
    void teclaRapida()
    {
        QFETCH(QString, titulo);
        QFETCH(QChar, tecla);
        QCOMPARE(Tecla_Rapida(titulo), tecla);
    }

    void reemplazarYContar()
    {
        QCOMPARE(Reemplazar_Caracter("a-b-c", '-', '/'), QString("a/b/c"));
        // A null QChar as the replacement removes the character instead of substituting it.
        QCOMPARE(Reemplazar_Caracter("a-b-c", '-', QChar()), QString("abc"));
        // Counting is case sensitive: "aAaa" holds three lowercase a.
        QCOMPARE(Contar_Caracter("aAaa", 'a'), 3);
        QCOMPARE(Contar_Caracter("", 'a'), 0);
    }
};

QTEST_GUILESS_MAIN(TstTextos)
#include "tst_Textos.moc"
